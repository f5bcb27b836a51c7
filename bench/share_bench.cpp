// The main window on a network share that answers every read 20 ms late (the test
// file system tests/support/slow_share.py, about 6 MB/s): the time to the first page,
// a move to a far page, and the longest time the UI thread went without serving events while
// nothing is pressed, while the all-lines display is scrolled, and during a search and a
// fit over every line (the design's limit is 50 ms). Needs FUSE; says so and reports nothing
// without it.
//   build/default/bench/share_bench [--benchmark_repetitions=5]
// bench/share_side_by_side.sh runs two builds of it and sets their medians side by side.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "logic/common/utf.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/file/FileDisplay.h"
#include "ui/table/CsvTableModel.h"

namespace {

namespace fs = std::filesystem;

// The share, mounted once for the run.
struct Share {
    fs::path base;
    QProcess server;
    fs::path file;
    bool mounted = false;
};
Share* share = nullptr;

bool mountShare(Share& s, int lines) {
    s.base = fs::temp_directory_path() / ("vorncsv-bench-share-" + std::to_string(::getpid()));
    for (const char* d : {"src", "mnt", "ctl"}) {
        fs::create_directories(s.base / d);
    }
    {
        std::ofstream out(s.base / "src" / "share.csv", std::ios::binary);
        for (int i = 1; i <= lines; ++i) {
            out << "row" << i << ",値" << i << ",abcdefghij,0123456789\r\n";
        }
    }
    s.server.setProcessChannelMode(QProcess::MergedChannels);
    auto q = [](const fs::path& p) { return QString::fromStdString(p.string()); };
    s.server.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(VORNCSV_SLOW_SHARE), q(s.base / "src"), q(s.base / "mnt"),
                    QStringLiteral("20"), q(s.base / "ctl")});
    QByteArray said;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && s.server.state() != QProcess::NotRunning &&
           !said.contains("ready")) {
        s.server.waitForReadyRead(200);
        said += s.server.readAll();
    }
    s.mounted = said.contains("ready");
    if (!s.mounted) {
        std::fprintf(stderr, "share_bench: the test file system cannot be mounted: %s\n",
                     said.constData());
    }
    s.file = s.base / "mnt" / "share.csv";
    return s.mounted;
}

void unmountShare(Share& s) {
    QProcess umount;
    umount.start(QStringLiteral("umount"),
                 {QStringLiteral("-l"), QString::fromStdString((s.base / "mnt").string())});
    umount.waitForFinished(5000);
    s.server.terminate();
    if (!s.server.waitForFinished(3000)) {
        s.server.kill();
        s.server.waitForFinished(3000);
    }
    std::error_code ec;
    fs::remove(s.base / "mnt", ec);
    fs::remove_all(s.base, ec);
}

// The longest gap between two turns of the event loop while it lives.
class LongestGap {
  public:
    LongestGap() {
        clock_.start();
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        tick_.start();
    }
    qint64 ms() const { return std::max(longest_, clock_.elapsed() - last_); }

  private:
    QElapsedTimer clock_;
    QTimer tick_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// A wait that did not end in time makes the figures worthless: said, not hidden.
template <class F>
void waitFor(F done, int ms) {
    if (!QTest::qWaitFor(done, ms)) {
        std::fprintf(stderr, "share_bench: a wait of %d ms ran out\n", ms);
        std::exit(1);
    }
}

QString shown(const vornui::TFormMain& w, int row, int column) {
    const auto* m = w.listModel();
    return m->data(m->index(row, column), Qt::DisplayRole).toString();
}

std::unique_ptr<vornui::TFormMain> openOnShare() {
    auto w = std::make_unique<vornui::TFormMain>(
        QStringList{QString::fromStdString(share->file.string())});
    w->show();
    waitFor([&] { return !w->listBusy() && !shown(*w, 0, 1).isEmpty(); }, 60000);
    return w;
}

void BM_ShareOpenToFirstPage(benchmark::State& state) {
    qint64 gap = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        LongestGap g;
        auto w = openOnShare();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        gap = std::max(gap, g.ms());
    }
    state.counters["longestGapMs"] = static_cast<double>(gap);
}

