#pragma once
// The main window's keyboard commands: the keyboard settings dialog, after which the
// keys are bound anew from the key map file, and the help viewer.

#include <QObject>

namespace vornui {

class TFormMain;

class KeyCommands : public QObject {
    Q_OBJECT
  public:
    explicit KeyCommands(TFormMain& main);

    void MenuCsvListKeyBoardClick();
    void MenuCsvListShowHelpClick();

  private:
    TFormMain& main_;
};

}  // namespace vornui
