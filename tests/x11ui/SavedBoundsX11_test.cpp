// Windows that keep their bounds, opened again and again on the test display, where a
// window manager frames them: each comes back where the user left it.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/temp_home.h"
#include "support/x11_stand_in.h"
#include "ui/app/TFormMain.h"
#include "ui/dialogs/TFormSetting.h"
#include "ui/search/TFormFind.h"

namespace {

namespace k = vorn::keys;

// One case of the suite. The keys are held by reference, so they must outlive the registered
// cases; make is a factory because every start needs a fresh window.
struct Window {
    const char* name;
    const vorn::keys::FormKeys& keys;
    std::function<std::unique_ptr<QWidget>()> make;
};

// GoogleTest finds this by its name and namespace and prints the case by name; otherwise it would
// dump the struct's bytes.
void PrintTo(const Window& w, std::ostream* os) {
    *os << w.name;
}

class SavedBoundsOnX11 : public testing::TestWithParam<Window> {
  protected:
    // A missing display or window manager skips the test, but a display that is named and cannot
    // be reached fails it. Without a manager there is no title bar, and the wait for a framed
    // window would run out.
    void SetUp() override {
        if (vorntest::testDisplay() == nullptr) {
            GTEST_SKIP() << "no test display (VORNCSV_TEST_DISPLAY)";
        }
        ASSERT_TRUE(x.ok());
        if (!x.windowManagerRuns()) {
            GTEST_SKIP() << "no window manager on the test display";
        }
    }

    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    vorntest::X11Connection x;
};

// Each start reads what the one before saved, so a small error adds up: if a title bar of 20 were
// added at every close, Top would go 227, 247, 267. One start alone could miss that.
TEST_P(SavedBoundsOnX11, ComesBackWhereItWasLeftStartAfterStart) {
    const Window& win = GetParam();
    const vorn::IniFile ini(vorn::settingsFilePath());
    ASSERT_FALSE(ini.createIfMissing());
    ASSERT_FALSE(ini.write(win.keys.Left, 301));
    ASSERT_FALSE(ini.write(win.keys.Top, 227));
    ASSERT_FALSE(ini.write(win.keys.Width, 830));
    ASSERT_FALSE(ini.write(win.keys.Height, 560));
    for (int start = 1; start <= 3; ++start) {
        {
            // The inner block destroys the window before the file is read back, so whatever
            // closing and destruction write is included.
            std::unique_ptr<QWidget> w = win.make();
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            // Framed: the inside lies below the title bar.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return w->geometry().top() > w->frameGeometry().top(); }, 3000));
            // Position and size are measured differently: the position is the frame's corner, the
            // size that of the inside without the frame.
            EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(301, 227)) << "start " << start;
            EXPECT_EQ(w->size(), QSize(830, 560)) << "start " << start;
            w->close();
        }
        EXPECT_EQ(ini.read(win.keys.Left), 301) << "start " << start;
        EXPECT_EQ(ini.read(win.keys.Top), 227) << "start " << start;
        EXPECT_EQ(ini.read(win.keys.Width), 830) << "start " << start;
        EXPECT_EQ(ini.read(win.keys.Height), 560) << "start " << start;
    }
}

// The saved bounds must stay those of the restored window. If closing while maximised stored the
// maximised size, the second start would have nothing to restore to.
TEST_P(SavedBoundsOnX11, ClosedMaximisedComesBackMaximisedAndRestoresToTheSavedBounds) {
    const Window& win = GetParam();
    const vorn::IniFile ini(vorn::settingsFilePath());
    ASSERT_FALSE(ini.createIfMissing());
    ASSERT_FALSE(ini.write(win.keys.Left, 301));
    ASSERT_FALSE(ini.write(win.keys.Top, 227));
    ASSERT_FALSE(ini.write(win.keys.Width, 830));
    ASSERT_FALSE(ini.write(win.keys.Height, 560));
    ASSERT_FALSE(ini.write(win.keys.State, u"MAX"));
    // The first start is closed maximised, the second restored.
    for (int start = 1; start <= 2; ++start) {
        std::unique_ptr<QWidget> w = win.make();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The maximised state may be reported before the new size arrives, so all three are
        // awaited together. The screen must be larger than 830 by 560 for this to hold.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return w->isMaximized() && w->width() > 830 && w->height() > 560; }, 3000))
            << "start " << start << ": " << w->width() << "x" << w->height();
        if (start == 2) {
            w->showNormal();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    // The manager may move and resize in separate steps, so only both together
                    // count as restored.
                    return w->frameGeometry().topLeft() == QPoint(301, 227) &&
                           w->size() == QSize(830, 560);
                },
                3000))
                << "restored to " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
                << w->width() << "x" << w->height();
        }
        w->close();
        w.reset();
        // State follows the way the window was closed: MAX after the first start, NORMAL after
        // showNormal in the second. The bounds below are the same both times.
        EXPECT_EQ(ini.read(win.keys.State), start == 1 ? u"MAX" : u"NORMAL") << "start " << start;
        EXPECT_EQ(ini.read(win.keys.Left), 301) << "start " << start;
        EXPECT_EQ(ini.read(win.keys.Top), 227) << "start " << start;
        EXPECT_EQ(ini.read(win.keys.Width), 830) << "start " << start;
        EXPECT_EQ(ini.read(win.keys.Height), 560) << "start " << start;
    }
}

// Runs both tests for each of the three windows. The last argument turns the case's name into the
// test's suffix, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    EveryWindowWithBounds, SavedBoundsOnX11,
    testing::Values(Window{"MainWindow", k::FormMain,
                           [] { return std::make_unique<vornui::TFormMain>(QStringList{}); }},
                    Window{"SearchDialog", k::FormFind,
                           [] {
                               // The dialog needs a search callback to be built; no search is
                               // started here, so it does nothing.
                               return std::make_unique<vornui::TFormFind>(
                                   [](bool, const std::u16string&, std::function<void()>) {});
                           }},
                    Window{"ParameterDialog", k::FormSetting,
                           [] { return std::make_unique<vornui::TFormSetting>(); }}),
    [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

}  // namespace
