/*
 * Checks how the arguments of a start become a StartCommand: a window with files, line and
 * character code, a help or version request, or a usage error. Most tests are tables run through
 * parse, which answers the parser's question whether a file exists from a set of names, so the
 * disk is not touched. The last test goes the other way as well: it turns a parsed command back
 * into arguments, one file at a time, and parses those again.
 */
#include "logic/state/command_line.h"

#include <gtest/gtest.h>

#include <set>

#include "logic/common/utf.h"

namespace {

using vorn::CharCode;
using vorn::StartCommand;
using vorn::StartFile;
using Kind = StartCommand::Kind;
using FileKind = StartFile::Kind;

std::string joined(const std::vector<std::u16string>& args) {
    std::string out;
    for (const auto& a : args)
        out += vorn::nameBytes(a) + " ";
    return out;
}

// The set holds the names that count as existing files. With the default empty set nothing exists,
// so a word such as --line is read as an option; with the name in the set the same word is a file.
StartCommand parse(const std::vector<std::u16string>& args,
                   const std::set<std::u16string>& files = {}) {
    return vorn::parseCommandLine(args, [&](const std::u16string& n) { return files.contains(n); });
}

TEST(CommandLine, FilesLinesAndCodes) {
    struct Case {
        std::vector<std::u16string> args;
        std::vector<StartFile> files;
        std::optional<int> line;
        std::optional<CharCode> code;
        std::set<std::u16string> existing = {};
    };
    const Case cases[] = {
        {{}, {}, {}, {}},
        {{u"a.csv"}, {{FileKind::Path, u"a.csv"}}, {}, {}},
        {{u"a.csv", u"b.csv", u"c.csv"},
         {{FileKind::Path, u"a.csv"}, {FileKind::Path, u"b.csv"}, {FileKind::Path, u"c.csv"}},
         {},
         {}},
        {{u"+150", u"a.csv"}, {{FileKind::Path, u"a.csv"}}, 150, {}},
        {{u"a.csv", u"--line", u"7"}, {{FileKind::Path, u"a.csv"}}, 7, {}},
        {{u"--line=0", u"a.csv"}, {{FileKind::Path, u"a.csv"}}, 0, {}},
        {{u"--encoding", u"shift_jis", u"a.csv"},
         {{FileKind::Path, u"a.csv"}},
         {},
         CharCode::ShiftJis},
        {{u"--encoding=UTF-16 [BOM無 リトルエンディアン]", u"a"},
         {{FileKind::Path, u"a"}},
         {},
         CharCode::Utf16Le},
        {{u"--encoding", u"3"}, {}, {}, CharCode::ShiftJis},
        {{u"--encoding", u"0"}, {}, {}, CharCode::Utf16Be},
        {{u"--encoding", u"a"}, {}, {}, CharCode::Detect},
        {{u"--encoding", u"自動検出"}, {}, {}, CharCode::Detect},
        {{u"-"}, {{FileKind::StandardInput, u"-"}}, {}, {}},
        {{u"--", u"-x", u"--line", u"-", u"file:/a%25"},
         {{FileKind::Path, u"-x"},
          {FileKind::Path, u"--line"},
          {FileKind::Path, u"-"},
          {FileKind::Path, u"/a%"}},
         {},
         {}},
        {{u"file:///tmp/a%20b.csv"}, {{FileKind::Path, u"/tmp/a b.csv"}}, {}, {}},
        {{u"FILE://localhost/tmp/%E8%A1%A8.csv"}, {{FileKind::Path, u"/tmp/表.csv"}}, {}, {}},
        {{u"file:/tmp/100%.csv"}, {{FileKind::Path, u"/tmp/100%.csv"}}, {}, {}},
        {{u"file://server/share/a.csv"},
         {{FileKind::NotLocal, u"file://server/share/a.csv"}},
         {},
         {}},
        // A file named like an option is the file.
        {{u"--line", u"+5", u"file:x"},
         {{FileKind::Path, u"--line"}, {FileKind::Path, u"+5"}, {FileKind::Path, u"file:x"}},
         {},
         {},
         {u"--line", u"+5", u"file:x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const StartCommand got = parse(c.args, c.existing);
        EXPECT_EQ(got.kind, Kind::Window);
        EXPECT_FALSE(got.filerForm);
        EXPECT_EQ(got.files, c.files);
        EXPECT_EQ(got.line, c.line);
        EXPECT_EQ(got.code, c.code);
    }
}

// Non-UTF-8 bytes of a percent-encoded name are the file's bytes.
TEST(CommandLine, UriBytesThatAreNotUtf8) {
    // The byte 0x95 cannot start a UTF-8 character, so the UTF-16 name must carry it in a form
    // that nameBytes can turn back into the same byte. Otherwise the name would no longer match
    // the file on disk.
    const auto path = vorn::localPathOfFileUri(u"file:///tmp/%95%5C.csv");  // Shift_JIS 表
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(vorn::nameBytes(*path), "/tmp/\x95\x5C.csv");
}

TEST(CommandLine, HelpVersionAndTheFilerForm) {
    const struct {
        std::vector<std::u16string> args;
        Kind kind;
        bool filerForm;
    } cases[] = {
        {{u"-h"}, Kind::Help, false},
        {{u"a.csv", u"--help"}, Kind::Help, false},
        {{u"-V"}, Kind::Version, false},
        {{u"--version", u"--bogus"}, Kind::Version, false},
        // The file manager's forms keep their meaning, whatever follows.
        {{u"hwnd=%h", u"a.csv"}, Kind::Window, true},
        {{u"HWND=12", u"--bogus"}, Kind::Window, true},
        {{u"hWnd=1", u"a", u"b"}, Kind::Window, true},
        {{u"a.csv", u"hwnd=1"}, Kind::Window, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const StartCommand got = parse(c.args);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.filerForm, c.filerForm);
        // The parser leaves files empty in this form even when words follow, as in hWnd=1 a b; a
        // caller has to take them from the arguments itself.
        if (c.filerForm) {
            EXPECT_TRUE(got.files.empty());
        }
    }
}

TEST(CommandLine, WrongArgumentsSayWhatIsWrong) {
    // Each error is told twice, in Japanese in problem and in English in reason, and both quote
    // the argument as typed. Zero is a line number but -3 is not, and 99999999999 is refused
    // because it does not fit a 32-bit int.
    const struct {
        std::vector<std::u16string> args;
        std::u16string problem;
        std::string reason;
    } cases[] = {
        {{u"--bogus", u"a.csv"}, u"不明なオプションです: --bogus", "unknown option: --bogus"},
        {{u"-x"}, u"不明なオプションです: -x", "unknown option: -x"},
        {{u"--line"}, u"--line の値がありません", "--line needs a value"},
        {{u"--line", u"ten"}, u"行番号が正しくありません: ten", "not a line number: ten"},
        {{u"--line=-3"}, u"行番号が正しくありません: -3", "not a line number: -3"},
        {{u"+notes.csv"}, u"行番号が正しくありません: +notes.csv", "not a line number: +notes.csv"},
        {{u"+99999999999"},
         u"行番号が正しくありません: +99999999999",
         "not a line number: +99999999999"},
        {{u"--encoding", u"UTF-8"},
         u"文字コードの名前が正しくありません: UTF-8",
         "no such character code: UTF-8"},
        {{u"--encoding=B"}, u"文字コードの名前が正しくありません: B", "no such character code: B"},
        {{u"-", u"-"},
         u"標準入力 (-) は一つしか指定できません",
         "standard input (-) named more than once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const StartCommand got = parse(c.args);
        EXPECT_EQ(got.kind, Kind::BadUsage);
        EXPECT_EQ(got.problem, c.problem);
        EXPECT_EQ(got.reason, c.reason);
    }
}

// Another viewer's arguments open the same file at the same line in the same code,
// read back as they were meant.
TEST(CommandLine, ArgumentsForAnotherViewerReadBackTheSame) {
    // Here -b.csv is taken as a file only because the set says that it exists. The four files
    // cover a plain path, a path that looks like an option, a URI that is not local and standard
    // input.
    const StartCommand command = parse(
        {u"+12", u"--encoding", u"EUC-JP", u"a.csv", u"-b.csv", u"file://h/x", u"-"}, {u"-b.csv"});
    ASSERT_EQ(command.kind, Kind::Window);
    ASSERT_EQ(command.files.size(), 4u);
    for (const StartFile& f : command.files) {
        SCOPED_TRACE(vorn::nameBytes(f.name));
        // This parse gets no existing names, so the arguments built for -b.csv must themselves
        // keep it from being read as an option.
        const StartCommand again = parse(vorn::argumentsForFile(command, f));
        EXPECT_EQ(again.kind, Kind::Window);
        EXPECT_EQ(again.files, std::vector<StartFile>{f});
        EXPECT_EQ(again.line, 12);
        EXPECT_EQ(again.code, CharCode::EucJp);
    }
}

}  // namespace
