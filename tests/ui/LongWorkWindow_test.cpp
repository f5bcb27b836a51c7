// Long work as the user meets it: while a sort, a filter or the all-lines build runs, the
// menus open (a click, Alt and a letter, the right button), a command that would change the rows
// says in the status bar that work is running, input to the list is held, and Esc stops the work
// leaving the rows as they were.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/longwork/LongWork.h"
#include "ui/table/CsvTableModel.h"

namespace {

using vorntest::qpath;
using vorntest::trigger;
using vornui::TFormMain;

const QString kBusy = QStringLiteral("処理中です（Esc で中止）");

// `n` lines "nNNN,x", line `hit` (1-based) "hit".
std::string lines(int n, int hit = 0) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += (i == hit ? std::string("hit") : "n" + std::to_string(i) + ",x") + "\r\n";
    return s;
}

QString panel0(TFormMain& w) {
    return w.statusBars().bottom().panelText(0);
}

// The menu of the bar that holds the item named `item`.
QMenu* menuHolding(TFormMain& w, const char* item) {
    for (QAction* a : w.menuBar()->actions()) {
        for (QAction* i : a->menu() ? a->menu()->actions() : QList<QAction*>{})
            if (i->objectName() == QString::fromUtf8(item))
                return a->menu();
    }
    return nullptr;
}

// The letter after "&" in a menu's title.
Qt::Key mnemonic(const QMenu& menu) {
    const QString t = menu.title();
    const qsizetype at = t.indexOf(QLatin1Char('&'));
    return static_cast<Qt::Key>(t.at(at + 1).toUpper().unicode());
}

void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        QTest::keyClick(popup, Qt::Key_Escape);  // the menu's Esc, not the work's
        QApplication::processEvents();
    }
}

class LongWorkWindow : public testing::Test {
  protected:
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;

    std::unique_ptr<TFormMain> open(const std::string& text) {
        auto w = vorntest::startMainWindow({qpath(home.write("t.csv", text))});
        w->resize(800, 480);
        QApplication::processEvents();
        w->longWork().setSliceLength(std::chrono::milliseconds(0));
        return w;
    }

    // What the user can do while `w` runs long work over rows whose first shows
    // `firstCaption`: every check of the menus and the guard, then Esc.
    void whileRunning(TFormMain& w, const QString& progress, const QString& firstCaption) {
        ASSERT_TRUE(w.longWork().running());
        EXPECT_TRUE(panel0(w).startsWith(progress)) << panel0(w).toStdString();

        // Alt and a letter open the move menu; its next-page item says work is running.
        QMenu* move = menuHolding(w, "MenuCsvListNext");
        ASSERT_NE(move, nullptr);
        QTest::keyClick(w.list(), mnemonic(*move), Qt::AltModifier);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activePopupWidget() == move; }, 2000));
        QAction* next = w.menuItem(QStringLiteral("MenuCsvListNext"));
        QTest::mouseClick(move, Qt::LeftButton, {}, move->actionGeometry(next).center());
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 2000));
        EXPECT_TRUE(panel0(w).startsWith(progress)) << panel0(w).toStdString();
        EXPECT_TRUE(panel0(w).endsWith(kBusy)) << panel0(w).toStdString();
        EXPECT_EQ(w.listModel()->cellText(0, 0), firstCaption);

        // A click on the menu bar opens a menu; Esc there closes the menu only.
        QMenuBar* bar = w.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(bar->actions().first()).center());
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 2000));
        EXPECT_EQ(QApplication::activePopupWidget(), bar->actions().first()->menu());
        closePopups();
        EXPECT_TRUE(w.longWork().running());

        // The right button opens the list's menu, on the current row.
        const QPoint at = w.list()->visualRect(w.list()->currentIndex()).center();
        QTest::mouseClick(w.list()->viewport(), Qt::RightButton, {}, at);
        // The menu event the window system makes of the press.
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, at,
                                    w.list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w.list()->viewport(), &menuAsked);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 2000));
        EXPECT_EQ(QApplication::activePopupWidget()->objectName(),
                  QStringLiteral("TableContextMenu"));
        closePopups();
        EXPECT_TRUE(w.longWork().running());

        // A command that leaves the rows alone runs.
        const QString title = w.windowTitle();
        trigger(w, w.menuItem(QStringLiteral("MenuShowFileNameFull"))->isChecked()
                       ? "MenuShowFileNameOnly"
                       : "MenuShowFileNameFull");
        EXPECT_NE(w.windowTitle(), title);
        EXPECT_TRUE(w.longWork().running());

        // A click in the list is held: the selection stays.
        const int selected = w.list()->currentIndex().row();
        QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {},
                          w.list()->visualRect(w.listModel()->index(6, 1)).center());
        EXPECT_EQ(w.list()->currentIndex().row(), selected);

        QTest::keyClick(w.list(), Qt::Key_Escape);
    }
};

TEST_F(LongWorkWindow, SortAndFilterLetTheMenusOpenAndStopOnEsc) {
    const struct {
        const char* command;
        QString progress;
    } cases[] = {
        {"MenuCsvListSortDesc", QStringLiteral("並べ替え中 ")},
        {"MenuCsvListFilter", QStringLiteral("絞り込み中 ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        auto w = open(lines(20000, 19990));  // more than one skip of the bytes test
        vorn::IniFile(vorn::settingsFilePath()).write(vorn::keys::Options::SearchWord, u"hit");
        w->list()->setCurrentIndex(w->listModel()->index(3, 1));
        trigger(*w, c.command);
        whileRunning(*w, c.progress, QStringLiteral("00001"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 5000));
        EXPECT_TRUE(panel0(*w).isEmpty());
        EXPECT_FALSE(w->state().rowView.on());
        EXPECT_EQ(w->listModel()->rowCount(), 21);
        EXPECT_EQ(w->list()->currentIndex().row(), 3);
        EXPECT_TRUE(w->isVisible());
        // Once the work is over, the same command runs.
        trigger(*w, "MenuCsvListNext");
        EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00021"));
    }
}

// Lines whose bytes may make more than 16384 characters are decoded in the all-lines
// build: 3-byte characters make it long enough to stop in.
TEST_F(LongWorkWindow, EscStopsTheAllLinesBuildAndThePageDisplayStays) {
    std::string wide;
    for (int i = 0; i < 5500; ++i)
        wide += "\xe3\x81\x82";  // あ
    std::string text;
    for (int i = 0; i < 250; ++i)
        text += wide + "\r\n";
    auto w = open(text);
    w->list()->setCurrentIndex(w->listModel()->index(2, 1));
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        whileRunning(*w, QString(), QStringLiteral("00001"));
    });
    trigger(*w, "MenuCsvListLoadAll");
    ASSERT_TRUE(ran);
    EXPECT_FALSE(w->longWork().running());
    EXPECT_FALSE(w->state().BoolLoadAll);
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListLoadAll"))->isChecked());
    EXPECT_TRUE(vornui::testView(*w).ComboBox1->isEnabled());
    EXPECT_EQ(w->listModel()->rowCount(), 21);
    EXPECT_TRUE(panel0(*w).isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Left to run, every line is shown.
    trigger(*w, "MenuCsvListLoadAll");
    EXPECT_TRUE(w->state().BoolLoadAll);
    EXPECT_EQ(w->listModel()->rowCount(), 250);
}

}  // namespace
