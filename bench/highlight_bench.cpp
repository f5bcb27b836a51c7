// Highlight words by the million: building the matcher from a word file of 1 M
// words, looking for them in a field, and building a page with them in force. Run it alone so that
// peakMiB is its own.
//   build/default/bench/highlight_bench

#include <benchmark/benchmark.h>

#include "peak_memory.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "logic/loading/file_loader.h"
#include "logic/search/highlight_marks.h"
#include "logic/table/page_builder.h"

namespace {

// Words of 3 to 10 units, ASCII letters of both cases and kana, from a fixed seed.
const vorn::StringList& millionWords() {
    static const vorn::StringList words = [] {
        vorn::StringList w;
        w.reserve(1'000'000);
        std::uint64_t x = 88172645463325252ULL;
        auto next = [&] {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            return x;
        };
        for (int i = 0; i < 1'000'000; ++i) {
            std::u16string s(3 + next() % 8, u' ');
            for (auto& c : s) {
                const auto r = next() % 80;
                c = r < 26   ? char16_t(u'a' + r)
                    : r < 52 ? char16_t(u'A' + r - 26)
                             : char16_t(u'ぁ' + r - 52);
            }
            w.push_back(std::move(s));
        }
        return w;
    }();
    return words;
}

void BM_BuildMatcher1MWords(benchmark::State& st) {
    const auto& words = millionWords();
    const double before = peakMiB();
    for (auto _ : st) {
        vorn::HighLightMatcher m(words);
        benchmark::DoNotOptimize(m.empty());
    }
    st.counters["wordsMiB"] = before;
    st.counters["peakMiB"] = peakMiB();
}

void BM_Match1MWordsIn4KField(benchmark::State& st) {
    const vorn::HighLightMatcher m(millionWords());
    std::u16string field;
    for (int i = 0; i < 4096; ++i) {
        field.push_back(i % 7 == 0 ? u',' : char16_t(u'0' + i % 10));
    }
    for (auto _ : st) {
        benchmark::DoNotOptimize(m.matches(field));
    }
}

// A page of 100 rows of a 2,000-line file built again and again, as page moves do,
// with the million words in force (after the first page, which reads them in).
void BM_PageBuild1MWords(benchmark::State& st) {
    const auto path = std::filesystem::temp_directory_path() / "vorncsv-highlight-bench.csv";
    {
        std::ofstream f(path, std::ios::binary);
        for (int i = 0; i < 2000; ++i) {
            f << "row" << i << ",abc,def,ghi\r\n";
        }
    }
    vorn::ViewerState state;
    state.StrLoadFileName = path.u16string();
    if (vorn::LoadFile(state).outcome != vorn::LoadReport::Outcome::Loaded) {
        st.SkipWithError("the file could not be loaded");
        return;
    }
    state.StrListHighLight = millionWords();
    state.IntLineStart = 0;
    state.IntLineEnd = 99;
    (void)vorn::buildPage(state);  // the first page after the word file was read
    for (auto _ : st) {
        benchmark::DoNotOptimize(vorn::buildPage(state));
    }
    std::filesystem::remove(path);
}

BENCHMARK(BM_BuildMatcher1MWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Match1MWordsIn4KField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageBuild1MWords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
