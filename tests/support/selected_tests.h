#pragma once

namespace vorntest {

// RUN_ALL_TESTS, failing also when a pattern of --gtest_filter selected no test: a
// renamed or misspelt test would otherwise drop out of the run while the run passes.
int runSelectedTests();

}  // namespace vorntest
