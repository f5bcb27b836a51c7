// Search in the main window: where it starts, what it finds, how a hit is shown, a
// long search stopped with Esc; and how the keys to the ends of the list scroll.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "logic/search/search_history.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/string_list_file.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/controls/TDecEdit.h"
#include "ui/longwork/LongWork.h"
#include "ui/search/SearchCommands.h"
#include "ui/search/TFormFind.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/PagingCommands.h"
#include "ui/table/TFormJump.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;
using vorntest::trigger;
using vornui::TFormMain;

// Gives -1 when nothing is selected. selectedRows() lists a row only if all its columns are
// selected, so a single marked cell does not count.
int selectedRow(TFormMain& w) {
    const auto rows = w.list()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// True only if the column is in view from its left to its right edge. One that begins at -1, or is
// wider than the viewport, is not.
bool columnInView(TFormMain& w, int column) {
    const int x = w.list()->columnViewportPosition(column);
    return x >= 0 && x + w.list()->columnWidth(column) <= w.list()->viewport()->width();
}

// `n` lines "nNNN,x", with `extra` put in place of the lines it names (1-based).
std::string lines(int n, const std::map<int, std::string>& extra = {}) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        const auto it = extra.find(i);
        // The replacement goes in as it is and gets the line ending here, so it must not bring its
        // own. Numbers above n have no effect.
        s += (it != extra.end() ? it->second : "n" + std::to_string(i) + ",x") + "\r\n";
    }
    return s;
}

// Puts the word into field number hitColumn, after fields c1, c2 and so on: 2 gives c1,hit. In the
// list that field has the same number, because column 0 holds the line number.
std::string wideLine(int hitColumn) {
    std::string s;
    for (int c = 1; c < hitColumn; ++c)
        s += "c" + std::to_string(c) + ",";
    return s + "hit";
}

class SearchAndScroll : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;
    // Declared after the home, so that the path of the settings is asked for when the temporary
    // home is already in place.
    vorn::IniFile ini{vorn::settingsFilePath()};

    std::unique_ptr<TFormMain> open(const std::string& text) {
        auto w = vorntest::startMainWindow({qpath(home.write("t.csv", text))}, false);
        // A fixed size keeps the number of columns and rows in view from depending on the
        // platform's default. The events are then processed so that the layout is done before a
        // test measures it.
        w->resize(800, 480);
        QApplication::processEvents();
        return w;
    }
    // The search commands take their word from the settings file. Call this after open(), since
    // starting a window empties the word.
    void setWord(const std::u16string& w) { ini.write(vorn::keys::Options::SearchWord, w); }
    // Looks at the last message only and does not clear it. After one failed search it stays true
    // until another message comes or the test clears the list.
    bool notFound() const {
        return !dialogs.messages.isEmpty() &&
               dialogs.messages.last().startsWith(QStringLiteral("検索しましたが"));
    }
};

TEST_F(SearchAndScroll, FindsAWordJoinedAcrossALineFeedShownAsNothing) {
    for (const bool allLines : {false, true}) {
        SCOPED_TRACE(allLines);
        // Both passes share the fixture's messages, so one left by the first would make notFound()
        // true in the second.
        dialogs.messages.clear();
        auto w = open("id,text\r\n1,\"a\nb\"\r\n");
        ASSERT_TRUE(w->menuItem(QStringLiteral("MenuCsvListRetMarkNone"))->isChecked());
        if (allLines)
            trigger(*w, "MenuCsvListLoadAll");
        // The quotes are shown, the line feed inside them is not, so a and b stand side by side in
        // the cell. The search has to match this text and not the bytes of the file.
        ASSERT_EQ(w->listModel()->cellText(1, 2), QStringLiteral("\"ab\""));
        // Capitals on purpose: the cell has small letters, and the word must be found all the
        // same.
        setWord(u"AB");
        trigger(*w, "MenuCsvListSearchNext");
        EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00002 桁:02"));
        EXPECT_FALSE(notFound());
    }
}

TEST_F(SearchAndScroll, TheHitColumnCountsOnlyInTheLineOfTheHit) {
    // Pages of 20: the first holds lines 1 ... 21, the next 21 ... 41.
    auto w = open(lines(45, {{3, "a,b,c,d,hit"}, {21, "hit,x"}}));
    setWord(u"hit");
    trigger(*w, "MenuCsvListSearchNext");
    ASSERT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00003 桁:05"));
    trigger(*w, "MenuCsvListNext");
    trigger(*w, "MenuCsvListSearchNext");  // the new page's first row, from its first field
    // Had column 5 of the earlier hit been carried over, the search would have begun behind field
    // 1 of this line and missed it.
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00021 桁:01"));
    trigger(*w, "MenuCsvListSearchNext");  // in the line of the hit it goes on after it
    // The page's only hit is the one just found, and by default the search does not leave the
    // page.
    EXPECT_TRUE(notFound());
}

