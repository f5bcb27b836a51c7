// Search, highlighting, column widths, header captions and the all-lines display,
// driven through the main window on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "logic/search/search_history.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/string_list_file.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/paint_count.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/dialogs/TFormLog.h"
#include "ui/dialogs/TFormSetting.h"
#include "ui/file/FileDisplay.h"
#include "ui/longwork/LongWork.h"
#include "ui/search/HighLightCommands.h"
#include "ui/search/SearchCommands.h"
#include "ui/search/TFormFind.h"
#include "ui/search/TFormHiLite.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/CsvTableView.h"
#include "ui/table/TableCommands.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;
using vornui::TFormMain;

// Opens a small CSV in the main window, triggers table commands by menu name and reads the outcome
// from the list model, the status panels, Edit1 and the window's state. The dialog fakes record
// messages and questions and supply the answers. Commands run to their end inside trigger(), so a
// step that must act on an open modal dialog or during a running build is queued on the event loop
// before the command is triggered. Search words pass through the settings file, and a window start
// empties the stored word, so a test sets its word after opening.
std::string numberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "line" + std::to_string(i) + ",x\r\n";
    return s;
}

// The ASSERT leaves only this helper: a missing item is recorded as a failure, but the calling
// test runs on.
void trigger(TFormMain& w, const char* item) {
    QAction* a = w.menuItem(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
}

QString panel(TFormMain& w, int i) {
    EXPECT_EQ(w.statusBars().bottom().panelText(i), w.statusBars().top().panelText(i))
        << "panel " << i;
    return w.statusBars().bottom().panelText(i);
}

int selectedRow(TFormMain& w) {
    const auto rows = w.list()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Runs `step` on the modal dialog once it is up.
template <class Dialog>
void whenModal(std::function<void(Dialog&)> step) {
    // The zero timer fires in the next event loop to run, which is the dialog's own, so this must
    // be called before the command that opens the dialog. The step is captured by copy because
    // this function has returned by the time it runs.
    QTimer::singleShot(0, [step] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // Leaves only the lambda, so the step is skipped. Callers set a flag inside the step and
        // check it afterwards to notice that.
        ASSERT_NE(dlg, nullptr);
        step(*dlg);
    });
}

class TableTools : public testing::Test {
  protected:
    // Members are built in the order declared, so the temporary home exists before
    // settingsFilePath() is asked for the path of ini.
    TempHome home;
    FakeDialogs dialogs;
    vorn::IniFile ini{vorn::settingsFilePath()};

    // Writes the same t.csv on each call, so a test that opens windows in a loop starts each pass
    // from freshly written text.
    std::unique_ptr<TFormMain> open(const std::string& text) {
        return vorntest::startMainWindow({qpath(home.write("t.csv", text))}, false);
    }
    void setWord(const std::u16string& w) { ini.write(vorn::keys::Options::SearchWord, w); }
};

TEST_F(TableTools, SearchForwardBackwardAndWithoutHit) {
    auto w = open("a,b,c\r\nx,ｈｉｔ,y,HIT\r\nnone\r\nhit\r\n");
    setWord(u"Ｈit");  // not found: full-width H differs from h only in width
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(dialogs.messages.value(0),
              QStringLiteral("検索しましたが見つかりませんでした\r\nＨit"));
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:      桁:  "));
    EXPECT_EQ(selectedRow(*w), 0);

    setWord(u"ＨＩＴ");  // full-width upper case finds full-width lower case
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00002 桁:02"));
    setWord(u"hit");
    QTest::mouseClick(testView(*w).ButtonSearchNext, Qt::LeftButton);  // goes on after column 2
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00002 桁:04"));
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00004 桁:01"));
    EXPECT_EQ(selectedRow(*w), 3);
    EXPECT_EQ(w->state().IntSearchRow, 3);
    EXPECT_EQ(w->state().IntSearchCol, 0);
    trigger(*w, "MenuCsvListSearchPrev");
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00002 桁:04"));
    EXPECT_EQ(dialogs.messages.size(), 1);

    // A click starts the row again from its first field.
    w->searchCommands()->ListView1Click();
    EXPECT_EQ(w->state().IntSearchCol, -1);

    setWord(u"");
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("検索語が設定されていません"));
}

