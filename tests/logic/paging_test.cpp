/*
 * Checks the arithmetic that moves a page over a file. A PageWindow holds the first and last line
 * index, both inclusive and zero-based. The functions keep no state: they take the current window,
 * and a move returns the new window, or nothing when it would change nothing, so the caller
 * carries the window along as the walk below does.
 */
#include "logic/table/paging.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vorn::PageWindow;

// N = 10 over 25 lines, one command after another.
TEST(Paging, WalksAFileForwardAndBack) {
    const int n = 10;
    const int c = 25;
    struct Step {
        char command;  // f first, n next, p previous, l last
        std::optional<PageWindow> expected;
    };
    const std::vector<Step> steps = {
        {'n', PageWindow{10, 20}}, {'n', PageWindow{20, 24}}, {'n', PageWindow{24, 24}},
        {'n', std::nullopt},       {'p', PageWindow{14, 24}}, {'p', PageWindow{4, 14}},
        {'p', PageWindow{0, 10}},  {'p', std::nullopt},       {'f', std::nullopt},
        {'l', PageWindow{24, 24}}, {'l', std::nullopt},       {'f', PageWindow{0, 10}},
    };
    PageWindow cur = vorn::pageAfterLoad(n, c);
    EXPECT_EQ(cur, (PageWindow{0, 10}));
    int i = 0;
    for (const auto& s : steps) {
        std::optional<PageWindow> got;
        switch (s.command) {
            case 'f':
                got = vorn::pageFirst(cur, n, c);
                break;
            case 'n':
                got = vorn::pageNext(cur, n, c);
                break;
            case 'p':
                got = vorn::pagePrev(cur, n, c);
                break;
            case 'l':
                got = vorn::pageLast(cur, c);
                break;
        }
        EXPECT_EQ(got, s.expected) << "step " << i << " " << s.command;
        // No result means the page stays, so the next step goes on from the old window.
        if (got)
            cur = *got;
        ++i;
    }
}

TEST(Paging, RowsChangeKeepsTheFirstLine) {
    // The new end is the smaller of 10 + 20 and the last index, 24.
    EXPECT_EQ(vorn::pageRowsChanged({10, 20}, 20, 25), (PageWindow{10, 24}));
    EXPECT_EQ(vorn::pageRowsChanged({0, 10}, 12, 100), (PageWindow{0, 12}));
}

TEST(Paging, NoLinesNothingMoves) {
    const PageWindow cur = vorn::pageAfterLoad(20, 0);
    // An end before the start stands for no lines.
    EXPECT_EQ(cur, (PageWindow{0, -1}));
    EXPECT_FALSE(vorn::pageFirst(cur, 20, 0));
    EXPECT_FALSE(vorn::pageNext(cur, 20, 0));
    EXPECT_FALSE(vorn::pagePrev(cur, 20, 0));
    EXPECT_FALSE(vorn::pageLast(cur, 0));
}

TEST(Paging, JumpTargetStartsThePage) {
    EXPECT_EQ(vorn::pageAt(24, 10, 25), (PageWindow{24, 24}));
    EXPECT_EQ(vorn::pageAt(0, 10, 25), (PageWindow{0, 10}));
    EXPECT_EQ(vorn::pageAt(5, 10, 8), (PageWindow{5, 7}));
    EXPECT_EQ(vorn::dispNumRows(0), 10);
    EXPECT_EQ(vorn::dispNumRows(5), 20);
    EXPECT_EQ(vorn::dispNumRows(45), 100);
}

}  // namespace
