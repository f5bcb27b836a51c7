#include "ui/launcher/LauncherCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>

#include "logic/launcher/launcher_command.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/state/viewer_state.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/launcher/TFormLauncher.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

namespace k = vorn::keys;

LauncherCommands::LauncherCommands(MainWindowView& window, vorn::LauncherSlots& programs,
                                   const vorn::FileOnDisplay& file)
    : QObject(window.widget()), w_(window), programs_(programs), file_(file) {}

LauncherCommands::~LauncherCommands() = default;

void LauncherCommands::setProgramStarter(vornplatform::ProgramStarter* starter) {
    override_ = starter;
}

vornplatform::ProgramStarter& LauncherCommands::starter() {
    return override_ != nullptr ? *override_ : *system_;
}

void LauncherCommands::SetMenuLauncher(const vorn::IniReader& ini) {
    vorn::LauncherSlots& st = programs_;
    std::u16string* fields[5] = {&st.StrLauncherFolderFile1, &st.StrLauncherFolderFile2,
                                 &st.StrLauncherFolderFile3, &st.StrLauncherFolderFile4,
                                 &st.StrLauncherFolderFile5};
    for (int n = 1; n <= 5; ++n) {
        std::u16string& field = *fields[n - 1];
        field = ini.read(k::Launcher[static_cast<std::size_t>(n - 1)].FolderFile);
        w_.menuItem(launcherItem(n))->setText(qs(vorn::launcherCaption(n, field)));
    }
}

void LauncherCommands::MenuLauncherAutoClick(int n) {
    const vorn::IniFile ini(vorn::settingsFilePath());
    const auto& keys = k::Launcher[static_cast<std::size_t>(n - 1)];
    const std::u16string program = ini.read(keys.FolderFile);
    const std::u16string options = ini.read(keys.Options);

    const vorn::FileOnDisplay& st = file_;
    // With no row selected the current line is the first one shown.
    const int row = currentOrFirstShownRow(*w_.list());
    vorn::LaunchContext context;
    context.fileName = st.StrLoadFileName;
    context.hasLines = st.StrListLoadFile.size() > 0;
    context.currentLine = vorn::launcherCurrentLine(w_.listModel()->rows(), row);
    const std::vector<std::u16string> arguments = vorn::launcherArguments(options, context);

    if (program.empty() || !QFileInfo(qs(program)).isFile()) {
        return;
    }
    // Launching is silent: a refused start is not reported.
    (void)ExecuteProgramEx(program, arguments);
}

bool LauncherCommands::ExecuteProgramEx(const std::u16string& program,
                                        const std::vector<std::u16string>& arguments) {
    const QFileInfo info(qs(program));
    if (!info.isExecutable()) {
        // A document as program: its own application opens it; the arguments are meant
        // for a program and are dropped.
        return starter().openWithDefaultApp(u16(info.absoluteFilePath()));
    }
    // Absolute paths: the child changes into the working folder before it runs the program.
    // A bare name is the file in the viewer's current folder, which the child inherits.
    const bool hasFolder = program.find(u'/') != std::u16string::npos;
    const bool folderExists = hasFolder && QFileInfo(info.absolutePath()).isDir();
    return starter().startProgram(u16(info.absoluteFilePath()), arguments,
                                  folderExists ? u16(info.absolutePath()) : std::u16string());
}

void LauncherCommands::MenuLauncherSettingClick() {
    {
        TFormLauncher dlg(w_.widget());
        dlg.exec();
    }
    SetMenuLauncher(vorn::IniFile(vorn::settingsFilePath()));
    w_.list()->setFocus();
}

}  // namespace vornui