TEST_F(TableTools, SearchDialogTypesBoundKeysKeepsHistoryAndEmptiesTheWord) {
    // Made at start, never shown, the start dialog emptied the stored word.
    setWord(u"old");
    auto w = open("avt,b\r\nx,vt\r\n");
    EXPECT_EQ(ini.read(vorn::keys::Options::SearchWord), u"");
    ASSERT_EQ(w->menuItem(QStringLiteral("MenuCsvListSearchNext"))->shortcut(),
              QKeySequence(Qt::Key_V));  // the default key set binds V and T
    std::vector<std::u16string> history;
    for (int i = 0; i < 32; ++i)
        history.push_back(u"w" + vornui::u16(QString::number(i)));
    history[3] = u"vt";
    ini.write(vorn::keys::Options::SearchWord, u"");
    vorn::writeStringListFile(home.path() / "VornCsv-Find.txt", history);

    bool ran = false;
    whenModal<vornui::TFormFind>([&](vornui::TFormFind& d) {
        EXPECT_EQ(d.MenuSearchNext->shortcut(), QKeySequence(Qt::Key_V));
        EXPECT_EQ(d.ComboBox1->count(), 32);
        EXPECT_TRUE(d.ComboBox1->currentText().isEmpty());
        // Shortcuts act only in the active window: make it so, or the typing proves nothing.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.ComboBox1->setFocus();
        QTest::keyClicks(d.ComboBox1->lineEdit(), QStringLiteral("vt"));
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("vt"));  // typed, not searched
        EXPECT_TRUE(dialogs.messages.isEmpty());
        QTest::keyClick(d.ComboBox1->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00001 桁:01"));
        EXPECT_EQ(d.ComboBox1->itemText(0), QStringLiteral("vt"));
        EXPECT_EQ(d.ComboBox1->count(), 32);  // moved up, no duplicate
        // Elsewhere in the dialog the bound key searches.
        d.ButtonCancel->setFocus();
        QTest::keyClick(d.ButtonCancel, Qt::Key_V);
        EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00002 桁:02"));
        d.ComboBox1->setEditText(QStringLiteral("brand new"));
        d.ButtonNextClick();  // a 33rd word pushes the oldest out
        ran = true;
        QTest::keyClick(d.ComboBox1->lineEdit(), Qt::Key_Escape);
    });
    trigger(*w, "MenuCsvListSearchWord");
    ASSERT_TRUE(ran);
    EXPECT_EQ(w->state().StrSearchValue, u"brand new");
    const auto saved = vorn::readSearchHistory(home.path() / "VornCsv-Find.txt");
    ASSERT_EQ(saved.size(), 32u);
    EXPECT_EQ(saved[0], u"brand new");
    EXPECT_EQ(saved[1], u"vt");
    EXPECT_EQ(saved[31], u"w30");
    EXPECT_EQ(ini.read(vorn::keys::FormFind.State), u"NORMAL");

    // Opening and closing without a search empties the word again.
    whenModal<vornui::TFormFind>([](vornui::TFormFind& d) {
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("brand new"));
        d.ButtonCancelClick();
    });
    trigger(*w, "MenuCsvListSearchWord");
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("検索語が設定されていません"));
}

