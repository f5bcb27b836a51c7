#include "support/selected_tests.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace vorntest {
namespace {

// The patterns before the first '-' of a filter; an empty positive part means "*".
std::vector<std::string> positivePatterns(const std::string& filter) {
    const std::string positive = filter.substr(0, filter.find('-'));
    std::vector<std::string> patterns;
    std::istringstream in(positive);
    for (std::string pattern; std::getline(in, pattern, ':');) {
        if (!pattern.empty()) {
            patterns.push_back(pattern);
        }
    }
    if (patterns.empty()) {
        patterns.emplace_back("*");
    }
    return patterns;
}

// Whether a test that ran (or was listed) has a full name the pattern matches. Only
// '*' and '?' are special in a filter, as in fnmatch without flags.
bool selectsATest(const std::string& pattern) {
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& info = *suite.GetTestInfo(t);
            const std::string name = std::string(suite.name()) + "." + info.name();
            if (info.should_run() && fnmatch(pattern.c_str(), name.c_str(), 0) == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int runSelectedTests() {
    const int result = RUN_ALL_TESTS();
    bool missed = false;
    for (const std::string& pattern : positivePatterns(GTEST_FLAG_GET(filter))) {
        if (!selectsATest(pattern)) {
            std::fprintf(stderr, "no test matches the filter pattern \"%s\"\n", pattern.c_str());
            missed = true;
        }
    }
    return missed ? 1 : result;
}

}  // namespace vorntest
