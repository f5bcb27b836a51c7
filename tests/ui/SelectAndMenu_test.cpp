// Selecting several rows or a block of cells and copying it for a spreadsheet, the
// menu of the right button, and sorting by a click on a column caption: driven with
// the keys and the mouse as a user does, reading the clipboard and the captions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/longwork/LongWork.h"
#include "ui/table/BlockSelection.h"
#include "ui/table/CsvTableModel.h"

namespace {

using vorntest::trigger;
using vornui::TFormMain;

// Lines 1 ... 4 of the file: a quote and a line feed inside fields, read as
// comma-separated fields in quotes.
const std::string kFile =
    "id,name,note\r\n"
    "1,\"say \"\"hi\"\"\",plain\r\n"
    "2,\"two\nlines\",x\r\n"
    "3,c,\r\n";

QStringList texts(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* t : list)
        out << QString::fromUtf8(t);
    return out;
}

QString clipboard() {
    return QGuiApplication::clipboard()->text();
}

class SelectAndMenu : public testing::Test {
  protected:
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;

    std::unique_ptr<TFormMain> open(const std::string& text, const std::string& name = "t.csv") {
        auto w = vorntest::startMainWindow({vorntest::qpath(home.write(name, text))}, true);
        w->resize(800, 480);
        QApplication::processEvents();
        trigger(*w, "MenuCsvEx1");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        w->list()->setFocus();
        // The window manager's focus moves settle before a popup opens: one coming
        // after it would close the popup.
        QTest::qWait(100);
        return w;
    }
    // The centre of a cell or a caption, in the window's coordinates: mouse events go
    // through the window as the window system's do.
    static QPoint cellAt(TFormMain& w, int row, int column) {
        const QRect r = w.list()->visualRect(w.listModel()->index(row, column));
        return w.list()->viewport()->mapTo(&w, r.center());
    }
    static QPoint captionAt(TFormMain& w, int column) {
        QHeaderView* h = w.list()->horizontalHeader();
        const QPoint centre(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                            h->height() / 2);
        return h->viewport()->mapTo(&w, centre);
    }
    static void click(TFormMain& w, QPoint at, Qt::KeyboardModifiers mods = {},
                      Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w.windowHandle(), button, mods, at);
        QApplication::processEvents();
    }
    static void key(TFormMain& w, Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(w.list(), k, mods);
    }
    static QMenu* shownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // The table menu, shown or not: a window manager may close a popup by itself when
    // the focus moves, so a command is chosen from the menu as opened.
    static QMenu& tableMenu(TFormMain& w) {
        return *w.findChild<QMenu*>(QStringLiteral("TableContextMenu"));
    }
    static void choose(TFormMain& w, int item) {
        tableMenu(w).actions()[item]->trigger();
        tableMenu(w).close();
    }
    static QStringList menuCaptions(QMenu& menu) {
        QStringList out;
        for (QAction* a : menu.actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return out;
    }
};

