// The probe's command-line contract, run as a user would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace {

using vorntest::bytesOf;
using vorntest::TempHome;

// What one run left behind. An exitCode of -1 means that popen failed or the shell did not end
// normally, so it cannot pass for the codes 0, 1 and 2 expected below.
struct ProbeRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the program through the shell with VORNCSV_HOME set to the test's own directory. popen
// gives back standard output alone, so standard error goes to a file there and is read afterwards.
// The args are pasted into the command as they are, so callers quote their paths first.
ProbeRun probe(const TempHome& home, const std::string& args) {
    const auto errFile = home.path() / "stderr.txt";
    const std::string cmd = std::string("VORNCSV_HOME='") + home.path().string() + "' '" +
                            VORNCSV_PROBE + "' " + args + " 2>'" + errFile.string() + "'";
    ProbeRun r{-1, {}, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return r;
    char buf[4096];
    std::size_t n;
    // Drained before pclose, which closes the pipe: a program still writing then would lose output
    // and could be ended by a signal.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = home.read("stderr.txt");
    return r;
}

// Single quotes keep the shell from splitting a path at blanks or expanding it. The path must not
// hold a single quote itself.
std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

TEST(Probe, SummaryLinesAndFields) {
    TempHome home;
    // Shift_JIS: あ,"い,う" CR LF, then an empty line, then a tab line.
    const auto f =
        home.write("s.csv", bytesOf({0x82, 0xA0, ',', '"', 0x82, 0xA2, ',', 0x82, 0xA4, '"', '\r',
                                     '\n', '\r', '\n', 'x', '\t', 'y', '\r', '\n'}));
    // Three CR LF pairs give three lines; the last one opens no fourth. The same text heads the
    // output of the later runs, since --lines and --fields add to the summary and do not replace
    // it.
    const std::string summary =
        "{\"code\":1,\"codeText\":\"Shift_JIS\",\"return\":0,\"returnText\":\"Cr+Lf(Windows) \","
        "\"lines\":3,\"unknownCharCode\":false,\"lfInLine\":false,\"readOnly\":false}\n";

    ProbeRun r = probe(home, quoted(f));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, summary);

    r = probe(home, "--lines " + quoted(f));
    EXPECT_EQ(r.out, summary + "\"あ,\\\"い,う\\\"\"\n\"\"\n\"x\\ty\"\n");

    // With auto the quotes stay in place and the comma inside them still splits, which makes three
    // fields of the first line. The line with a tab splits at the tab, and the empty line has no
    // fields.
    r = probe(home, "--fields auto " + quoted(f));
    EXPECT_EQ(r.out, summary + "[\"あ\",\"\\\"い\",\"う\\\"\"]\n[]\n[\"x\",\"y\"]\n");

    // Here the quoted part becomes one field without its quotes, and a tab no longer separates.
    r = probe(home, "--fields quoted " + quoted(f));
    EXPECT_EQ(r.out, summary + "[\"あ\",\"い,う\"]\n[]\n[\"x\\ty\"]\n");
}

TEST(Probe, ForcedCodeEscapesAndBinary) {
    TempHome home;
    // UTF-16 LE without mark, read as such: a lone surrogate and a control character.
    const auto w = home.write("w.txt", bytesOf({0x00, 0xD8, 0x01, 0x00, 0x0A, 0x00}));
    ProbeRun r = probe(home, "--code 10 --lines " + quoted(w));
    EXPECT_EQ(r.exitCode, 0);
    // 00 D8 and 01 00 are the units D800 and 0001, low byte first, and 0A 00 ends the line. A lone
    // surrogate has no valid UTF-8 form, so the output carries it as an escape.
    EXPECT_EQ(r.out,
              "{\"code\":10,\"codeText\":\"UTF16 [BOM無 LittleEndian]\",\"return\":2,"
              "\"returnText\":\"Lf(OSX,Android)\",\"lines\":1,\"unknownCharCode\":false,"
              "\"lfInLine\":false,\"readOnly\":false}\n\"\\ud800\\u0001\"\n");

    // The literal is split because a hex escape takes in all hex digits that follow: in one piece,
    // \x02b would be the single byte 2B.
    const auto b = home.write("b.csv",
                              "a\x02"
                              "b\n");
    r = probe(home, quoted(b));
    EXPECT_EQ(r.out,
              "{\"code\":1,\"codeText\":\"バイナリファイル\",\"return\":2,"
              "\"returnText\":\"Lf(OSX,Android)\",\"lines\":1,\"unknownCharCode\":true,"
              "\"lfInLine\":false,\"readOnly\":true}\n");
    EXPECT_EQ(home.read("VornCsv-UnKnown.txt"), "ab\n");
}

