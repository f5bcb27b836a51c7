/*
 * Checks how a page of loaded lines, or the whole set, becomes row counts, captions and length
 * warnings, and how a line's text becomes cells. A test fills a ViewerState, either by appending
 * lines in memory or by loading a temporary file through LoadFile, sets IntLineStart and
 * IntLineEnd where the page matters, and then calls buildPage or buildAllLines. Both bounds are
 * zero-based and inclusive. A build gives back numbers and captions, not line texts; where texts
 * matter, a RowSource over the same state reads them afterwards.
 */
#include "logic/table/page_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "logic/loading/file_loader.h"
#include "logic/table/row_source.h"
#include "support/temp_home.h"

namespace {

// Fills the line list and nothing else. Page bounds and flags keep their defaults, so a test that
// needs a certain page sets the bounds before it builds.
vorn::ViewerState stateWith(std::initializer_list<std::u16string> lines) {
    vorn::ViewerState st;
    for (const auto& l : lines)
        st.StrListLoadFile.append(l);
    return st;
}

// Five digits is a minimum width, not a fixed one: 42 is padded to 00042, while 123456 keeps its
// six digits.
TEST(PageBuilder, CaptionsHaveAtLeastFiveDigits) {
    EXPECT_EQ(vorn::lineCaption(42), u"00042");
    EXPECT_EQ(vorn::lineCaption(12345), u"12345");
    EXPECT_EQ(vorn::lineCaption(123456), u"123456");
    EXPECT_EQ(vorn::lineCaption(0), u"00000");
}

TEST(PageBuilder, BuildsThePageWindowOnly) {
    auto st = stateWith({u"a", u"b", u"c", u"d"});
    st.IntLineStart = 1;
    st.IntLineEnd = 2;
    const auto b = vorn::buildPage(st);
    EXPECT_FALSE(b.noLines);
    EXPECT_EQ(b.rows, 2);
    EXPECT_EQ(b.firstCaption, u"00002");
    EXPECT_EQ(b.lastCaption, u"00003");
    EXPECT_EQ(b.lineCountText, u"00004");
    // A page that reaches past the last line ends there.
    st.IntLineEnd = 9;
    // The end is cut to the last index, 3, which leaves 3 - 1 + 1 = 3 rows.
    EXPECT_EQ(vorn::buildPage(st).rows, 3);
    EXPECT_EQ(vorn::buildPage(st).lastCaption, u"00004");
}

// Rows that reach past the last line (all lines counted from a page's start) end the
// look for long lines at the last one instead of holding it there.
TEST(PageBuilder, RowsPastTheLastLineEndTheLookForLongLines) {
    auto st = stateWith({u"a", std::u16string(16385, u'x'), u"c", u"d"});
    st.BoolLoadAll = true;
    st.IntLineStart = 1;
    st.IntLineEnd = 3;
    // The numbers given back are rows, not lines: the long line has index 1 and the page starts at
    // 1, so it is row 0.
    EXPECT_EQ(vorn::buildPage(st).maybeLongRows, (std::vector<std::int64_t>{0}));
}

TEST(PageBuilder, NoLinesEmptiesEverything) {
    vorn::ViewerState st;
    // An end of -1 is the empty window, the same {0, -1} that pageAfterLoad gives for a file of no
    // lines.
    st.IntLineEnd = -1;
    const auto b = vorn::buildPage(st);
    EXPECT_TRUE(b.noLines);
    EXPECT_EQ(b.lineCountText, u"00000");
}

// The page build reads no line: it names the rows whose heads may be too long.
TEST(PageBuilder, LengthLimitIsExclusive) {
    auto st = stateWith({std::u16string(16384, u'x')});
    EXPECT_TRUE(vorn::buildPage(st).maybeLongRows.empty());
    auto over = stateWith({u"a", std::u16string(16385, u'x')});
    over.IntLineEnd = 1;
    over.BoolStrLengthOver = true;
    const auto b = vorn::buildPage(over);
    EXPECT_EQ(b.maybeLongRows, (std::vector<std::int64_t>{1}));
    EXPECT_FALSE(over.BoolStrLengthOver) << "each build reports only its own lines";
    EXPECT_EQ(vorn::lengthOverMessage(), u"１行の行数が 16384 文字を超えた行があります");
}

// A line of megabytes: the rows give what the table can show of it, and the whole
// line is still there for a search.
TEST(PageBuilder, HugeLineKeepsItsHeadOnly) {
    vorntest::TempHome home;
    // One line of a little over 3 MiB. It is plain ASCII, so a byte count and a count of UTF-16
    // units are the same here, and widening byte by byte below gives the decoded text.
    const std::string bytes = "a,b," + std::string(3 << 20, 'x') + ",end";
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("one-line.csv", bytes).u16string();
    ASSERT_EQ(vorn::LoadFile(st).outcome, vorn::LoadReport::Outcome::Loaded);
    st.IntLineStart = 0;
    st.IntLineEnd = 0;
    const std::u16string whole(bytes.begin(), bytes.end());
    const std::u16string head = whole.substr(0, vorn::kShownLineUnits);

    EXPECT_EQ(vorn::buildPage(st).maybeLongRows, (std::vector<std::int64_t>{0}));
    // Row 0 is the same line in both displays, so the reads must agree. The third argument of
    // line() caps the units, whatever the fields are: 3 gives "a,b", and without it the whole line
    // comes back. Reusing one string also shows that each read replaces the old text.
    for (const bool allLines : {false, true}) {
        SCOPED_TRACE(allLines ? "all lines" : "page");
        st.BoolLoadAll = allLines;
        const vorn::RowSource rows(st);
        std::u16string line;
        rows.line(0, line, vorn::kShownLineUnits);
        EXPECT_EQ(line, head);
        rows.line(0, line, 3);
        EXPECT_EQ(line, u"a,b");
        rows.line(0, line);
        EXPECT_EQ(line, whole);
    }
}

TEST(PageBuilder, CellsShowTheReturnMark) {
    // Each line feed becomes the mark, and an empty mark drops it. A carriage return is not a line
    // feed and stays.
    EXPECT_EQ(vorn::cellText(u"a\nb\n", u"<Ret>"), u"a<Ret>b<Ret>");
    EXPECT_EQ(vorn::cellText(u"a\nb", u""), u"ab");
    EXPECT_EQ(vorn::cellText(u"a\rb", u"<Lf>"), u"a\rb");
    // The leftover entry shows that splitting an empty line clears the output list instead of
    // leaving or adding to it.
    vorn::FieldList f{u"x"};
    vorn::splitLine(u"", vorn::CsvMode::Automatic, f);
    EXPECT_TRUE(f.empty());
    vorn::splitLine(u"\"a,b\",c", vorn::CsvMode::CommaQuoted, f);
    EXPECT_EQ(f, (vorn::FieldList{u"a,b", u"c"}));
    vorn::splitLine(u"\"a,b\",c", static_cast<vorn::CsvMode>(7), f);  // any other mode is automatic
    // The automatic cut takes off the first and last characters of a line that begins with a
    // quote. Here that leaves a,b", as one field, although the last character was no quote.
    EXPECT_EQ(f, (vorn::FieldList{u"a,b\","}));
}

TEST(AllLinesBuild, EveryLineWithProgressAndLengths) {
    auto st = stateWith({u"a,hit", std::u16string(16385, u'x'), u"", u"HIT"});
    for (int i = 0; i < 246; ++i)
        st.StrListLoadFile.append(u"z");
    std::vector<std::int64_t> progress;
    const auto b = vorn::buildAllLines(st, [&](std::int64_t i) {
        progress.push_back(i);
        return true;
    });
    EXPECT_EQ(b.rows, 250);
    EXPECT_EQ(b.firstCaption, u"00001");
    EXPECT_EQ(b.lastCaption, u"00250");
    EXPECT_TRUE(st.BoolStrLengthOver);
    EXPECT_EQ(progress, (std::vector<std::int64_t>{0, 100, 200}));
    EXPECT_FALSE(b.stopped);

    // A progress that says stop: no rows.
    const auto stopped = vorn::buildAllLines(st, [](std::int64_t i) { return i < 100; });
    // The callback says false at its second call, with 100. The result is then zero rows, not the
    // hundred lines already passed.
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.rows, 0);