TEST_F(SearchAndScroll, WithNoRowSelectedTheSearchStartsAtTheFirstRowShown) {
    auto w = open("a\r\nhit\r\nc\r\n");
    QWidget* view = w->list()->viewport();
    // Item views take their mouse events in the viewport. Three rows end far above its lower edge,
    // so the click meets no row and clears the selection.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, view->height() - 5));  // below the rows
    ASSERT_EQ(selectedRow(*w), -1);
    setWord(u"hit");
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00002 桁:01"));

    // Scrolled down in the all-lines display, the first row shown is not row 0.
    auto all = open(lines(300, {{10, "hit"}, {250, "hit"}}));
    setWord(u"hit");  // the new window's start dialog emptied it
    trigger(*all, "MenuCsvListLoadAll");
    all->list()->scrollTo(all->listModel()->index(200, 0), QAbstractItemView::PositionAtTop);
    // This clears the selection but not the current index, so the search must go by the rows in
    // view and not by an old current row.
    all->list()->clearSelection();
    const int top = all->list()->rowAt(0);
    ASSERT_GT(top, 10);
    trigger(*all, "MenuCsvListSearchNext");
    EXPECT_EQ(testView(*all).Edit1->text(), QStringLiteral("行:00250 桁:01"));
    all->list()->clearSelection();
    all->list()->scrollTo(all->listModel()->index(200, 0), QAbstractItemView::PositionAtTop);
    trigger(*all, "MenuCsvListSearchPrev");
    EXPECT_EQ(testView(*all).Edit1->text(), QStringLiteral("行:00010 桁:01"));
}

TEST_F(SearchAndScroll, AHitScrollsSidewaysToItsColumnOnly) {
    auto w = open(lines(60, {{40, wideLine(40)}, {45, wideLine(2)}}));
    trigger(*w, "MenuCsvListNext");  // lines 21 ... 41
    setWord(u"hit");
    trigger(*w, "MenuCsvListSearchNext");
    ASSERT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00040 桁:40"));
    EXPECT_TRUE(columnInView(*w, 40));
    // The first field has left the view, which proves that the list did scroll sideways to reach
    // column 40.
    EXPECT_FALSE(columnInView(*w, 1));
    trigger(*w, "MenuCsvListNext");  // lines 41 ... 60
    // A hit in a column in view leaves the columns as they are.
    w->list()->horizontalScrollBar()->setValue(1);
    // The bar was set to 1 and not to 0, so that a jump back to the left edge would be noticed.
    // Column 2 must still be fully in view there, or the search would have a reason to scroll.
    ASSERT_TRUE(columnInView(*w, 2));
    const int sideways = w->list()->horizontalScrollBar()->value();
    trigger(*w, "MenuCsvListSearchNext");
    ASSERT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00045 桁:02"));
    EXPECT_TRUE(columnInView(*w, 2));
    EXPECT_EQ(w->list()->horizontalScrollBar()->value(), sideways);
}

TEST_F(SearchAndScroll, KeysToTheEndsOfTheAllLinesDisplayKeepTheColumnsInView) {
    auto w = open(lines(120));
    trigger(*w, "MenuCsvListLoadAll");
    QScrollBar* sideways = w->list()->horizontalScrollBar();
    const int middle = sideways->maximum() / 2;
    // With nothing to scroll, both starting positions would be 0 and the test would prove nothing.
    ASSERT_GT(middle, 0);
    struct Case {
        const char* name;
        std::function<void()> press;
        int row;
    };
    const Case cases[] = {
        {"End", [&] { QTest::keyClick(w->list(), Qt::Key_End); }, 119},
        {"Home", [&] { QTest::keyClick(w->list(), Qt::Key_Home); }, 0},
        {"Ctrl+End", [&] { QTest::keyClick(w->list(), Qt::Key_End, Qt::ControlModifier); }, 119},
        {"Ctrl+Home", [&] { QTest::keyClick(w->list(), Qt::Key_Home, Qt::ControlModifier); }, 0},
        {"移動→最後", [&] { trigger(*w, "MenuCsvListEnd"); }, 119},
        {"移動→先頭", [&] { trigger(*w, "MenuCsvListTop"); }, 0},
        {"行へ移動",
         [&] {
             QTimer::singleShot(0, [] {
                 auto* d = qobject_cast<vornui::TFormJump*>(QApplication::activeModalWidget());
                 ASSERT_NE(d, nullptr);
                 d->DecEdit1->setText(QStringLiteral("60"));
                 QTest::mouseClick(d->ButtonOk, Qt::LeftButton);
             });
             trigger(*w, "MenuCsvListJump");
         },
         59},
    };
    for (const int at : {0, middle}) {
        // From the second press on, each case starts at a row other than its target, because the
        // ends take turns. Every press therefore has to move the list.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(at));
            sideways->setValue(at);
            c.press();
            // Lets scrolling that was put off to the event loop happen, so that a late move
            // sideways is not missed.
            QApplication::processEvents();
            EXPECT_EQ(selectedRow(*w), c.row);
            EXPECT_EQ(sideways->value(), at);
            // Only the height matters here. Scrolled sideways, the cell's centre may lie left of
            // the viewport; then a point at x = 1 on the same height stands in for it.
            const QRect cell = w->list()->visualRect(w->listModel()->index(c.row, 1));
            EXPECT_TRUE(w->list()->viewport()->rect().contains(
                cell.center().x() < 0 ? QPoint(1, cell.center().y()) : cell.center()));
        }
    }
}

