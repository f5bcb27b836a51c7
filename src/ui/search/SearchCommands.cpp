/*
 * Searches the list for a word on a worker and shows the hit in the list and in the hit field.
 * search() checks the word on the UI thread, builds a job of one or two searches and hands it to
 * the long-work runner; progress() reads the job's counters meanwhile, and finish() takes the
 * result and moves the list to it. running_ and commit_ last from search() until finish() or the
 * stop callback clears them. place_ and hitLine_ keep the last hit, from which the next search in
 * the same line goes on.
 */
#include "ui/search/SearchCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <atomic>

#include "logic/search/search_match.h"
#include "logic/search/search_options.h"
#include "logic/search/worker_search.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/state/viewer_state.h"
#include "logic/table/page_builder.h"
#include "logic/table/paging.h"
#include "logic/table/worker_rows.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SettingsWrites.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/common/StatusBars.h"
#include "ui/file/FileDisplay.h"
#include "ui/longwork/LongWork.h"
#include "ui/search/TFormFind.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

namespace {
constexpr MenuId kBeyondPageItem = MenuId::CsvListSearchBeyondPage;
}  // namespace

// A search under way. The worker alone touches the searches; the UI thread reads the
// progress, and the rest once the worker has returned.
struct SearchCommands::Running {
    std::u16string word;
    vorn::SearchOptions options;
    // The reader of the list's rows, kept in the job together with the search made from it.
    std::unique_ptr<vorn::WorkerRows> shownRows;
    std::unique_ptr<vorn::RowSearch> rows;
    // The search over the lines past the page, once the page holds no hit; empty
    // where it does not go on.
    std::unique_ptr<vorn::WorkerRows> fileLines;
    // Moved into `rows` when its turn comes, so it is null afterwards.
    std::unique_ptr<vorn::RowSearch> beyondPage;
    bool inFile = false;          // rows are the file's lines, not the list's rows
    std::int64_t unreadable = 0;  // rows of searches done before `rows` that were not read
    // Atomic because the worker stores them while progress() loads them on the UI thread.
    std::atomic<std::int64_t> passed{0}, toVisit{0};

    // On the worker: the whole search, or until the gate is shut.
    void run(const vorn::StoreGate& gate) {
        // Two passes at most: the first over the list's rows, the second over the file's lines.
        // The move below empties beyondPage, so the second pass ends at the same test whether or
        // not it has a hit.
        for (;;) {
            toVisit.store(rows->rowsToVisit());
            // Slices only to tell the progress and to see the gate shut.
            while (!rows->run(std::chrono::steady_clock::now() + std::chrono::milliseconds(20))) {
                passed.store(rows->rowsPassed());
                if (gate.isShut()) {
                    return;
                }
            }
            // The loop stores the count only between slices, so the last slice is added here.
            passed.store(rows->rowsPassed());
            if (rows->hit().row >= 0 || !beyondPage || gate.isShut()) {
                return;
            }
            // Taken before the next line replaces the search that holds the count; finish() adds
            // the count of the last search.
            unreadable += rows->unreadableRows();
            rows = std::move(beyondPage);
            inFile = true;
        }
    }
};

SearchCommands::SearchCommands(MainWindowView& form, QLineEdit& hitField,
                               const vorn::IniReader& startSettings, vorn::SearchPlace& place,
                               const vorn::FileOnDisplay& file, const vorn::ListedLines& listed)
    : QObject(form.widget()),
      form_(form),
      place_(place),
      file_(file),
      listed_(listed),
      hitField_(hitField) {
    reportSideFile(form.widget(), settingsWrites().now(vorn::keys::Options::SearchWord, u""));
    form_.menuItem(kBeyondPageItem)
        ->setChecked(startSettings.read(vorn::keys::Options::SearchBeyondPage));
}

SearchCommands::~SearchCommands() = default;