TEST_F(TableTools, AllLinesAsksAbove500LinesAndPagesWithKeys) {
    for (int n : {500, 501}) {
        SCOPED_TRACE(n);
        dialogs.questions.clear();
        dialogs.answerYes = false;
        auto w = open(numberedLines(n));
        trigger(*w, "MenuCsvEx1");
        trigger(*w, "MenuCsvListLoadAll");
        EXPECT_EQ(dialogs.questions.size(), n > 500 ? 1 : 0);
        if (n > 500) {
            EXPECT_EQ(
                dialogs.questions[0],
                QStringLiteral("500行以上では時間がかかります(500行で約5秒)\r\nこのファイルは "
                               "501 行ですが、実行しますか？"));
            EXPECT_FALSE(w->state().BoolLoadAll);  // declined: nothing changed
            EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListLoadAll"))->isChecked());
            EXPECT_EQ(w->state().IntStrToCsvIndex, vorn::CsvMode::CommaQuoted);
            dialogs.answerYes = true;
            trigger(*w, "MenuCsvListLoadAll");
        }
        EXPECT_TRUE(w->state().BoolLoadAll);
        EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListLoadAll"))->isChecked());
        EXPECT_FALSE(testView(*w).ComboBox1->isEnabled());
        EXPECT_EQ(w->state().IntStrToCsvIndex, vorn::CsvMode::Automatic);
        EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvAuto"))->isChecked());
        EXPECT_EQ(w->listModel()->rowCount(), n);
        EXPECT_EQ(w->listModel()->cellText(n - 1, 0), vornui::qs(n == 500 ? u"00500" : u"00501"));
        EXPECT_EQ(panel(*w, 2), QStringLiteral("00001"));
        EXPECT_EQ(panel(*w, 3), QString::asprintf("%05d", n));

        // The page commands move the selection as the keys would.
        trigger(*w, "MenuCsvListEnd");
        QApplication::processEvents();
        EXPECT_EQ(selectedRow(*w), n - 1);
        trigger(*w, "MenuCsvListPrev");
        QApplication::processEvents();
        EXPECT_LT(selectedRow(*w), n - 1);
        trigger(*w, "MenuCsvListTop");
        QApplication::processEvents();
        EXPECT_EQ(selectedRow(*w), 0);
        trigger(*w, "MenuCsvListNext");
        QApplication::processEvents();
        EXPECT_GT(selectedRow(*w), 0);
        EXPECT_EQ(panel(*w, 2), QStringLiteral("00001"));  // no rebuild
    }
}

TEST_F(TableTools, NoCommandRebuildsTheListWhileTheAllLinesBuildRuns) {
    const std::string text = numberedLines(250);
    auto w = open(text);
    home.write("other.csv", "other\r\n");
    bool ranInside = false;
    QTimer::singleShot(0, [&] {
        ranInside = w->listBusy();
        trigger(*w, "MenuCsvEx1");
        trigger(*w, "MenuCsvListNext");
        trigger(*w, "MenuCsvListRetMarkLf");
        trigger(*w, "MenuCsvListLoadAll");
        trigger(*w, "MenuCsvListFitColumnWidth");
        trigger(*w, "MenuReadUTF8");
    });
    trigger(*w, "MenuCsvListLoadAll");
    ASSERT_TRUE(ranInside) << "the commands must run inside the build";
    EXPECT_FALSE(w->listBusy());
    EXPECT_TRUE(w->state().BoolLoadAll);
    EXPECT_EQ(w->state().IntStrToCsvIndex, vorn::CsvMode::Automatic);
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvAuto"))->isChecked());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvEx1"))->isChecked());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListRetMarkLf"))->isChecked());
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListRetMarkNone"))->isChecked());
    EXPECT_EQ(w->state().IntLineStart, 0);
    EXPECT_EQ(w->listModel()->rowCount(), 250);
    EXPECT_EQ(w->listModel()->cellText(249, 1), QStringLiteral("line250"));
    EXPECT_EQ(panel(*w, 3), QStringLiteral("00250"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TableTools, HeaderCaptionsFromTheSelectedRowAndBack) {
    auto w = open("a,b,c\r\nd,e\r\n");
    auto* m = w->listModel();
    trigger(*w, "MenuAddHeader");
    EXPECT_EQ(m->columnCaption(1), QStringLiteral("01 a"));
    EXPECT_EQ(m->columnCaption(3), QStringLiteral("03 c"));
    EXPECT_EQ(m->columnCaption(4), QStringLiteral("04 "));
    EXPECT_EQ(m->columnCaption(96), QStringLiteral("96 "));
    EXPECT_EQ(panel(*w, 1), QStringLiteral("96"));
    EXPECT_EQ(panel(*w, 2), QStringLiteral("00001"));  // still the first line shown
    trigger(*w, "MenuCsvListNext");                    // page builds keep the captions
    EXPECT_EQ(m->columnCaption(1), QStringLiteral("01 a"));

    w->list()->clearSelection();  // no row selected: nothing happens
    trigger(*w, "MenuInitHeader");
    EXPECT_EQ(m->columnCaption(1), QStringLiteral("01 a"));
    w->list()->selectRow(0);
    trigger(*w, "MenuInitHeader");
    EXPECT_EQ(m->columnCaption(1), QStringLiteral("01"));
    EXPECT_EQ(m->columnCaption(96), QStringLiteral("96"));
}

// A caption wider than its column is cut at its end with "…", as a cell is: both
// edges of the section stay clear of glyphs, as they do around a short caption.
TEST_F(TableTools, NarrowColumnCaptionsEndInAnEllipsis) {
    auto w = open("WWWWWWWWWWWW,b\r\n");
    w->resize(800, 480);
    trigger(*w, "MenuAddHeader");
    QHeaderView* header = w->list()->horizontalHeader();
    header->resizeSection(1, 50);
    header->resizeSection(2, 50);
    w->listModel()->setColumnCaption(2, QStringLiteral("02"));
    const QImage img = header->grab().toImage();
    const int x1 = header->sectionViewportPosition(1), x2 = header->sectionViewportPosition(2);
    int differing = 0;
    for (int y = img.height() / 4; y < img.height() * 3 / 4; ++y) {
        for (const int dx : {2, 3, 46, 47}) {
            // Glyphs are dark on the light section; a hover shade is no glyph.
            differing += std::abs(qGray(img.pixel(x1 + dx, y)) - qGray(img.pixel(x2 + dx, y))) > 64;
        }
    }
    EXPECT_EQ(differing, 0);
}

// The over-long-line flag belongs to the build that set it.
TEST_F(TableTools, AllLinesOnAnEmptyFileReportsNoLongLine) {
    auto w = open(std::string(16385, 'x') + "\r\n");
    ASSERT_EQ(dialogs.messages.size(), 1);  // the page build's report
    w->fileDisplay().openFile(qpath(home.write("empty.csv", "")), true);
    QApplication::processEvents();
    dialogs.messages.clear();
    trigger(*w, "MenuCsvListLoadAll");
    EXPECT_TRUE(w->state().BoolLoadAll);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).toStdString();
}

