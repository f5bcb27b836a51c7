#pragma once
// Where the list goes when the file on display is read again.

#include "logic/table/paging.h"

namespace vorn {

struct ReloadPosition {
    PageWindow page;  // the page to show (unused in the all-lines display)
    int row = -1;     // the row to select in the list; -1 when the file has no lines
};

// `line` is the 0-based line the user was on, `pageStart` the first line of the page.
// The same line is chosen when the file still has it, else its last line; a page
// keeps its first line where that still holds the chosen line.
ReloadPosition reloadPosition(bool allLines, int pageStart, int line, int n, int count);

// Following a file that grew: its last line, on the page shown while that still holds
// it, else on the page that ends with it.
ReloadPosition followPosition(bool allLines, int pageStart, int n, int count);

}  // namespace vorn
