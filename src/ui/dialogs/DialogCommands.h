#pragma once
// The main window's commands that open the parameter dialog and the log viewer.
// Owned by TFormMain.

#include <QObject>

namespace vornui {

class TFormMain;

class DialogCommands : public QObject {
    Q_OBJECT
  public:
    explicit DialogCommands(TFormMain& form);
    void wire();

    void MenuParameterClick();
    void MenuShowLogClick();

  private:
    TFormMain& form_;
};

}  // namespace vornui
