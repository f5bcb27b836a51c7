// Detection plus the whole load of a large file, in MB/s of file bytes.
//   VORNCSV_BENCH_FILE=/path/to/big.csv build/default/bench/load_bench
// Make the file with bench/make_sjis_csv.py (it stays outside the repository).

#include <benchmark/benchmark.h>

#include "scan_pass.h"

#include "peak_memory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "logic/common/utf.h"
#include "logic/loading/char_code_detect.h"
#include "logic/loading/file_bytes.h"
#include "logic/loading/file_loader.h"
#include "logic/loading/packed_starts.h"

namespace {

// Times the whole load, character code detection and the line index each on their own, with a raw
// scan and `wc -l` as floors. The rows that read a file take its path from the environment through
// this function and skip with an error when it is unset. The index rows need no file: they make
// line starts from a fixed seed and drive two adapters with the same members through one template,
// so that the packed and the plain table do the same work.
const char* benchFile() {
    return std::getenv("VORNCSV_BENCH_FILE");
}

// Each pass loads into a fresh ViewerState, whose destruction is timed too.
void BM_LoadFile(benchmark::State& st) {
    const char* file = benchFile();
    if (file == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large CSV file");
        return;
    }
    std::int64_t bytes = 0;
    std::size_t lines = 0;
    std::size_t indexBytes = 0;
    for (auto _ : st) {
        vorn::ViewerState state;
        state.StrLoadFileName = vorn::fromUtf8(file);
        const auto report = vorn::LoadFile(state);
        if (report.outcome != vorn::LoadReport::Outcome::Loaded) {
            st.SkipWithError("the file could not be loaded");
            return;
        }
        lines = state.StrListLoadFile.size();
        indexBytes = state.StrListLoadFile.indexBytes();
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(file));
    }
    st.SetBytesProcessed(bytes);
    st.counters["lines"] = static_cast<double>(lines);
    st.counters["indexBytesPerLine"] = lines ? static_cast<double>(indexBytes) / lines : 0;
    // The peak covers the process's whole life, so rows run earlier count in it too.
    st.counters["peakMiB"] = peakMiB();
    // A budget of 64 MiB plus 16 bytes per line, reported beside the peak but not enforced:
    // 1,048,576 lines give 64 + 16 = 80.
    st.counters["limitMiB"] = 64 + 16.0 * static_cast<double>(lines) / (1 << 20);
}

void BM_DetectOnly(benchmark::State& st) {
    const char* file = benchFile();
    if (file == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large CSV file");
        return;
    }
    const auto size = std::filesystem::file_size(file);
    // Read once before the loop, so the passes time detection without the disk.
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
    // The shell opens the file as standard input and drops the count; each pass therefore also
    // pays for starting a shell.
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

// The line index alone, 10^8 lines of 1 to 200 bytes (range(0) 1) or of two (0): the
// index as it is, beside a plain table of starts (range(1) 1). Appending, then a walk
// over every line and jumps to lines at random.
template <class Index>
void indexRows(benchmark::State& st, Index& index, std::size_t n, std::size_t& bytes) {
    (void)st;
    // The fixed seed gives both index types the same starts.
    std::mt19937_64 r(5);
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        index.push_back(at);
        // Two-byte lines start at 0, 2, 4 and so on. Mixed lines average about 100 bytes, so the
        // last starts lie near 10^10, beyond 32 bits.
        at += st.range(0) ? 1 + r() % 200 : 2;
    }
    bytes = index.bytes();
}

struct PackedIndex {
    vorn::PackedStarts s;
    void push_back(std::uint64_t v) { s.push(v); }
    std::uint64_t operator[](std::size_t i) const { return s[i]; }
    std::size_t bytes() const { return s.bytesHeld(); }
};
struct PlainIndex {
    std::vector<std::uint64_t> s;
    void push_back(std::uint64_t v) { s.push_back(v); }
    std::uint64_t operator[](std::size_t i) const { return s[i]; }
    // Capacity, not size: the room left over from growth is memory held as well.
    std::size_t bytes() const { return s.capacity() * 8; }
};

// `what` picks the work: 0 appends, 1 walks, anything else jumps.
template <class Index>
void indexBench(benchmark::State& st, int what) {
    constexpr std::size_t n = 100'000'000;
    Index index;
    std::size_t bytes = 0;
    // Walks and jumps need a filled index, built here outside the timing; appending fills its own
    // in each pass.
    if (what != 0) {
        indexRows(st, index, n, bytes);
    }
    std::mt19937_64 r(9);
    for (auto _ : st) {
        if (what == 0) {
            Index fresh;
            indexRows(st, fresh, n, bytes);
            benchmark::DoNotOptimize(fresh[n - 1]);
        } else if (what == 1) {
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                sum += index[i];
            }
            benchmark::DoNotOptimize(sum);
        } else {
            std::uint64_t sum = 0;
            // The generator's cost is in the time of both index types alike, and its sequence runs
            // on from pass to pass.
            for (std::size_t k = 0; k < 1'000'000; ++k) {
                sum += index[r() % n];
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    st.counters["bytesPerLine"] = static_cast<double>(bytes) / n;
}

void BM_IndexAppend(benchmark::State& st) {
    st.range(1) ? indexBench<PlainIndex>(st, 0) : indexBench<PackedIndex>(st, 0);
}
void BM_IndexWalk(benchmark::State& st) {
    st.range(1) ? indexBench<PlainIndex>(st, 1) : indexBench<PackedIndex>(st, 1);
}
void BM_IndexMillionJumps(benchmark::State& st) {
    st.range(1) ? indexBench<PlainIndex>(st, 2) : indexBench<PackedIndex>(st, 2);
}

// The first argument is the line lengths, the second the index type: 1/0 is mixed lengths in the
// packed index.
BENCHMARK(BM_IndexAppend)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexWalk)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexMillionJumps)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Scan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is needed because wc runs in a child process, whose work the benchmark's own CPU time
// leaves out.
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DetectOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
