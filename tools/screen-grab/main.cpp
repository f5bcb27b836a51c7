// vorncsv-screen-grab OUT.png: saves the whole X screen, for the README's pictures.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

// Grabs the primary screen's root window and writes it as PNG. The application object comes first,
// because Qt needs it for screen access and removes its own options from argc.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: vorncsv-screen-grab OUT.png\n", stderr);
        return 2;
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG", 9)) {
        std::fputs("vorncsv-screen-grab: could not grab or save\n", stderr);
        return 1;
    }
    return 0;
}
