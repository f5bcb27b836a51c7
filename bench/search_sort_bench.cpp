// Search, filter and sort over a large file, each beside the form it is measured
// against, in one run:
//   VORNCSV_BENCH_FILE=/path/to/big.csv build/default/bench/search_sort_bench
//     --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// Make the file with bench/make_sjis_csv.py (it stays outside the repository). The
// search rows look for words the file does not hold, so they run to the last line.

#include <benchmark/benchmark.h>

#include "scan_pass.h"

#include "peak_memory.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"
#include "logic/search/row_filter.h"
#include "logic/search/search_options.h"
#include "logic/table/row_sort.h"

namespace {

using vorn::SearchOptions;

const vorn::ViewerState* shownFile() {
    static std::unique_ptr<vorn::ViewerState> state = []() -> std::unique_ptr<vorn::ViewerState> {
        const char* file = std::getenv("VORNCSV_BENCH_FILE");
        if (file == nullptr) {
            return nullptr;
        }
        auto st = std::make_unique<vorn::ViewerState>();
        st->StrLoadFileName = vorn::fromUtf8(file);
        if (vorn::LoadFile(*st).outcome != vorn::LoadReport::Outcome::Loaded) {
            return nullptr;
        }
        st->IntStrToCsvIndex = vorn::CsvMode::CommaQuoted;  // as the file is written
        return st;
    }();
    return state.get();
}

// One memchr pass over the same file, on 1 and 4 threads: the floor the rows stand beside.
void BM_Scan(benchmark::State& st) {
    vornbench::scanRow(st, std::getenv("VORNCSV_BENCH_FILE"));
}

constexpr auto kForever = std::chrono::steady_clock::time_point::max();

void search(benchmark::State& st, const char16_t* word, SearchOptions options) {
    const vorn::ViewerState* file = shownFile();
    if (file == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large CSV file");
        return;
    }
    for (auto _ : st) {
        auto s = vorn::lineSearch(*file, *file, word, 0, true, nullptr, options);
        s->run(kForever);
        if (s->hit().row >= 0) {
            st.SkipWithError("the word is in the file: pick another");
            return;
        }
    }
    st.counters["lines"] = static_cast<double>(file->StrListLoadFile.size());
}

void filter(benchmark::State& st, const char16_t* word, int column) {
    const vorn::ViewerState* file = shownFile();
    if (file == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large CSV file");
        return;
    }
    std::size_t kept = 0;
    vorn::FilterRule rule;
    rule.column = column;
    for (auto _ : st) {
        kept = vorn::filterLines(*file, word, {}, rule).size();
    }
    st.counters["kept"] = static_cast<double>(kept);
}

// Memory of the sort beyond the loaded file: the peak is set back to what is resident
// before it starts. Field 0 of the bench file holds numbers, field 1 texts.
void sort(benchmark::State& st, int field, bool codePoint) {
    const vorn::ViewerState* file = shownFile();
    if (file == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large CSV file");
        return;
    }
    double extraMiB = 0;
    bool numeric = true;
    for (auto _ : st) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = statusMiB("VmRSS:");
        vorn::RowSorter s(*file, nullptr, {field, false, codePoint});
        s.run(kForever);
        numeric = s.numeric();
        benchmark::DoNotOptimize(s.sorted().data());
        extraMiB = peakMiB() - before;
    }
    if (numeric != (field == 0)) {
        st.SkipWithError(numeric ? "the column sorted as numbers: pick a text column"
                                 : "the column sorted as texts: pick a column of numbers");
    }
    const auto lines = static_cast<double>(file->StrListLoadFile.size());
    st.counters["lines"] = lines;
    st.counters["extraMiB"] = extraMiB;
    st.counters["bytesPerRow"] = extraMiB * (1 << 20) / lines;
}

constexpr SearchOptions kWidthKana{
    .regex = false, .matchCase = false, .foldWidth = true, .foldKana = true};
constexpr SearchOptions kRegex{
    .regex = true, .matchCase = false, .foldWidth = false, .foldKana = false};

BENCHMARK(BM_Scan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(search, default_options, u"存在しない語", SearchOptions{})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(search, width_and_kana, u"存在しない語", kWidthKana)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Patterns: the postal code's literal hyphen; classes only (no line of the file holds
// a Latin letter); a run of digits longer than any in the file; and one whose parts
// every line's bytes hold, which is matched in every cell.
const bool kPatternRows = [] {
    const std::pair<const char*, const char16_t*> rows[] = {
        {"search/regex_without_literal", u"\\d{3}-\\d{4}"},
        {"search/regex_classes_only", u"[A-Z]{3}\\d{4}"},
        {"search/regex_digits_only", u"\\d{13}"},
        {"search/regex_every_line_passes", u"\\d{4}\\D{30}"},
        {"search/regex_with_literal", u"存在しない.*語"},
    };
    for (const auto& [name, pattern] : rows) {
        benchmark::RegisterBenchmark(name, search, pattern, kRegex)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();
BENCHMARK_CAPTURE(filter, any_cell, u"東京", -1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(filter, one_column, u"東京", 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sort, numbers, 0, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sort, code_point_order, 1, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sort, japanese_order, 1, false)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
