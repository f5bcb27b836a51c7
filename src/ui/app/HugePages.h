#pragma once

namespace vornui {

// Blocks of 4 MiB and more from new (the text of a line of tens of megabytes, its
// copies) ask for huge pages, as the line index already does: on the machines we
// measured a page fault is so costly that the first page of a 50 MB line took twice
// as long with 4 KiB pages. The allocation functions are replaced where this is
// defined; calling it makes sure a program links them.
void bigBlocksOnHugePages();

}  // namespace vornui
