#include "logic/table/reload_position.h"

#include <algorithm>

namespace vorn {

ReloadPosition reloadPosition(bool allLines, int pageStart, int line, int n, int count) {
    if (count <= 0) {
        return {pageAfterLoad(n, count), -1};
    }
    const int target = std::clamp(line, 0, count - 1);
    if (allLines) {
        return {pageAfterLoad(n, count), target};
    }
    // The line keeps its place on the page; a page start past the end moves back with it.
    int start = std::max(pageStart, 0);
    if (start > target) {
        start = std::max(target - std::max(line - pageStart, 0), 0);
    }
    const PageWindow page = pageAt(start, n, count);
    return {page, target - page.start};
}

ReloadPosition followPosition(bool allLines, int pageStart, int n, int count) {
    const int last = count - 1;
    // A page holds the n + 1 lines from its start.
    const int start = !allLines && last - std::max(pageStart, 0) > n ? last - n : pageStart;
    return reloadPosition(allLines, start, last, n, count);
}

}  // namespace vorn
