#pragma once

namespace vornui {

// Restarts the program once with the C library's allocator asked to back large blocks
// with huge pages (a tunable read only at process start). On the machines we measured
// a page fault is so costly that the first page of a 50 MB line took 2.1 s with 4 KiB
// pages and 0.44 s with huge pages. Returns when the restart is not needed or fails.
void restartWithHugePages(char** argv);

}  // namespace vornui