TEST_F(SearchAndScroll, EscOnTheOpenHistoryListClosesTheListOnly) {
    const std::vector<std::u16string> history{u"one", u"two"};
    // Written before the window opens, so that the dialog's list has entries to show.
    vorn::writeStringListFile(home.path() / "VornCsv-Find.txt", history);
    auto w = open("a\r\n");
    bool ran = false;
    // The dialog is modal, so everything done to it has to run from this timer while the trigger
    // at the end waits. An ASSERT in here leaves only the lambda; the flag tells the test whether
    // the steps were reached.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<vornui::TFormFind*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->ComboBox1->showPopup();
        QAbstractItemView* list = d->ComboBox1->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
        // Sent to the list in the popup, which has the keyboard while it is open. The dialog must
        // not see this key.
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
        EXPECT_TRUE(d->isVisible());
        ran = true;
        // This closes the dialog, and only then does the trigger below return.
        QTest::keyClick(d->ComboBox1->lineEdit(), Qt::Key_Escape);  // now the dialog
    });
    trigger(*w, "MenuCsvListSearchWord");
    EXPECT_TRUE(ran);
}

// A search under way stops on Esc and nothing of it stays.
TEST_F(SearchAndScroll, EscStopsALongSearchAndLeavesPositionAndWordAsBefore) {
    auto w = open(lines(3000, {{3, "hit"}, {2990, "q,hit"}}));
    trigger(*w, "MenuCsvListLoadAll");
    auto* search = w->searchCommands();
    setWord(u"hit");
    trigger(*w, "MenuCsvListSearchNext");
    // With all lines loaded the search goes on after the trigger has returned, so its end has to
    // be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search->searching(); }, 5000));
    ASSERT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00003 桁:01"));
    auto& st = w->state();
    // Copies, since st refers to the live state, which the next search could change.
    const int row = st.IntSearchRow, col = st.IntSearchCol;

    auto expectAsBefore = [&] {
        EXPECT_FALSE(search->searching());
        EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00003 桁:01"));
        EXPECT_EQ(selectedRow(*w), 2);
        EXPECT_EQ(st.IntSearchRow, row);
        EXPECT_EQ(st.IntSearchCol, col);
        EXPECT_EQ(st.StrSearchValue, u"hit");
        EXPECT_TRUE(w->statusBars().bottom().panelText(0).isEmpty());
    };
    setWord(u"q");
    w->longWork().holdWorkers(true);  // under way whatever the machine's speed
    trigger(*w, "MenuCsvListSearchNext");
    ASSERT_TRUE(search->searching());
    EXPECT_TRUE(w->statusBars().bottom().panelText(0).startsWith(QStringLiteral("検索中 ")));
    EXPECT_TRUE(w->statusBars().bottom().panelText(0).endsWith(QStringLiteral(" / 2998 行")));
    trigger(*w, "MenuCsvListNext");  // no command runs under the search
    QApplication::processEvents();
    QTest::keyClick(w->list(), Qt::Key_Escape);
    QTest::qWait(50);
    expectAsBefore();
    EXPECT_TRUE(w->isVisible());  // the Esc was the search's, not the window's
    // The stored word is still the one set above. Stopping undoes the search's own position and
    // not the settings.
    EXPECT_EQ(ini.read(vorn::keys::Options::SearchWord), u"q");

    // From the dialog: the word and the history are stored only by a search that ends.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<vornui::TFormFind*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->ComboBox1->setEditText(QStringLiteral("q"));
        // Returns with the search still under way, because the workers are held. The Escape after
        // it must stop the search and leave the dialog open.
        d->ButtonNextClick();
        ASSERT_TRUE(search->searching());
        QTest::keyClick(d->ComboBox1->lineEdit(), Qt::Key_Escape);
        QTest::qWait(50);
        expectAsBefore();
        EXPECT_TRUE(d->isVisible());
        // The word typed into the dialog has reached neither the settings nor the history, as the
        // search did not end.
        EXPECT_EQ(ini.read(vorn::keys::Options::SearchWord), u"");
        EXPECT_TRUE(vorn::readSearchHistory(vorn::searchHistoryFilePath()).empty());
        EXPECT_EQ(d->ComboBox1->count(), 0);

        // Left to run, the same search ends with the hit and stores the word.
        w->longWork().holdWorkers(false);
        d->ButtonNextClick();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !search->searching(); }, 20000));
        EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:02990 桁:01"));
        EXPECT_EQ(ini.read(vorn::keys::Options::SearchWord), u"q");
        EXPECT_EQ(d->ComboBox1->itemText(0), QStringLiteral("q"));
        ran = true;
        // Closes the dialog so that the trigger below can return.
        d->ButtonCancelClick();
    });
    trigger(*w, "MenuCsvListSearchWord");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(w->statusBars().bottom().panelText(0).isEmpty());
}

