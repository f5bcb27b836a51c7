// Keys of the main window that belong to the menu bar or the list, and what the
// window writes about its file: caption, line numbers, the go-to-line number.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/controls/TDecEdit.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/TFormJump.h"

namespace {

using vorntest::qpath;
using vornui::TFormMain;

// Line i reads "line<i>,x", for example line7,x for the seventh. The 12 bytes reserved per line
// hold numbers of up to five digits: 4 for the word, 5 digits and 3 for the ending.
std::string numberedLines(int n) {
    std::string s;
    s.reserve(static_cast<std::size_t>(n) * 12);
    for (int i = 1; i <= n; ++i)
        s += "line" + std::to_string(i) + ",x\n";
    return s;
}

// Joins the bottom bar's panels 2 and 3, the numbers of the first and last line shown, as in
// 00001-00021. The paging tests compare this one string instead of looking at the list.
QString page(TFormMain& w) {
    return w.statusBars().bottom().panelText(2) + QLatin1Char('-') +
           w.statusBars().bottom().panelText(3);
}

class MainKeys : public testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse, so the temporary home exists as
    // long as the dialogs do.
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
};

TEST_F(MainKeys, AfterAltAloneTheCloseKeysBelongToTheMenuBar) {
    const QString f = qpath(home.write("a.csv", numberedLines(5)));
    // Each key gets a window of its own, because a pass ends with the key closing it.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Q, Qt::Key_X}) {
        auto w = vorntest::startMainWindow({f});
        ASSERT_EQ(QApplication::focusWidget(), w->list());
        // Alt is pressed and let go with no letter between, which moves the focus to the menu bar.
        // Later keys must be sent to the widget that has the focus then, since QTest delivers to
        // the widget it is given.
        QTest::keyClick(w->list(), Qt::Key_Alt, Qt::AltModifier);
        ASSERT_TRUE(qobject_cast<QMenuBar*>(QApplication::focusWidget())) << key;
        QTest::keyClick(QApplication::focusWidget(), key);
        QTest::qWait(10);
        EXPECT_TRUE(w->isVisible()) << key;
        // Leaving the menu, the same key closes as it always did.
        for (int i = 0; i < 3 && QApplication::focusWidget() != w->list(); ++i) {
            // At most three rounds, each closing an open popup before Escape goes to the focused
            // widget. The loop ends once the list has the focus, where Escape is one of the keys
            // that close the window.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (QApplication::focusWidget())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        // Without the list in focus the last check would say nothing about the list's own keys, so
        // the test stops here.
        ASSERT_EQ(QApplication::focusWidget(), w->list()) << key;
        QTest::keyClick(w->list(), key);
        EXPECT_FALSE(w->isVisible()) << key;
    }
}

