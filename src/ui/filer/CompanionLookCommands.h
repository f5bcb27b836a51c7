#pragma once
// The list's look taken from the companion text viewer (olviFM.ini), or the
// viewer's own. Owned by the main window.

#include <QObject>

namespace vorn {
class IniReader;
struct CompanionFolder;
}  // namespace vorn

namespace vornui {

class MainWindowView;

class CompanionLookCommands : public QObject {
    Q_OBJECT
  public:
    CompanionLookCommands(MainWindowView& form, vorn::CompanionFolder& folder);
    void wire();
    // At the start and after the parameter dialog: where the file manager keeps its
    // settings file, which the companion look needs, then the look the check mark asks for.
    void read(const vorn::IniReader& ini);

    void MenuSameAsOlviViewClick();
    // Writes [Csv] SameAsOlviView and applies the look the check mark asks for.
    void SetSameAsOlviView();
    // At start and after the parameter dialog: no olviFM.ini, no companion look.
    void uncheckWhenMissing();
    bool companionFileExists() const;

  private:
    MainWindowView& form_;
    vorn::CompanionFolder& folder_;
};

}  // namespace vornui
