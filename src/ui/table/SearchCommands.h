#pragma once
// The main window's search: forward and backward over the cells of the list,
// the search dialog, and the search position kept in the viewer state.

#include <QObject>
#include <memory>

namespace vornui {

class TFormFind;
class TFormMain;

class SearchCommands : public QObject {
    Q_OBJECT
  public:
    // Makes the one search dialog of the start, which is never shown: its creation
    // empties the stored word.
    explicit SearchCommands(TFormMain& form);
    ~SearchCommands() override;

    void MenuCsvListSearchWordClick();
    void MenuCsvListSearchNextClick();
    void MenuCsvListSearchPrevClick();
    // A click in the list: the next search starts at the first field of the row.
    void ListView1Click();

    // The search dialog while it is shown, else nullptr.
    TFormFind* shownDialog() const { return shown_; }

  private:
    void search(bool forward);

    TFormMain& form_;
    std::unique_ptr<TFormFind> startDialog_;
    TFormFind* shown_ = nullptr;
};

}  // namespace vornui
