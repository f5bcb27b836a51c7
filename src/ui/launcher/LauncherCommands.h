#pragma once
// The five launcher slots of the File menu and their settings dialog. A slot starts
// its program on the file on display; failures stay silent.

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "platform/program_starter.h"

namespace vorn {
class IniReader;
struct FileOnDisplay;
struct LauncherSlots;
}  // namespace vorn

namespace vornui {

class MainWindowView;

class LauncherCommands : public QObject {
    Q_OBJECT
  public:
    LauncherCommands(MainWindowView& window, vorn::LauncherSlots& programs,
                     const vorn::FileOnDisplay& file);
    ~LauncherCommands() override;

    // Takes no ownership; nullptr goes back to the system's starter.
    void setProgramStarter(vornplatform::ProgramStarter* starter);

    // Reads the slots' program paths from `ini` and puts their file names into the captions.
    void SetMenuLauncher(const vorn::IniReader& ini);
    // Starts `program` with `arguments` in the program's folder (when it exists). A file
    // that is not executable goes to the desktop's default application, without arguments.
    bool ExecuteProgramEx(const std::u16string& program,
                          const std::vector<std::u16string>& arguments);

  public slots:
    // Slot n (1 ... 5) as it is saved at this moment.
    void MenuLauncherAutoClick(int n);
    void MenuLauncherAuto1Click() { MenuLauncherAutoClick(1); }
    void MenuLauncherAuto2Click() { MenuLauncherAutoClick(2); }
    void MenuLauncherAuto3Click() { MenuLauncherAutoClick(3); }
    void MenuLauncherAuto4Click() { MenuLauncherAutoClick(4); }
    void MenuLauncherAuto5Click() { MenuLauncherAutoClick(5); }
    void MenuLauncherSettingClick();

  private:
    vornplatform::ProgramStarter& starter();

    MainWindowView& w_;
    vorn::LauncherSlots& programs_;
    const vorn::FileOnDisplay& file_;
    std::unique_ptr<vornplatform::ProgramStarter> system_ = vornplatform::makeProgramStarter();
    vornplatform::ProgramStarter* override_ = nullptr;
};

}  // namespace vornui
