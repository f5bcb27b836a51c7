#pragma once
// The main window's commands that open the parameter dialog and the log viewer.
// Owned by the main window.

#include <QObject>

namespace vornui {

class CompanionLookCommands;
class MainWindowView;

class DialogCommands : public QObject {
    Q_OBJECT
  public:
    DialogCommands(MainWindowView& form, CompanionLookCommands& look);
    void wire();

    void MenuParameterClick();
    void MenuShowLogClick();

  private:
    MainWindowView& form_;
    CompanionLookCommands& look_;
};

}  // namespace vornui
