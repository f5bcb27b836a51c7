#pragma once
// The search over the list's rows as it runs on a worker thread: the rows are read
// through vorn::WorkerRows, cut into cells as the list shows them, and where row r is
// line r of the file a test on the lines' bytes passes over lines that cannot hold the
// word. Finds what RowSearch over the list's own rows finds.

#include <cstdint>
#include <memory>
#include <string>

#include "logic/search/search_match.h"
#include "logic/table/csv_split.h"

namespace vorn {

class WorkerRows;

// How the list cuts a row into cells.
struct ShownCells {
    CsvMode csvMode = CsvMode::Automatic;
    std::u16string returnMark;
    int columns = 96;  // field columns
};

// A search over `rows` (which must outlive it), from `startRow` on as RowSearch goes.
// Once the rows' gate is shut it finds nothing more.
std::unique_ptr<RowSearch> workerRowSearch(WorkerRows& rows, std::int64_t startRow, int lastCol,
                                           bool forward, SearchMatcher matcher,
                                           const ShownCells& cells);

}  // namespace vorn
