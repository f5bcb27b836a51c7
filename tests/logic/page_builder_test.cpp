#include "table/page_builder.h"
#include "table/highlight_marks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

vorn::ViewerState stateWith(std::initializer_list<std::u16string> lines) {
    vorn::ViewerState st;
    for (const auto& l : lines)
        st.StrListLoadFile.append(l);
    return st;
}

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
    EXPECT_EQ(st.StrListEditorLines, (vorn::StringList{u"b", u"c"}));
    EXPECT_EQ(b.firstCaption, u"00002");
    EXPECT_EQ(b.lastCaption, u"00003");
    EXPECT_EQ(b.lineCountText, u"00004");
}

TEST(PageBuilder, NoLinesEmptiesEverything) {
    vorn::ViewerState st;
    st.IntLineEnd = -1;
    st.ArrayListHighLightRow[0] = 3;
    const auto b = vorn::buildPage(st);
    EXPECT_TRUE(b.noLines);
    EXPECT_EQ(b.lineCountText, u"00000");
    EXPECT_EQ(st.ArrayListHighLightRow[0], -1);
}

TEST(PageBuilder, LengthLimitIsExclusive) {
    auto st = stateWith({std::u16string(16384, u'x')});
    EXPECT_FALSE(vorn::buildPage(st).lengthOver);
    auto over = stateWith({u"a", std::u16string(16385, u'x')});
    over.IntLineEnd = 1;
    EXPECT_TRUE(vorn::buildPage(over).lengthOver);
    EXPECT_TRUE(over.BoolStrLengthOver);
    EXPECT_EQ(vorn::lengthOverMessage(), u"１行の行数が 16384 文字を超えた行があります");
}

TEST(PageBuilder, CellsShowTheReturnMark) {
    EXPECT_EQ(vorn::cellText(u"a\nb\n", u"<Ret>"), u"a<Ret>b<Ret>");
    EXPECT_EQ(vorn::cellText(u"a\nb", u""), u"ab");
    EXPECT_EQ(vorn::cellText(u"a\rb", u"<Lf>"), u"a\rb");
    vorn::FieldList f{u"x"};
    vorn::splitLine(u"", 0, f);
    EXPECT_TRUE(f.empty());
    vorn::splitLine(u"\"a,b\",c", 1, f);
    EXPECT_EQ(f, (vorn::FieldList{u"a,b", u"c"}));
    vorn::splitLine(u"\"a,b\",c", 7, f);  // any other mode is automatic
    EXPECT_EQ(f, (vorn::FieldList{u"a,b\","}));
}

TEST(PageBuilder, HighLightMarksByAsciiCaseOnly) {
    const vorn::StringList words{u"", u"abc", u"ｘ"};
    EXPECT_TRUE(vorn::HighLightMatcher(words).matches(u"zABCz"));
    EXPECT_FALSE(vorn::HighLightMatcher(words).matches(u"ab"));
    EXPECT_FALSE(
        vorn::HighLightMatcher(words).matches(u"Ｘ"));  // full-width letters keep their case
    EXPECT_TRUE(vorn::HighLightMatcher(words).matches(u"ｘ"));
    EXPECT_FALSE(vorn::HighLightMatcher({}).matches(u"abc"));

    // Marks: row number with the page offset, field index; the line feed is still seen.
    std::u16string wide;
    for (int i = 0; i < 100; ++i)
        wide += u"hit,";
    auto st = stateWith({u"x", u"no,a\nb,hit", u"", wide});
    st.StrListHighLight = {u"A\nB", u"hit"};
    st.IntLineStart = 1;
    st.IntLineEnd = 3;
    vorn::buildPage(st);
    EXPECT_EQ(st.ArrayListHighLightRow[0], 1);
    EXPECT_EQ(st.ArrayListHighLightCol[0], 1);
    EXPECT_EQ(st.ArrayListHighLightRow[1], 1);
    EXPECT_EQ(st.ArrayListHighLightCol[1], 2);
    // 96 shown fields of the wide line, none beyond.
    EXPECT_EQ(st.ArrayListHighLightRow[2], 3);
    EXPECT_EQ(st.ArrayListHighLightCol[97], 95);
    EXPECT_EQ(st.ArrayListHighLightRow[98], -1);
}