TEST(Probe, Failures) {
    TempHome home;
    ProbeRun r = probe(home, quoted(home.path() / "missing.csv"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ファイルがありません\n");

    r = probe(home, quoted(home.path()));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err, "");

    const auto f = home.write("a.csv", "a\n");
    for (const std::string bad : {"--code 11 ", "--code x ", "--fields other ", "--bogus ", ""}) {
        // The empty entry runs the program with no argument at all, not with an empty path.
        r = probe(home, bad + (bad.empty() ? "" : quoted(f)));
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.err, "") << bad;
    }

    // The cleaned copy cannot be written: reported, and the load goes on.
    std::filesystem::create_directory(home.path() / "VornCsv-UnKnown.txt");
    // The directory made above has the copy's name, so no file can be opened for writing there;
    // the byte 01 is what calls for the copy.
    r = probe(home, quoted(home.write("b.csv", "a\x01\n")));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("VornCsv-UnKnown.txt"), std::string::npos);
    EXPECT_NE(r.out.find("\"lines\":1"), std::string::npos);
}

// Inputs a viewer meets in the wild (a missing file and a folder are above): each
// gives its documented outcome, and none crashes or hangs the loader.
TEST(Probe, BadInputTable) {
    struct Row {
        const char* name;
        std::function<std::string(const TempHome&)> make;  // the argument to pass
        int exitCode;
        std::vector<std::string> inOut;  // pieces of the summary
        std::string err;
    };
    // The inner lambda runs after file() has returned, so it holds copies: the bytes, and a
    // pointer to a literal that lives as long as the program.
    auto file = [](const char* name, std::string bytes) {
        return [name, bytes](const TempHome& h) { return quoted(h.write(name, bytes)); };
    };
    const std::vector<Row> rows = {
        {"empty file",
         file("empty.csv", ""),
         0,
         {"\"lines\":0", "\"unknownCharCode\":false", "\"readOnly\":false"},
         ""},
        {"binary file",
         file("bin.dat",
              bytesOf({0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0x0D, 0x0A, 0x03, 0x00, 0x3E, 0x00})),
         0,
         {"\"codeText\":\"バイナリファイル\"", "\"unknownCharCode\":true", "\"readOnly\":true"},
         ""},
        {"odd-length UTF-16 with mark: the odd byte is dropped",
         file("odd.txt", bytesOf({0xFF, 0xFE, 'a', 0, 0x0D, 0, 0x0A, 0, 'b'})),
         0,
         {"\"code\":9", "\"lines\":2", "\"unknownCharCode\":false"},
         ""},
        {"odd-length UTF-16 without mark is binary",
         file("odd2.txt", bytesOf({'a', 0, 'b', 0, 'c'})),
         0,
         {"\"unknownCharCode\":true"},
         ""},
        {"ten million empty lines",
         file("empty-lines.csv",
              [] {
                  std::string s;
                  for (int i = 0; i < 10'000'000; ++i)
                      s += "\r\n";
                  return s;
              }()),
         0,
         {"\"lines\":10000000", "\"return\":0"},
         ""},
        {"a 50 MB line",
         file("long.csv", "a," + std::string(50'000'000, 'x') + "\r\nb\r\n"),
         0,
         {"\"lines\":2", "\"unknownCharCode\":false"},
         ""},
        {"a sparse file over 4 GiB: holes read as zero bytes",
         [](const TempHome& h) {
             const auto path = h.path() / "sparse.csv";
             std::ofstream f(path, std::ios::binary);
             // Writing past the end leaves a hole, which takes no space on file systems that
             // support sparse files. It contains no line break, so it belongs to the first of the
             // two lines.
             f.seekp((std::int64_t{4} << 30) + 5);
             f << "last,line\r\nreally,last\r\n";
             // The string is built first, then f is destroyed, which flushes and closes the file
             // before the caller gets the argument.
             return quoted(path);
         },
         0,
         {"\"lines\":2", "\"unknownCharCode\":true"},
         ""},
        // Reading its own memory at offset 0 fails even for root.
        {"a file that cannot be read",
         [](const TempHome&) { return std::string("/proc/self/mem"); },
         2,
         {},
         "ファイルを読み込めません: Input/output error\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempHome home;
        const ProbeRun r = probe(home, row.make(home));
        EXPECT_EQ(r.exitCode, row.exitCode);
        for (const auto& piece : row.inOut) {
            EXPECT_NE(r.out.find(piece), std::string::npos) << piece << " in " << r.out;
        }
        // Compared in full, so a row with an empty err also demands that nothing is written there.
        EXPECT_EQ(r.err, row.err);
    }
}

// A file the user may not read is refused with a message (not testable as root,
// who reads it anyway).
TEST(Probe, UnreadableFileIsRefused) {
    if (geteuid() == 0) {
        // Root may read a file without read permission, so there is nothing to refuse.
        GTEST_SKIP() << "skipped when run as root, which reads files without read "
                        "permission; run the tests as an ordinary user to cover it";
    }
    TempHome home;
    const auto f = home.write("secret.csv", "a,b\r\n");
    // Only the file loses its permissions; probe() can still write stderr.txt beside it.
    std::filesystem::permissions(f, std::filesystem::perms::none);
    const ProbeRun r = probe(home, quoted(f));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
}

}  // namespace
