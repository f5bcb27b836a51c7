// Keys typed for real, through the X server and the window manager that runs there,
// as a user's keyboard sends them; on a display of their own (own_display.sh).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "logic/keys/command_catalogue.h"
#include "logic/keys/key_map_file.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "support/x11_stand_in.h"
#include "ui/app/TFormMain.h"

namespace {

class KeysOnX11 : public testing::Test {
  protected:
    void SetUp() override {
        if (vorntest::testDisplay() == nullptr) {
            GTEST_SKIP() << "no test display (VORNCSV_TEST_DISPLAY)";
        }
        ASSERT_TRUE(x.ok());
        if (!x.windowManagerRuns()) {
            GTEST_SKIP() << "no window manager on the test display";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "no xdotool";
        }
    }
    // Types `keys` (xdotool's names) to the window with the input focus, once `w` has it.
    static void typeTo(QWidget& w, const char* keys) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("key"), QString::fromLatin1(keys)}),
                  0);
    }

    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    vorntest::X11Connection x;
};

TEST_F(KeysOnX11, AltLetterBoundInTheKeyMapRunsItsCommand) {
    auto lines = vorn::InitKeyMap(0, {});
    for (auto& l : lines) {
        if (l.ends_with(u"\t1205"))
            l = u"移動\t次ページ(&N)\tAlt+F\t1205";
        if (l.ends_with(u"\t1206"))
            l = u"移動\t最後(&E)\tAlt+E\t1206";
    }
    ASSERT_FALSE(vorn::writeKeyMapFile(vorn::keyMapFilePath(), lines));
    auto w = vorntest::startMainWindow({vorntest::qpath(home.write("a.csv", "a\nb\n"))});
    ASSERT_TRUE(w->isActiveWindow());
    const struct {
        const char* keys;
        const char* item;
    } cases[] = {{"alt+f", "MenuCsvListNext"}, {"alt+e", "MenuCsvListEnd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QSignalSpy ran(w->menuItem(QString::fromLatin1(c.item)), &QAction::triggered);
        typeTo(*w, c.keys);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran.count() > 0; }, 3000));
        QTest::qWait(100);  // the Alt release after it: the menu bar stays as it was
        EXPECT_EQ(ran.count(), 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), w->list());
    }
    // A letter no binding uses opens its menu at the first press.
    typeTo(*w, "alt+s");
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("検索(&S)"));
    menu->close();
}

}  // namespace
