// The main window on a large file: the time to the first page beside the load
// alone, and the rebuild of a page move.
//   VORNCSV_BENCH_FILE=/path/to/big.csv build/default/bench/ui_bench
// Runs on the offscreen platform with a private side-file folder.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/TFormMain.h"
#include "common/QtText.h"
#include "loading/file_loader.h"

namespace {

const char* benchFile() {
    return std::getenv("VORNCSV_BENCH_FILE");
}

void BM_LoadOnly(benchmark::State& st) {
    if (!benchFile()) {
        st.SkipWithError("set VORNCSV_BENCH_FILE");
        return;
    }
    for (auto _ : st) {
        vorn::ViewerState state;
        state.StrLoadFileName = vornui::u16(QString::fromLocal8Bit(benchFile()));
        benchmark::DoNotOptimize(vorn::LoadFile(state));
    }
}

void BM_OpenToFirstPage(benchmark::State& st) {
    if (!benchFile()) {
        st.SkipWithError("set VORNCSV_BENCH_FILE");
        return;
    }
    for (auto _ : st) {
        vornui::TFormMain w({QString::fromLocal8Bit(benchFile())});
        w.show();  // the first show opens the file and builds the first page
        QApplication::processEvents();
        st.PauseTiming();
        w.hide();
        st.ResumeTiming();
    }
}

void BM_PageMove(benchmark::State& st) {
    if (!benchFile()) {
        st.SkipWithError("set VORNCSV_BENCH_FILE");
        return;
    }
    vornui::TFormMain w({QString::fromLocal8Bit(benchFile())});
    w.show();
    QApplication::processEvents();
    bool forward = true;
    for (auto _ : st) {
        if (forward) {
            w.MenuCsvListNextClick();
        } else {
            w.MenuCsvListPrevClick();
        }
        forward = !forward;
        QApplication::processEvents();  // includes painting the new page
    }
}

// Go to the last page and back to the first, as the keys do.
void BM_LastPageAndBack(benchmark::State& st) {
    if (!benchFile()) {
        st.SkipWithError("set VORNCSV_BENCH_FILE");
        return;
    }
    vornui::TFormMain w({QString::fromLocal8Bit(benchFile())});
    w.show();
    QApplication::processEvents();
    for (auto _ : st) {
        w.MenuCsvListEndClick();
        QApplication::processEvents();
        w.MenuCsvListTopClick();
        QApplication::processEvents();
    }
}

BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LastPageAndBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QTemporaryDir home;
    setenv("VORNCSV_HOME", home.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
