// Detection plus the whole load of a large file, in MB/s of file bytes.
//   VORNCSV_BENCH_FILE=/path/to/big.csv build/default/bench/load_bench
// Make the file with bench/make_sjis_csv.py (it stays outside the repository).

#include <benchmark/benchmark.h>

#include "scan_pass.h"

#include "peak_memory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "logic/common/utf.h"
#include "logic/loading/char_code_detect.h"
#include "logic/loading/file_bytes.h"
#include "logic/loading/file_loader.h"

namespace {

const char* benchFile() {
    return std::getenv("VORNCSV_BENCH_FILE");
}

void BM_LoadFile(benchmark::State& st) {
    const char* file = benchFile();
    if (file == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large CSV file");
        return;
    }
    std::int64_t bytes = 0;
    std::size_t lines = 0;
    for (auto _ : st) {
        vorn::ViewerState state;
        state.StrLoadFileName = vorn::fromUtf8(file);
        const auto report = vorn::LoadFile(state);
        if (report.outcome != vorn::LoadReport::Outcome::Loaded) {
            st.SkipWithError("the file could not be loaded");
            return;
        }
        lines = state.StrListLoadFile.size();
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(file));
    }
    st.SetBytesProcessed(bytes);
    st.counters["lines"] = static_cast<double>(lines);
    st.counters["peakMiB"] = peakMiB();
    st.counters["limitMiB"] = 64 + 16.0 * static_cast<double>(lines) / (1 << 20);
}

void BM_DetectOnly(benchmark::State& st) {
    const char* file = benchFile();
    if (file == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large CSV file");
        return;
    }
    const auto size = std::filesystem::file_size(file);
    auto buffer = vorn::readWholeFile(file, size);
    if (!buffer) {
        st.SkipWithError("the file could not be read");
        return;
    }
    for (auto _ : st) {
        benchmark::DoNotOptimize(vorn::detectCharCodeRetCode(buffer.value().bytes()));
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * size));
}

// One memchr pass over the same file, on 1 and 4 threads: the floor the rows stand beside.
void BM_Scan(benchmark::State& st) {
    vornbench::scanRow(st, benchFile());
}

// `wc -l` on the same file in the same run: the floor of one scan for line ends.
void BM_WcL(benchmark::State& st) {
    const char* file = benchFile();
    if (file == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large CSV file");
        return;
    }
    const std::string command = std::string("wc -l < '") + file + "' > /dev/null";
    for (auto _ : st) {
        if (std::system(command.c_str()) != 0) {
            st.SkipWithError("wc -l failed");
            return;
        }
    }
    st.SetBytesProcessed(
        static_cast<std::int64_t>(st.iterations() * std::filesystem::file_size(file)));
}

BENCHMARK(BM_Scan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DetectOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
