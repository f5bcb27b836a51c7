// Copying rows and cells to the clipboard, and the filter display: what is copied,
// which rows the filter shows with which numbers, how it is left, and long runs
// stopped with Esc.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <map>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/controls/TDecEdit.h"
#include "ui/longwork/LongWork.h"
#include "ui/rowview/RowViewCommands.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/TFormJump.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;
using vorntest::trigger;
using vornui::TFormMain;

QList<int> selectedRows(TFormMain& w) {
    QList<int> rows;
    for (const QModelIndex& i : w.list()->selectionModel()->selectedRows())
        rows << i.row();
    return rows;
}

QString clipboard() {
    return QGuiApplication::clipboard()->text();
}

QStringList captions(TFormMain& w) {
    QStringList out;
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        out << w.listModel()->cellText(r, 0);
    return out;
}

// `n` lines "nNNN,x", with `extra` put in place of the lines it names (1-based).
std::string lines(int n, const std::map<int, std::string>& extra = {}) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        const auto it = extra.find(i);
        s += (it != extra.end() ? it->second : "n" + std::to_string(i) + ",x") + "\r\n";
    }
    return s;
}

class CopyAndFilter : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;
    vorn::IniFile ini{vorn::settingsFilePath()};

    std::unique_ptr<TFormMain> open(const std::string& text, bool activate = false,
                                    const std::string& name = "t.csv") {
        auto w = vorntest::startMainWindow({qpath(home.write(name, text))}, activate);
        w->resize(800, 480);
        QApplication::processEvents();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        return w;
    }
    void setWord(const std::u16string& w) { ini.write(vorn::keys::Options::SearchWord, w); }
};

TEST_F(CopyAndFilter, RowAndCellCopiesTakeTheWholeTextAndKeepTheOneSelectedRow) {
    const std::string longField(5000, 'L');
    // Shift_JIS: 日本 and a field with a line feed inside its quotes.
    auto w = open("a,b\r\n\x93\xfa\x96\x7b,\"x\ny\"," + longField + "\r\nlast\r\n", true);
    ASSERT_TRUE(w->menuItem(QStringLiteral("MenuCsvListRetMarkNone"))->isChecked());
    w->list()->setCurrentIndex(w->listModel()->index(1, 3));
    ASSERT_TRUE(w->listModel()
                    ->data(w->listModel()->index(1, 3), Qt::DisplayRole)
                    .toString()
                    .endsWith(QChar(0x2026)));  // painted shortened

    const QString line = QStringLiteral("日本,\"x\ny\",") + QString::fromLatin1(longField);
    trigger(*w, "MenuCsvListCopyLine");
    EXPECT_EQ(clipboard(), line);
    trigger(*w, "MenuCsvListCopyCell");
    EXPECT_EQ(clipboard(), QString::fromLatin1(longField));
    w->list()->setCurrentIndex(w->listModel()->index(1, 2));
    trigger(*w, "MenuCsvListCopyCell");
    EXPECT_EQ(clipboard(), QStringLiteral("\"x\ny\""));  // the field, not its mark
    w->list()->setCurrentIndex(w->listModel()->index(1, 0));
    trigger(*w, "MenuCsvListCopyCell");
    EXPECT_EQ(clipboard(), QStringLiteral("00002"));

    // Ctrl+C in the list is the row copy of both default key sets.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    w->list()->setFocus();
    QTest::keyClick(w->list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), line);
    EXPECT_EQ(selectedRows(*w), QList<int>{1});
    EXPECT_EQ(w->list()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(CopyAndFilter, CopyAllTakesEveryRowShownJoinedByTheLineEnd) {
    auto w = open(lines(45, {{3, "hit,3"}, {40, "hit,40"}}));
    trigger(*w, "MenuCsvListCopyAll");  // the page: lines 1 ... 21
    QStringList page;
    for (int i = 1; i <= 21; ++i)
        page << (i == 3 ? QStringLiteral("hit,3") : QStringLiteral("n%1,x").arg(i));
    EXPECT_EQ(clipboard(), page.join(QLatin1Char('\n')));

    setWord(u"HIT");
    trigger(*w, "MenuCsvListFilter");
    trigger(*w, "MenuCsvListCopyAll");
    EXPECT_EQ(clipboard(), QStringLiteral("hit,3\nhit,40"));

    // Esc stops a copy under way and the clipboard keeps what it had.
    auto big = open(lines(5000), false, "big.csv");
    trigger(*big, "MenuCsvListLoadAll");
    big->longWork().holdWorkers(true);  // under way whatever the machine's speed
    trigger(*big, "MenuCsvListCopyAll");
    ASSERT_TRUE(big->longWork().running());
    EXPECT_TRUE(big->listBusy());
    EXPECT_TRUE(big->statusBars().bottom().panelText(0).startsWith(QStringLiteral("コピー中 ")));
    QTest::keyClick(big->list(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !big->longWork().running(); }, 5000));
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_TRUE(big->statusBars().bottom().panelText(0).isEmpty());
    // Left to run it copies every line.
    big->longWork().holdWorkers(false);
    trigger(*big, "MenuCsvListCopyAll");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !big->longWork().running(); }, 20000));
    EXPECT_EQ(clipboard().count(QLatin1Char('\n')), 4999);
    EXPECT_TRUE(clipboard().endsWith(QStringLiteral("n5000,x")));
}

