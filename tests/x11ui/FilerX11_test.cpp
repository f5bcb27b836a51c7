// The viewer on the real X server of the test run, cooperating with stand-in file
// managers: the file-name message, the watcher, the close-time step, the start-up log.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "app/TFormMain.h"
#include "common/QtText.h"
#include "filer/window_list.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "support/x11_stand_in.h"

namespace {

using vorntest::StandInWindow;
using vorntest::X11Connection;

class FilerOnX11 : public testing::Test {
  protected:
    void SetUp() override {
        if (vorntest::testDisplay() == nullptr) {
            GTEST_SKIP() << "no test display (VORNCSV_TEST_DISPLAY)";
        }
        ASSERT_TRUE(x.ok());
    }
    QStringList linkedArgs(const StandInWindow& filer) {
        return {QStringLiteral("hwnd=%1").arg(filer.id()),
                vorntest::qpath(home.write("リスト.csv", "a,b\r\n"))};
    }

    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    X11Connection x;
};

TEST_F(FilerOnX11, FileNameMessageReachesTheFileManager) {
    StandInWindow filer(x, "C:\\work - olviFM");
    auto w = vorntest::startMainWindow(linkedArgs(filer), false);
    w->menuItem(QStringLiteral("MenuSendMessageToFiler"))->trigger();
    const auto got = filer.receive(std::chrono::seconds(5));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->tag, 32816u);
    EXPECT_EQ(got->from, static_cast<xcb_window_t>(w->winId()));
    EXPECT_EQ(got->payload, vorn::fileNamePayload(w->state().StrLoadFileName));
    EXPECT_EQ(got->payload.size(), (w->state().StrLoadFileName.size() + 1) * 2);
}

TEST_F(FilerOnX11, StartUpLogListsTheFileManagersAndTheViewer) {
    StandInWindow filer(x, "C:\\work - olviFM");
    StandInWindow mini(x, "D:\\ - VornFMmini");
    StandInWindow other(x, "b.csv - VornCsv");
    auto w = vorntest::startMainWindow(linkedArgs(filer), false);
    const auto& log = w->state().StrListLog;
    auto listed = [&](const std::u16string& title, xcb_window_t id) {
        for (std::size_t i = 0; i + 1 < log.size(); ++i) {
            if (log[i] == title && log[i + 1] == vorn::handleText(id))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(listed(u"C:\\work - olviFM", filer.id()));
    EXPECT_TRUE(listed(u"D:\\ - VornFMmini", mini.id()));
    EXPECT_TRUE(listed(u"b.csv - VornCsv", other.id()));
    EXPECT_TRUE(listed(u"リスト.csv - VornCsv", static_cast<xcb_window_t>(w->winId())));
}

TEST_F(FilerOnX11, ViewerClosesWithinATickWhenTheFileManagerGoes) {
    StandInWindow filer(x, "C:\\ - olviFM");
    auto w = vorntest::startMainWindow(linkedArgs(filer), false);
    QTest::qWait(1200);
    ASSERT_TRUE(w->isVisible());
    filer.destroy();
    // One tick is due within a second; the margin is for a loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 3000));
}

TEST_F(FilerOnX11, CloseBringsTheMinimisedFileManagerBack) {
    StandInWindow filer(x, "C:\\ - olviFM");
    auto w = vorntest::startMainWindow(linkedArgs(filer), false);
    filer.minimise();
    w->menuItem(QStringLiteral("MenuParentShow"))->trigger();
    x.sync();
    EXPECT_FALSE(filer.mapped()) << "the menu command does not restore";
    w->close();
    x.sync();
    EXPECT_TRUE(filer.mapped());
    EXPECT_EQ(filer.wmState(), 1u);
}

}  // namespace
