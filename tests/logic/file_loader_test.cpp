/*
 * Checks loading from the bytes on disk to the lines, character code, line ending and notices that
 * a viewer shows. A table of small files goes through LoadFile into a ViewerState and is compared
 * with what the file should give. The same files and further edge cases then go through
 * openForLoad and prepareLoad, where a load on one thread is the reference and loads cut into
 * blocks on several threads must match it exactly. The remaining tests cover the status texts,
 * failed loads that must leave the earlier file in place, a very long line and line numbers out of
 * range.
 */
#include "logic/loading/file_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_home.h"

namespace {

using vorntest::bytesOf;
using vorntest::TempHome;
using Lines = std::vector<std::u16string>;
using Outcome = vorn::LoadReport::Outcome;

// Each line is copied into a string of its own, so the result stays valid when the state loads
// another file.
Lines linesOf(const vorn::ViewerState& st) {
    Lines out;
    for (std::size_t i = 0; i < st.StrListLoadFile.size(); ++i) {
        out.emplace_back(st.StrListLoadFile.line(i));
    }
    return out;
}

// Text as UTF-16 LE bytes without a mark.
std::string utf16le(const std::u16string& text) {
    // The low byte goes first: U+4E0A becomes 0A 4E. Surrogates pass through unit by unit, without
    // a check that they are paired.
    std::string out;
    for (char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

// Long enough that the loader meets its endings in different pieces of its read.
const std::u16string kLong(150000, u'b');

// A file's bytes and what loading them must give. The numbers code and ret are the enum values
// after the load; in this table ret is 0 for CR LF, 1 for CR, 2 for LF and 3 when no ending was
// found.
struct LoadCase {
    const char* name;
    std::string bytes;
    int forced;  // 0 detects
    // This is the code that the load settles on, which equals forced whenever forced is not 0.
    int code;
    int ret;
    Lines lines;
};

// CR LF wins over a lone LF wherever it stands, so a, LF, b, CR LF is one line with an LF inside
// it. A zero byte ends the text of its line but not the line itself: in a, 0, b, CR LF the b is
// dropped and the next line starts after the CR LF. Forcing code 5 skips three bytes without
// looking at them, so abcdef gives def. An empty file has no lines at all, not one empty line.
const LoadCase kLoads[] = {
    {"CR LF", "a,b\r\nc,d\r\n", 0, 1, 0, {u"a,b", u"c,d"}},
    {"CR LF without final", "a,b\r\nc,d", 0, 1, 0, {u"a,b", u"c,d"}},
    {"lone LF stays inside", "a\nb\r\nc\r\n", 0, 1, 0, {u"a\nb", u"c"}},
    {"final lone CR dropped", "a\r\nb\r", 0, 1, 0, {u"a", u"b"}},
    {"CR", "a\rb\r", 0, 1, 1, {u"a", u"b"}},
    {"LF with empty lines", "a\n\nb\n", 0, 1, 2, {u"a", u"", u"b"}},
    {"no ending is one line", "abc", 0, 1, 3, {u"abc"}},
    {"one byte", "x", 0, 1, 3, {u"x"}},
    {"empty", "", 0, 1, 3, {}},
    {"zero byte ends the line",
     bytesOf({'a', 0, 'b', '\r', '\n', 'c', '\r', '\n'}),
     0,
     1,
     0,
     {u"a", u"c"}},
    {"Shift_JIS", bytesOf({0x82, 0xA0, ',', 0x83, 0x41, '\r', '\n'}), 0, 1, 0, {u"あ,ア"}},
    {"Shift_JIS half-width katakana and backslash",
     bytesOf({0xB1, 0x5C, 0x7E, '\r', '\n'}),
     1,
     1,
     0,
     {u"ｱ\\~"}},
    {"Shift_JIS 1A 1C 7F are themselves",
     bytesOf({0x1A, 0x1C, 0x7F, '\n'}),
     1,
     1,
     2,
     {u"\x1a\x1c\x7f"}},
    {"Shift_JIS unmappable is U+FFFD",
     bytesOf({0x85, 0x40, 'a', 0xA0, 0x81, 0x20, 0x81}),
     1,
     1,
     3,
     {u"\uFFFDa\uFFFD\uFFFD \uFFFD"}},
    {"Shift_JIS wave dash", bytesOf({0x81, 0x60}), 1, 1, 3, {u"\uFF5E"}},
    {"EUC-JP", bytesOf({0xA4, 0xA2, 0xA5, 0xA2, 0x8E, 0xB1, '\n'}), 0, 3, 2, {u"あアｱ"}},
    {"EUC-JP wave dash follows JIS",
     bytesOf({0xA1, 0xC1, 0xA1, 0xC1, '\n'}),
     3,
     3,
     2,
     {u"\u301C\u301C"}},
    {"EUC-JP invalid is U+FFFD", bytesOf({0xA4, 0xA2, 0xFF, 'a', '\n'}), 3, 3, 2, {u"あ\uFFFDa"}},
    {"JIS escapes per line",
     bytesOf({0x1B, 0x24, 0x42, 0x24, 0x22, '\r', '\n', 0x24, 0x22, '\r', '\n'}),
     2,
     2,
     0,
     {u"あ", u"$\""}},
    {"UTF-7", "+MEIwpA-,~\\\r\n+-x\r\n", 4, 4, 0, {u"あイ,~\\", u"+x"}},
    {"UTF-8 with BOM",
     bytesOf({0xEF, 0xBB, 0xBF, 0xE3, 0x81, 0x82, '\n', 'b'}),
     0,
     5,
     2,
     {u"あ", u"b"}},
    {"UTF-8 BOM read without BOM", bytesOf({0xEF, 0xBB, 0xBF, 'a', '\n'}), 6, 6, 2, {u"\uFEFFa"}},
    {"forced BOM loses three bytes", "abcdef\n", 5, 5, 2, {u"def"}},
    {"UTF-8 four bytes and invalid",
     bytesOf({0xF0, 0x9F, 0x98, 0x80, 0xC0, 0xAF, 'x', 0xE3, 0x81}),
     6,
     6,
     3,
     {u"\U0001F600\uFFFD\uFFFDx\uFFFD"}},
    {"UTF-16 LE no BOM no final ending",
     bytesOf({'a', 0, 0x0D, 0, 0x0A, 0, 0x0A, 0x4E, 'b', 0}),
     0,
     10,
     0,
     {u"a", u"\u4E0Ab"}},
    {"UTF-16 LE: 0A inside a character is no ending",
     bytesOf({0xFF, 0xFE, 0x0A, 0x4E, 0x0A, 0x00, 'x', 0}),
     0,
     9,
     2,
     {u"\u4E0A", u"x"}},
    {"UTF-16 BE with BOM",
     bytesOf({0xFE, 0xFF, 0x30, 0x42, 0, 0x0D, 0, 0x0A, 0, 'b', 0, 0x0D, 0, 0x0A}),
     0,
     7,
     0,
     {u"あ", u"b"}},
    {"UTF-16 odd final byte ignored",
     bytesOf({0xFF, 0xFE, 'a', 0, 0x0A, 0, 'b', 0, 'c'}),
     0,
     9,
     2,
     {u"a", u"b"}},
    {"UTF-16 zero unit ends the line",
     bytesOf({0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0, 0x0A, 0, 'c', 0}),
     0,
     9,
     2,
     {u"a", u"c"}},
    {"UTF-16 LE: CR LF after a lone LF decides the ending",
     bytesOf({'a', 0, 0x0A, 0, 'b', 0, 0x0D, 0, 0x0A, 0, 'c', 0}),
     0,
     10,
     0,
     {u"a\nb", u"c"}},
    {"UTF-16 BE without BOM, CR",
     bytesOf({0, 'a', 0, 0x0D, 0, 'b', 0, 0x0D}),
     0,
     8,
     1,
     {u"a", u"b"}},
    {"UTF-16 forced without BOM keeps the mark as text",
     bytesOf({0xFF, 0xFE, 'a', 0, 0x0A, 0, 'b', 0}),
     10,
     10,
     2,
     {u"\uFEFFa", u"b"}},
    {"UTF-16 LE: CR LF far after a lone LF",
     utf16le(u"a\n" + kLong + u"\r\nc"),
     0,
     10,
     0,
     {u"a\n" + kLong, u"c"}},
    {"UTF-16 LE: the first LF far into the file",
     utf16le(kLong + u"\nc\n"),
     0,
     10,
     2,
     {kLong, u"c"}},
    {"UTF-16 surrogates kept as they are",
     bytesOf({0xFF, 0xFE, 0x00, 0xD8, 'a', 0}),
     0,
     9,
     3,
     {u"\xD800"
      u"a"}},
};

// GoogleTest finds this overload through the argument's type and prints the case's name, instead
// of a dump of the struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// Two tests share this fixture, so a row added to kLoads runs both the plain load and the
// comparison on threads.
class LoadTable : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, SplitsAndDecodes) {
    TempHome home;
    const LoadCase& c = GetParam();
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("f.txt", c.bytes).u16string();
    st.IntLoadCharIndex = static_cast<vorn::CharCode>(c.forced);
    const auto report = vorn::LoadFile(st);
    ASSERT_EQ(report.outcome, Outcome::Loaded);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(static_cast<int>(st.IntReadEncode1), c.code);
    // The requested code goes in through this field and the code in use comes out of it, so a 0
    // that asked for detection is replaced by the load.
    EXPECT_EQ(static_cast<int>(st.IntLoadCharIndex), c.code);
    EXPECT_EQ(static_cast<int>(st.IntReadReturn1), c.ret);
    EXPECT_EQ(linesOf(st), c.lines);
}

// Parameter names must be unique and made of letters, digits and underscores, so the other
// characters are replaced: "CR LF" becomes CR_LF. Two cases whose names differ only in punctuation
// would clash.
INSTANTIATE_TEST_SUITE_P(Files, LoadTable, testing::ValuesIn(kLoads), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return n;
});

// What a load decided, where each line lies and the hash kept for every unit.
struct LoadPrint {
    Outcome outcome;
    int code;
    int ret;
    bool unknown;
    bool lfInLine;
    bool cancelled;
    std::vector<std::u16string> warnings;
    // These are the byte positions in the file where each line begins and ends, so a wrong cut
    // shows even where the decoded text would look the same.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> lines;
    // An entry is empty where no hash was recorded for the unit.
    std::vector<std::optional<std::uint64_t>> hashes;
    // The defaulted comparison covers every member, so a field added here takes part in the thread
    // tests without further work.
    bool operator==(const LoadPrint&) const = default;
};

// Only the last three digits of a hash are printed to keep the message short, so two prints that
// look alike can still differ in a hash.
void PrintTo(const LoadPrint& p, std::ostream* os) {
    *os << "code " << p.code << ", ending " << p.ret << (p.unknown ? ", binary" : "")
        << (p.lfInLine ? ", LF in lines" : "") << ", " << p.warnings.size() << " warnings, lines";
    for (const auto& [begin, end] : p.lines) {
        *os << " " << begin << "-" << end;
    }
    *os << ", hashes";
    for (const auto& h : p.hashes) {
        *os << " " << (h ? std::to_string(*h % 1000) : "none");
    }
}

// Runs one load with the given split and no progress report, then gathers everything that must not
// depend on the split. The opened file is kept until the end because the hashes are read from it
// after the load.
LoadPrint loadOf(const std::filesystem::path& path, int forced, const vorn::LoadSplit& split) {
    vorn::OpenedForLoad opened = vorn::openForLoad(path.u16string());
    vorn::PreparedLoad p =
        vorn::prepareLoad(opened, static_cast<vorn::CharCode>(forced), nullptr, split);
    LoadPrint r{p.report.outcome,
                static_cast<int>(p.charCode),
                static_cast<int>(p.retCode),
                p.unknownCharCode,
                p.lfInLine,
                p.report.cancelled,
                p.report.warnings,
                {},
                {}};
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const auto b = p.lines.lineBytes(i);
        r.lines.emplace_back(b.begin, b.end);
    }
    // When the file could not be opened there is nothing to ask, and the list of hashes stays
    // empty.
    if (opened.file) {
        // Steps to the first byte of each unit; the last unit may be shorter, and an empty file
        // has none.
        for (std::uint64_t at = 0; at < opened.file->size(); at += opened.file->unitSize()) {
            r.hashes.push_back(opened.file->recordedHash(at));
        }
    }
    return r;
}