TEST_F(TableTools, FitColumnsAsksOnlyInTheAllLinesDisplay) {
    auto w = open("short," + std::string(60, 'W') + ",日本語日本語日本語日本語\r\n" +
                  numberedLines(600));
    w->tableCommands()->ComboBox2Change(1);
    EXPECT_EQ(w->list()->columnWidth(1), 50);
    trigger(*w, "MenuCsvListFitColumnWidth");  // page display: never asks
    EXPECT_TRUE(dialogs.questions.isEmpty());
    const int w1 = w->list()->columnWidth(1);
    const int w2 = w->list()->columnWidth(2);
    EXPECT_GT(w2, w1 * 3);
    EXPECT_GE(w2, QFontMetrics(w->list()->font()).horizontalAdvance(QString(60, QLatin1Char('W'))));
    EXPECT_GE(w->list()->columnWidth(3),
              QFontMetrics(w->list()->font())
                  .horizontalAdvance(QStringLiteral("日本語日本語日本語日本語")));
    EXPECT_EQ(panel(*w, 1), QStringLiteral("96"));
    // As wide as the view's own fitting makes them, so no text is cut short.
    for (int c : {1, 2, 3, 4}) {
        const int fitted = w->list()->columnWidth(c);
        w->list()->resizeColumnToContents(c);
        EXPECT_EQ(fitted, w->list()->columnWidth(c)) << c;
    }

    trigger(*w, "MenuCsvListLoadAll");
    dialogs.answerYes = false;
    trigger(*w, "MenuCsvListFitColumnWidth");
    ASSERT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialogs.questions[1],
              QStringLiteral("500行以上では時間がかかります(500行で約10秒)\r\nこのファイルは 601 "
                             "行ですが、実行しますか？"));
}

