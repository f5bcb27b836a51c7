#pragma once

namespace vorntest {
// The test program's arguments after GoogleTest took its own.
extern int programArgc;
extern char** programArgv;
}  // namespace vorntest
