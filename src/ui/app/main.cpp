// VornCsv: a read-only viewer for CSV and other line-oriented text files.

#include <QApplication>
#include <cstdio>

#include "app/HugePages.h"
#include "app/JapaneseText.h"
#include "app/TFormMain.h"
#include "state/command_line_answer.h"

int main(int argc, char** argv) {
    // Answered before Qt starts, so that they need no display.
    if (const auto answer = vorn::commandLineAnswer(argc, argv, VORNCSV_VERSION)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    vornui::bigBlocksOnHugePages();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VornCsv"));
    QApplication::setApplicationVersion(QStringLiteral(VORNCSV_VERSION));
    vornui::installQtJapanese(app);
    vornui::substituteJapaneseFonts();
    QStringList args = QApplication::arguments();
    args.removeFirst();
    vornui::TFormMain form(args);
    form.show();
    return QApplication::exec();
}