TEST_F(TableTools, HighLightModesColourRowsAndCells) {
    // Only the fifth field matches "abc", with case ignored; the second row has no match and just
    // two fields.
    auto w = open("a,b,c,d,ABC\r\nx,y\r\n");
    // The words file begins with an empty line. An empty word must not match every cell, which the
    // blue, unbolded "d" shows further down.
    const auto words = home.write("words.txt", "\r\nabc\r\n");
    dialogs.openAnswer = qpath(words);
    trigger(*w, "MenuCsvListHiligtFile");
    EXPECT_EQ(w->state().StrHighLightFileName, vornui::u16(qpath(words)));
    auto* m = w->listModel();
    // An invalid value means that the model sets no colour for the cell. Row and column count from
    // zero, with the line number in column 0, so (0, 5) is "ABC".
    auto fg = [m](int r, int c) { return m->data(m->index(r, c), Qt::ForegroundRole); };
    auto bold = [m](int r, int c) {
        return m->data(m->index(r, c), Qt::FontRole).value<QFont>().bold();
    };
    trigger(*w, "MenuCsvListHiLightNone");
    EXPECT_FALSE(fg(0, 5).isValid());

    // A colour used by neither of the other modes, so a green cell can only come from the row
    // mode.
    w->listLook().ColorDialog2Color = Qt::green;
    trigger(*w, "MenuCsvListHiLightRow");
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListHiLightNone"))->isChecked());
    EXPECT_EQ(fg(0, 0).value<QColor>(), QColor(Qt::green));  // line number included
    EXPECT_EQ(fg(0, 1).value<QColor>(), QColor(Qt::green));
    // A row without a match takes the ordinary text colour.
    EXPECT_EQ(fg(1, 1).value<QColor>(), w->listLook().FontDialog1Color);

    // Here the mark belongs to the cell, not the row: "ABC" turns red and bold while its neighbour
    // "d" is blue.
    trigger(*w, "MenuCsvListHiLightCol");
    EXPECT_EQ(fg(0, 5).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(bold(0, 5));
    EXPECT_EQ(fg(0, 4).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(bold(0, 4));
    // Cells beyond the last field of a short row are coloured like any cell without a match, while
    // the line number gets no colour.
    EXPECT_EQ(fg(1, 96).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(fg(0, 0).isValid());

    trigger(*w, "MenuCsvListFontColorHilightCol");
    EXPECT_EQ(dialogs.messages.last(),
              QStringLiteral("通常表示は青色、強調表示は赤色(太字)に固定です"));

    // A chosen file that does not exist keeps the old words.
    dialogs.openAnswer = qpath(home.path() / "gone.txt");
    trigger(*w, "MenuCsvListHiligtFile");
    // The second call shows that the dialog opens in the folder of the current words file with its
    // name filled in.
    EXPECT_EQ(dialogs.openCalls.value(1),
              qpath(home.path()) + QStringLiteral("/|words.txt|") +
                  QStringLiteral("Text(*.csv;*.txt)|*.csv;*.txt|All(*.*)|*.*"));
    EXPECT_EQ(fg(0, 5).value<QColor>(), QColor(Qt::red));

    bool shown = false;
    whenModal<vornui::TFormHiLite>([&](vornui::TFormHiLite& v) {
        shown = true;
        EXPECT_EQ(v.windowTitle(), QStringLiteral("強調表示"));
        // The text is shown as stored, with its empty first line, but without the line break that
        // ends the file.
        EXPECT_EQ(v.Memo1->toPlainText(), QStringLiteral("\nabc"));
        // Closes the viewer; until then the trigger() below does not return.
        QTest::keyClick(v.Memo1, Qt::Key_Escape);
    });
    trigger(*w, "MenuCsvListHiligtFileShow");
    EXPECT_TRUE(shown);
}

// Marks are found for the rows painted, so none is lost however many cells match:
// 800 rows of 96 matching cells are far more than any fixed store of marks holds.
TEST_F(TableTools, EveryMatchOfTheAllLinesDisplayIsPainted) {
    std::string line = "h";
    for (int j = 1; j < 96; ++j)
        line += ",h";
    std::string text;
    for (int i = 0; i < 800; ++i)
        text += line + "\r\n";
    text += "x,h\r\n";
    auto w = open(text);
    dialogs.openAnswer = qpath(home.write("words.txt", "H\r\n"));
    trigger(*w, "MenuCsvListHiligtFile");
    trigger(*w, "MenuCsvListHiLightCol");
    trigger(*w, "MenuCsvListLoadAll");
    auto* m = w->listModel();
    ASSERT_EQ(m->rowCount(), 801);
    auto fg = [m](int r, int c) {
        m->data(m->index(r, c), Qt::DisplayRole);  // the row is read as it is painted
        EXPECT_TRUE(QTest::qWaitFor([m] { return m->readsIdle(); }, 5000));
        return m->data(m->index(r, c), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(fg(0, 1), QColor(Qt::red));
    EXPECT_EQ(fg(799, 96), QColor(Qt::red));
    EXPECT_EQ(fg(800, 1), QColor(Qt::blue));
    EXPECT_EQ(fg(800, 2), QColor(Qt::red));
    trigger(*w, "MenuCsvListHiLightRow");
    EXPECT_EQ(fg(800, 0), w->listLook().ColorDialog2Color);
}

// With a proportional font the few cells measured must be the widest in the font,
// not the ones with the most characters.
// In the page and in the all-lines display, where the lines are estimated on workers
// with their own copies of the font.
TEST_F(TableTools, FitMeasuresTheWidestInAProportionalFont) {
    std::string text = "WWWWWWWWWWWW,ｶﾅ\r\n";
    for (int i = 0; i < 12; ++i)
        text += "iiiiiiiiiiiiiiii,\"日本\"\r\n";
    for (bool allLines : {false, true}) {
        SCOPED_TRACE(allLines ? "all lines" : "page");
        auto w = open(text);
        if (allLines) {
            trigger(*w, "MenuCsvListLoadAll");
        }
        w->list()->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        const QFontMetrics fm(w->list()->font());
        ASSERT_GT(fm.horizontalAdvance(QStringLiteral("WWWWWWWWWWWW")),
                  fm.horizontalAdvance(QStringLiteral("iiiiiiiiiiiiiiii")));
        trigger(*w, "MenuCsvListFitColumnWidth");
        for (int c : {1, 2}) {
            const int fitted = w->list()->columnWidth(c);
            w->list()->resizeColumnToContents(c);
            EXPECT_EQ(fitted, w->list()->columnWidth(c)) << c;
        }
    }
}

// Esc during the fit stops it with every width as it was.
TEST_F(TableTools, EscStopsTheFitLeavingTheWidths) {
    for (bool allLines : {false, true}) {
        SCOPED_TRACE(allLines ? "all lines" : "page");
        auto w = open("a long first cell,b\r\nc,d\r\n");
        if (allLines) {
            trigger(*w, "MenuCsvListLoadAll");
        }
        w->list()->setColumnWidth(1, 300);
        w->longWork().holdWorkers(true);  // under way whatever the machine's speed
        QApplication::postEvent(w->list(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        trigger(*w, "MenuCsvListFitColumnWidth");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 5000));
        EXPECT_EQ(w->list()->columnWidth(1), 300);
        EXPECT_EQ(panel(*w, 2), QStringLiteral("00001"));
        w->longWork().holdWorkers(false);
        trigger(*w, "MenuCsvListFitColumnWidth");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 5000));
        EXPECT_LT(w->list()->columnWidth(1), 300);
    }
}

}  // namespace

namespace {

// "<prefix>1,<prefix>2,...,<prefix>n"
std::string fieldsLine(const std::string& prefix, int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += (i > 1 ? "," : "") + prefix + std::to_string(i);
    return s;
}

}  // namespace

// A line of more fields than the columns show is told once per file, in panel 8 and
// the log; the parameter dialog shows more columns, for this window and the next.
TEST_F(TableTools, FieldsBeyondTheColumnsAreToldAndTheDialogShowsMore) {
    const std::string wide = fieldsLine("f", 150);
    const auto file = home.write("t.csv", "a,b\r\n" + wide + "\r\n" + wide + "\r\n");
    auto w = vorntest::startMainWindow({qpath(file)}, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto paint = [&w] {
        w->list()->viewport()->repaint();
        QCoreApplication::processEvents();
    };
    paint();
    EXPECT_EQ(w->listModel()->columnCount(), 97);
    EXPECT_EQ(w->listModel()->cellText(1, 96), QStringLiteral("f96"));
    EXPECT_EQ(panel(*w, 8), QStringLiteral("97 列目以降は表示していません"));
    const auto& log = w->state().laterLog;
    const std::u16string named = vornui::u16(qpath(file)) + u" の 2 行目は 150 列です";
    EXPECT_EQ(std::count(log.begin(), log.end(), named), 1);
    bool logShown = false;
    whenModal<vornui::TFormLog>([&](vornui::TFormLog& v) {
        logShown = true;
        EXPECT_TRUE(v.Memo1->toPlainText().contains(vornui::qs(named)));
        v.close();
    });
    trigger(*w, "MenuShowLog");
    EXPECT_TRUE(logShown);

    // Told once: a page built again tells nothing more; the file read again tells anew.
    w->statusBars().set(vornui::StatusPanel::Notice, QString());
    w->fileDisplay().SetListData();
    paint();
    EXPECT_EQ(panel(*w, 8), QString());
    trigger(*w, "MenuFileReload");
    paint();
    EXPECT_EQ(panel(*w, 8), QStringLiteral("97 列目以降は表示していません"));

    w->statusBars().set(vornui::StatusPanel::Notice, QString());
    whenModal<vornui::TFormSetting>([this](vornui::TFormSetting& dlg) {
        EXPECT_EQ(dlg.SpinColumns->value(), 96);
        dlg.Edit6->setText(qpath(home.path()));
        dlg.SpinColumns->setValue(200);
        dlg.ButtonOK->click();
    });
    trigger(*w, "MenuParameter");
    paint();
    EXPECT_EQ(w->listModel()->columnCount(), 201);
    EXPECT_EQ(w->listModel()->cellText(1, 150), QStringLiteral("f150"));
    EXPECT_EQ(w->list()->columnWidth(200), w->list()->columnWidth(1));  // the width box's
    EXPECT_EQ(panel(*w, 8), QString());
    EXPECT_EQ(ini.read(vorn::keys::CsvList::FieldColumns), 200);
    w.reset();
    auto next = vorntest::startMainWindow({qpath(file)}, false);
    EXPECT_EQ(next->listModel()->columnCount(), 201);
}

// Search, marks, the header captions, copy and fit reach the last of 1,024 columns.
TEST_F(TableTools, ToolsReachEveryColumnShown) {
    ASSERT_FALSE(ini.createIfMissing());
    ASSERT_FALSE(ini.write(vorn::keys::CsvList::FieldColumns, 1024));
    std::string data = fieldsLine("f", 1023);
    const std::string far = "hit-and-a-text-wider-than-the-column";
    auto w = open(fieldsLine("c", 1024) + "\r\n" + data + "," + far + "\r\n");
    auto* m = w->listModel();
    ASSERT_EQ(m->columnCount(), 1025);

    setWord(u"hit");
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:00002 桁:1024"));

    dialogs.openAnswer = qpath(home.write("words.txt", "hit\r\n"));
    trigger(*w, "MenuCsvListHiligtFile");
    trigger(*w, "MenuCsvListHiLightCol");
    EXPECT_EQ(m->data(m->index(1, 1024), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    w->list()->selectRow(0);
    trigger(*w, "MenuAddHeader");
    EXPECT_EQ(m->columnCaption(1024), QStringLiteral("1024 c1024"));

    w->list()->setCurrentIndex(m->index(1, 1024));
    trigger(*w, "MenuCsvListCopyCell");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(far));

    const int before = w->list()->columnWidth(1024);
    trigger(*w, "MenuCsvListFitColumnWidth");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->longWork().running(); }, 5000));
    EXPECT_GT(w->list()->columnWidth(1024), before);
    EXPECT_EQ(panel(*w, 1), QStringLiteral("1024"));
}

// The line numbers stay in view when the fields scroll sideways, in the page and in
// the all-lines display, drawn as the list draws its column 0 (font, colours, marks,
// selection, row heights), and a click on one is a click on its row.
TEST_F(TableTools, LineNumbersStayInViewAsTheFieldsScrollSideways) {
    std::string text;
    for (int r = 1; r <= 40; ++r)
        text += fieldsLine(r == 7 ? "mark" : "f", 60) + "\r\n";
    const struct {
        const char* name;
        bool allLines;
    } cases[] = {{"page", false}, {"all lines", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open(text);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        if (c.allLines)
            trigger(*w, "MenuCsvListLoadAll");
        dialogs.openAnswer = qpath(home.write("words.txt", "mark3\r\n"));
        trigger(*w, "MenuCsvListHiligtFile");
        trigger(*w, "MenuCsvListHiLightRow");
        auto* list = qobject_cast<vornui::CsvTableView*>(w->list());
        ASSERT_NE(list, nullptr);
        QWidget* numbers = list->lineNumbers();
        ASSERT_TRUE(numbers->isVisible());
        QScrollBar* sideways = list->horizontalScrollBar();
        auto captionHeight = [list] { return list->horizontalHeader()->height(); };
        // The strip while the fields are scrolled, beside column 0 of the list unscrolled,
        // below the current row, whose focus frame only the list draws.
        auto sameAsColumn0 = [&] {
            const int caption = captionHeight();
            const int top = list->rowViewportPosition(list->currentIndex().row() + 1);
            const QRect cells(0, top, list->columnWidth(0), list->viewport()->height() - top);
            sideways->setValue(30);
            QCoreApplication::processEvents();
            EXPECT_LT(list->columnViewportPosition(0), 0);
            EXPECT_EQ(numbers->geometry(),
                      QRect(list->frameWidth(), list->frameWidth(), list->columnWidth(0),
                            caption + list->viewport()->height()));
            const QImage strip = numbers->grab(cells.translated(0, caption)).toImage();
            sideways->setValue(0);
            QCoreApplication::processEvents();
            return strip == list->viewport()->grab(cells).toImage();
        };
        EXPECT_TRUE(QTest::qWaitFor(sameAsColumn0, 2000));  // rows may still be read in
        list->verticalScrollBar()->setValue(4);  // the marked row 7 and the selection in view
        w->list()->selectRow(8);
        EXPECT_TRUE(QTest::qWaitFor(sameAsColumn0, 2000));  // rows may still be read in
        // A larger font: the numbers follow, row heights and width too.
        QFont big = list->font();
        big.setPointSize(big.pointSize() + 6);
        w->listLook().setListFont(big);
        w->listLook().fitLineNumberColumn(true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor(sameAsColumn0, 2000));  // rows may still be read in

        // Scrolled: a click on a number selects its row; the columns in view stay.
        sideways->setValue(30);
        QCoreApplication::processEvents();
        const int row = list->rowAt(0) + 2;
        const QPoint at(4, captionHeight() + list->rowViewportPosition(row) + 4);
        QTest::mouseClick(numbers, Qt::LeftButton, {}, at);
        EXPECT_EQ(selectedRow(*w), row);
        EXPECT_EQ(sideways->value(), 30);
        // A cell moved to by the keys comes out from under the numbers.
        const int first = list->columnAt(list->columnWidth(0) + 1);
        list->setCurrentIndex(w->listModel()->index(row, first));
        QTest::keyClick(list, Qt::Key_Left);
        EXPECT_EQ(list->currentIndex().column(), first - 1);
        EXPECT_GE(list->columnViewportPosition(first - 1), list->columnWidth(0));
        // The strip's caption lies over the list's.
        const QPoint captionAt(list->frameWidth() + 2, list->frameWidth() + 2);
        EXPECT_EQ(list->childAt(captionAt), numbers);
        // And a click on it is a click on the caption "No", scrolled or not.
        ASSERT_NE(list->columnViewportPosition(0), 0);
        QTest::mouseClick(numbers, Qt::LeftButton, {}, QPoint(4, captionHeight() / 2));
        EXPECT_TRUE(list->horizontalHeader()->isSortIndicatorShown());
        EXPECT_EQ(list->horizontalHeader()->sortIndicatorSection(), 0);
    }
}

// The strip over column 0 shows the list as it is now: whatever changes the rows, the
// selection or the marks paints it again, also with column 0 scrolled out of the list.
TEST_F(TableTools, TheLineNumbersArePaintedAgainWhenTheListChanges) {
    std::string text;
    for (int r = 1; r <= 40; ++r)
        text += fieldsLine(r % 3 == 0 ? "mark" : "f", 60) + "\r\n";
    auto w = open(text);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto* list = qobject_cast<vornui::CsvTableView*>(w->list());
    ASSERT_NE(list, nullptr);
    int paints = 0;
    vorntest::PaintCount count(paints);
    list->lineNumbers()->installEventFilter(&count);
    dialogs.openAnswer = qpath(home.write("words.txt", "mark\r\n"));
    trigger(*w, "MenuCsvListHiligtFile");
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a row selected", [&] { list->selectRow(5); }},
        {"sorted",
         [&] {
             list->setCurrentIndex(w->listModel()->index(2, 1));
             trigger(*w, "MenuCsvListSortDesc");
         }},
        {"back to the file's order", [&] { trigger(*w, "MenuCsvListSortOff"); }},
        {"the marks coloured", [&] { trigger(*w, "MenuCsvListHiLightRow"); }},
        {"the marks taken off", [&] { trigger(*w, "MenuCsvListHiLightNone"); }},
    };
    for (const bool scrolled : {false, true}) {
        list->horizontalScrollBar()->setValue(scrolled ? 30 : 0);
        QCoreApplication::processEvents();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scrolled ? ", scrolled" : ""));
            QTest::qWait(20);
            paints = 0;
            c.change();
            QTest::qWait(20);
            EXPECT_GT(paints, 0);
        }
    }
}