// A page far from the last one: its lines are read from the share.
void BM_SharePageMove(benchmark::State& state) {
    auto w = openOnShare();
    const int lines = static_cast<int>(w->state().StrListLoadFile.size());
    int k = 0;
    qint64 gap = 0;
    for (auto _ : state) {
        const int start = (++k * 7919 * 13) % (lines - 100);
        QElapsedTimer t;
        t.start();
        LongestGap g;
        w->fileDisplay().showPage(start, start + 20);
        waitFor([&] { return !shown(*w, 0, 1).isEmpty(); }, 30000);
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        gap = std::max(gap, g.ms());
    }
    state.counters["longestGapMs"] = static_cast<double>(gap);
}

// Three seconds of the all-lines display with nothing pressed.
void BM_ShareIdleLongestGap(benchmark::State& state) {
    auto w = openOnShare();
    w->menuItem(QStringLiteral("MenuCsvListLoadAll"))->trigger();
    waitFor([&] { return !w->listBusy() && !shown(*w, 0, 1).isEmpty(); }, 30000);
    qint64 gap = 0;
    for (auto _ : state) {
        LongestGap g;
        QTest::qWait(3000);
        gap = std::max(gap, g.ms());
        state.SetIterationTime(static_cast<double>(g.ms()) / 1e3);
    }
    state.counters["longestGapMs"] = static_cast<double>(gap);
}

// The all-lines display brought to ten places not read before, each filled in.
void BM_ShareScrollLongestGap(benchmark::State& state) {
    auto w = openOnShare();
    w->menuItem(QStringLiteral("MenuCsvListLoadAll"))->trigger();
    waitFor([&] { return !w->listBusy() && !shown(*w, 0, 1).isEmpty(); }, 30000);
    const int rows = w->listModel()->rowCount();
    int pass = 0;
    qint64 gap = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        LongestGap g;
        for (int k = 0; k < 10; ++k) {
            const int row = (rows / 11) * (k + 1) + pass * 97 % (rows / 11);
            w->list()->scrollTo(w->listModel()->index(row, 1), QAbstractItemView::PositionAtTop);
            w->list()->viewport()->update();
            waitFor([&] { return !shown(*w, row, 1).isEmpty(); }, 30000);
        }
        ++pass;
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        gap = std::max(gap, g.ms());
    }
    state.counters["longestGapMs"] = static_cast<double>(gap);
}

// The all-lines display with the list at its first row and the search word that of
// the last line.
std::unique_ptr<vornui::TFormMain> allLinesForWork() {
    auto w = openOnShare();
    w->menuItem(QStringLiteral("MenuCsvListLoadAll"))->trigger();
    waitFor([&] { return !w->listBusy() && !shown(*w, 0, 1).isEmpty(); }, 30000);
    const auto lines = w->state().StrListLoadFile.size();
    vorn::IniFile(vorn::settingsFilePath())
        .write(vorn::keys::Options::SearchWord, u"row" + vorn::fromUtf8(std::to_string(lines)));
    return w;
}

// `command` over every line, timed to its end, and the longest gap meanwhile.
void runOverEveryLine(benchmark::State& state, const char* command) {
    auto w = allLinesForWork();
    qint64 gap = 0;
    for (auto _ : state) {
        w->list()->setCurrentIndex(w->listModel()->index(0, 0));
        QElapsedTimer t;
        t.start();
        LongestGap g;
        w->menuItem(QString::fromLatin1(command))->trigger();
        waitFor([&] { return !w->listBusy(); }, 120000);
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        gap = std::max(gap, g.ms());
    }
    state.counters["longestGapMs"] = static_cast<double>(gap);
}

// A search from the first row to the last, which holds the word.
void BM_ShareSearchLongestGap(benchmark::State& state) {
    runOverEveryLine(state, "MenuCsvListSearchNext");
}

// A fit of every column over every line.
void BM_ShareFitLongestGap(benchmark::State& state) {
    runOverEveryLine(state, "MenuCsvListFitColumnWidth");
}

}  // namespace

BENCHMARK(BM_ShareOpenToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SharePageMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ShareIdleLongestGap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShareScrollLongestGap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShareSearchLongestGap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShareFitLongestGap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Offscreen unless told otherwise, with side files of its own.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const vorntest::TempHome home;
    QApplication app(argc, argv);
    const vorntest::FakeDialogs dialogs;  // no message box waits for a click
    benchmark::Initialize(&argc, argv);
    Share s;
    share = &s;
    const bool mounted = mountShare(s, 200000);
    if (mounted) {
        benchmark::RunSpecifiedBenchmarks();
    }
    unmountShare(s);
    benchmark::Shutdown();
    return mounted ? 0 : 77;
}
