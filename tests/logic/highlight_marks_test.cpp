#include "table/highlight_marks.h"

#include <gtest/gtest.h>

#include <string>

#include "table/column_fit.h"
#include "table/page_builder.h"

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

TEST(HighLightMarks, LookupsFindRowsAndCells) {
    vorn::ViewerState st;
    st.StrListHighLight = {u"x"};
    const HighLightMatcher m(st.StrListHighLight);
    std::int64_t count = 0;
    vorn::recordHighLightMarks(st, m, 5, {u"a", u"x", u"b", u"xx"}, count);
    vorn::recordHighLightMarks(st, m, 7, {u"x"}, count);
    const int n = vorn::highLightMarkCount(st);
    ASSERT_EQ(n, 3);
    EXPECT_TRUE(vorn::rowHasMark(st, n, 5));
    EXPECT_FALSE(vorn::rowHasMark(st, n, 6));
    EXPECT_TRUE(vorn::cellHasMark(st, n, 5, 3));
    EXPECT_FALSE(vorn::cellHasMark(st, n, 5, 2));
    EXPECT_TRUE(vorn::cellHasMark(st, n, 7, 0));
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

TEST(ColumnFit, EstimatesWideCharactersAsTwo) {
    EXPECT_EQ(vorn::estimatedTextWidth(u"abc"), 3);
    EXPECT_EQ(vorn::estimatedTextWidth(u"日本"), 4);
    EXPECT_EQ(vorn::estimatedTextWidth(u"ＡＢ"), 4);
    EXPECT_EQ(vorn::estimatedTextWidth(u"ｷｬﾝｾﾙ"), 5);  // half-width katakana
    EXPECT_EQ(vorn::estimatedTextWidth(u""), 0);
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
