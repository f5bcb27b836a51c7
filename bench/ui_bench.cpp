// The main window on a large file: the time to the first page beside the load
// alone and beside `wc -l` on the same file, the rebuild of a page move, and the
// table tools on every line: the all-lines display, scrolling it, a search through
// every row, fitting the 96 columns, a page of highlight marks for a thousand words,
// copying every row, a block of 100,000 rows by 20 fields beside the copy of the same
// rows as lines, the filter and the sort. More files, when named: a sparse file to
// open, a file of one long line whose first page is shown, and a file of one line of
// gigabytes opened and reloaded (bench/huge_line.sh runs those alone). Files it makes
// itself: the first page of 96 and of 1,024 fields a line, with 96 or 1,024 columns.
//   VORNCSV_BENCH_FILE=/path/to/big.csv [VORNCSV_BENCH_SPARSE=/path/to/sparse.csv]
//   [VORNCSV_BENCH_LONGLINE=/path/to/longline.csv]
//   [VORNCSV_BENCH_HUGELINE=/path/to/hugeline.csv] build/default/bench/ui_bench
// Runs on the offscreen platform with a private side-file folder. Every benchmark
// reports the peak resident memory so far (peakMiB) and the anonymous memory now.

#include <benchmark/benchmark.h>

#include "scan_pass.h"

#include "peak_memory.h"

#include <malloc.h>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "logic/loading/file_loader.h"
#include "logic/search/search_match.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/table/page_builder.h"
#include "ui/app/TFormMain.h"
#include "ui/common/Dialogs.h"
#include "ui/common/QtText.h"
#include "ui/file/FileDisplay.h"
#include "ui/longwork/LongWork.h"
#include "ui/rowview/RowViewCommands.h"
#include "ui/search/HighLightCommands.h"
#include "ui/search/SearchCommands.h"
#include "ui/table/CopyCommands.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/CsvTableView.h"
#include "ui/table/PagingCommands.h"
#include "ui/table/TableCommands.h"