TEST_F(CopyAndFilter, FilterShowsTheRowsOfTheWholeFileThatHoldTheWordWithTheirLineNumbers) {
    auto w = open(lines(45, {{3, "a,HiT"}, {21, "Hit,x"}, {40, "x,\"h,it\""}, {44, "xhitx"}}));
    w->list()->selectRow(5);  // line 6 of the page 1 ... 21
    setWord(u"hit");
    trigger(*w, "MenuCsvListFilter");
    // Letters upper-cased as the search does; never across fields.
    EXPECT_EQ(captions(*w), (QStringList{QStringLiteral("00003"), QStringLiteral("00021"),
                                         QStringLiteral("00044")}));
    EXPECT_EQ(w->statusBars().bottom().panelText(4), QStringLiteral("3 行 / 45 行"));
    EXPECT_EQ(w->statusBars().bottom().panelText(2), QStringLiteral("00003"));
    EXPECT_EQ(w->statusBars().bottom().panelText(3), QStringLiteral("00044"));
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListFilter"))->isChecked());
    EXPECT_FALSE(testView(*w).ComboBox1->isEnabled());

    // Search, paging and the jump work on the rows shown.
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00021 桁:01"));
    trigger(*w, "MenuCsvListTop");
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectedRows(*w) == QList<int>{0}; }, 2000));
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<vornui::TFormJump*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->DecEdit1->setText(QStringLiteral("30"));  // not shown: the next line shown
        QTest::mouseClick(d->ButtonOk, Qt::LeftButton);
    });
    trigger(*w, "MenuCsvListJump");
    EXPECT_EQ(selectedRows(*w), QList<int>{2});

    // The command again leaves it, back on the line the list was on.
    trigger(*w, "MenuCsvListFilter");
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListFilter"))->isChecked());
    EXPECT_EQ(w->listModel()->rowCount(), 21);
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00001"));
    EXPECT_EQ(selectedRows(*w), QList<int>{5});
    EXPECT_EQ(w->statusBars().bottom().panelText(4), QStringLiteral("00045"));
    EXPECT_TRUE(testView(*w).ComboBox1->isEnabled());

    // A word no line holds: told, and the display stays.
    setWord(u"nowhere");
    trigger(*w, "MenuCsvListFilter");
    EXPECT_EQ(dialogs.messages.last(),
              QStringLiteral("検索しましたが見つかりませんでした\r\nnowhere"));
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListFilter"))->isChecked());
    EXPECT_EQ(w->listModel()->rowCount(), 21);
}