// Block edges moved over every byte of a short file: each first block up to the block
// size, then blocks of that size.
std::vector<vorn::LoadSplit> splitsOverEveryByte() {
    // Returns 22 splits, the sum of the block sizes tried. With blocks of 3 the first block is 1,
    // 2 or 3 bytes, which puts the edges at 1, 4, 7, then 2, 5, 8, then 3, 6, 9, so each byte
    // position is an edge once.
    std::vector<vorn::LoadSplit> out;
    for (std::uint64_t block : {1, 2, 3, 4, 5, 7}) {
        for (std::uint64_t first = 1; first <= block; ++first) {
            out.push_back({3, first, block});
        }
    }
    return out;
}

// Loads the file once on a single thread as the reference, then once for each split, and expects
// equal prints. It shows only that the loads agree, not that they are right; LoadTable's first
// test checks the values.
void expectSameOnThreads(const std::filesystem::path& path, int forced,
                         const std::vector<vorn::LoadSplit>& splits) {
    const LoadPrint one = loadOf(path, forced, {1, 0, 0});
    for (const vorn::LoadSplit& split : splits) {
        SCOPED_TRACE("first block " + std::to_string(split.first) + ", then " +
                     std::to_string(split.block) + ", forced " + std::to_string(forced));
        const LoadPrint many = loadOf(path, forced, split);
        EXPECT_EQ(many, one);
        // One difference is enough: the other splits would most likely repeat the same long
        // message.
        if (many != one) {
            return;
        }
    }
}

