#include "logic/table/reload_position.h"

#include <gtest/gtest.h>

namespace {

TEST(ReloadPosition, KeepsTheLineWhereTheFileStillHasIt) {
    struct Case {
        const char* name;
        bool allLines;
        int pageStart, line, count;
        vorn::PageWindow page;
        int row;
    };
    const Case cases[] = {
        {"page kept", false, 40, 45, 130, {40, 60}, 5},
        {"page cut at the new end", false, 40, 45, 43, {40, 42}, 2},
        {"line gone: the last line, in the same place on the page", false, 40, 45, 30, {24, 29}, 5},
        {"file emptied", false, 40, 45, 0, {0, -1}, -1},
        {"all lines", true, 0, 57, 130, {0, 20}, 57},
        {"all lines, line gone", true, 0, 57, 10, {0, 9}, 9},
    };
    for (const Case& c : cases) {
        const auto at = vorn::reloadPosition(c.allLines, c.pageStart, c.line, 20, c.count);
        EXPECT_EQ(at.page, c.page) << c.name;
        EXPECT_EQ(at.row, c.row) << c.name;
    }
}

TEST(ReloadPosition, FollowingGoesToTheLastLine) {
    struct Case {
        const char* name;
        bool allLines;
        int pageStart, count;
        vorn::PageWindow page;
        int row;
    };
    // 62 lines end at index 61, past 40 + 20, so the page moves to 61 - 20 = 41.
    const Case cases[] = {
        {"the page shown still holds it", false, 40, 55, {40, 54}, 14},
        {"the page's last place", false, 40, 61, {40, 60}, 20},
        {"past the page: the page that ends with it", false, 40, 62, {41, 61}, 20},
        {"far past the page", false, 0, 1000, {979, 999}, 20},
        {"all lines", true, 0, 130, {0, 20}, 129},
        {"file emptied", false, 40, 0, {0, -1}, -1},
    };
    for (const Case& c : cases) {
        const auto at = vorn::followPosition(c.allLines, c.pageStart, 20, c.count);
        EXPECT_EQ(at.page, c.page) << c.name;
        EXPECT_EQ(at.row, c.row) << c.name;
    }
}

}  // namespace