namespace {

// Answers every question with Yes and shows no message box.
class YesDialogs final : public vornui::Dialogs {
  public:
    void showMessage(QWidget*, const QString& text) override { last = text; }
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
    QString last;
};

// Between benchmarks too, no message box waits for a click (the long-line notice).
YesDialogs& quietDialogs() {
    static YesDialogs quiet;
    return quiet;
}

const char* benchFile() {
    return std::getenv("VORNCSV_BENCH_FILE");
}

// False, and the row skipped, when no bench file is named.
bool haveBenchFile(benchmark::State& st) {
    if (!benchFile()) {
        st.SkipWithError("set VORNCSV_BENCH_FILE");
    }
    return benchFile() != nullptr;
}

// The window on the bench file at its first size, shown once.
std::unique_ptr<vornui::TFormMain> shownWindow() {
    auto w = std::make_unique<vornui::TFormMain>(QStringList{QString::fromLocal8Bit(benchFile())});
    w->show();
    QApplication::processEvents();
    return w;
}

// Paints what is shown now, and again until every row asked for has come in from the
// file: a move is over once its rows show their cells.
void paintShownRows(const vornui::TFormMain& w) {
    QApplication::processEvents();
    QElapsedTimer waited;
    waited.start();
    while (!w.listModel()->readsIdle() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void memoryCounters(benchmark::State& st) {
    st.counters["peakMiB"] = peakMiB();
    st.counters["anonMiB"] = anonMiB();
}

// The floor every pass over the file is compared with.
// One memchr pass over the same file, on 1 and 4 threads: the floor the rows stand beside.
void BM_Scan(benchmark::State& st) {
    vornbench::scanRow(st, benchFile());
}

void BM_WcL(benchmark::State& st) {
    if (!haveBenchFile(st)) {
        return;
    }
    const std::string command = std::string("wc -l < '") + benchFile() + "'";
    for (auto _ : st) {
        FILE* p = popen(command.c_str(), "r");
        char out[64] = {};
        benchmark::DoNotOptimize(std::fgets(out, sizeof out, p));
        pclose(p);
    }
}

void BM_LoadOnly(benchmark::State& st) {
    if (!haveBenchFile(st)) {
        return;
    }
    for (auto _ : st) {
        vorn::ViewerState state;
        state.StrLoadFileName = vornui::u16(QString::fromLocal8Bit(benchFile()));
        benchmark::DoNotOptimize(vorn::LoadFile(state));
    }
    memoryCounters(st);
}

void BM_LoadSparse(benchmark::State& st) {
    const char* sparse = std::getenv("VORNCSV_BENCH_SPARSE");
    if (!sparse) {
        st.SkipWithError("set VORNCSV_BENCH_SPARSE");
        return;
    }
    for (auto _ : st) {
        vorn::ViewerState state;
        state.StrLoadFileName = vornui::u16(QString::fromLocal8Bit(sparse));
        benchmark::DoNotOptimize(vorn::LoadFile(state));
        st.counters["lines"] = static_cast<double>(state.StrListLoadFile.size());
    }
    memoryCounters(st);
}

void BM_OpenToFirstPage(benchmark::State& st) {
    if (!haveBenchFile(st)) {
        return;
    }
    for (auto _ : st) {
        vornui::TFormMain w({QString::fromLocal8Bit(benchFile())});
        w.show();  // the first show opens the file and builds the first page
        QApplication::processEvents();
        st.PauseTiming();
        memoryCounters(st);
        w.hide();
        st.ResumeTiming();
    }
}

void BM_PageMove(benchmark::State& st) {
    if (!haveBenchFile(st)) {
        return;
    }
    auto w = shownWindow();
    bool forward = true;
    for (auto _ : st) {
        if (forward) {
            w->paging()->MenuCsvListNextClick();
        } else {
            w->paging()->MenuCsvListPrevClick();
        }
        forward = !forward;
        paintShownRows(*w);
    }
}

// Go to the last page and back to the first, as the keys do.
void BM_LastPageAndBack(benchmark::State& st) {
    if (!haveBenchFile(st)) {
        return;
    }
    auto w = shownWindow();
    for (auto _ : st) {
        w->paging()->MenuCsvListEndClick();
        paintShownRows(*w);
        w->paging()->MenuCsvListTopClick();
        paintShownRows(*w);
    }
}

// The window with the bench file open, first page shown.
std::unique_ptr<vornui::TFormMain> openWindow() {
    auto w = std::make_unique<vornui::TFormMain>(QStringList{QString::fromLocal8Bit(benchFile())});
    w->resize(1280, 800);
    w->show();
    // The load may finish on a worker: wait for the first page.
    QElapsedTimer waited;
    waited.start();
    while (w->listModel()->rowCount() == 0 && waited.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return w;
}

// Long work goes on in slices between events or on a worker that posts its end; the
// wait sleeps until the next event, as the window's own loop does, rather than spinning
// against the worker.
void finishWork(vornui::TFormMain& w) {
    while (w.longWork().running()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// One table row: the window on the bench file (every line shown when `allLines`), every
// question answered Yes. `setup` runs once, `step` is what is timed, `untimed` runs
// after each step outside the timing; `check` may fail the row once the loop is done.
// The memory counters are taken at the end.
struct TableRow {
    bool allLines = false;
    std::function<void(vornui::TFormMain&)> setup = {};
    std::function<void(vornui::TFormMain&)> step = {};
    std::function<void(vornui::TFormMain&)> untimed = {};
    std::function<const char*(vornui::TFormMain&, const YesDialogs&)> check = {};
};

void runTableRow(benchmark::State& st, const TableRow& row) {
    if (!haveBenchFile(st)) {
        return;
    }
    YesDialogs answers;
    vornui::setDialogs(&answers);
    auto w = openWindow();
    if (row.allLines) {
        w->tableCommands()->MenuCsvListLoadAllClick();
    }
    if (row.setup) {
        row.setup(*w);
    }
    for (auto _ : st) {
        row.step(*w);
        if (row.untimed) {
            st.PauseTiming();
            row.untimed(*w);
            st.ResumeTiming();
        }
    }
    if (const char* error = row.check ? row.check(*w, answers) : nullptr) {
        st.SkipWithError(error);
    }
    memoryCounters(st);
    vornui::setDialogs(&quietDialogs());
}

const std::u16string kAbsentWord = u"ｚｚｚ存在しない語";

void storeSearchWord(std::u16string_view word) {
    vorn::IniFile(vorn::settingsFilePath()).write(vorn::keys::Options::SearchWord, word);
}

// Argument 0 of the all-lines rows: the list as it was before its line numbers stayed
// in view, the strip over column 0 hidden; 1: as the viewer is.
void keepLineNumbersAsArgued(benchmark::State& st, vornui::TFormMain& w) {
    if (st.range(0) == 0) {
        qobject_cast<vornui::CsvTableView*>(w.list())->lineNumbers()->hide();
    }
    st.counters["lineNumbersKept"] = static_cast<double>(st.range(0));
}

void BM_AllLinesOn(benchmark::State& st) {
    runTableRow(st, {.setup = [&st](auto& w) { keepLineNumbersAsArgued(st, w); },
                     .step =
                         [](auto& w) {
                             w.tableCommands()->MenuCsvListLoadAllClick();
                             w.list()->viewport()->repaint();  // shown and painted
                         },
                     // Each time from the page display, as the command is used.
                     .untimed =
                         [&st](auto& w) {
                             st.counters["rows"] = w.listModel()->rowCount();
                             w.state().BoolLoadAll = false;
                             w.fileDisplay().SetListData();
                         }});
}

// Rows [from, to) as painted, waited for where their lines are read off the UI thread:
// a frame counts once its rows show their text, not while they are blank.
void paintedRowsIn(vornui::TFormMain& w, int from, int to) {
    auto* m = w.listModel();
    QElapsedTimer t;
    t.start();
    // A row being read paints its cells grey (CsvTableModel), and a grey only then.
    const QVariant blank = QColor(0xF2, 0xF2, 0xF2);
    for (int r = from; r < to; ++r) {
        while (m->data(m->index(r, 1), Qt::BackgroundRole) == blank && t.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }
}

void BM_AllLinesScrollEndAndBack(benchmark::State& st) {
    runTableRow(st, {.allLines = true,
                     .setup = [&st](auto& w) { keepLineNumbersAsArgued(st, w); },
                     .step =
                         [](auto& w) {
                             const int rows = w.listModel()->rowCount();
                             w.list()->scrollToBottom();
                             paintedRowsIn(w, std::max(0, rows - 20), rows);
                             w.list()->viewport()->repaint();
                             w.list()->scrollToTop();
                             paintedRowsIn(w, 0, std::min(rows, 20));
                             w.list()->viewport()->repaint();
                         }});
    st.counters["frames"] =
        benchmark::Counter(2.0 * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}

// A word found nowhere: the search visits every cell of every row, which is what
// a search from the first row to a word on the last row costs.
void BM_AllLinesSearchThroughEveryRow(benchmark::State& st) {
    runTableRow(st, {.allLines = true,
                     .setup = [](auto&) { storeSearchWord(kAbsentWord); },
                     .step =
                         [](auto& w) {
                             w.list()->selectRow(0);
                             w.state().IntSearchCol = -1;
                             w.searchCommands()->MenuCsvListSearchNextClick();
                             // A long search goes on between window events.
                             while (w.searchCommands()->searching()) {
                                 QApplication::processEvents();
                             }
                         },
                     .check =
                         [](auto&, const YesDialogs& answers) {
                             return answers.last.startsWith(QStringLiteral("検索しましたが"))
                                        ? nullptr
                                        : "the word was found";
                         }});
}

// The same search decoding every row before looking at it, as it ran before rows
// were judged by their bytes: the reference for the row above.
void BM_AllLinesSearchDecodingEveryRow(benchmark::State& st) {
    bool found = false;
    runTableRow(
        st,
        {.allLines = true,
         .step =
             [&found](auto& w) {
                 const vornui::CsvTableModel* model = w.listModel();
                 const vorn::SearchMatcher matcher(kAbsentWord, model->returnMark());
                 const vorn::SearchHit hit = vorn::searchCells(
                     model->rowCount(), 0, -1, true, matcher,
                     [model](std::int64_t r, vorn::FieldList& cells) { model->rowCells(r, cells); },
                     [model](std::int64_t r, std::u16string& line) {
                         return model->rowLine(r, line);
                     });
                 found = found || hit.row >= 0;
             },
         .check = [&found](auto&, auto&) { return found ? "the word was found" : nullptr; }});
}

void BM_AllLinesFit96Columns(benchmark::State& st) {
    runTableRow(st, {.allLines = true,
                     .step =
                         [](auto& w) {
                             w.tableCommands()->MenuCsvListFitColumnWidthClick();
                             finishWork(w);
                         }});
}

// A page of 100 rows painted in column mode with a thousand words that occur nowhere
// (every field of every row is tested), at the end of the all-lines display.
void BM_AllLinesMarksPage1000Words(benchmark::State& st) {
    runTableRow(
        st, {.allLines = true,
             .setup =
                 [](auto& w) {
                     auto& words = w.state().StrListHighLight;
                     words.clear();
                     for (int i = 0; i < 1000; ++i) {
                         words.push_back(u"語" + vornui::u16(QString::number(100000 + i)) + u"ｘ");
                     }
                     w.menuItem(QStringLiteral("MenuCsvListHiLightCol"))->trigger();
                 },
             .step =
                 [](auto& w) {
                     w.highLightCommands()->marksChanged();
                     auto* m = w.listModel();
                     const int last = m->rowCount();
                     paintedRowsIn(w, std::max(0, last - 100), last);
                     for (int r = std::max(0, last - 100); r < last; ++r) {
                         for (int c = 0; c < w.listModel()->columnCount(); ++c) {
                             benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::ForegroundRole));
                         }
                     }
                 }});
}

// Every row of the all-lines display to the clipboard.
void BM_AllLinesCopyAll(benchmark::State& st) {
    runTableRow(st, {.allLines = true,
                     .step =
                         [](auto& w) {
                             w.copyCommands().MenuCsvListCopyAllClick();
                             finishWork(w);
                         },
                     .check =
                         [&st](auto&, auto&) {
                             st.counters["MiB"] =
                                 static_cast<double>(QGuiApplication::clipboard()->text().size()) *
                                 2 / (1024.0 * 1024.0);
                             return nullptr;
                         }});
}

// The block copies below take the first 100,000 lines, 20 fields of each.
constexpr int kBlockRows = 100000;
constexpr int kBlockFields = 20;

// One copy row: `copy` is timed; one more run of it, after the loop, gives what it takes
// at its peak beyond the memory held before it, and the text it leaves on the
// clipboard, in MiB.
void runCopyRow(benchmark::State& st, bool allLines, std::function<void(vornui::TFormMain&)> setup,
                void (vornui::CopyCommands::*command)()) {
    auto copy = [command](vornui::TFormMain& w) {
        (w.copyCommands().*command)();
        finishWork(w);
    };
    auto memory = [&st, copy](vornui::TFormMain& w, const YesDialogs&) -> const char* {
        QGuiApplication::clipboard()->clear();
        QApplication::processEvents();
        malloc_trim(0);  // what the timed runs freed is not counted as held
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const double before = statusMiB("VmRSS:");
        copy(w);
        const double text = static_cast<double>(QGuiApplication::clipboard()->text().size()) * 2 /
                            (1024.0 * 1024.0);
        st.counters["textMiB"] = text;
        st.counters["copyPeakMiB"] = peakMiB() - before;
        st.counters["peakPerText"] = text > 0 ? (peakMiB() - before) / text : 0;
        return nullptr;
    };
    runTableRow(st,
                {.allLines = allLines, .setup = std::move(setup), .step = copy, .check = memory});
}

// A block of 100,000 rows by 20 fields of the all-lines display, tab-separated.
void BM_AllLinesCopyBlock(benchmark::State& st) {
    runCopyRow(
        st, true,
        [](auto& w) {
            const auto* m = w.listModel();
            w.list()->setCurrentIndex(m->index(kBlockRows - 1, kBlockFields));
            w.list()->selectionModel()->select(
                QItemSelection(m->index(0, 1), m->index(kBlockRows - 1, kBlockFields)),
                QItemSelectionModel::ClearAndSelect);
        },
        &vornui::CopyCommands::MenuCsvListCopySelectionClick);
}

// The same 100,000 rows as the lines of the file, the copy of every row shown there
// was before blocks: the rows shown are those lines, as a filter would show them.
void BM_CopyAllOfTheBlocksRows(benchmark::State& st) {
    runCopyRow(
        st, false,
        [](auto& w) {
            vorn::RowView& v = w.state().rowView;
            v.lines.resize(kBlockRows);
            for (std::uint32_t i = 0; i < kBlockRows; ++i)
                v.lines[i] = i;
            v.filtered = true;
            w.fileDisplay().SetListData();
        },
        &vornui::CopyCommands::MenuCsvListCopyAllClick);
}

// The filter over every line: a word found nowhere (arg 0) and a word of most lines
// (arg 1, "1"), from the first page into the filter display and out.
void BM_Filter(benchmark::State& st) {
    runTableRow(st,
                {.setup = [&st](auto&) { storeSearchWord(st.range(0) == 0 ? kAbsentWord : u"1"); },
                 .step =
                     [](auto& w) {
                         w.rowViews().MenuCsvListFilterClick();
                         finishWork(w);
                     },
                 .untimed =
                     [&st](auto& w) {
                         st.counters["rows"] = static_cast<double>(w.state().rowView.lines.size());
                         w.rowViews().leaveFilter();
                     }});
}

// Sorting every line by field 1 (arg 0) or by field 2 (arg 1), ascending; the order
// given back after each.
void BM_Sort(benchmark::State& st) {
    const int column = 1 + static_cast<int>(st.range(0));
    auto toColumn = [column](vornui::TFormMain& w) {
        w.list()->setCurrentIndex(w.listModel()->index(0, column));
    };
    runTableRow(st, {.setup = toColumn,
                     .step =
                         [](auto& w) {
                             w.rowViews().MenuCsvListSortAscClick();
                             finishWork(w);
                         },
                     .untimed =
                         [toColumn](auto& w) {
                             w.rowViews().MenuCsvListSortOffClick();
                             finishWork(w);
                             toColumn(w);
                         }});
}

// The longest time the event loop went without a turn while it ran: how long the
// window stood frozen.
class StallWatch {
  public:
    StallWatch() {
        tick_.setInterval(5);
        QObject::connect(&tick_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, since_.restart()); });
        since_.start();
        tick_.start();
    }
    double longestMs() { return static_cast<double>(std::max(longest_, since_.elapsed())); }

  private:
    QTimer tick_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// Shows the first page of `w` and paints it.
void waitForFirstPage(vornui::TFormMain& w) {
    QElapsedTimer waited;
    waited.start();
    while (w.listModel()->rowCount() == 0 && waited.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    w.list()->viewport()->repaint();
}

// Opens `file` (named by `variable`) in a window: from the window's start to its first
// page painted, with the longest freeze of the window meanwhile.
void openToFirstPage(benchmark::State& st, const char* variable) {
    const char* file = std::getenv(variable);
    if (!file) {
        st.SkipWithError(("set " + std::string(variable)).c_str());
        return;
    }
    for (auto _ : st) {
        StallWatch stall;
        vornui::TFormMain w({QString::fromLocal8Bit(file)});
        w.resize(1280, 800);
        w.show();
        waitForFirstPage(w);
        st.PauseTiming();
        st.counters["frozenMs"] = stall.longestMs();
        memoryCounters(st);
        w.hide();
        st.ResumeTiming();
    }
}

// A file of one line of gigabytes. Run it alone (bench/huge_line.sh), so that the peak
// is its own.
void BM_HugeLineOpen(benchmark::State& st) {
    openToFirstPage(st, "VORNCSV_BENCH_HUGELINE");
}

// The same file read again in another character code, and back.
void BM_HugeLineReload(benchmark::State& st) {
    const char* file = std::getenv("VORNCSV_BENCH_HUGELINE");
    if (!file) {
        st.SkipWithError("set VORNCSV_BENCH_HUGELINE");
        return;
    }
    vornui::TFormMain w({QString::fromLocal8Bit(file)});
    w.resize(1280, 800);
    w.show();
    waitForFirstPage(w);
    bool utf8 = true;
    double frozen = 0;
    for (auto _ : st) {
        StallWatch stall;
        w.menuItem(utf8 ? QStringLiteral("MenuReadUTF8") : QStringLiteral("MenuReadSJIS"))
            ->trigger();
        w.list()->viewport()->repaint();
        frozen = std::max(frozen, stall.longestMs());
        utf8 = !utf8;
    }
    st.counters["frozenMs"] = frozen;
    memoryCounters(st);
}

// One line of 50 MB: opening it shows its first page.
void BM_LongLineFirstPage(benchmark::State& st) {
    openToFirstPage(st, "VORNCSV_BENCH_LONGLINE");
}

// The first page of a file of many fields (96 or 1,024 a line) shown with 96 or 1,024
// field columns: from the window's start to the page painted. The files are made
// here, 2,000 lines of short fields, once per run: small enough that reading them
// is not what is measured.
void BM_FirstPageOfFields(benchmark::State& st) {
    const auto fields = static_cast<int>(st.range(0));
    const auto columns = static_cast<int>(st.range(1));
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/fields%1.csv").arg(fields);
    if (!QFile::exists(path)) {
        std::ofstream out(path.toStdString(), std::ios::binary);
        for (int line = 1; line <= 2000; ++line) {
            for (int f = 1; f <= fields; ++f)
                out << (f > 1 ? "," : "") << 'v' << line % 1000 << '_' << f;
            out << "\r\n";
        }
    }
    const vorn::IniFile ini(vorn::settingsFilePath());
    (void)ini.createIfMissing();
    (void)ini.write(vorn::keys::CsvList::FieldColumns, columns);
    for (auto _ : st) {
        vornui::TFormMain w({path});
        w.resize(1280, 800);
        w.show();
        waitForFirstPage(w);
        st.PauseTiming();
        st.counters["columns"] = w.listModel()->columnCount();
        memoryCounters(st);
        w.hide();
        st.ResumeTiming();
    }
    (void)ini.write(vorn::keys::CsvList::FieldColumns, vorn::kFieldColumnsDefault);
}

BENCHMARK(BM_Scan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LastPageAndBack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllLinesOn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllLinesScrollEndAndBack)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AllLinesSearchThroughEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllLinesSearchDecodingEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllLinesFit96Columns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllLinesMarksPage1000Words)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllLinesCopyAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllLinesCopyBlock)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyAllOfTheBlocksRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Filter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSparse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstPageOfFields)
    ->Args({96, 96})
    ->Args({1024, 96})
    ->Args({1024, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LongLineFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HugeLineOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_HugeLineReload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QTemporaryDir home;
    setenv("VORNCSV_HOME", home.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    vornui::setDialogs(&quietDialogs());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