TEST_F(SelectAndMenu, ShiftArrowsClickAndDragSelectAndCtrlCCopiesTabSeparated) {
    auto w = open(kFile);
    auto block = [&] { return vornui::selectedBlock(*w->list()); };
    auto ctrlC = [&] {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        key(*w, Qt::Key_C, Qt::ControlModifier);
        return clipboard();
    };

    // One selected row is still its line of the file.
    click(*w, cellAt(*w, 1, 2));
    EXPECT_EQ(ctrlC(), QStringLiteral("1,\"say \"\"hi\"\"\",plain"));

    // Shift+Down takes whole rows: their fields, quoted where a spreadsheet needs it.
    key(*w, Qt::Key_Down, Qt::ShiftModifier);
    key(*w, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(block().wholeRows);
    EXPECT_EQ(ctrlC(), QStringLiteral("1\t\"say \"\"hi\"\"\"\tplain\n"
                                      "2\t\"two\nlines\"\tx\n"
                                      "3\tc\t"));
    // The current row stays the cursor's one row.
    EXPECT_EQ(vornui::currentOrFirstShownRow(*w->list()), 3);
    EXPECT_EQ(w->list()->currentIndex().column(), 2);

    // Shift+Left makes it a block of cells, from the anchor to the cursor.
    key(*w, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FALSE(block().wholeRows);
    EXPECT_EQ(ctrlC(), QStringLiteral("1\t\"say \"\"hi\"\"\"\n2\t\"two\nlines\"\n3\tc"));
    key(*w, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(ctrlC(), QStringLiteral("00002\t1\t\"say \"\"hi\"\"\"\n00003\t2\t\"two\nlines\"\n"
                                      "00004\t3\tc"));  // column "No" as its number

    // A plain key selects one row again.
    key(*w, Qt::Key_Up);
    EXPECT_TRUE(block().oneRow());
    EXPECT_EQ(ctrlC(), QStringLiteral("2,\"two\nlines\",x"));

    // Shift+click: the block from the cell clicked before; empty cells keep their place.
    click(*w, cellAt(*w, 0, 3));
    click(*w, cellAt(*w, 3, 2), Qt::ShiftModifier);
    EXPECT_EQ(ctrlC(), QStringLiteral("name\tnote\n\"say \"\"hi\"\"\"\tplain\n"
                                      "\"two\nlines\"\tx\nc\t"));
    EXPECT_EQ(vornui::currentOrFirstShownRow(*w->list()), 3);

    // A drag over the fields takes cells; one down column "No" takes whole rows.
    QWindow* win = w->windowHandle();
    QTest::mousePress(win, Qt::LeftButton, {}, cellAt(*w, 2, 3));
    QTest::mouseMove(win, cellAt(*w, 3, 3));
    QTest::mouseRelease(win, Qt::LeftButton, {}, cellAt(*w, 3, 3));
    EXPECT_EQ(ctrlC(), QStringLiteral("x\n"));
    QTest::mousePress(win, Qt::LeftButton, {}, cellAt(*w, 0, 0));
    QTest::mouseMove(win, cellAt(*w, 1, 0));
    QTest::mouseMove(win, cellAt(*w, 1, 2));
    QTest::mouseRelease(win, Qt::LeftButton, {}, cellAt(*w, 1, 2));
    EXPECT_TRUE(block().wholeRows);
    EXPECT_EQ(ctrlC(), QStringLiteral("id\tname\tnote\n1\t\"say \"\"hi\"\"\"\tplain"));

    // The tab-separated copy of one row, for a spreadsheet.
    click(*w, cellAt(*w, 2, 1));
    trigger(*w, "MenuCsvListCopySelection");
    EXPECT_EQ(clipboard(), QStringLiteral("2\t\"two\nlines\"\tx"));
}

TEST_F(SelectAndMenu, ALargeBlockCopiesInSlicesAndEscStopsIt) {
    std::string text;
    for (int i = 1; i <= 2000; ++i)
        text += std::to_string(i) + ",\"a\tb\"," + std::to_string(i % 7) + "\r\n";
    auto w = open(text, "big.csv");
    trigger(*w, "MenuCsvListLoadAll");
    trigger(*w, "MenuCsvEx1");  // all lines begin in the automatic mode
    ASSERT_EQ(w->listModel()->rowCount(), 2000);
    click(*w, cellAt(*w, 0, 1));
    w->list()->scrollToBottom();
    click(*w, cellAt(*w, 1999, 2), Qt::ShiftModifier);
    ASSERT_EQ(w->list()->currentIndex().row(), 1999);

    w->longWork().holdWorkers(true);  // under way whatever the machine's speed
    trigger(*w, "MenuCsvListCopyLine");
    ASSERT_TRUE(w->longWork().running());
    EXPECT_TRUE(w->statusBars().bottom().panelText(0).startsWith(QStringLiteral("コピー中 ")));
    key(*w, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 5000));
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_TRUE(w->isVisible());

    w->longWork().holdWorkers(false);
    trigger(*w, "MenuCsvListCopyLine");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 20000));
    const QStringList rows = clipboard().split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 2000);
    // A tab inside a field of a comma line is quoted.
    EXPECT_EQ(rows.first(), QStringLiteral("1\t\"a\tb\""));
    EXPECT_EQ(rows.last(), QStringLiteral("2000\t\"a\tb\""));
}

TEST_F(SelectAndMenu, RightButtonOverACellARowOrACaptionOpensTheTableMenu) {
    auto w = open(kFile);
    click(*w, cellAt(*w, 2, 2), {}, Qt::RightButton);
    QMenu* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuCaptions(*menu),
              texts({"MenuCsvListCopyCell", "MenuCsvListCopyLine", "MenuCsvListCopySelection", "-",
                     "MenuCsvListSortAsc", "MenuCsvListSortDesc", "MenuCsvListSortOff", "-",
                     "MenuCsvListFilterByCell", "MenuCsvListFitThisColumn", "MenuAddHeader"}));
    // Its items are the menu bar's, with their keys.
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("行をコピー(&L)"));
    EXPECT_EQ(menu->actions()[1]->shortcut().toString(), QStringLiteral("Ctrl+C"));
    // The click made the cell under it the current one.
    EXPECT_EQ(w->list()->currentIndex(), w->listModel()->index(2, 2));
    choose(*w, 0);
    EXPECT_EQ(clipboard(), QStringLiteral("two\nlines"));

    // Esc closes the menu, and only the menu, with the close on Esc on.
    w->menuItem(QStringLiteral("MenuCloseESCkey"))->setChecked(true);
    click(*w, cellAt(*w, 1, 0), {}, Qt::RightButton);
    ASSERT_EQ(shownMenu(), &tableMenu(*w));
    QTest::keyClick(&tableMenu(*w), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_TRUE(w->isVisible());
    // Over column "No": the row is the current one; its line is copied.
    click(*w, cellAt(*w, 1, 0), {}, Qt::RightButton);
    ASSERT_EQ(shownMenu(), &tableMenu(*w));
    choose(*w, 1);
    EXPECT_EQ(clipboard(), QStringLiteral("1,\"say \"\"hi\"\"\",plain"));

    // Inside a block the selection stays and the copies take it.
    click(*w, cellAt(*w, 1, 1));
    click(*w, cellAt(*w, 2, 2), Qt::ShiftModifier);
    click(*w, cellAt(*w, 1, 2), {}, Qt::RightButton);
    ASSERT_EQ(shownMenu(), &tableMenu(*w));
    choose(*w, 2);
    EXPECT_EQ(clipboard(), QStringLiteral("1\t\"say \"\"hi\"\"\"\n2\t\"two\nlines\""));

    // Over a caption: the column is the current one; sort it descending from the menu.
    click(*w, captionAt(*w, 3), {}, Qt::RightButton);
    ASSERT_EQ(shownMenu(), &tableMenu(*w));
    EXPECT_EQ(w->list()->currentIndex().column(), 3);
    choose(*w, 5);  // 現在の列で降順に並べ替え
    QStringList notes;
    for (int r = 0; r < 4; ++r)
        notes << w->listModel()->cellText(r, 3);
    EXPECT_EQ(notes, texts({"x", "plain", "note", ""}));
}

