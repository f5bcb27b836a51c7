#pragma once
// Starting a program by fork and exec, with its arguments as bytes: a file name that
// is not UTF-8 reaches the program as the very bytes it has on disk.

#include <string>
#include <vector>

namespace vornplatform {

// Starts `program` (a path; no search along PATH) with `arguments` after its own name,
// in `folder` when that is not empty. Detached: a second fork leaves the program to
// init, so that the caller neither waits for it nor reaps it. No shell is involved.
// 0 when the program runs, else the errno of the step that failed.
int startDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder);

}  // namespace vornplatform