void SearchCommands::MenuCsvListSearchWordClick() {
    {
        TFormFind dlg(
            [this](bool forward, const std::u16string& word, std::function<void()> commit) {
                // The pointer is good for this call only; search() copies the word before it
                // returns.
                search(forward, &word, std::move(commit));
            },
            form_.widget());
        // While this is set, message boxes take the dialog as their parent instead of the main
        // window.
        shown_ = &dlg;
        dlg.exec();
        // A search may still go on when exec() returns, and its commit_ points at dlg, which is
        // destroyed at the end of this block.
        if (running_) {
            form_.longWork().stop();  // it cannot store its word into the dialog any more
        }
        shown_ = nullptr;
    }
    form_.list()->setFocus();
    // Read afresh, because the dialog's constructor emptied the stored word and a search from it
    // may have stored another. Closed without a search, the dialog leaves the word empty.
    const vorn::IniFile ini(vorn::settingsFilePath());
    place_.StrSearchValue = ini.read(vorn::keys::Options::SearchWord);
}

void SearchCommands::MenuCsvListSearchNextClick() {
    search(true);
}

void SearchCommands::MenuCsvListSearchPrevClick() {
    search(false);
}

void SearchCommands::ListView1Click() {
    // -1 means no field of a last hit.
    place_.IntSearchCol = -1;
}

void SearchCommands::search(bool forward, const std::u16string* word,
                            std::function<void()> commit) {
    // On this and the other early returns `commit` is dropped unrun, so the dialog's word is not
    // stored.
    if (form_.longWork().refuses()) {
        return;
    }
    const vorn::FileOnDisplay& file = file_;
    const vorn::ListedLines& listed = listed_;
    const vorn::IniFile ini(vorn::settingsFilePath());
    std::u16string value = word ? *word : ini.read(vorn::keys::Options::SearchWord);
    QWidget* parent = shown_ ? static_cast<QWidget*>(shown_) : form_.widget();
    if (value.empty()) {
        place_.StrSearchValue = value;
        dialogs().showMessage(parent, qs(vorn::kNoSearchWordText));
        return;
    }
    const vorn::SearchOptions options = vorn::readSearchOptions(ini);
    CsvTableModel* model = form_.listModel();
    // With no row selected the search starts at the first row shown, at its first field.
    const int start = currentOrFirstShownRow(*form_.list());
    // The field of the last hit is used only if a row is selected and its column 0 still reads as
    // hitLine_. A hit in another line, or a page turned since, thus cannot make the search skip
    // fields.
    const bool selected = form_.list()->selectionModel()->hasSelection();
    const int lastCol =
        selected && u16(model->cellText(start, 0)) == hitLine_ ? place_.IntSearchCol : -1;
    // Built before running_ is set, so a word the matcher rejects leaves no job behind and
    // searching() stays false.
    vorn::SearchMatcher matcher(value, model->returnMark(), listed.IntStrToCsvIndex, options);
    if (!matcher.error().empty()) {
        dialogs().showMessage(parent, qs(matcher.error()));  // nothing is searched
        return;
    }
    running_ = std::make_shared<Running>();
    running_->word = std::move(value);
    running_->options = options;
    // Kept apart from the job: the worker never touches it, and finish() runs it.
    commit_ = std::move(commit);
    auto gate = std::make_shared<vorn::StoreGate>();
    const vorn::ShownCells cells{listed.IntStrToCsvIndex, model->returnMark(),
                                 model->fieldColumns()};
    // The same gate goes to the readers, the job and the runner, so shutting it reaches them all.
    running_->shownRows = std::make_unique<vorn::WorkerRows>(model->rows(), file, gate);
    running_->rows = vorn::workerRowSearch(*running_->shownRows, start, lastCol, forward,
                                           std::move(matcher), cells);
    const auto lines = static_cast<std::int64_t>(file.StrListLoadFile.size());
    const std::int64_t next =
        forward ? std::int64_t{listed.IntLineEnd} + 1 : listed.IntLineStart - 1;
    // Only a list that shows a page has lines before and after it to go on to.
    if (form_.menuItem(kBeyondPageItem)->isChecked() &&
        model->rows().shown() == vorn::RowsShown::Page && next >= 0 && next < lines) {
        running_->fileLines = std::make_unique<vorn::WorkerRows>(model->rows(), file, gate,
                                                                 vorn::WorkerRows::Over::FileLines);
        // Needs a matcher of its own, since the first was moved into the page's search. It begins
        // at a fresh line, hence -1 for the last field.
        running_->beyondPage = vorn::workerRowSearch(
            *running_->fileLines, next, -1, forward,
            vorn::SearchMatcher(running_->word, listed.StrReturnMark, listed.IntStrToCsvIndex,
                                options),
            {listed.IntStrToCsvIndex, listed.StrReturnMark, listed.fieldColumns});
    }
    // Set before the worker starts, so the first progress text already has its total.
    running_->toVisit.store(running_->rows->rowsToVisit());
    // The worker keeps the search it runs: stopped, it may be left in a read meanwhile.
    form_.longWork().startOnWorker(
        gate, [job = running_, gate] { job->run(*gate); }, [this] { return progress(); },
        [this] { finish(); },
        [this] {
            // Stopped by the user: commit_ goes unrun, and the word is not stored.
            running_.reset();
            commit_ = nullptr;
        });
}

