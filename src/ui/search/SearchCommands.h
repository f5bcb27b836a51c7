#pragma once
// The main window's search: forward and backward over the cells of the list,
// the search dialog, and the search position kept in the viewer state. The search
// reads and matches the rows on a worker of the long-work runner, so the window keeps
// painting whatever the file's disk does; Esc stops it.

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QLineEdit;

namespace vorn {
class IniReader;
struct FileOnDisplay;
struct ListedLines;
struct SearchPlace;
}  // namespace vorn

namespace vornui {

class TFormFind;
class MainWindowView;

class SearchCommands : public QObject {
    Q_OBJECT
  public:
    // Empties the stored word, as the search dialog's creation does; the dialog itself
    // is made when it is first asked for.
    // `hitField`: where the line and columns of the last hit show; `startSettings`: the
    // settings file as the start read it. The search place is its own; it reads the
    // file on display and how the list shows it.
    SearchCommands(MainWindowView& form, QLineEdit& hitField, const vorn::IniReader& startSettings,
                   vorn::SearchPlace& place, const vorn::FileOnDisplay& file,
                   const vorn::ListedLines& listed);
    ~SearchCommands() override;

    void MenuCsvListSearchWordClick();
    void MenuCsvListSearchNextClick();
    void MenuCsvListSearchPrevClick();
    // The option under which a search goes on past the page, through the pages after
    // it (before it, searching backward), and turns to the page of the hit.
    void MenuCsvListSearchBeyondPageClick(bool nowChecked);
    // A click in the list: the next search starts at the first field of the row.
    void ListView1Click();

    // The search dialog while it is shown, else nullptr.
    TFormFind* shownDialog() const { return shown_; }

    // True while a search goes on.
    bool searching() const { return running_ != nullptr; }

  private:
    struct Running;
    // `word`: the dialog's word, else the stored one is read. `commit` runs when the
    // search ends without Esc, before its result shows (the dialog stores its word).
    void search(bool forward, const std::u16string* word = nullptr,
                std::function<void()> commit = {});
    void finish();
    QString progress() const;

    MainWindowView& form_;
    vorn::SearchPlace& place_;
    const vorn::FileOnDisplay& file_;
    const vorn::ListedLines& listed_;
    QLineEdit& hitField_;
    TFormFind* shown_ = nullptr;
    std::shared_ptr<Running> running_;
    std::function<void()> commit_;  // of the search under way
    // The line of the last hit: its column counts only in that line.
    std::u16string hitLine_;
};

}  // namespace vornui
