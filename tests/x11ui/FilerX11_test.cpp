// The viewer on the real X server of the test run, cooperating with stand-in file
// managers: the file-name message, the watcher, the close-time step, the start-up log.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "logic/filer/window_list.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "support/x11_stand_in.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"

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
    // Under a window manager the viewer is listed once the manager has taken it on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return listed(u"リスト.csv - VornCsv", static_cast<xcb_window_t>(w->winId())); },
        2000));
    EXPECT_EQ(std::count(log.begin(), log.end(), u"Name"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), u"SideFileFolder"), 1);
    EXPECT_TRUE(listed(u"C:\\work - olviFM", filer.id()));
    EXPECT_TRUE(listed(u"D:\\ - VornFMmini", mini.id()));
    EXPECT_TRUE(listed(u"b.csv - VornCsv", other.id()));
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

TEST_F(FilerOnX11, ParentShowAndCloseBringTheMinimisedFileManagerBack) {
    StandInWindow filer(x, "C:\\ - olviFM");
    auto w = vorntest::startMainWindow(linkedArgs(filer), false);
    auto restored = [&] {
        // A window manager maps it in its own time.
        return QTest::qWaitFor([&] { return filer.mapped() && filer.wmState() == 1u; }, 3000);
    };
    filer.minimise();
    ASSERT_FALSE(filer.mapped());
    w->menuItem(QStringLiteral("MenuParentShow"))->trigger();
    EXPECT_TRUE(restored()) << "the menu command";
    filer.minimise();
    ASSERT_FALSE(filer.mapped());
    w->close();
    EXPECT_TRUE(restored()) << "the close";
}

TEST_F(FilerOnX11, ViewerStaysWhileTheFileManagerHidesOrMinimisesItsWindow) {
    for (const bool intoTray : {true, false}) {
        StandInWindow filer(x, "C:\\ - olviFM");
        auto w = vorntest::startMainWindow(linkedArgs(filer), false);
        if (intoTray) {
            filer.withdraw();
        } else {
            filer.minimise();
        }
        QTest::qWait(2300);  // two ticks and more
        EXPECT_TRUE(w->isVisible()) << (intoTray ? "hidden" : "minimised");
        filer.destroy();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 3000));
    }
}

TEST_F(FilerOnX11, FileNameMessageOutlivesAViewerThatClosesRightAfterSending) {
    StandInWindow filer(x, "C:\\work - olviFM");
    auto w = vorntest::startMainWindow(linkedArgs(filer), false);
    const auto expected = vorn::fileNamePayload(w->state().StrLoadFileName);
    w->menuItem(QStringLiteral("MenuSendMessageToFiler"))->trigger();
    // A busy file manager reads the message a moment later, when the viewer has closed.
    std::optional<vorn::platform::x11::ReceivedData> got;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        got = filer.receive(std::chrono::seconds(5));
    });
    w->close();
    w.reset();
    QTest::qWait(100);  // the window's end reaches the server
    reader.join();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->payload, expected);
}

// Another client may send the viewer drag messages that claim the viewer's own
// window as their source; Qt would wait on itself. A watchdog ends the run when the
// viewer does not come back, as a frozen window never would.
TEST_F(FilerOnX11, ForgedDragFromItsOwnWindowDoesNotFreezeTheViewer) {
    auto w = vorntest::startMainWindow({}, false);
    const auto own = static_cast<xcb_window_t>(w->winId());
    const QPoint centre = w->mapToGlobal(w->rect().center());
    auto send = [&](const char* type, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
                    std::uint32_t d4) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = own;
        ev.type = x.atom(type);
        ev.data.data32[0] = own;  // the drag's source: the viewer itself
        ev.data.data32[1] = d1;
        ev.data.data32[2] = d2;
        ev.data.data32[3] = d3;
        ev.data.data32[4] = d4;
        xcb_send_event(x.get(), 0, own, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&ev));
    };
    xcb_set_selection_owner(x.get(), own, x.atom("XdndSelection"), XCB_CURRENT_TIME);
    // Version 5, then the offered types; a position over the window with a copy.
    send("XdndEnter", 5u << 24, x.atom("text/uri-list"), x.atom("text/plain"), 0);
    send("XdndPosition", 0,
         (static_cast<std::uint32_t>(centre.x()) << 16) | static_cast<std::uint32_t>(centre.y()),
         XCB_CURRENT_TIME, x.atom("XdndActionCopy"));
    x.sync();
    std::atomic<bool> back{false};
    std::thread watchdog([&back] {
        for (int i = 0; i < 300 && !back; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!back) {
            std::fprintf(stderr, "the viewer froze on a forged drag message\n");
            std::_Exit(1);
        }
    });
    bool ticked = false;
    QTimer::singleShot(300, [&ticked] { ticked = true; });
    const bool answered = QTest::qWaitFor([&ticked] { return ticked; }, 10000);
    back = true;
    watchdog.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(w->close());
}

}  // namespace