// With the option on, a search that reaches the end of the page goes on through the
// following pages (the previous ones backward) and turns to the page of the hit.
TEST_F(SearchAndScroll, SearchBeyondThePageTurnsToThePageOfTheHit) {
    auto w = open(lines(60, {{5, "x,hit"}, {45, "hit"}}));
    w->list()->selectRow(10);  // line 11: past line 5
    QAction* option = w->menuItem(QStringLiteral("MenuCsvListSearchBeyondPage"));
    ASSERT_NE(option, nullptr);
    EXPECT_FALSE(option->isChecked());
    setWord(u"hit");
    trigger(*w, "MenuCsvListSearchNext");  // off: the page only
    EXPECT_TRUE(notFound());
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00001"));

    trigger(*w, "MenuCsvListSearchBeyondPage");
    ASSERT_TRUE(option->isChecked());
    EXPECT_TRUE(ini.read(vorn::keys::Options::SearchBeyondPage));
    // notFound() looks at the last message, and the one from the search before is still there.
    dialogs.messages.clear();
    w->list()->selectRow(10);
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_FALSE(notFound());
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00045 桁:01"));
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00041"));  // pages of 20 from 1
    EXPECT_EQ(selectedRow(*w), 4);
    EXPECT_EQ(w->statusBars().bottom().panelText(2), QStringLiteral("00041"));

    w->list()->selectRow(0);
    trigger(*w, "MenuCsvListSearchPrev");
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00005 桁:02"));
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00001"));
    EXPECT_EQ(selectedRow(*w), 4);
    trigger(*w, "MenuCsvListSearchPrev");  // nothing before: told, and the page stays
    EXPECT_TRUE(notFound());
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00001"));

    // Kept in the settings for the next start; a long search stops with Esc.
    auto big = open(lines(20000, {{19990, "hit"}}));  // more than one skip of the bytes test
    // The new window shows the option as checked without a click, so it was read from the
    // settings.
    ASSERT_TRUE(big->menuItem(QStringLiteral("MenuCsvListSearchBeyondPage"))->isChecked());
    // With slices of no length the search is not done within the trigger, so the Escape below has
    // something to stop.
    big->longWork().setSliceLength(std::chrono::milliseconds(0));
    setWord(u"hit");
    trigger(*big, "MenuCsvListSearchNext");
    ASSERT_TRUE(big->searchCommands()->searching());
    QTest::keyClick(big->list(), Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(big->searchCommands()->searching());
    // The stopped search had gone through later pages, but the display stays on the first one. It
    // turns only when there is a hit.
    EXPECT_EQ(big->listModel()->cellText(0, 0), QStringLiteral("00001"));
    trigger(*big, "MenuCsvListSearchNext");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !big->searchCommands()->searching(); }, 20000));
    EXPECT_EQ(testView(*big).Edit1->text(), QStringLiteral("行:19990 桁:01"));
    EXPECT_EQ(big->listModel()->cellText(selectedRow(*big), 0), QStringLiteral("19990"));
}

}  // namespace