TEST_F(CopyAndFilter, EscInTheListLeavesTheFilterBeforeItClosesTheWindow) {
    auto w = open(lines(30, {{25, "hit"}}));
    trigger(*w, "MenuCsvListLoadAll");
    w->menuItem(QStringLiteral("MenuCloseESCkey"))->setChecked(true);
    w->list()->selectRow(7);
    setWord(u"hit");
    trigger(*w, "MenuCsvListFilter");
    ASSERT_EQ(captions(*w), QStringList{QStringLiteral("00025")});
    QTest::keyClick(w->list(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->listModel()->rowCount(), 30);
    EXPECT_EQ(selectedRows(*w), QList<int>{7});
    EXPECT_FALSE(testView(*w).ComboBox1->isEnabled());  // the all-lines display is back
    QTest::keyClick(w->list(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CopyAndFilter, EscStopsALongFilterAndTheDisplayStaysAsItWas) {
    auto w = open(lines(20000, {{19990, "hit"}}));  // more than one skip of the bytes test
    w->longWork().setSliceLength(std::chrono::milliseconds(0));
    w->list()->selectRow(4);
    setWord(u"hit");
    trigger(*w, "MenuCsvListFilter");
    ASSERT_TRUE(w->longWork().running());
    EXPECT_TRUE(w->statusBars().bottom().panelText(0).startsWith(QStringLiteral("絞り込み中 ")));
    EXPECT_TRUE(w->statusBars().bottom().panelText(0).endsWith(QStringLiteral(" / 20000 行")));
    trigger(*w, "MenuCsvListNext");  // no command runs under it
    QApplication::processEvents();
    QTest::keyClick(w->list(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 5000));
    EXPECT_FALSE(w->state().rowView.on());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListFilter"))->isChecked());
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00001"));
    EXPECT_EQ(selectedRows(*w), QList<int>{4});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->statusBars().bottom().panelText(0).isEmpty());
}

TEST_F(CopyAndFilter, SortByTheCurrentColumnCombinesWithTheFilter) {
    // Line 6 is "a,１０": full-width digits read as the number 10.
    auto w = open("b,10\r\na,9\r\nc,100\r\na,9.5\r\nb,\r\na,１０\r\n");
    auto sortBy = [&](int column, const char* item) {
        w->list()->setCurrentIndex(w->listModel()->index(0, column));
        trigger(*w, item);
    };
    auto lineNumbers = [&] {
        QStringList out;
        for (const QString& c : captions(*w))
            out << QString::number(c.toInt());
        return out.join(QLatin1Char(' '));
    };
    sortBy(2, "MenuCsvListSortAsc");
    EXPECT_EQ(lineNumbers(), QStringLiteral("2 4 1 6 3 5"));  // numbers, stable, empty last
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00002"));
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListSortAsc"))->isChecked());
    EXPECT_EQ(w->statusBars().bottom().panelText(4), QStringLiteral("6 行 / 6 行"));
    EXPECT_EQ(w->list()->currentIndex().column(), 2);
    sortBy(2, "MenuCsvListSortDesc");
    EXPECT_EQ(lineNumbers(), QStringLiteral("3 1 6 4 2 5"));
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListSortAsc"))->isChecked());
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListSortDesc"))->isChecked());

    // The filter keeps the order of the sort, and the sort the filter's rows.
    setWord(u"a");
    trigger(*w, "MenuCsvListFilter");
    EXPECT_EQ(lineNumbers(), QStringLiteral("6 4 2"));
    EXPECT_EQ(w->statusBars().bottom().panelText(4), QStringLiteral("3 行 / 6 行"));
    sortBy(1, "MenuCsvListSortAsc");  // all "a": equal keys keep the order they had
    EXPECT_EQ(lineNumbers(), QStringLiteral("6 4 2"));
    trigger(*w, "MenuCsvListSortOff");
    EXPECT_EQ(lineNumbers(), QStringLiteral("2 4 6"));
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListFilter"))->isChecked());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListSortAsc"))->isChecked());
    sortBy(0, "MenuCsvListSortDesc");  // column "No": by line number
    EXPECT_EQ(lineNumbers(), QStringLiteral("6 4 2"));
    // Leaving the filter keeps the sort over every line.
    trigger(*w, "MenuCsvListFilter");
    EXPECT_EQ(lineNumbers(), QStringLiteral("6 5 4 3 2 1"));
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListFilter"))->isChecked());
    w->list()->selectRow(2);  // line 4
    trigger(*w, "MenuCsvListSortOff");
    EXPECT_EQ(lineNumbers(), QStringLiteral("1 2 3 4 5 6"));
    EXPECT_FALSE(w->state().rowView.on());
    EXPECT_EQ(selectedRows(*w), QList<int>{3});  // still on line 4
    EXPECT_TRUE(testView(*w).ComboBox1->isEnabled());
}

TEST_F(CopyAndFilter, EscStopsALongSortAndTheOrderStaysAsItWas) {
    auto w = open(lines(5000));
    w->longWork().setSliceLength(std::chrono::milliseconds(0));
    w->list()->setCurrentIndex(w->listModel()->index(3, 1));
    trigger(*w, "MenuCsvListSortDesc");
    ASSERT_TRUE(w->longWork().running());
    EXPECT_TRUE(w->statusBars().bottom().panelText(0).startsWith(QStringLiteral("並べ替え中 ")));
    QTest::keyClick(w->list(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 5000));
    EXPECT_FALSE(w->state().rowView.on());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListSortDesc"))->isChecked());
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00001"));
    EXPECT_EQ(selectedRows(*w), QList<int>{3});
    // Left to run: the Japanese order of "nNNNN", numbers in text by their value.
    trigger(*w, "MenuCsvListSortDesc");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 20000));
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("05000"));
    EXPECT_EQ(w->listModel()->rowCount(), 5000);
    // The units' order where the menu says so: line 999 first.
    trigger(*w, "MenuCsvListSortCodePoint");
    trigger(*w, "MenuCsvListSortDesc");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 20000));
    EXPECT_EQ(w->listModel()->cellText(0, 0), QStringLiteral("00999"));
    EXPECT_TRUE(vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::Options::SortCodePoint));
}

}  // namespace