// The files of the table, and edges the table does not hold, loaded on threads.
TEST_P(LoadTable, TheSameOnThreadsWhereverTheBlocksEnd) {
    TempHome home;
    const LoadCase& c = GetParam();
    const auto path = home.write("f.txt", c.bytes);
    // Files under 64 bytes are tried with an edge at every byte. The long ones, over 300000 bytes,
    // get four chosen splits; an odd block size such as 4093 makes the edges alternate between
    // even and odd positions, so some fall inside a UTF-16 unit.
    const auto splits =
        c.bytes.size() < 64
            ? splitsOverEveryByte()
            : std::vector<vorn::LoadSplit>{
                  {3, 1, 4093}, {2, 4093, 4093}, {3, 65535, 65536}, {4, 100001, 7777}};
    // Cases that force a code are loaded with detection as well, since detection also has to reach
    // the same result across block edges.
    for (int forced : {0, c.forced}) {
        expectSameOnThreads(path, forced, splits);
    }
}

TEST(LoadOnThreads, TheSameAsOneThreadAtEveryEdge) {
    const std::string edges[] = {
        // A sequence of UTF-8 across each edge, one continuation byte too many, four in
        // a row, and one cut short by the end.
        bytesOf({0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80, '\n', 0xC3, 0xA9}),
        bytesOf({'a', 0xE3, 0x81, 0x82, 0x82, '\n', 'b'}),
        bytesOf({0xE3, 0x81, 0x82, 0x81, 0x81, 0x81, 0x81, '\n'}),
        bytesOf({'a', '\n', 0xE3, 0x81}),
        // The mark of UTF-8 with an LF right after, and a lone LF among CR LF.
        bytesOf({0xEF, 0xBB, 0xBF, '\n', 'a', '\r', '\n', 'b', '\n', '\r', '\n'}),
        // Kana pairs of each code, ESC of JIS between them, a control byte late in the head.
        bytesOf({'x', 0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42, '\r', '\n', 0xA4, 0xA2}),
        bytesOf({'a', 0x82, 0xA0, '\r', '\r', '\n', 0x83, 0x41, 0x05}),
        // UTF-16 line ends that turn up only after 8-bit text, and CR LF units after a
        // single one, in both orders.
        bytesOf({'a', 'b', '\n', 'c', 0, 0x0A, 0, 'd', 0, 0x0D, 0, 0x0A}),
        bytesOf({0xFF, 0xFE, 'a', 0, 0x0D, 0, 'b', 0, 0x0D, 0, 0x0A, 0, 'c', 0}),
        bytesOf({0xFE, 0xFF, 0, 'a', 0, 0x0A, 0, 0x0D, 0, 0x0A, 0, 'b', 0x0A}),
        // A CR at the very end, and nothing but line ends.
        "a,b\r\nc\r",
        "\r\n\r\n\n\r",
    };
    TempHome home;
    for (const std::string& bytes : edges) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        const auto path = home.write("e.txt", bytes);
        // Besides detection, each file is forced into codes it was often not written in, so the
        // decoders also meet broken sequences and odd lengths at block edges. With 12 files, 5
        // codes and 22 splits this makes 1320 loads on threads.
        for (int forced : {0, 2, 6, 8, 9}) {
            expectSameOnThreads(path, forced, splitsOverEveryByte());
        }
    }
}