    st.BoolLoadAll = true;
    const vorn::RowSource rows(st);
    std::u16string line;
    rows.line(3, line);
    EXPECT_EQ(line, u"HIT");
    EXPECT_EQ(rows.rowCount(), 250);
}

// Counts pieces, not bytes: a two-byte Shift_JIS character repeated 10000 times gives 20000 bytes.
std::string repeat(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// The length flag of the all-lines build comes from byte lengths, decoding only lines
// that may be too long: it must say what decoding every line says.
TEST(AllLinesBuild, LengthFlagAsIfEveryLineWereDecoded) {
    struct Case {
        const char* name;
        std::string bytes;
        int code;
        bool over;
    };
    const std::string x16384(16384, 'x');
    // The limit is on UTF-16 units, so bytes alone can mislead both ways. 10000 kanji take 20000
    // bytes but 10000 units, and 4000 JIS pieces of eight bytes give 4000 units. A four-byte UTF-8
    // character is two units: 5000 of them make 10000, which fits, and 8193 make 16386, which does
    // not.
    const Case cases[] = {
        {"sjis-ascii-16384", "a\r\n" + x16384 + "\r\nb\r\n", 1, false},
        {"sjis-ascii-16385", "a\r\n" + x16384 + "x\r\n", 1, true},
        {"sjis-kanji-20000-bytes", repeat("\x88\x9f", 10000) + "\r\n", 1, false},
        {"sjis-kanji-16385", repeat("\x88\x9f", 16385), 1, true},
        {"euc-kanji", repeat("\xb0\xa1", 16384) + "\n", 3, false},
        {"jis-escapes", repeat("\x1b$B0!\x1b(B", 4000) + "\r\n", 2, false},
        {"jis-16385", "\x1b$B" + repeat("0!", 16385) + "\x1b(B\r\n", 2, true},
        {"utf8-four-byte", "\xef\xbb\xbf" + repeat("\xf0\x9f\x98\x80", 5000), 5, false},
        {"utf8-four-byte-over", repeat("\xf0\x9f\x98\x80", 8193) + "\n", 6, true},
        {"utf16-16384", vorntest::utf16File(std::u16string(16384, u'x') + u"\r\nb"), 9, false},
        {"utf16-16385", vorntest::utf16File(u"a\r\n" + std::u16string(16385, u'x')), 9, true},
        {"quoted-line-feed", "\"" + x16384 + "\nx\",b\r\nc\r\n", 1, true},
    };
    vorntest::TempHome home;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::ViewerState st;
        st.StrLoadFileName = home.write("f.txt", c.bytes).u16string();
        st.IntLoadCharIndex = static_cast<vorn::CharCode>(c.code);
        ASSERT_EQ(vorn::LoadFile(st).outcome, vorn::LoadReport::Outcome::Loaded);
        // The reference answer: GetLine returns the length of the decoded line, and the look ends
        // at the first one over the limit. It is compared with the table first, so a wrong table
        // entry shows up apart from a wrong build.
        bool decodedOver = false;
        std::u16string line;
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(st.StrListLoadFile.size()); ++i)
            decodedOver = decodedOver || vorn::GetLine(st, i, line) > vorn::kLineLengthLimit;
        EXPECT_EQ(decodedOver, c.over);
        // An empty function is a valid progress argument; the build then runs through without
        // reporting.
        EXPECT_EQ(vorn::buildAllLines(st, {}).lengthOver, c.over);
    }
}

TEST(ShownCells, SplitCutAndReturnMarks) {
    vorn::FieldList out;
    std::u16string wide;
    // A hundred times "f," is 100 fields plus an empty one after the last comma, 101 in all. The
    // default cap shows 96 of them, a cap of 97 shows 97, and 1024 is more than there are.
    for (int i = 0; i < 100; ++i)
        wide += u"f,";
    vorn::shownCells(wide, vorn::CsvMode::Automatic, u"<Lf>", out);
    EXPECT_EQ(out.size(), 96u);
    vorn::shownCells(wide, vorn::CsvMode::Automatic, u"<Lf>", out, 97);
    EXPECT_EQ(out.size(), 97u);
    vorn::shownCells(wide, vorn::CsvMode::Automatic, u"<Lf>", out, 1024);
    EXPECT_EQ(out.size(), 101u);
    // The quoted line feed belongs to the first cell, so it neither ends the line nor splits the
    // field, and is replaced by the mark.
    vorn::shownCells(u"\"a\nb\",c", vorn::CsvMode::CommaQuoted, u"<Lf>", out);
    EXPECT_EQ(out, (vorn::FieldList{u"a<Lf>b", u"c"}));
}

}  // namespace
