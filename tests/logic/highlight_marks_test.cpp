#include "logic/search/highlight_marks.h"

#include <gtest/gtest.h>

#include <string>

#include "logic/table/column_fit.h"
#include "logic/table/page_builder.h"

namespace {

using vorn::HighLightMatcher;
using vorn::StringList;

TEST(HighLightMatcher, AnyWordOfManyWithAsciiFoldingOnly) {
    struct Case {
        StringList words;
        const char16_t* field;
        bool found;
    };
    const Case cases[] = {
        {{u"abc"}, u"xxABCxx", true},
        {{u"ABC"}, u"abc", true},
        {{u"ａｂｃ"}, u"ＡＢＣ", false},  // full-width letters keep their case
        {{u"ａｂｃ"}, u"xａｂｃ", true},
        {{u"", u"abc"}, u"ab", false},  // an empty word never matches
        {{u""}, u"", false},
        // Overlapping words: the automaton must fall back to the shorter one.
        {{u"abcd", u"bce"}, u"abce", true},
        {{u"abcd", u"cx"}, u"abcx", true},
        {{u"aab"}, u"aaab", true},
        {{u"he", u"she", u"his", u"hers"}, u"ushers", true},
        {{u"東京", u"大阪"}, u"京都大", false},
        {{u"東京", u"大阪"}, u"新大阪駅", true},
        {{u"a\nb"}, u"A\nB", true},  // the line feed is seen as it is
        // Words equal after folding, and a word that is a prefix of another.
        {{u"abc", u"ABC", u"ab"}, u"xAbx", true},
        {{u"abc", u"ab"}, u"xax", false},
        {{u"bcd", u"abce"}, u"abcd", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HighLightMatcher(c.words).matches(c.field), c.found)
            << std::string(c.field, c.field + 0) << c.words.size();
    }
}

// Marks of a row: the fields as split (line feeds still in them), as many as the most
// field columns the list can show.
TEST(HighLightMarks, RowMarksOfTheShownFields) {
    const HighLightMatcher m(vorn::StringList{u"A\nB", u"hit"});
    vorn::FieldList fields;
    vorn::splitLine(u"no,a\nb,HIT", vorn::CsvMode::Automatic, fields);
    const vorn::RowMarks marks = vorn::findRowMarks(m, fields);
    EXPECT_EQ(marks.to_string().substr(marks.size() - 3), "110");
    EXPECT_TRUE(vorn::findRowMarks(m, {}).none());  // an empty line
    fields.assign(vorn::kFieldColumnsMax + 1, u"hit");
    EXPECT_TRUE(vorn::findRowMarks(m, fields).all());
    EXPECT_TRUE(vorn::findRowMarks(HighLightMatcher({}), fields).none());
}

// Rows are found once until cleared, and a clear takes the new words.
TEST(HighLightMarks, PaintedMarksKeepRowsUntilCleared) {
    vorn::ViewerState st;
    st.StrListHighLight = {u"x"};
    vorn::PaintedMarks painted;
    int splits = 0;
    const vorn::FieldList row{u"a", u"x"};
    auto fields = [&]() -> const vorn::FieldList& {
        ++splits;
        return row;
    };
    EXPECT_TRUE(painted.of(5, st, fields).test(1));
    EXPECT_TRUE(painted.of(5, st, fields).test(1));
    EXPECT_EQ(splits, 1);
    st.StrListHighLight = {u"a"};
    painted.clear();
    EXPECT_EQ(painted.of(5, st, fields).to_ulong(), 1u);
    EXPECT_EQ(splits, 2);
}

// The automaton is kept between page builds: a changed list must not find old words.
TEST(HighLightMarks, KeptMatcherFollowsTheWordList) {
    vorn::ViewerState st;
    st.StrListHighLight = {u"ab", u"cd"};
    EXPECT_TRUE(vorn::highLightMatcher(st).matches(u"xcdx"));
    st.StrListHighLight[1] = u"ef";  // same count, same total length
    EXPECT_FALSE(vorn::highLightMatcher(st).matches(u"xcdx"));
    EXPECT_TRUE(vorn::highLightMatcher(st).matches(u"xefx"));
    EXPECT_TRUE(vorn::highLightMatcher(st).matches(u"xabx"));
    st.StrListHighLight = {u"abe", u"f"};  // the same units, cut elsewhere
    EXPECT_FALSE(vorn::highLightMatcher(st).matches(u"xabx"));
    st.StrListHighLight.clear();
    EXPECT_TRUE(vorn::highLightMatcher(st).empty());
}

// Widths add up the font's advance per character, each asked once (pairs as one).
TEST(ColumnFit, EstimatesWithAdvanceWidthsAskedOnce) {
    std::vector<char32_t> asked;
    vorn::AdvanceWidths widths([&](char32_t c) {
        asked.push_back(c);
        return c == U'W' ? 12 : c == U'i' ? 3 : c == U'😀' ? 20 : 8;
    });
    const int w12 = widths.textWidth(std::u16string(12, u'W'));
    EXPECT_GT(w12, widths.textWidth(std::u16string(16, u'i')));
    EXPECT_EQ(widths.textWidth(u"Wi😀日"), 12 + 3 + 20 + 8);
    EXPECT_EQ(widths.textWidth(u""), 0);
    EXPECT_EQ(asked, (std::vector<char32_t>{U'W', U'i', U'😀', U'日'}));
}

TEST(ColumnFit, KeepsTheWidestFewPerColumn) {
    vorn::WidestCells w(3, 2);
    w.offer(1, 10, 5);
    w.offer(1, 11, 9);
    w.offer(1, 12, 1);
    w.offer(1, 13, 7);
    w.offer(2, 20, 0);  // empty cells are never candidates
    EXPECT_EQ(w.rows(1), (std::vector<std::int64_t>{11, 13}));
    EXPECT_TRUE(w.rows(2).empty());
}

}  // namespace