// Files of many units, whose blocks do not fall on units: the hashes are made of
// pieces read on different threads.
TEST(LoadOnThreads, UnitsCutByBlocksKeepTheHashesOfOneThread) {
    TempHome home;
    // CR LF throughout is cut in the first pass; a lone LF every few lines in a second.
    for (bool loneLf : {false, true}) {
        std::string text;
        // The loop ends by size, not by a count of lines. The growing number and the 0 to 96
        // letters of filler vary the line lengths, so block edges fall at many different places
        // within a line.
        for (int i = 0; text.size() < 300000; ++i) {
            text += std::to_string(i * 7919) + ",\x82\xA0\x83\x41," + std::string(i % 97, 'x') +
                    (loneLf && i % 5 == 0 ? "\n" : "\r\n");
        }
        const auto path = home.write("u.csv", text);
        expectSameOnThreads(
            path, 0, {{2, 1, 65536}, {3, 65536, 65536}, {4, 1000, 4093}, {3, 70000, 131072}});
        const LoadPrint one = loadOf(path, 0, {1, 0, 0});
        // The comparison above would also pass if both loads had recorded no hash for a unit, so
        // their presence is checked separately.
        for (const auto& h : one.hashes) {
            EXPECT_TRUE(h.has_value());
        }
    }
}