// Alt and a letter that a menu shares with a control below the list (閉じる(&C) and
// 文字コード(&C), 幅(&W) and 拡張(&W)) open the menu at the first press; pressed again in
// that menu they give the control the focus, without closing anything.
TEST_F(MainKeys, SharedAltLetterOpensTheMenuFirstAndTheControlOnTheSecondPress) {
    const QString f = qpath(home.write("a.csv", numberedLines(5)));
    const struct {
        Qt::Key key;
        const char* menu;
        // A function rather than a pointer to the control, because the table is filled before a
        // window exists. Each pass asks its own new window.
        QWidget* (*control)(TFormMain&);
    } cases[] = {
        {Qt::Key_C, "文字コード(&C)",
         [](TFormMain& w) -> QWidget* { return testView(w).ButtonCancel; }},
        {Qt::Key_W, "拡張(&W)", [](TFormMain& w) -> QWidget* { return testView(w).ComboBox2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        auto w = vorntest::startMainWindow({f});
        QTest::keyClick(w->list(), c.key, Qt::AltModifier);
        // The cast gives null both when no popup is open and when the popup is not a menu. The
        // assertion below must stop the test then, as the menu is used right after.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf8(c.menu));
        // The second press goes to the popup, not to the list, because an open popup is what
        // receives the keyboard.
        QTest::keyClick(menu, c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), c.control(*w));
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(MainKeys, HomeAndEndGoToTheFirstAndLastRow) {
    auto w = vorntest::startMainWindow({qpath(home.write("a.csv", numberedLines(30)))});
    const int last = w->listModel()->rowCount() - 1;
    ASSERT_EQ(last, 20);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int row;
    } cases[] = {
        {Qt::Key_End, Qt::NoModifier, last},      {Qt::Key_Home, Qt::NoModifier, 0},
        {Qt::Key_End, Qt::ControlModifier, last}, {Qt::Key_Home, Qt::ControlModifier, 0},
        {Qt::Key_End, Qt::ShiftModifier, last},
    };
    for (const auto& c : cases) {
        // Row 7 lies between both ends, so Home and End each have to move. It is set again for
        // every case, so that no case starts where the one before it stopped.
        w->list()->setCurrentIndex(w->listModel()->index(7, 2));
        QTest::keyClick(w->list(), c.key, c.mods);
        EXPECT_EQ(w->list()->currentIndex().row(), c.row) << c.key << " " << c.mods;
        // Checked apart from the current row: in Qt's extended selection, Ctrl with a navigation
        // key moves the current index without selecting.
        EXPECT_TRUE(w->list()->selectionModel()->isRowSelected(c.row, {}));
    }
}

// Ctrl+Space is the usual key of an input method's on/off: the row stays selected.
TEST_F(MainKeys, CtrlSpaceLeavesTheRowAsItWas) {
    auto w = vorntest::startMainWindow({qpath(home.write("a.csv", numberedLines(30)))});
    w->list()->setCurrentIndex(w->listModel()->index(7, 2));
    ASSERT_TRUE(w->list()->selectionModel()->isRowSelected(7, {}));
    // The first value is spelled out as KeyboardModifiers because a braced list needs one type,
    // and a lone ControlModifier is a plain enum value.
    for (const auto mods :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        QTest::keyClick(w->list(), Qt::Key_Space, mods);
        EXPECT_EQ(w->list()->currentIndex().row(), 7) << mods;
        // Checked after each press, not once at the end: if Ctrl+Space toggled the row, two
        // presses would cancel out and hide it.
        EXPECT_TRUE(w->list()->selectionModel()->isRowSelected(7, {})) << mods;
    }
}

TEST_F(MainKeys, EveryPressOfAPageButtonKeyTurnsThePage) {
    auto w = vorntest::startMainWindow({qpath(home.write("a.csv", numberedLines(200)))});
    EXPECT_EQ(page(*w), QStringLiteral("00001-00021"));
    // Alt+E is the access key of "次ﾍﾟｰｼﾞ(&E)", Alt+R of "前ﾍﾟｰｼﾞ(&R)"; pressed faster than
    // a click animation lasts.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->list(), Qt::Key_E, Qt::AltModifier);
    // Pages start 20 lines apart and share one line, so three presses lead from 1 over 21 and 41
    // to 61. A press lost on the way would leave a lower number.
    EXPECT_EQ(page(*w), QStringLiteral("00061-00081"));
    QTest::keyPress(w->list(), Qt::Key_R, Qt::AltModifier);
    QTest::keyPress(w->list(), Qt::Key_R, Qt::AltModifier);  // held: repeats
    QTest::keyRelease(w->list(), Qt::Key_R, Qt::AltModifier);
    // Two presses with one release go back two pages, from 61 over 41 to 21. The release itself
    // turns nothing.
    EXPECT_EQ(page(*w), QStringLiteral("00021-00041"));
}

TEST_F(MainKeys, CaptionNamesTheTextAfterTheLastSlash) {
    // The file's name is a\b:c.csv. On Linux the backslash and the colon are ordinary characters
    // of a name; a split at them, as for a Windows path, would leave only c.csv in the caption.
    const QString f = qpath(home.write("a\\b:c.csv", "x\n"));
    auto w = vorntest::startMainWindow({f}, false);
    w->menuItem(QStringLiteral("MenuShowFileNameOnly"))->trigger();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("a\\b:c.csv - VornCsv"));
}

TEST_F(MainKeys, GoToLineReadsIntegerTextAsThePlatformDoes) {
    auto w = vorntest::startMainWindow({qpath(home.write("p.csv", numberedLines(40)))}, false);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("+7"), QStringLiteral("00007-00027")},
        {QStringLiteral(" 12 "), QStringLiteral("00012-00032")},
        {QStringLiteral("$A"), QStringLiteral("00010-00030")},
        {QStringLiteral("0x10"), QStringLiteral("00016-00036")},
        {QStringLiteral("-$A"), QStringLiteral("00001-00021")},
    };
    for (const auto& [text, expected] : cases) {
        // Queued before the menu item is triggered, because the trigger does not return while the
        // dialog is open; the timer fires in the dialog's own event loop. The text is captured by
        // copy.
        QTimer::singleShot(0, [text] {
            auto* dlg = qobject_cast<vornui::TFormJump*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->DecEdit1->setText(text);
            QTest::mouseClick(dlg->ButtonOk, Qt::LeftButton);
        });
        w->menuItem(QStringLiteral("MenuCsvListJump"))->trigger();
        EXPECT_EQ(page(*w), expected) << text.toStdString();
    }
    // None of the entries led to a message, the negative one included.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MainKeys, LineNumberColumnFitsTheWidestCaption) {
    // The file is nothing but line feeds, that is 1234567 empty lines, the cheapest way to a line
    // number of seven digits.
    auto w = vorntest::startMainWindow({qpath(home.write("big.csv", std::string(1234567, '\n')))},
                                       false);
    // Five pixels for each point of the font size: 12 points give 60, 10 points give 50. The
    // multiplication comes first so that the integer division loses as little as possible.
    const int fontWidth = w->list()->font().pointSize() * 60 / 12;
    EXPECT_EQ(w->list()->columnWidth(0), fontWidth);  // five digits fit the font's width
    // Going to the end puts the last line in row 0, so the widest number can be read from there.
    w->menuItem(QStringLiteral("MenuCsvListEnd"))->trigger();
    const QString caption = w->listModel()->cellText(0, 0);
    ASSERT_EQ(caption, QStringLiteral("1234567"));
    const QFontMetrics metrics(w->list()->font());
    const int textWidth = w->list()->columnWidth(0) - 7;  // the cell's margins and grid
    // elidedText returns the text unchanged only when it fits the width, so equality means that no
    // digit is cut off.
    EXPECT_EQ(metrics.elidedText(caption, Qt::ElideRight, textWidth), caption)
        << w->list()->columnWidth(0);
    // Seven digits need more than the width that was enough for five, so the column must have
    // grown with the page.
    EXPECT_GT(w->list()->columnWidth(0), fontWidth);
}

}  // namespace
