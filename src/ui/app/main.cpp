// VornCsv: a read-only viewer for CSV and other line-oriented text files.

#include <QApplication>

#include "app/HugePages.h"
#include "app/JapaneseText.h"
#include "app/TFormMain.h"

int main(int argc, char** argv) {
    vornui::restartWithHugePages(argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VornCsv"));
    vornui::installQtJapanese(app);
    vornui::substituteJapaneseFonts();
    QStringList args = QApplication::arguments();
    args.removeFirst();
    vornui::TFormMain form(args);
    form.show();
    return QApplication::exec();
}
