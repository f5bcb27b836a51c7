// The file on display is only ever read: a session of commands on a read-only copy
// leaves its bytes and modification time as they were, and no descriptor or mapping
// of it in the process allows writing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "logic/keys/command_catalogue.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"

namespace {

namespace fs = std::filesystem;
using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Descriptors and mappings of `shown` in this process that allow writing.
std::vector<std::string> writableUses(const fs::path& shown) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code lec;
        if (fs::read_symlink(e.path(), lec) != shown) {
            continue;
        }
        std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
        std::string key;
        std::string value;
        while (info >> key >> value) {
            if (key == "flags:" && (std::stoi(value, nullptr, 8) & O_ACCMODE) != O_RDONLY) {
                found.push_back("descriptor with flags " + value);
            }
        }
    }
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range;
        std::string perms;
        fields >> range >> perms;
        if (line.ends_with(" " + shown.string()) && perms.find('w') != std::string::npos) {
            found.push_back("mapping " + line);
        }
    }
    return found;
}

TEST(ReadOnlyShownFile, EveryCommandLeavesTheFileAlone) {
    TempHome home;
    FakeDialogs dialogs;
    dialogs.answerYes = false;
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "r" + std::to_string(i) + ",\"a,b\",\xe3\x81\x82\r\n";
    }
    // Made under another name, so that a trace of the run (tests/no_write_open.sh)
    // shows only the program's own opens of the shown file.
    const fs::path shown = home.path() / "shown.csv";
    fs::rename(home.write("made.csv", text), shown);
    fs::permissions(shown, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto mtime = fs::last_write_time(shown);

    // Windows a command opens are closed again so that the session goes on.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            m->close();
        }
    });
    closer.start(20);

    auto w = vorntest::startMainWindow({qpath(shown)});
    QTest::qWait(50);
    for (const auto& c : vorn::commandCatalogue()) {
        const QString item = QString::fromStdU16String(std::u16string(c.menuItem));
        // Closing, starting other programs and talking to the file manager are not
        // part of a session on one window.
        if (item.startsWith(QStringLiteral("MenuClose")) ||
            item == QStringLiteral("MenuCsvListClose") ||
            item.startsWith(QStringLiteral("MenuLauncherAuto")) ||
            item.contains(QStringLiteral("Filer")) || item == QStringLiteral("MenuParentShow")) {
            continue;
        }
        QAction* a = w->menuItem(item);
        if (a == nullptr) {
            continue;
        }
        SCOPED_TRACE(item.toStdString());
        a->trigger();
        QTest::qWait(20);
        EXPECT_EQ(writableUses(shown), std::vector<std::string>{});
    }
    w->close();
    w.reset();
    EXPECT_EQ(readAll(shown), text);
    EXPECT_EQ(fs::last_write_time(shown), mtime);
}

}  // namespace
