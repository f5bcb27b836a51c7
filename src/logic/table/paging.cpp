/*
 * Computes page windows from the current window, the step n and the line count, and keeps no state
 * of its own. A step moves the start by n while a full page holds n + 1 lines, so neighbouring
 * pages share a line. With n = 10 and 25 lines, pageNext goes 0-10, 10-20, 20-24, 24-24 and then
 * gives nothing.
 */
#include "logic/table/paging.h"

#include <algorithm>
#include <climits>

namespace vorn {

namespace {

// Takes a long long so that start + n cannot overflow before it is cut back.
int clampEnd(long long x, int count) {
    return static_cast<int>(std::min<long long>(x, count - 1));
}

}  // namespace

PageWindow pageAfterLoad(int n, int count) {
    return {0, clampEnd(n, count)};
}

std::optional<PageWindow> pageFirst(PageWindow cur, int n, int count) {
    if (count <= 0 || cur.start == 0) {
        return std::nullopt;
    }
    return PageWindow{0, clampEnd(n, count)};
}

std::optional<PageWindow> pagePrev(PageWindow cur, int n, int count) {
    if (count <= 0 || cur.start == 0) {
        return std::nullopt;
    }
    const int start = std::max(cur.start - n, 0);
    return PageWindow{start, clampEnd(static_cast<long long>(start) + n, count)};
}

std::optional<PageWindow> pageNext(PageWindow cur, int n, int count) {
    if (count <= 0 || cur.start == count - 1) {
        return std::nullopt;
    }
    const int start =
        static_cast<int>(std::min<long long>(static_cast<long long>(cur.start) + n, count - 1));
    return PageWindow{start, clampEnd(static_cast<long long>(start) + n, count)};
}

std::optional<PageWindow> pageLast(PageWindow cur, int count) {
    if (count <= 0 || cur.start == count - 1) {
        return std::nullopt;
    }
    return PageWindow{count - 1, count - 1};
}

PageWindow pageRowsChanged(PageWindow cur, int n, int count) {
    return {cur.start, clampEnd(static_cast<long long>(cur.start) + n, count)};
}

PageWindow pageHolding(PageWindow cur, int index, int n, int count) {
    while (index > cur.end) {
        const auto p = pageNext(cur, n, count);
        if (!p) {
            break;
        }
        cur = *p;
    }
    while (index < cur.start) {
        const auto p = pagePrev(cur, n, count);
        if (!p) {
            break;
        }
        cur = *p;
    }
    return cur;
}

PageWindow pageAt(int index, int n, int count) {
    // Only the lower side is clamped; the caller keeps index below count, or end would fall before
    // start.
    const int start = std::max(index, 0);
    return {start, clampEnd(static_cast<long long>(start) + n, count)};
}

}  // namespace vorn
