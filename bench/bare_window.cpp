// The floor the viewer's start is measured against: a bare Qt window with a table view,
// shown, honouring the same first-frame exit as the viewer.
#include <QApplication>
#include <QMainWindow>
#include <QTableView>

#include "ui/app/FirstFrameExit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vornui::exitAfterFirstFrameIfAsked(app);
    QMainWindow window;
    window.setCentralWidget(new QTableView(&window));
    // The viewer's size on a first run, so that both paint the same area.
    window.resize(800, 480);
    window.show();
    return QApplication::exec();
}