void SearchCommands::MenuCsvListSearchBeyondPageClick(bool nowChecked) {
    reportSideFile(form_.widget(),
                   settingsWrites().now(vorn::keys::Options::SearchBeyondPage, nowChecked));
}

QString SearchCommands::progress() const {
    QString text = QStringLiteral("検索中 %1 / %2 行")
                       .arg(running_->passed.load())
                       .arg(running_->toVisit.load());
    // The options are those the search began with, even if the boxes were clicked since.
    if (const auto on = vorn::searchOptionsText(running_->options); !on.empty()) {
        text += QStringLiteral(" [") + qs(on) + QStringLiteral("]");
    }
    return text;
}

void SearchCommands::finish() {
    // What the result needs is copied out first, because the job is dropped before commit() and
    // the message box run; searching() is already false there.
    const vorn::SearchHit hit = running_->rows->hit();
    const std::int64_t unreadable = running_->unreadable + running_->rows->unreadableRows();
    const bool inFile = running_->inFile;
    const std::u16string word = running_->word;
    const std::function<void()> commit = std::exchange(commit_, nullptr);
    running_.reset();
    if (commit) {
        commit();
    }
    const vorn::ListedLines& st = listed_;
    // Kept for a search without a hit too; the row and column of the last hit then stay as they
    // were.
    place_.StrSearchValue = word;
    QWidget* parent = shown_ ? static_cast<QWidget*>(shown_) : form_.widget();
    if (hit.row < 0) {
        hitField_.setText(qs(vorn::kNoSearchHitText));
        dialogs().showMessage(parent, qs(vorn::searchNotFoundText(word, unreadable)));
        return;
    }
    // A row of the list, or a line of the file if inFile.
    int row = static_cast<int>(hit.row);
    if (inFile) {
        // The hit is on a page after (or before) this one: the page commands' page.
        const auto p = vorn::pageHolding({st.IntLineStart, st.IntLineEnd}, row, st.IntMoveNum,
                                         static_cast<int>(file_.StrListLoadFile.size()));
        form_.fileDisplay().showPage(p.start, p.end);
        row -= st.IntLineStart;
    }
    CsvTableModel* model = form_.listModel();
    place_.IntSearchRow = row;
    // The last field hit is where the next search goes on, while the first one is scrolled into
    // view below, with + 1 because column 0 holds no field.
    place_.IntSearchCol = hit.columns.back();
    hitLine_ = u16(model->cellText(place_.IntSearchRow, 0));
    hitField_.setText(qs(vorn::searchHitText(hitLine_, hit.columns)));
    centreOnRowShowing(*form_.list(), place_.IntSearchRow, hit.columns.front() + 1);
}

}  // namespace vornui
