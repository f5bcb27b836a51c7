// Runs a fuzz target over its seed corpus and every input a fuzzer once failed on,
// in the ordinary build and under the sanitizer preset.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(FuzzReplay, KeptInputsPass) {
    namespace fs = std::filesystem;
    std::size_t count = 0;
    for (const char* dir : {VORNCSV_FUZZ_CORPUS, VORNCSV_FUZZ_REGRESSIONS}) {
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream f(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
            EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
            ++count;
        }
    }
    EXPECT_GT(count, 0u) << "no seed corpus found";
}
