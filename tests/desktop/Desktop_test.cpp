// The viewer on today's desktops: the platform it picks in a Wayland session, with and
// without XWayland, and a file named like one of Qt's options. Run by under_weston.sh
// and by ctest with the arguments these tests expect (tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/desktop_main.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "support/x11_stand_in.h"
#include "ui/app/StartArguments.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/table/CsvTableModel.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::TempHome;

// Builds CSV lines with CRLF ends, such as "行1,値" for the first, numbered from 1 so that a cell's
// text tells which line it came from. Zero gives an empty string.
std::string numberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        s += "行" + std::to_string(i) + ",値\r\n";
    }
    return s;
}

// Waits until the window is really on screen, since the tests read the list right after. EXPECT is
// used because ASSERT cannot return from a function with a result.
std::unique_ptr<vornui::TFormMain> showViewer(const QStringList& args) {
    auto w = std::make_unique<vornui::TFormMain>(args);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
}

// Reads what the list displays. Column 1 is the first field of the line, so cell(w, 0, 1) is "行1"
// for numberedLines.
QString cell(const vornui::TFormMain& w, int row, int column) {
    return w.listModel()->data(w.listModel()->index(row, column), Qt::DisplayRole).toString();
}

// Started as `desktop_tests -reverse` in a folder that holds a file of that name.
TEST(StartArguments, FileNamedLikeAQtOptionOpensAsAFile) {
    // Qt itself knows -reverse as the switch to right-to-left layout. The argument must survive
    // into the list and the layout direction must stay unchanged; together they show that Qt never
    // saw it.
    const QStringList args = vornui::programArguments(vorntest::programArgc, vorntest::programArgv);
    ASSERT_EQ(args, QStringList{QStringLiteral("-reverse")}) << "run with the argument -reverse";
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight) << "Qt took -reverse";

    TempHome home;
    FakeDialogs dialogs;
    home.write("-reverse", numberedLines(3));
    const std::filesystem::path before = std::filesystem::current_path();
    // The argument is a bare name, so it is found only from inside the folder. The old folder is
    // restored once the file is loaded, so that later tests do not run from a temporary one.
    std::filesystem::current_path(home.path());
    auto w = showViewer(args);
    std::filesystem::current_path(before);
    EXPECT_EQ(w->listModel()->rowCount(), 3);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("-reverse - VornCsv"));
}

// Under weston: VORNCSV_EXPECT_PLATFORM is "xcb" with XWayland, "wayland" without.
class WaylandSession : public testing::Test {
  protected:
    // Skipping in SetUp also skips the test body, so an ordinary run without the variable passes
    // over these tests. Within a session each test compares expected_ and skips itself if it is
    // meant for the other platform.
    void SetUp() override {
        const char* expected = std::getenv("VORNCSV_EXPECT_PLATFORM");
        if (expected == nullptr) {
            GTEST_SKIP() << "runs in a session of tests/desktop/under_weston.sh";
        }
        expected_ = QString::fromLatin1(expected);
        file_ = vorntest::qpath(home_.write("一覧.csv", numberedLines(50)));
    }

    void expectFirstPage(const vornui::TFormMain& w) {
        EXPECT_EQ(w.listModel()->rowCount(), 21);
        EXPECT_EQ(cell(w, 0, 1), QStringLiteral("行1"));
        EXPECT_EQ(cell(w, 20, 1), QStringLiteral("行21"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("一覧.csv - VornCsv"));
    }

    QString expected_;
    TempHome home_;
    FakeDialogs dialogs_;
    QString file_;
};

TEST_F(WaylandSession, XWaylandRunsOnXcbAndKeepsTheLink) {
    if (expected_ != QStringLiteral("xcb")) {
        GTEST_SKIP() << "the case with XWayland";
    }
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    vorntest::X11Connection x;
    ASSERT_TRUE(x.ok());
    auto filer = std::make_unique<vorntest::StandInWindow>(x, "/home/user - olviFM");
    auto w = showViewer({QStringLiteral("hwnd=%1").arg(filer->id()), file_});
    expectFirstPage(*w);
    EXPECT_EQ(w->state().OlviHandle, filer->id());

    w->menuItem(QStringLiteral("MenuParentShow"))->trigger();
    w->menuItem(QStringLiteral("MenuSendMessageToFiler"))->trigger();
    EXPECT_TRUE(filer->receive(std::chrono::seconds(5)).has_value());
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'|').toStdString();

    // The watcher sees the file manager's window go and closes the viewer.
    filer->destroy();
    // The closing comes from the viewer's own check rather than from a call here, so the test
    // polls for up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 3000));
}

TEST_F(WaylandSession, WaylandOnlySaysOnceThatTheLinkNeedsX11) {
    if (expected_ != QStringLiteral("wayland")) {
        GTEST_SKIP() << "the case without XWayland";
    }
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    auto w = showViewer({QStringLiteral("hwnd=4242"), file_});
    expectFirstPage(*w);

    for (const char* item :
         {"MenuParentShow", "MenuSendMessageToFiler", "MenuTextSetFocus", "MenuFilerSetFocus"}) {
        w->menuItem(QString::fromLatin1(item))->trigger();
    }
    const QString what = QStringLiteral("ファイラーとの連携にはX11が必要です");
    ASSERT_EQ(dialogs_.messages.size(), 1) << dialogs_.messages.join(u'|').toStdString();
    EXPECT_TRUE(dialogs_.messages.front().startsWith(what));
    int logged = 0;
    for (const auto& line : w->state().StrListLog) {
        logged += vornui::qs(line) == what ? 1 : 0;
    }
    EXPECT_EQ(logged, 1);
    // Grey from then on, with the reason where the pointer rests.
    for (const char* item :
         {"MenuParentShow", "MenuSendMessageToFiler", "MenuTextSetFocus", "MenuFilerSetFocus"}) {
        const QAction* a = w->menuItem(QString::fromLatin1(item));
        EXPECT_FALSE(a->isEnabled()) << item;
        EXPECT_EQ(a->toolTip(), what) << item;
    }

    // Unable to look is not "gone": the watcher leaves the viewer open.
    ASSERT_TRUE(testView(*w).Timer8->isActive());
    QTest::qWait(2500);
    EXPECT_TRUE(w->isVisible());
}

}  // namespace