TEST_F(SelectAndMenu, MenuKeyAndShiftF10OpenTheMenuAtTheCurrentCell) {
    auto w = open(kFile);
    w->list()->setCurrentIndex(w->listModel()->index(3, 2));
    for (const auto& [k, mods] :
         {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        key(*w, k, mods);
        QMenu* menu = shownMenu();
        ASSERT_NE(menu, nullptr) << k;
        const QRect cell = w->list()->visualRect(w->listModel()->index(3, 2));
        const QRect onScreen(w->list()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
        EXPECT_TRUE(onScreen.adjusted(0, 0, 1, 1).contains(menu->pos())) << k;
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(shownMenu(), nullptr);
    }
    // Its commands act on the current cell: filter by its text, fit its column.
    w->list()->setCurrentIndex(w->listModel()->index(2, 3));
    key(*w, Qt::Key_Menu);
    ASSERT_EQ(shownMenu(), &tableMenu(*w));
    choose(*w, 8);  // 現在のセルの値で絞り込み
    ASSERT_EQ(w->listModel()->rowCount(), 1);
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00003"));
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListFilterColumn"))->isChecked());
    key(*w, Qt::Key_Escape);  // leaves the filter, not the window
    EXPECT_EQ(w->listModel()->rowCount(), 4);

    // The header is the cursor's row of a selection, not its first.
    w->list()->setCurrentIndex(w->listModel()->index(1, 1));
    key(*w, Qt::Key_Down, Qt::ShiftModifier);
    key(*w, Qt::Key_Menu);
    ASSERT_EQ(shownMenu(), &tableMenu(*w));
    choose(*w, 10);  // ヘッダーに現在行を設定
    EXPECT_EQ(w->listModel()->columnCaption(1), QStringLiteral("01 2"));

    const int before = w->list()->columnWidth(2);
    w->list()->setColumnWidth(1, 300);
    w->list()->setCurrentIndex(w->listModel()->index(1, 1));
    trigger(*w, "MenuCsvListFitThisColumn");
    EXPECT_LT(w->list()->columnWidth(1), 300);
    EXPECT_EQ(w->list()->columnWidth(2), before);  // the others stay
}

TEST_F(SelectAndMenu, CaptionClicksSortAscendingDescendingThenInTheFilesOrder) {
    auto w = open("n\r\n10\r\n9\r\n100\r\n");
    QHeaderView* captions = w->list()->horizontalHeader();
    auto column = [&] {
        QStringList out;
        for (int r = 0; r < w->listModel()->rowCount(); ++r)
            out << w->listModel()->cellText(r, 1);
        return out;
    };
    EXPECT_FALSE(captions->isSortIndicatorShown());
    click(*w, captionAt(*w, 1));
    EXPECT_EQ(column(), texts({"n", "9", "10", "100"}));
    EXPECT_TRUE(captions->isSortIndicatorShown());
    EXPECT_EQ(captions->sortIndicatorSection(), 1);
    EXPECT_EQ(captions->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListSortAsc"))->isChecked());

    click(*w, captionAt(*w, 1));
    EXPECT_EQ(column(), texts({"n", "100", "10", "9"}));
    EXPECT_EQ(captions->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListSortDesc"))->isChecked());

    click(*w, captionAt(*w, 1));
    EXPECT_EQ(column(), texts({"n", "10", "9", "100"}));
    EXPECT_FALSE(captions->isSortIndicatorShown());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListSortAsc"))->isChecked());

    // Column "No" sorts by the line number; the menu's sort moves the arrow too.
    click(*w, captionAt(*w, 0));
    click(*w, captionAt(*w, 0));
    EXPECT_EQ(column(), texts({"100", "9", "10", "n"}));
    EXPECT_EQ(captions->sortIndicatorSection(), 0);
    trigger(*w, "MenuCsvListSortOff");
    EXPECT_FALSE(captions->isSortIndicatorShown());
}

}  // namespace
