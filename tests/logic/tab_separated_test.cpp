/*
 * Runs two table-driven checks of the table logic. Each row case is appended to a string that
 * already holds text, and the whole string is compared with that text plus the expected row. The
 * sort cases hand nextCaptionSort a current order and a field, then compare the order it returns,
 * where an empty optional means no sort.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/state/row_view.h"
#include "logic/table/tab_separated.h"

namespace {

// Both members are views, so a case may only refer to text that outlives it; the string literals
// below do.
struct RowCase {
    std::vector<std::u16string_view> cells;
    std::u16string_view text;
};

class TabSeparatedRow : public testing::TestWithParam<RowCase> {};

TEST_P(TabSeparatedRow, PastesAsTheSameCells) {
    // The text already there must stay: cells a, b, c have to give "before|a\tb\tc", which
    // assigning instead of appending would fail.
    std::u16string out = u"before|";
    vorn::appendTabSeparatedRow(out, GetParam().cells);
    EXPECT_EQ(out, u"before|" + std::u16string(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabSeparatedRow,
    testing::Values(RowCase{{u"a", u"b", u"c"}, u"a\tb\tc"}, RowCase{{}, u""}, RowCase{{u""}, u""},
                    // Empty cells keep their places, at the ends too.
                    RowCase{{u"", u"x", u""}, u"\tx\t"}, RowCase{{u"a\tb"}, u"\"a\tb\""},
                    RowCase{{u"line 1\nline 2", u"z"}, u"\"line 1\nline 2\"\tz"},
                    RowCase{{u"cr\r\nlf"}, u"\"cr\r\nlf\""},
                    RowCase{{u"lone\rcr"}, u"\"lone\rcr\""},
                    // Quotes are doubled, wherever they stand.
                    RowCase{{u"say \"hi\""}, u"\"say \"\"hi\"\"\""}, RowCase{{u"\""}, u"\"\"\"\""},
                    RowCase{{u"\"\"", u"x"}, u"\"\"\"\"\"\"\tx"},
                    RowCase{{u"end\""}, u"\"end\"\"\""},
                    // A comma or a blank needs nothing: the separator is the tab.
                    RowCase{{u"1,234", u" lead", u"日本語"}, u"1,234\t lead\t日本語"}));

struct CaptionCase {
    std::optional<vorn::RowSortOrder> now;
    int field;
    std::optional<vorn::RowSortOrder> next;
};

TEST(CaptionSort, AscendingThenDescendingThenTheFilesOrder) {
    using O = vorn::RowSortOrder;
    const std::vector<CaptionCase> cases = {
        {std::nullopt, 2, O{2, false}},
        {O{2, false}, 2, O{2, true}},
        {O{2, true}, 2, std::nullopt},
        // Another column's caption starts again at ascending.
        {O{2, true}, 3, O{3, false}},
        {O{2, false}, 0, O{0, false}},
        // Column "No" is field -1, the line number.
        {O{-1, false}, -1, O{-1, true}},
    };
    for (const auto& c : cases) {
        // The ASSERT after this call ends the test on a mismatch, so c.next holds a value wherever
        // it is dereferenced below.
        const auto next = vorn::nextCaptionSort(c.now, c.field);
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.field;
        if (next) {
            EXPECT_EQ(next->field, c.next->field);
            EXPECT_EQ(next->descending, c.next->descending);
        }
    }
}

}  // namespace
