#include "logic/table/row_source.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "logic/table/page_builder.h"

namespace {

using Lines = std::vector<std::uint32_t>;

// Which rows the list shows and what each is, over the file a ... f: the page, all
// lines, and the filter or sort lying over either of them.
TEST(RowSource, EachDisplayAnswersRowsLinesAndNumbers) {
    using S = vorn::RowsShown;
    enum Over { None, Filter, Sort };
    struct Case {
        const char* name;
        bool allLines;
        Over over;
        Lines picked;  // the filter's or sort's lines
        S shown;
        std::vector<std::int64_t> lineOfRow;  // line index of rows 0, 1, ...
        std::u16string textOfRow1;
        std::int64_t largestNumber;
        std::vector<std::pair<std::int64_t, std::int64_t>> rowOfLine;  // line -> row
    } cases[] = {
        // Around the page: its first and last row.
        {"page", false, None, {}, S::Page, {2, 3, 4}, u"d", 5, {{4, 2}, {2, 0}, {0, 0}, {5, 2}}},
        {"all lines", true, None, {}, S::AllLines, {0, 1, 2, 3, 4, 5}, u"b", 6, {{4, 4}, {9, 5}}},
        // Rows in any order: a line not shown goes to the nearest after, else before.
        {"filter", false, Filter, {5, 1, 3}, S::Picked, {5, 1, 3}, u"b", 6, {{3, 2}, {9, 0}}},
        {"filter 2", false, Filter, {5, 1, 3}, S::Picked, {5, 1, 3}, u"b", 6, {{2, 2}, {0, 1}}},
        {"sort", true, Sort, {4, 0, 2}, S::Picked, {4, 0, 2}, u"a", 6, {{1, 2}, {4, 0}}},
        {"filter found nothing", false, Filter, {}, S::Picked, {}, u"", 6, {{3, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::ViewerState st;
        for (const char16_t* l : {u"a", u"b", u"c", u"d", u"e", u"f"})
            st.StrListLoadFile.append(l);
        st.IntLineStart = 2;
        st.IntLineEnd = 4;
        vorn::buildPage(st);
        st.BoolLoadAll = c.allLines;
        st.rowView.filtered = c.over == Filter;
        if (c.over == Sort) {
            st.rowView.sort = vorn::RowSortOrder{0, false};
        }
        st.rowView.lines = c.picked;

        const vorn::RowSource rows(st);
        EXPECT_EQ(rows.shown(), c.shown);
        ASSERT_EQ(rows.rowCount(), static_cast<std::int64_t>(c.lineOfRow.size()));
        for (std::size_t r = 0; r < c.lineOfRow.size(); ++r) {
            const auto row = static_cast<std::int64_t>(r);
            EXPECT_EQ(rows.lineIndex(row), c.lineOfRow[r]) << "row " << r;
            EXPECT_EQ(rows.lineNumber(row), c.lineOfRow[r] + 1) << "row " << r;
        }
        std::u16string text = u"stale";
        EXPECT_TRUE(rows.line(1, text));
        EXPECT_EQ(text, c.textOfRow1);
        EXPECT_EQ(rows.largestLineNumber(), c.largestNumber);
        for (const auto& [line, row] : c.rowOfLine) {
            EXPECT_EQ(rows.rowOfLine(line), row) << "line " << line;
        }
    }
}

// The source follows the state: a display switched on or off is seen without a new
// source, as the model holds one for the window's life.
TEST(RowSource, FollowsTheStateItWasMadeOver) {
    vorn::ViewerState st;
    for (const char16_t* l : {u"a", u"b", u"c"})
        st.StrListLoadFile.append(l);
    st.IntLineStart = 1;
    st.IntLineEnd = 2;
    vorn::buildPage(st);
    const vorn::RowSource rows(st);
    EXPECT_EQ(rows.lineIndex(0), 1);
    st.BoolLoadAll = true;
    EXPECT_EQ(rows.lineIndex(0), 0);
    EXPECT_EQ(rows.rowCount(), 3);
    st.rowView.sort = vorn::RowSortOrder{-1, true};
    st.rowView.lines = {2, 1, 0};
    EXPECT_EQ(rows.lineIndex(0), 2);
    st.rowView = {};
    EXPECT_EQ(rows.shown(), vorn::RowsShown::AllLines);
}

}  // namespace
