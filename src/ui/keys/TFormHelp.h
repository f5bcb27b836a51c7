#pragma once
// The help viewer: the help text VornCsv.txt from the program's folder, read-only.
// Its close item carries the key of the main window's close command.

#include <QDialog>
#include <filesystem>

#include "logic/state/viewer_state.h"

class QAction;
class QKeyEvent;
class QMenuBar;
class QPlainTextEdit;

namespace vornui {

class TFormHelp : public QDialog {
    Q_OBJECT
  public:
    // `helpFile`: the help text to show; by default VornCsv.txt beside the program.
    explicit TFormHelp(QWidget* parent = nullptr, std::filesystem::path helpFile = {});

    QMenuBar* MainMenu1 = nullptr;
    QAction* MenuClose = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // Tab stops every 16 dialog units, that is four average character widths.
    static constexpr int TabStops = 16;

    void MenuCloseClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void FormCreate(const std::filesystem::path& helpFile);
    void FormShow();

    vorn::StringList StrListKeyMap;
};

}  // namespace vornui
