/*
 * Turns the start arguments into a refusal with an exit status, further viewer processes, or a
 * file opened in this window. firstFile and atFirstShow each parse the arguments through
 * readCommandLine, so both follow the same rules. atFirstShow stores the line and character code
 * before opening anything, since openPath applies them around the load. Standard input is first
 * copied to a file, whose name reaches openPath through the copy's callback.
 */
#include "ui/app/CommandLineStart.h"

#include <QAction>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "logic/common/utf.h"
#include "platform/program_starter.h"
#include "ui/app/StandardInputCopy.h"
#include "ui/common/Dialogs.h"
#include "ui/common/FileNames.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/MenuItems.h"
#include "ui/common/MenuOptions.h"
#include "ui/common/QtText.h"
#include "ui/common/StatusBars.h"
#include "ui/file/FileDisplay.h"
#include "ui/file/FileOpenCommands.h"
#include "ui/filer/FilerCommands.h"
#include "ui/table/PagingCommands.h"

namespace vornui {

namespace {

std::string utf8(const QString& s) {
    return s.toUtf8().toStdString();
}

void disableFilerItems(MainWindowView& view) {
    for (const MenuRow& row : menuRows()) {
        if (row.needsFiler)
            view.menuItem(row.id)->setEnabled(false);
    }
}

}  // namespace

// Descriptor 0 is standard input; the value is read when the copy is created, so a replacement
// must be set before atFirstShow.
int CommandLineOpen::standardInputFd = 0;

vorn::StartCommand readCommandLine(const QStringList& arguments) {
    std::vector<std::u16string> args;
    for (const QString& a : arguments)
        args.push_back(u16(a));
    return vorn::parseCommandLine(
        args, [](const std::u16string& name) { return isRegularFile(qs(name)); });
}

int refuseStart(const vorn::StartCommand& command, bool showBox) {
    std::fprintf(stderr, "VornCsv: %s (%s)\nTry 'VornCsv --help'.\n", command.reason.c_str(),
                 utf8(qs(command.problem)).c_str());
    if (showBox) {
        dialogs().showMessage(nullptr, qs(command.problem));
    }
    // Status 2 is the customary one for a wrong command line, apart from 1 for a general failure.
    return 2;
}

void startOtherViewers(const vorn::StartCommand& command, const std::u16string& program,
                       vornplatform::ProgramStarter& starter) {
    // The file manager's form carries a handle and a file rather than a list of files, so it
    // starts no other viewer.
    if (command.filerForm || command.kind != vorn::StartCommand::Kind::Window)
        return;
    // Index 0 stays with this window: for a, b and c, viewers start for b and c. With one file or
    // none the loop does not run, and a failed start does not stop the later ones.
    for (std::size_t i = 1; i < command.files.size(); ++i) {
        const vorn::StartFile& f = command.files[i];
        if (!starter.startProgram(program, vorn::argumentsForFile(command, f), u"")) {
            std::fprintf(stderr, "VornCsv: %s: the viewer for it could not be started\n",
                         vorn::nameBytes(f.name).c_str());
        }
    }
}

CommandLineOpen::CommandLineOpen(MainWindowView& view, Parts parts)
    : QObject(view.widget()), view_(view), p_(parts) {}

// Defined here, where StandardInputCopy is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CommandLineOpen::~CommandLineOpen() = default;

bool CommandLineOpen::copying() const {
    return copying_;
}

QString CommandLineOpen::firstFile(const QStringList& arguments) {
    const vorn::StartCommand c = readCommandLine(arguments);
    if (c.filerForm) {
        return arguments.size() == 2 ? arguments[1] : QString();
    }
    // A name that is not local gives an empty result too, not only standard input or no file.
    if (c.kind != vorn::StartCommand::Kind::Window || c.files.empty() ||
        c.files.front().kind != vorn::StartFile::Kind::Path) {
        return {};
    }
    return qs(c.files.front().name);
}

void CommandLineOpen::atFirstShow(const QStringList& arguments) {
    const vorn::StartCommand c = readCommandLine(arguments);
    if (c.filerForm) {
        // The file manager's forms, as they always were: the handle and the file, or
        // with any other count what the plain forms did.
        if (arguments.size() == 1) {
            disableFilerItems(view_);
            if (isRegularFile(arguments[0]))
                openPath(arguments[0]);
        } else if (arguments.size() == 2) {
            // With a handle the filer items stay enabled and Open is disabled instead. This form
            // returns before line_ and code_ are set, so its file opens without either.
            view_.menuItem(MenuId::Open)->setEnabled(false);
            p_.filer.takeHandleArgument(arguments[0]);
            if (isRegularFile(arguments[1]))
                openPath(arguments[1]);
        }
        return;
    }
    disableFilerItems(view_);
    if (c.kind != vorn::StartCommand::Kind::Window || c.files.empty())
        return;
    // Stored before the switch because the standard input case returns at once, and its callback
    // needs both values later.
    line_ = c.line;
    code_ = c.code;
    const vorn::StartFile& f = c.files.front();
    const QString name = qs(f.name);
    switch (f.kind) {
        case vorn::StartFile::Kind::StandardInput:
            openStandardInput();
            return;
        case vorn::StartFile::Kind::NotLocal:
            tell(QStringLiteral("ローカルのファイルではありません"), name, "not a local file");
            return;
        case vorn::StartFile::Kind::Path:
            break;
    }
    // The error_code overload keeps is_directory from throwing; a failed query counts as no folder
    // and ends in the missing-file message.
    std::error_code ec;
    if (isRegularFile(name)) {
        openPath(name);
    } else if (std::filesystem::is_directory(vorn::namePath(f.name), ec)) {
        tell(QStringLiteral("フォルダーは表示できません"), name, "is a folder");
    } else {
        std::fprintf(stderr, "VornCsv: %s: no such file (ファイルがありません)\n",
                     vorn::nameBytes(f.name).c_str());
        p_.fileOpen.tellMissingFile();
    }
}

void CommandLineOpen::tell(const QString& shown, const QString& name, const char* reason) {
    std::fprintf(stderr, "VornCsv: %s: %s (%s)\n", vorn::nameBytes(u16(name)).c_str(), reason,
                 utf8(shown).c_str());
    dialogs().showMessage(view_.widget(), shown + QStringLiteral("\r\n") + shownName(name));
}

void CommandLineOpen::openPath(const QString& path) {
    // The code is chosen before openFile so that it is in force when the file loads; the jump to a
    // line has to wait until there is a loaded file.
    if (code_) {
        p_.options.chooseForThisRun(readItem(static_cast<int>(*code_)));
    }
    // A full path, as from the other ways of opening: the file manager, the history
    // and the launcher do not share the working folder it was named in.
    view_.fileDisplay().openFile(qs(vorn::absoluteName(u16(path))), true);
    // An empty StrLoadFileName means there is no file on display to move in, so the line is
    // ignored.
    if (line_ && !p_.file.StrLoadFileName.empty()) {
        p_.paging.goToLine(*line_);
    }
}

void CommandLineOpen::openStandardInput() {
    // Set before start(), so that a callback arriving during that call could not have its false
    // overwritten.
    copying_ = true;
    copy_ = std::make_unique<StandardInputCopy>(
        standardInputFd,
        [this](std::uint64_t bytes) {
            // The shift by 20 gives whole MiB rounded down: 5,500,000 bytes show as 5, and
            // anything below 1,048,576 as 0.
            view_.statusBars().set(StatusPanel::Progress,
                                   QStringLiteral("読込中 %1 MB").arg(bytes >> 20));
        },
        [this](const std::filesystem::path& file, const QString& problem) {
            // Cleared before the message box or the load, so copying() is already false while
            // either runs.
            copying_ = false;
            view_.statusBars().set(StatusPanel::Progress, QString());
            // An empty path is how the copy reports failure; problem then holds the text to show.
            if (file.empty()) {
                std::fprintf(stderr, "VornCsv: standard input: %s\n", utf8(problem).c_str());
                dialogs().showMessage(view_.widget(), problem);
                return;
            }
            const std::u16string name = vorn::absoluteName(vorn::nameFromBytes(file.string()));
            // Must come before openPath, so that the name of the copy is already excluded when the
            // file is opened.
            p_.fileOpen.neverRemember(name);
            openPath(qs(name));
        },
        this);
    copy_->start();
}

}  // namespace vornui
