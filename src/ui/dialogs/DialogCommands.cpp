/*
 * Connects three menu items to modal dialogs for the parameters, the log and the version. Each
 * handler keeps its dialog in an inner scope, waits in exec, and gives the focus back to the list
 * once the dialog is gone. Only the parameter command has work left afterwards: the dialog hands
 * nothing back but its result, so the accepted settings are read again from the settings file.
 */
#include "ui/dialogs/DialogCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTableView>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/state/viewer_state.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/dialogs/TFormLog.h"
#include "ui/dialogs/TFormSetting.h"
#include "ui/file/FileDisplay.h"
#include "ui/filer/CompanionLookCommands.h"

namespace vornui {

// All three arguments are held as references, so they must outlive this object.
DialogCommands::DialogCommands(MainWindowView& form, CompanionLookCommands& look,
                               const vorn::Logs& log)
    : QObject(form.widget()), form_(form), look_(look), log_(log) {}

// To be called once: a second call would connect the items again, and one click would open its
// dialog twice.
void DialogCommands::wire() {
    connect(form_.menuItem(MenuId::Parameter), &QAction::triggered, this,
            &DialogCommands::MenuParameterClick);
    connect(form_.menuItem(MenuId::ShowLog), &QAction::triggered, this,
            &DialogCommands::MenuShowLogClick);
    connect(form_.menuItem(MenuId::About), &QAction::triggered, this,
            &DialogCommands::MenuAboutClick);
}

void DialogCommands::MenuParameterClick() {
    int result = QDialog::Rejected;
    {
        // The scope ends the dialog before the steps below. Its destructor writes its own bounds
        // to the settings, so that write too is over before the file is read.
        TFormSetting dlg(form_.widget());
        result = dlg.exec();
    }
    // Lets waiting events, such as repaints where the dialog stood, run before the settings are
    // read and applied.
    QCoreApplication::processEvents();
    form_.list()->setFocus();
    if (result != QDialog::Accepted) {
        return;
    }
    const vorn::IniFile ini(vorn::settingsFilePath());
    look_.read(ini);
    form_.fileDisplay().setFieldColumns(ini.read(vorn::keys::CsvList::FieldColumns));
}

void DialogCommands::MenuShowLogClick() {
    {
        // The start-up log, what was told later, then the side files that could not be
        // written this run.
        vorn::StringList log = log_.StrListLog;
        // log is a copy, so the lines added here do not reach log_, and opening the viewer again
        // does not double them.
        log.insert(log.end(), log_.laterLog.begin(), log_.laterLog.end());
        for (const QString& line : sideFileLog()) {
            log.push_back(line.toStdU16String());
        }
        TFormLog dlg(log, form_.widget());
        dlg.exec();
    }
    form_.list()->setFocus();
}

void DialogCommands::MenuAboutClick() {
    {
        // Qt's version too: what a report of a fault needs along with the program's.
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("バージョン情報"),
                        QStringLiteral("VornCsv " VORNCSV_VERSION "\n\n"
                                       "CSV・TSV などの行単位のテキストファイルを書き換えずに"
                                       "表示するビューア\n\n"
                                       "Qt %1")
                            .arg(QString::fromLatin1(qVersion())),
                        QMessageBox::Ok, form_.widget());
        box.setObjectName(QStringLiteral("AboutBox"));
        box.exec();
    }
    form_.list()->setFocus();
}

}  // namespace vornui
