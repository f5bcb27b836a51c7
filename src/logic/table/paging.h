#pragma once
// Moving the page window. Every move keeps end = start + N, cut back to the last
// line, so a page normally shows N + 1 lines. nullopt: nothing happens.

#include <optional>

namespace vorn {

struct PageWindow {
    int start = 0;  // 0-based, inclusive
    int end = 0;    // inclusive
    bool operator==(const PageWindow&) const = default;
};

// The page after a load: the first page (end is -1 for a file without lines).
PageWindow pageAfterLoad(int n, int count);
std::optional<PageWindow> pageFirst(PageWindow cur, int n, int count);
std::optional<PageWindow> pagePrev(PageWindow cur, int n, int count);
std::optional<PageWindow> pageNext(PageWindow cur, int n, int count);
std::optional<PageWindow> pageLast(PageWindow cur, int count);
// A new page step keeps the first line of the page.
PageWindow pageRowsChanged(PageWindow cur, int n, int count);
// The page that starts at a line index (go to line).
PageWindow pageAt(int index, int n, int count);
// The page that the next or previous page commands reach first that holds line
// `index`; `cur` when it holds it already.
PageWindow pageHolding(PageWindow cur, int index, int n, int count);

// Display-rows box: item index 0 ... 45 gives 10, 12, ... 100 lines.
inline constexpr int kDispNumItems = 46;
inline int dispNumRows(int index) {
    return 10 + 2 * index;
}

}  // namespace vorn
