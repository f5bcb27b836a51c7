// The main window on a large file: the time to the first page beside the load
// alone, and the rebuild of a page move.
//   VORNCSV_BENCH_FILE=/path/to/big.csv build/default/bench/ui_bench
// Runs on the offscreen platform with a private side-file folder.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/HugePages.h"
#include "app/TFormMain.h"
#include "common/Dialogs.h"
#include "common/QtText.h"
#include "loading/file_loader.h"

namespace {

// Messages (such as the long-line notice) are not waited on.
class QuietDialogs final : public vornui::Dialogs {
  public:
    void showMessage(QWidget*, const QString&) override {}
    bool askYesNo(QWidget*, const QString&) override { return true; }
    std::optional<vornui::FontChoice> chooseFont(QWidget*, const vornui::FontChoice&) override {
        return std::nullopt;
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override {
        return std::nullopt;
    }
    std::optional<vornui::FolderChoice> chooseFolder(QWidget*,
                                                     const vornui::FolderRequest&) override {
        return std::nullopt;
    }
};

const char* benchFile() {
    return std::getenv("VORNCSV_BENCH_FILE");
}

// Peak resident memory of the process so far.
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
    }
    return 0;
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
        st.counters["peakMiB"] = peakMiB();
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
    vornui::restartWithHugePages(argv);  // as the viewer itself runs
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QTemporaryDir home;
    setenv("VORNCSV_HOME", home.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    QuietDialogs quiet;
    vornui::setDialogs(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
