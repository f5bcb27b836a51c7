#include <gtest/gtest.h>

#include <string>

#include "support/temp_home.h"
#include "table/page_builder.h"
#include "table/search_history.h"
#include "table/search_match.h"

namespace {

using vorn::FieldList;
using vorn::SearchMatcher;
using vorn::StringList;

TEST(SearchMatcher, UpperCasesEveryLetter) {
    struct Case {
        const char16_t* word;
        const char16_t* cell;
        bool found;
    };
    const Case cases[] = {
        {u"abc", u"xxABCxx", true},
        {u"ＡＢＣ", u"ａｂｃ", true},  // full-width letters fold too
        {u"ａｂｃ", u"ＸＡＢＣ", true},
        {u"é", u"CAFÉ", true},         // accented
        {u"straße", u"STRAßE", true},  // ß has no one-letter capital: kept as it is
        {u"δ", u"ΑΒΓΔ", true},         // Greek
        {u"あ", u"ア", false},         // kana have no case
        {u"abc", u"ab", false},
        {u"", u"anything", false},               // an empty word is never found
        {u"a\U0001D400", u"A\U0001D400", true},  // a letter beyond the BMP stays intact
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchMatcher(c.word).matches(c.cell), c.found)
            << vorn::upperCaseLetters(c.word).size();
    }
}

// Rows of cells for the search: each string is one row, fields split at ','.
struct Grid {
    std::vector<FieldList> rows;
    vorn::RowCells cells() const {
        return [this](std::int64_t r, FieldList& out) { out = rows[static_cast<std::size_t>(r)]; };
    }
};

TEST(SearchCells, ForwardAndBackwardOverColumnsAndRows) {
    Grid g{{{u"a", u"b", u"hit", u"c"}, {u"x", u"HIT", u"y", u"hit!"}, {u"none"}, {u"hit", u"z"}}};
    struct Case {
        const char* name;
        std::int64_t start;
        int lastCol;
        bool forward;
        std::int64_t row;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"from the first field of the selected row", 0, -1, true, 0, {2}},
        {"after the last hit the row's rest, then the next rows", 0, 2, true, 1, {1, 3}},
        {"every match of the row is noted", 1, -1, true, 1, {1, 3}},
        {"past the last match of a row goes on below", 1, 3, true, 3, {0}},
        {"no hit below the last", 3, 0, true, -1, {}},
        {"backward: the rest of the selected row first", 1, 1, false, 1, {3}},
        {"backward: rows above from their first field", 2, -1, false, 1, {1, 3}},
        {"backward from the top row's last hit finds nothing", 0, 2, false, -1, {}},
    };
    const SearchMatcher m(u"hit");
    for (const auto& c : cases) {
        const auto hit = vorn::searchCells(4, c.start, c.lastCol, c.forward, m, g.cells());
        EXPECT_EQ(hit.row, c.row) << c.name;
        EXPECT_EQ(hit.columns, c.columns) << c.name;
    }
    EXPECT_EQ(vorn::searchCells(4, -1, -1, true, m, g.cells()).row, -1);  // no selection
}

TEST(SearchCells, OnlyTheFirst96FieldsAreSearched) {
    FieldList wide(100, u"");
    wide[96] = u"hit";
    Grid g{{wide}};
    EXPECT_EQ(vorn::searchCells(1, 0, -1, true, SearchMatcher(u"hit"), g.cells()).row, -1);
}

TEST(SearchCells, HitText) {
    EXPECT_EQ(vorn::searchHitText(u"00012", {2, 6}), u"行:00012 桁:03/07");
    EXPECT_EQ(vorn::searchHitText(u"123456", {95}), u"行:123456 桁:96");
}

// The test on the whole line must never hide a cell that shows the word.
TEST(SearchCells, LineTestKeepsEveryCellThatShowsTheWord) {
    struct Case {
        const char16_t* line;
        int csvIndex;
        const char16_t* returnMark;
        const char16_t* word;
        std::int64_t row;
    };
    const Case cases[] = {
        {u"x,a\nb", 0, u"<Lf>", u"A<lF>B", 0},  // the word spans a return mark
        {u"x,a\nb", 0, u"<Ret>", u"a<Lf>b", -1},
        {u"\"a\"\"b\",c", 1, u"", u"A\"B", 0},  // a doubled quote shows as one
        {u"\"abc\",d", 1, u"", u"ABC", 0},      // quotes taken out
        {u"ａｂｃ,d", 0, u"", u"ＡＢＣ", 0},    // full-width folding on the line too
        {u"abc,d", 0, u"", u"zzz", -1},
    };
    for (const auto& c : cases) {
        const std::u16string line = c.line;
        const SearchMatcher m(c.word, c.returnMark);
        const auto hit = vorn::searchCells(
            1, 0, -1, true, m,
            [&](std::int64_t, FieldList& out) {
                vorn::shownCells(line, c.csvIndex, c.returnMark, out);
            },
            [&](std::int64_t, std::u16string& out) { out = line; });
        EXPECT_EQ(hit.row, c.row) << std::string(c.word, c.word + 0) << c.csvIndex;
    }
}

TEST(SearchHistory, NewWordsGoFirstWithoutDuplicatesAndAtMost32) {
    StringList h{u"b", u"a", u"B"};
    vorn::pushSearchWord(h, u"a");
    EXPECT_EQ(h, (StringList{u"a", u"b", u"B"}));  // exact comparison: B stays
    StringList full;
    for (int i = 0; i < 32; ++i)
        full.push_back(u"w" + std::u16string(1, char16_t(u'A' + i)));
    vorn::pushSearchWord(full, u"new");
    ASSERT_EQ(full.size(), 32u);
    EXPECT_EQ(full.front(), u"new");
    EXPECT_EQ(full.back(), u"w" + std::u16string(1, char16_t(u'A' + 30)));  // the oldest went
}

TEST(SearchHistory, FileIsUtf16WithMarkAndReadWithOrWithout) {
    vorntest::TempHome home;
    const auto path = vorn::searchHistoryFilePath();
    EXPECT_TRUE(vorn::readSearchHistory(path).empty());  // missing: empty, nothing made
    EXPECT_FALSE(std::filesystem::exists(path));
    StringList h(40, u"x");
    h[0] = u"検索";
    ASSERT_FALSE(vorn::writeSearchHistory(path, h));
    EXPECT_EQ(home.read("VornCsv-Find.txt").substr(0, 8),
              std::string("\xFF\xFE\x1C\x69\x22\x7D\r\0", 8));
    EXPECT_EQ(vorn::readSearchHistory(path).size(), 32u);
    // Without a mark the bytes are still UTF-16 little-endian.
    home.write("VornCsv-Find.txt", std::string("a\0\r\0\n\0b\0", 8));
    EXPECT_EQ(vorn::readSearchHistory(path), (StringList{u"a", u"b"}));
}

}  // namespace
