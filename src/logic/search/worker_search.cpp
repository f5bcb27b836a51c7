/*
 * Builds a row search whose three callbacks share the worker's rows. The skip passes over lines by
 * their bytes, the line reader decodes a row, and the cell cutter splits that same text, so a row
 * must be read before it is cut.
 */
#include "logic/search/worker_search.h"

#include "logic/search/search_match_bytes.h"
#include "logic/table/page_builder.h"
#include "logic/table/worker_rows.h"

namespace vorn {

std::unique_ptr<RowSearch> workerRowSearch(WorkerRows& rows, std::int64_t startRow, int lastCol,
                                           bool forward, SearchMatcher matcher,
                                           const ShownCells& cells) {
    RowSkip skip;
    if (rows.shown() == RowsShown::AllLines && rows.charCode()) {
        // Made while `matcher` is still whole, as it is moved into the search below; the skip
        // shares ownership and keeps the test alive.
        auto bytes = std::make_shared<const ByteLineTest>(matcher, *rows.charCode());
        if (bytes->usable()) {
            skip = [&rows, bytes](std::int64_t from, std::int64_t limit, bool ahead) {
                const std::int64_t step = ahead ? 1 : -1;
                // `from` is tested, `limit` is not: going back from 5 to 2 tries 5, 4, 3, then
                // returns 2.
                for (std::int64_t r = from; r != limit; r += step) {
                    std::size_t n = 0;
                    const std::uint8_t* p = rows.lineBytes(r, n);
                    // Bytes not at hand are left to the decoding test.
                    if (p == nullptr || bytes->mayMatch(p, n)) {
                        return r;
                    }
                }
                return limit;
            };
        }
    }
    // The cells are cut from the line the line test has just read.
    auto lastLine = std::make_shared<const std::u16string*>(nullptr);
    return std::make_unique<RowSearch>(
        rows.rowCount(), startRow, lastCol, forward, std::move(matcher),
        [lastLine, cells](std::int64_t, FieldList& out) {
            // Points at the reader's string, not a copy, so that string must still exist here.
            shownCells(**lastLine, cells.csvMode, cells.returnMark, out, cells.columns);
        },
        [&rows, lastLine](std::int64_t r, std::u16string& line) {
            *lastLine = &line;
            return rows.line(r, line) != WorkerRows::Got::Unreadable;
        },
        std::move(skip));
}

}  // namespace vorn