TEST(PageBuilder, StoresAtMost65535Marks) {
    vorn::ViewerState st;
    st.StrListHighLight = {u"h"};
    vorn::FieldList fields(96, u"h");
    std::int64_t count = 0;
    const vorn::HighLightMatcher matcher(st.StrListHighLight);
    for (int row = 0; row < 700; ++row)
        vorn::recordHighLightMarks(st, matcher, row, fields, count);
    EXPECT_EQ(count, 700 * 96);
    EXPECT_EQ(st.ArrayListHighLightRow[65534], 65534 / 96);
    EXPECT_EQ(st.ArrayListHighLightRow[65535], -1);
}

TEST(AllLinesBuild, EveryLineWithProgressLengthsAndMarks) {
    auto st = stateWith({u"a,hit", std::u16string(16385, u'x'), u"", u"HIT"});
    for (int i = 0; i < 246; ++i)
        st.StrListLoadFile.append(u"z");
    st.StrListHighLight = {u"hit"};
    st.IntLineStart = 0;
    std::vector<std::int64_t> progress;
    const auto b = vorn::buildAllLines(st, [&](std::int64_t i) { progress.push_back(i); });
    EXPECT_EQ(b.rows, 250);
    EXPECT_EQ(b.firstCaption, u"00001");
    EXPECT_EQ(b.lastCaption, u"00250");
    EXPECT_TRUE(st.BoolStrLengthOver);
    EXPECT_EQ(progress, (std::vector<std::int64_t>{0, 100, 200}));
    EXPECT_TRUE(st.StrListEditorAllLines.empty());  // rows are read from the store
    EXPECT_EQ(st.ArrayListHighLightRow[0], 0);
    EXPECT_EQ(st.ArrayListHighLightCol[0], 1);
    EXPECT_EQ(st.ArrayListHighLightRow[1], 3);
    EXPECT_EQ(st.ArrayListHighLightRow[2], -1);

    st.BoolLoadAll = true;
    std::u16string line;
    vorn::tableLine(st, 3, line);
    EXPECT_EQ(line, u"HIT");
    EXPECT_EQ(vorn::tableRowCount(st), 250);
}

TEST(AllLinesBuild, MarksStopAt65535) {
    vorn::ViewerState st;
    std::u16string line = u"h";
    for (int j = 1; j < 96; ++j)
        line += u",h";
    for (int i = 0; i < 800; ++i)
        st.StrListLoadFile.append(line);
    st.StrListHighLight = {u"H"};
    vorn::buildAllLines(st, {});
    EXPECT_EQ(vorn::highLightMarkCount(st), 65535);
    EXPECT_EQ(st.ArrayListHighLightRow[65534], 65534 / 96);
    EXPECT_EQ(st.ArrayListHighLightCol[65534], 65534 % 96);

    // A new word list recomputes the marks of the rows on display.
    st.BoolLoadAll = true;
    st.StrListHighLight = {u"nothing"};
    vorn::recomputeHighLightMarks(st);
    EXPECT_EQ(vorn::highLightMarkCount(st), 0);
}

TEST(ShownCells, SplitCutAndReturnMarks) {
    vorn::FieldList out;
    std::u16string wide;
    for (int i = 0; i < 100; ++i)
        wide += u"f,";
    vorn::shownCells(wide, 0, u"<Lf>", out);
    EXPECT_EQ(out.size(), 96u);
    vorn::shownCells(u"\"a\nb\",c", 1, u"<Lf>", out);
    EXPECT_EQ(out, (vorn::FieldList{u"a<Lf>b", u"c"}));
}

}  // namespace
