// VornCsv: a read-only viewer for CSV and other line-oriented text files.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "logic/common/utf.h"
#include "logic/loading/read_thread.h"
#include "logic/state/command_line_answer.h"
#include "platform/program_starter.h"
#include "ui/app/CommandLineStart.h"
#include "ui/app/FirstFrameExit.h"
#include "ui/app/JapaneseText.h"
#include "ui/app/StartArguments.h"
#include "ui/app/TFormMain.h"

namespace {

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// The running program's own file, as bytes: the viewers it starts are the same program.
std::u16string ownProgram(const char* argv0) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return vorn::nameFromBytes(ec ? std::string(argv0) : exe.string());
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so that they need no display.
    if (const auto answer = vorn::commandLineAnswer(argc, argv, VORNCSV_VERSION)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    const QStringList arguments = vornui::programArguments(argc, argv);
    const vorn::StartCommand command = vornui::readCommandLine(arguments);
    vornui::QtArguments qtArguments(argv[0], std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                    std::getenv("QT_QPA_PLATFORM"));
    if (command.kind == vorn::StartCommand::Kind::BadUsage) {
        // The box only where someone can see it: not on a terminal without a display.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const bool seen =
            (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM")) &&
            !(platform != nullptr && std::string_view(platform) == "offscreen");
        if (!seen) {
            return vornui::refuseStart(command, false);
        }
        QApplication app(qtArguments.argc(), qtArguments.argv());
        vornui::installQtJapanese(app);
        vornui::substituteJapaneseFonts();
        return vornui::refuseStart(command, true);
    }
    const int code = [&] {
        QApplication app(qtArguments.argc(), qtArguments.argv());
        QApplication::setApplicationName(QStringLiteral("VornCsv"));
        QApplication::setApplicationVersion(QStringLiteral(VORNCSV_VERSION));
        // The Wayland app_id; X11's WM_CLASS is the application name, the entry's
        // StartupWMClass.
        QGuiApplication::setDesktopFileName(QStringLiteral(VORNCSV_APP_ID));
        vornui::installQtJapanese(app);
        vornui::substituteJapaneseFonts();
        vornui::startOtherViewers(command, ownProgram(argv[0]),
                                  *vornplatform::makeProgramStarter());
        vornui::exitAfterFirstFrameIfAsked(app);
        vornui::TFormMain form(arguments);
        form.show();
        return QApplication::exec();
    }();
    // The window, its end-of-run write and the display connection are gone. A read
    // that a share never answers is not waited for, nor is what it uses torn down
    // under it.
    if (vorn::FileCallUnderWay::count() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
