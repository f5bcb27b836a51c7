#pragma once
// The main window's commands that open the parameter dialog, the log viewer and the
// about box.
// Owned by the main window.

#include <QObject>

namespace vorn {
struct Logs;
}  // namespace vorn

namespace vornui {

class CompanionLookCommands;
class MainWindowView;

class DialogCommands : public QObject {
    Q_OBJECT
  public:
    DialogCommands(MainWindowView& form, CompanionLookCommands& look, const vorn::Logs& log);
    void wire();

    void MenuParameterClick();
    void MenuShowLogClick();
    void MenuAboutClick();

  private:
    MainWindowView& form_;
    CompanionLookCommands& look_;
    const vorn::Logs& log_;
};

}  // namespace vornui
