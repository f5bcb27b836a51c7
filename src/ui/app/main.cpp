// VornCsv: a read-only viewer for CSV and other line-oriented text files.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "logic/state/command_line_answer.h"
#include "ui/app/JapaneseText.h"
#include "ui/app/StartArguments.h"
#include "ui/app/TFormMain.h"

int main(int argc, char** argv) {
    // Answered before Qt starts, so that they need no display.
    if (const auto answer = vorn::commandLineAnswer(argc, argv, VORNCSV_VERSION)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    vornui::QtArguments qtArguments(argv[0], std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                    std::getenv("QT_QPA_PLATFORM"));
    QApplication app(qtArguments.argc(), qtArguments.argv());
    QApplication::setApplicationName(QStringLiteral("VornCsv"));
    QApplication::setApplicationVersion(QStringLiteral(VORNCSV_VERSION));
    vornui::installQtJapanese(app);
    vornui::substituteJapaneseFonts();
    vornui::TFormMain form(vornui::programArguments(argc, argv));
    form.show();
    return QApplication::exec();
}