TEST(LoadFile, TextsAndNoticesOfTheStatusBar) {
    TempHome home;
    // One state serves all the loads below, so each starts from what the load before left in it,
    // and the expected texts must have been set anew.
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("e.csv", "").u16string();
    auto r = vorn::LoadFile(st);
    EXPECT_EQ(st.StrLoadChar, u"Shift_JIS");
    EXPECT_EQ(st.StrLoadReturn, u"無し");
    EXPECT_EQ(r.readOnlyPanel, u"");
    EXPECT_FALSE(st.BoolFileReadOnly);

    st.StrLoadFileName = home.write("lf.csv", "a\nb\r\n").u16string();
    r = vorn::LoadFile(st);
    EXPECT_TRUE(r.lfInLineNotice);
    EXPECT_FALSE(r.unknownCharCodeNotice);
    EXPECT_EQ(st.StrLoadReturn, u"Cr+Lf(Windows) ");

    // The literal is split after \x05 because a hex escape takes in every hex digit that follows:
    // "\x05b" would be the single character 0x5B.
    st.StrLoadFileName = home.write("bin.csv",
                                    "a\x05"
                                    "b\nc\n")
                             .u16string();
    r = vorn::LoadFile(st);
    EXPECT_TRUE(r.unknownCharCodeNotice);
    EXPECT_EQ(st.StrLoadChar, u"バイナリファイル");
    EXPECT_EQ(r.readOnlyPanel, u"ファイル読取専用");
    // A file taken for binary is marked read-only although its permissions allow writing.
    EXPECT_TRUE(st.BoolFileReadOnly);
    // Still decoded by the detected code.
    EXPECT_EQ(linesOf(st), (Lines{u"a\x05"
                                  u"b",
                                  u"c"}));

    const auto ro = home.write("ro.csv", "a\r\n");
    // These permissions replace the old ones, so the owner's write bit is gone. Unlike the binary
    // file, this one keeps the name of its code in the status text.
    std::filesystem::permissions(
        ro, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    st.StrLoadFileName = ro.u16string();
    r = vorn::LoadFile(st);
    EXPECT_EQ(r.readOnlyPanel, u"ファイル読取専用");
    EXPECT_EQ(st.StrLoadChar, u"Shift_JIS");
}

TEST(LoadFile, MissingFolderAndUnreadableKeepThePreviousFile) {
    TempHome home;
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("a.csv", "x\r\ny\r\n").u16string();
    // The checks below mean something only if these two lines were really loaded first.
    ASSERT_EQ(vorn::LoadFile(st).outcome, Outcome::Loaded);

    st.StrLoadFileName = (home.path() / "gone.csv").u16string();
    auto r = vorn::LoadFile(st);
    EXPECT_EQ(r.outcome, Outcome::Missing);
    EXPECT_EQ(r.message, u"ファイルがありません");
    EXPECT_EQ(linesOf(st), (Lines{u"x", u"y"}));

    // A folder exists but cannot be read as a file, so the outcome is Refused and not Missing.
    st.StrLoadFileName = home.path().u16string();
    r = vorn::LoadFile(st);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(linesOf(st), (Lines{u"x", u"y"}));

    // Root can read a file whatever its permission bits say, so the refusal can be expected only
    // for other users.
    if (geteuid() != 0) {
        const auto locked = home.write("locked.csv", "z\r\n");
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        st.StrLoadFileName = locked.u16string();
        r = vorn::LoadFile(st);
        EXPECT_EQ(r.outcome, Outcome::Refused);
        EXPECT_NE(r.message.find(u"ファイルを読み込めません"), std::u16string::npos);
        EXPECT_EQ(linesOf(st), (Lines{u"x", u"y"}));
    }
}

TEST(LoadFile, UnwritableCleanedCopyIsReportedAndLoads) {
    TempHome home;
    // A folder with the name of the cleaned copy makes it impossible to write a file there, and
    // this works for root too.
    std::filesystem::create_directory(home.path() / "VornCsv-UnKnown.txt");
    vorn::ViewerState st;
    // The control byte 0x01 is what makes the load want a cleaned copy.
    st.StrLoadFileName = home.write("a.csv", "p\x01q\r\n").u16string();
    const auto r = vorn::LoadFile(st);
    EXPECT_EQ(r.outcome, Outcome::Loaded);
    // For the log, not a box at each open.
    EXPECT_TRUE(r.warnings.empty());
    ASSERT_TRUE(r.cleanedCopyError);
    EXPECT_NE(r.cleanedCopyError->message.find(u"VornCsv-UnKnown.txt"), std::u16string::npos);
    EXPECT_EQ(linesOf(st), (Lines{u"p\x01q"}));
}

TEST(LoadFile, LongLineWithoutEnding) {
    TempHome home;
    // Fifty million bytes without an ending must come back as a single line. The comma at 123
    // shows that the characters keep their positions.
    std::string big(50 * 1000 * 1000, 'a');
    big[123] = ',';
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("long.csv", big).u16string();
    ASSERT_EQ(vorn::LoadFile(st).outcome, Outcome::Loaded);
    ASSERT_EQ(st.StrListLoadFile.size(), 1u);
    EXPECT_EQ(st.StrListLoadFile.line(0).size(), big.size());
    EXPECT_EQ(st.StrListLoadFile.line(0)[123], u',');
}

TEST(GetLine, OutOfRangeGivesEmpty) {
    TempHome home;
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("a.csv", "ab\r\ncde\r\n").u16string();
    vorn::LoadFile(st);
    // The old text shows that GetLine replaces the string, also when it finds no line.
    std::u16string s = u"old";
    EXPECT_EQ(vorn::GetLine(st, 1, s), 3);
    EXPECT_EQ(s, u"cde");
    EXPECT_EQ(vorn::GetLine(st, 2, s), 0);
    EXPECT_EQ(s, u"");
    EXPECT_EQ(vorn::GetLine(st, -1, s), 0);
}

}  // namespace
