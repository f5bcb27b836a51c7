#pragma once
// The list's look taken from the companion text viewer (olviFM.ini), or the
// viewer's own. Owned by the main window.

#include <QObject>

namespace vornui {

class MainWindowView;

class CompanionLookCommands : public QObject {
    Q_OBJECT
  public:
    explicit CompanionLookCommands(MainWindowView& form);
    void wire();

    void MenuSameAsOlviViewClick();
    // Writes [Csv] SameAsOlviView and applies the look the check mark asks for.
    void SetSameAsOlviView();
    // At start and after the parameter dialog: no olviFM.ini, no companion look.
    void uncheckWhenMissing();
    bool companionFileExists() const;

  private:
    MainWindowView& form_;
};

}  // namespace vornui
