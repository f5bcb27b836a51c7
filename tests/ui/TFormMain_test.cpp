// The main window driven on the offscreen platform as a user would drive it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>

#include <sched.h>
#include <sys/stat.h>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/controls/TDecEdit.h"
#include "ui/file/BackgroundLoad.h"
#include "ui/file/FileDisplay.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/TFormJump.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::TempHome;
using vornui::TFormMain;

QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Builds CR+LF rows whose first field names the line: 2 gives "line1,x" and "line2,x". A test can
// then tell from one cell which line is at the top of the page.
std::string numberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "line" + std::to_string(i) + ",x\r\n";
    return s;
}

// The caller owns the window. Tests that need a restart put each window in its own block, so the
// first is destroyed before the next one reads the settings.
std::unique_ptr<TFormMain> start(const QStringList& args) {
    return vorntest::startMainWindow(args, false);
}

// The window has two status bars that must agree, so every read of a panel also compares them. A
// mismatch is reported but the bottom bar's text is still returned.
QString panel(TFormMain& w, int i) {
    EXPECT_EQ(w.statusBars().bottom().panelText(i), w.statusBars().top().panelText(i))
        << "panel " << i;
    return w.statusBars().bottom().panelText(i);
}

// First and last line numbers of the page on display, as the status bar shows them.
QString page(TFormMain& w) {
    return panel(w, 2) + QLatin1Char('-') + panel(w, 3);
}

// A misspelt item name fails here with the name in the output. The ASSERT leaves only this helper,
// so the test goes on without the command having run.
void trigger(TFormMain& w, const char* item) {
    QAction* a = w.menuItem(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
}

// Windows made in a test body are destroyed before these members, so the temporary home and the
// recorded dialogs outlive each window that uses them.
class MainWindow : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;
};

TEST_F(MainWindow, NoArgumentsGivesAnEmptyWindow) {
    auto w = start({});
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" - VornCsv"));
    EXPECT_EQ(w->listModel()->rowCount(), 0);
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuParentShow"))->isEnabled());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuSendMessageToFiler"))->isEnabled());
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuOpen"))->isEnabled());
    // The log is made of blocks, each a title, its values and an empty string as separator. Entry
    // 1 is the argument count, which the next test relies on.
    EXPECT_EQ(w->state().StrListLog,
              (vorn::StringList{u"ParamCount", u"0", u"", u"Name", u"Handle", u"",
                                u"SideFileFolder", home.path().u16string(), u""}));
    EXPECT_EQ(w->minimumSize(), QSize(800, 480));
    EXPECT_EQ(panel(*w, 6), QStringLiteral("自動検出"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MainWindow, CommandLineForms) {
    const QString file = qpath(home.write("a.csv", "x,y\r\n"));
    struct Case {
        QStringList args;
        bool opened;
        vorn::WindowHandle handle;
        bool openEnabled;
        bool filerItemsEnabled;
        QStringList messages;
    };
    const QStringList none;
    const QStringList missing{QStringLiteral("ファイルがありません")};
    // The hwnd= prefix is matched without regard to case, and its value must be a number as a
    // whole: 12ab gives 0, not 12. A bad value still counts as the file manager's form, so opening
    // is disabled and the filer items are enabled. With two files after the prefix nothing is
    // loaded and the handle stays 0, but the filer items are enabled all the same.
    const Case cases[] = {
        {{file}, true, 0, true, false, none},
        {{QStringLiteral("hwnd=%h"), file}, true, 0, false, true, none},
        {{QStringLiteral("HWND=1234"), file}, true, 1234, false, true, none},
        {{QStringLiteral("hwnd=12ab"), file}, true, 0, false, true, none},
        // The file manager's form says nothing of a missing file, as it never did.
        {{QStringLiteral("hwnd=1"), qpath(home.path() / "missing.csv")},
         false,
         1,
         false,
         true,
         none},
        // Two files: the first here, the second in a viewer of its own.
        {{file, QStringLiteral("other")}, true, 0, true, false, none},
        {{QStringLiteral("other"), file}, false, 0, true, false, missing},
        {{qpath(home.path() / "missing.csv")}, false, 0, true, false, missing},
        {{QStringLiteral("hwnd=5"), file, file}, false, 0, true, true, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        dialogs.messages.clear();
        auto w = start(c.args);
        QTest::qWait(250);  // a missing file is told after the show
        // The file has a single line, so one row means it was loaded and none means it was not.
        EXPECT_EQ(w->listModel()->rowCount(), c.opened ? 1 : 0);
        EXPECT_EQ(w->windowTitle(),
                  c.opened ? QStringLiteral("a.csv - VornCsv") : QStringLiteral(" - VornCsv"));
        EXPECT_EQ(w->state().OlviHandle, c.handle);
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuOpen"))->isEnabled(), c.openEnabled);
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuParentShow"))->isEnabled(), c.filerItemsEnabled);
        // The log counts the arguments as given, including those that were ignored or could not be
        // opened.
        EXPECT_EQ(w->state().StrListLog[1], vornui::u16(QString::number(c.args.size())));
        EXPECT_EQ(dialogs.messages, c.messages);
    }
}

TEST_F(MainWindow, ShowsThePageWithCaptionsCellsAndPanels) {
    // Three kinds of line: comma-separated with a quoted field, empty, and tab-separated.
    auto w = start({qpath(home.write("p.csv", "a,\"b\",c\r\n\r\nd\te\r\n"))});
    auto* m = w->listModel();
    ASSERT_EQ(m->rowCount(), 3);
    // Column 0 holds the line number and the fields take columns 1 to 96, so the caption of a
    // field column equals its index.
    EXPECT_EQ(m->columnCount(), 97);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("No"));
    EXPECT_EQ(m->headerData(96, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("96"));
    EXPECT_EQ(m->cellText(0, 0), QStringLiteral("00001"));
    // The quotes stay in the initial mode; the last check of this test shows them removed after
    // the mode changes.
    EXPECT_EQ(m->cellText(0, 2), QStringLiteral("\"b\""));
    EXPECT_EQ(m->cellText(1, 0), QStringLiteral("00002"));
    // An empty line keeps its row and its number, so the line after it is still number 3.
    EXPECT_EQ(m->cellText(1, 1), QString());
    // The tab separates fields here without any change of mode, which puts "e" in column 2.
    EXPECT_EQ(m->cellText(2, 2), QStringLiteral("e"));
    EXPECT_EQ(page(*w), QStringLiteral("00001-00003"));
    EXPECT_EQ(panel(*w, 4), QStringLiteral("00003"));
    EXPECT_EQ(panel(*w, 5), QString());
    // Plain ASCII bytes fit several encodings; automatic detection reports them as Shift_JIS.
    EXPECT_EQ(panel(*w, 6), QStringLiteral("Shift_JIS"));
    EXPECT_EQ(panel(*w, 7), QStringLiteral("Cr+Lf(Windows) "));
    EXPECT_EQ(w->list()->currentIndex().row(), 0);
    EXPECT_EQ(testView(*w).Edit1->text(), QStringLiteral("行:      桁:  "));

    // The comma-quoted mode unquotes.
    trigger(*w, "MenuCsvEx1");
    EXPECT_EQ(m->cellText(0, 2), QStringLiteral("b"));
}

TEST_F(MainWindow, PagesThroughAFile) {
    // Settings must be in the file before the window starts, since it takes the row count from
    // there.
    auto ini = vorn::IniFile(vorn::settingsFilePath());
    ini.createIfMissing();
    ini.write(vorn::keys::CsvList::DispNum, 0);  // 10 rows
    auto w = start({qpath(home.write("p.csv", numberedLines(25)))});
    // A page shows one line more than it moves, so neighbouring pages share a line: with a move of
    // 10 the first page is 1 to 11 and the next starts at 11.
    EXPECT_EQ(page(*w), QStringLiteral("00001-00011"));
    // From 21 the next step would be 31, past the 25 lines, so the page starts at the last line,
    // 25, and stays there. Going back subtracts 10 from that: 15, then 5, then -5, which is held
    // at 1. The end of each page is its start plus 10, cut at 25.
    const std::pair<const char*, const char*> steps[] = {
        {"MenuCsvListNext", "00011-00021"}, {"MenuCsvListNext", "00021-00025"},
        {"MenuCsvListNext", "00025-00025"}, {"MenuCsvListNext", "00025-00025"},
        {"MenuCsvListPrev", "00015-00025"}, {"MenuCsvListPrev", "00005-00015"},
        {"MenuCsvListPrev", "00001-00011"}, {"MenuCsvListPrev", "00001-00011"},
        {"MenuCsvListEnd", "00025-00025"},  {"MenuCsvListTop", "00001-00011"},
    };
    for (const auto& [item, expected] : steps) {
        trigger(*w, item);
        EXPECT_EQ(page(*w), QString::fromLatin1(expected)) << item;
    }
    QTest::mouseClick(testView(*w).ButtonNext, Qt::LeftButton);
    EXPECT_EQ(page(*w), QStringLiteral("00011-00021"));
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line11"));
    QTest::mouseClick(testView(*w).ButtonPrev, Qt::LeftButton);
    EXPECT_EQ(page(*w), QStringLiteral("00001-00011"));

    // 10 -> 20 display rows on the page 11-21 keeps its first line.
    trigger(*w, "MenuCsvListNext");
    testView(*w).ComboBox1->setCurrentIndex(5);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // has to send it for the window to react.
    emit testView(*w).ComboBox1->activated(5);
    // The start stays at 11; 11 plus 20 is 31, which is cut at the last line, 25.
    EXPECT_EQ(page(*w), QStringLiteral("00011-00025"));
    EXPECT_EQ(w->state().IntMoveNum, 20);
}

TEST_F(MainWindow, GoToLine) {
    auto w = start({qpath(home.write("p.csv", numberedLines(25)))});
    auto jump = [&](const QString& text) {
        // The jump command blocks in a modal dialog, so the answer is queued beforehand and runs
        // inside the dialog's own event loop. The text is captured by value because the lambda
        // runs after this call has returned to the event loop.
        QTimer::singleShot(0, [text] {
            auto* dlg = qobject_cast<vornui::TFormJump*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->DecEdit1->setText(text);
            QTest::mouseClick(dlg->ButtonOk, Qt::LeftButton);
        });
        trigger(*w, "MenuCsvListJump");
    };
    jump(QStringLiteral("7"));
    // The default move is 20, so the page would run from 7 to 27 and is cut at 25.
    EXPECT_EQ(page(*w), QStringLiteral("00007-00025"));
    jump(QStringLiteral("0"));
    // Numbers outside the file are not errors. 0 is raised to the first line and 999 is lowered to
    // the last, both without a message.
    EXPECT_EQ(page(*w), QStringLiteral("00001-00021"));
    jump(QStringLiteral("999"));
    EXPECT_EQ(page(*w), QStringLiteral("00025-00025"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // An empty text and a number too large for 32 bits are refused instead: each gives one message
    // and leaves the page where it was.
    for (const QString& bad : {QString(), QStringLiteral("99999999999")}) {
        jump(bad);
        EXPECT_EQ(page(*w), QStringLiteral("00025-00025"));
        ASSERT_EQ(dialogs.messages.size(), 1);
        dialogs.messages.clear();
    }
    // The text is kept in the settings all the same.
    EXPECT_EQ(vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::Editor::Jump),
              u"99999999999");
}

TEST_F(MainWindow, SettingsSurviveARestart) {
    {
        auto w = start({});
        testView(*w).ComboBox1->setCurrentIndex(3);
        testView(*w).ComboBox2->setCurrentIndex(7);
        trigger(*w, "MenuReadEUCJP");
        trigger(*w, "MenuCsvListRetMarkLf");
        trigger(*w, "MenuShowFileNameFull");
        trigger(*w, "MenuStatusBarTopVisible");
        // Set directly, without the colour dialog, to show that the close saves the value the
        // window holds then.
        w->listLook().ColorDialog2Color = QColor(1, 2, 3);
        w->close();
        // Written at the close, while the window is still there.
        EXPECT_EQ(vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::CsvList::ColWidth), 7);
    }
    const std::string ini = home.read("VornCsv.ini");
    ASSERT_GE(ini.size(), 2u);
    // The settings file starts with the little-endian UTF-16 mark.
    EXPECT_EQ(ini.substr(0, 2), std::string("\xFF\xFE", 2));
    auto w = start({});
    EXPECT_EQ(testView(*w).ComboBox1->currentIndex(), 3);
    // Index 3 stands for 16 rows. Elsewhere in these tests index 0 gives 10 and 5 gives 20, which
    // fits 10 plus twice the index.
    EXPECT_EQ(w->state().IntMoveNum, 16);
    EXPECT_EQ(testView(*w).ComboBox2->currentIndex(), 7);
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuReadEUCJP"))->isChecked());
    // The reading codes exclude each other, so restoring one has to clear the automatic choice.
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuReadAuto"))->isChecked());
    EXPECT_EQ(w->state().IntLoadCharIndex, vorn::CharCode::EucJp);
    EXPECT_EQ(panel(*w, 6), QStringLiteral("EUC-JP"));
    EXPECT_EQ(w->state().StrReturnMark, u"<Lf>");
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuShowFileNameFull"))->isChecked());
    EXPECT_FALSE(w->statusBars().top().shownFull());
    EXPECT_EQ(w->listLook().ColorDialog2Color, QColor(1, 2, 3));
}

TEST_F(MainWindow, GarbageSettingsFallBackToDefaults) {
    vorn::IniFile ini(vorn::settingsFilePath());
    ini.createIfMissing();
    // Raw strings are written by section and name, because the typed keys could not store values
    // of the wrong kind. Each bad value must fall back by itself, without spoiling the others.
    ini.writeString(u"CsvList", u"DispNum", u"77");
    ini.writeString(u"CsvListColor", u"FontSize", u"abc");
    ini.writeString(u"CsvListColor", u"BackColor", u"blue?");
    ini.writeString(u"CsvList", u"CloseQkey", u"yes");
    ini.writeString(u"FormMain", u"Left", u"-5000");
    auto w = start({});
    // 77 is no index of the list, so index 5, the 20 rows, is used.
    EXPECT_EQ(testView(*w).ComboBox1->currentIndex(), 5);
    EXPECT_EQ(w->listLook().FontDialog1Font.pointSize(), 14);
    EXPECT_EQ(w->listLook().ColorDialog1Color, QColor(Qt::white));
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCloseQkey"))->isChecked());
    // Off the virtual screen: the fixed default bounds.
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(w->size(), QSize(800, 480));
    EXPECT_EQ(w->list()->columnWidth(0), 70);
    EXPECT_EQ(w->list()->columnWidth(1), 75);
}

// Values no dialog offers: the window uses what the dialogs could have chosen, and
// nothing of a megabyte reaches the menus or the key map.
TEST_F(MainWindow, HostileSettingsAreHeldToWhatTheDialogsOffer) {
    vorn::IniFile ini(vorn::settingsFilePath());
    ini.createIfMissing();
    // 1 << 20 is 1,048,576 characters, enough to make a copy of it anywhere show up in a length or
    // a file size.
    const std::u16string mebi(1 << 20, u'A');
    ini.writeString(u"CsvListColor", u"FontSize", u"10000");
    ini.writeString(u"CsvListColor", u"FontName", mebi);
    ini.writeString(u"FormMain", u"Left", u"2147483647");
    // Together with the left edge above, this would overflow a 32-bit sum for the right edge. The
    // placement has to end at the fixed bounds even so.
    ini.writeString(u"FormMain", u"Width", u"2147483647");
    ini.writeString(u"Launcher1", u"FolderFile", u"/" + mebi);
    auto w = start({});
    // A number that is too large is lowered to the limit of 512, while text that is no number
    // gives the default 14 in the test before.
    EXPECT_EQ(w->listLook().FontDialog1Font.pointSize(), 512);
    const QString family = w->listLook().FontDialog1Font.family();
    // Compared inside EXPECT_TRUE with only the size printed, because EXPECT_EQ would write the
    // whole megabyte to the output on a failure.
    EXPECT_TRUE(family == QStringLiteral("ＭＳ ゴシック")) << family.size();
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(w->size(), QSize(800, 480));
    const QString caption = w->menuItem(QStringLiteral("MenuLauncherAuto1"))->text();
    EXPECT_TRUE(caption == QStringLiteral("外部プログラム １ 起動(&U) ")) << caption.size();
    // The key map file exists once the window has started. A caption holding the long name would
    // push it far past this limit.
    EXPECT_LT(std::filesystem::file_size(home.path() / "VornCsv-KeyMap.txt"), 20000u);
}

TEST_F(MainWindow, WindowPlacement) {
    vorn::IniFile ini(vorn::settingsFilePath());
    ini.createIfMissing();
    // All positions are worked out from the virtual screen, so the cases hold whatever size the
    // platform gives it.
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    struct Case {
        int left, top, width, height;
        QPoint pos;
    };
    // A window may stick out up to 9 pixels at the left or the top; at 10 it is moved to the
    // default place. The last case starts 20 pixels in and is as wide as the screen, so it passes
    // the right edge by 20 and is refused too.
    const Case cases[] = {
        {screen.left() - 9, screen.top(), 800, 480, QPoint(screen.left() - 9, screen.top())},
        {screen.left() - 10, screen.top(), 800, 480, QPoint(0, 0)},
        {screen.left(), screen.top() - 9, 800, 480, QPoint(screen.left(), screen.top() - 9)},
        {screen.left() + 20, screen.top() + 30, screen.width(), 480, QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        // All four values are written for each case, since the file is shared and would otherwise
        // keep those of the case before.
        ini.write(vorn::keys::FormMain.Left, c.left);
        ini.write(vorn::keys::FormMain.Top, c.top);
        ini.write(vorn::keys::FormMain.Width, c.width);
        ini.write(vorn::keys::FormMain.Height, c.height);
        auto w = start({});
        EXPECT_EQ(w->pos(), c.pos) << c.left << "," << c.top;
    }
}

TEST_F(MainWindow, ClosingMaximisedKeepsTheBounds) {
    vorn::IniFile ini(vorn::settingsFilePath());
    ini.createIfMissing();
    // Differs from the default width of 800, so a fall back to the defaults would not go
    // unnoticed.
    ini.write(vorn::keys::FormMain.Width, 812);
    {
        auto w = start({});
        w->showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMaximized(); }, 2000));
        w->close();
    }
    EXPECT_EQ(ini.read(vorn::keys::FormMain.State), u"MAX");
    // The width saved is that of the normal window, not of the maximised one; otherwise restoring
    // the window later would leave it as large as the screen.
    EXPECT_EQ(ini.read(vorn::keys::FormMain.Width), 812);
    {
        // The second round starts maximised and has had no normal size on screen in this run.
        // Closing it must still write back 812.
        auto w = start({});
        EXPECT_TRUE(w->isMaximized());  // it comes back as it was left
        w->close();
    }
    EXPECT_EQ(ini.read(vorn::keys::FormMain.State), u"MAX");
    EXPECT_EQ(ini.read(vorn::keys::FormMain.Width), 812);
}

TEST_F(MainWindow, StatusPanelsFollowTheWidth) {
    auto w = start({});
    // The panel widths depend on the window's width, so it is fixed before they are read.
    w->resize(800, 480);
    EXPECT_EQ(w->statusBars().bottom().panelWidth(0), 85);
    EXPECT_EQ(w->statusBars().top().panelWidth(6), 210);
    EXPECT_EQ(testView(*w).Edit1->width(), 430);
}

TEST_F(MainWindow, RecentFilesAndHistory) {
    const QString a = qpath(home.write("a.csv", "a\r\n"));
    const QString b = qpath(home.write("b.csv", "b\r\n"));
    {
        auto w = start({a});
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuRecent1"))->text(), QStringLiteral("&1 ") + a);
        // An unused entry keeps its number and stays in the menu, which is why choosing it needs
        // an answer of its own.
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuRecent2"))->text(), QStringLiteral("&2 "));
        // Choosing an empty item says so.
        trigger(*w, "MenuRecent2");
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("ファイルがありません")});
        // The close carries the list over to the next window, which starts with b and must show a
        // behind it.
        w->close();
    }
    {
        auto w = start({b});
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuRecent1"))->text(), QStringLiteral("&1 ") + b);
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuRecent2"))->text(), QStringLiteral("&2 ") + a);
        trigger(*w, "MenuRecent2");  // a again: b goes into the history
        EXPECT_EQ(w->windowTitle(), QStringLiteral("a.csv - VornCsv"));
        // A history entry is a number, a tab and the path. The file being left is recorded, not
        // the one being opened.
        EXPECT_EQ(w->state().StrListHistory[0], u"0\t" + vornui::u16(b));
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuRecent1"))->text(), QStringLiteral("&1 ") + a);
        w->close();
    }
    auto w = start({});
    // The newest entry comes first: a was on display when the last window closed, so it stands
    // before b.
    EXPECT_EQ(w->state().StrListHistory[0], u"0\t" + vornui::u16(a));
    EXPECT_EQ(w->state().StrListHistory[1], u"0\t" + vornui::u16(b));
    // Both lists have a fixed length however few files were opened, so code may index them without
    // checking how many are in use.
    EXPECT_EQ(w->state().StrListHistory.size(), 128u);
    EXPECT_EQ(w->state().StrListRecent.size(), 6u);
}

TEST_F(MainWindow, NoticesComeAfterTheLoad) {
    // The file also has CR+LF endings, so the lone line feed does not end a line: "a" and "b" are
    // one row. Such a break is shown as the chosen return mark.
    auto w = start({qpath(home.write("lf.csv", "a\nb\r\nc\r\n"))});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The load is complete but the notice is still waiting for this timer. The test must therefore
    // check for silence first and wait afterwards.
    EXPECT_TRUE(testView(*w).Timer4->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 2000));
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("改行(CrLf)までに、さらに改行(Lf)があります")});
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("ab"));  // empty return mark

    dialogs.messages.clear();
    // The byte 0x01 makes the file count as binary. The literal is split after it because b is a
    // hexadecimal digit, and "\x01b" would be read as one character. The panels show the state at
    // once, while the message comes later.
    auto bin = start({qpath(home.write("bin.csv",
                                       "a\x01"
                                       "b\r\n"))});
    EXPECT_EQ(panel(*bin, 5), QStringLiteral("ファイル読取専用"));
    EXPECT_EQ(panel(*bin, 6), QStringLiteral("バイナリファイル"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 2000));
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral(
                  "不正な文字を含んでいますので\r\n書き換え禁止ファイルとして扱います")});
}

TEST_F(MainWindow, ReloadOfAVanishedFileKeepsTheLines) {
    const auto path = home.write("v.csv", numberedLines(30));
    auto w = start({qpath(path)});
    trigger(*w, "MenuCsvListNext");
    std::filesystem::remove(path);
    // Choosing another encoding reads the file again. As it is gone, the message appears and the
    // lines already held stay, but the page goes back to the top.
    trigger(*w, "MenuReadUTF8");
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("ファイルがありません")});
    EXPECT_EQ(page(*w), QStringLiteral("00001-00021"));
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
}

TEST_F(MainWindow, LongLineMessageAndReturnMark) {
    // 16385 characters are one more than the limit named in the message.
    std::string s = "a\nb\r\n" + std::string(16385, 'x') + "\r\n";
    auto w = start({qpath(home.write("long.csv", s))});
    // Checked without any wait: this message comes before the start returns, unlike the notices
    // that a timer delays.
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("１行の行数が 16384 文字を超えた行があります")});
    trigger(*w, "MenuCsvListRetMarkRet");
    // The mark changes on the row already loaded, where the first line held a lone line feed
    // between "a" and "b".
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("a<Ret>b"));
    // Choosing the checked item again changes nothing.
    trigger(*w, "MenuCsvListRetMarkRet");
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListRetMarkRet"))->isChecked());
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("a<Ret>b"));
}

TEST_F(MainWindow, ChoosingTheCheckedHighLightModeAgainKeepsIt) {
    auto w = start({});
    ASSERT_TRUE(w->menuItem(QStringLiteral("MenuCsvListHiLightNone"))->isChecked());
    // Triggering a checkable action can clear its own check mark. A repeated choice must not leave
    // the group with no mode checked.
    trigger(*w, "MenuCsvListHiLightNone");
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListHiLightNone"))->isChecked());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListHiLightRow"))->isChecked());
}

TEST_F(MainWindow, DisplayOptions) {
    const QString f = qpath(home.write("d.csv", "a\r\n"));
    auto w = start({f});
    trigger(*w, "MenuShowFileNameFull");
    EXPECT_EQ(w->windowTitle(), f + QStringLiteral(" - VornCsv"));
    trigger(*w, "MenuShowFileNameOnly");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("d.csv - VornCsv"));

    trigger(*w, "MenuStatusBarBottomVisible");
    // The choice is also in the settings at once, before any close.
    EXPECT_FALSE(w->statusBars().bottom().shownFull());
    EXPECT_FALSE(
        vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::StatusBar::PositionBottom));

    // The answer has to be in place before the command runs, because the command asks the dialog
    // straight away.
    dialogs.fontAnswer =
        vornui::FontChoice{QFont(QStringLiteral("Noto Sans CJK JP"), 9), QColor(Qt::red)};
    trigger(*w, "MenuCsvListFontColor");
    // The number column follows the font size: 9 points give 45 pixels, and the default 14 gave 70
    // in an earlier test, so 5 pixels a point in both.
    EXPECT_EQ(w->list()->columnWidth(0), 45);
    EXPECT_EQ(w->list()->font().pointSize(), 9);
    dialogs.colourAnswer = QColor(Qt::yellow);
    trigger(*w, "MenuCsvListBackColor");
    EXPECT_EQ(w->list()->palette().color(QPalette::Base), QColor(Qt::yellow));
}

}  // namespace

namespace {

// A file that cannot be shown leaves the window as it was: caption, lines, name.
TEST_F(MainWindow, RefusedFileChangesNothing) {
    const auto path = home.write("kept.csv", numberedLines(3));
    auto w = start({qpath(path)});
    const QString caption = w->windowTitle();
    const auto fifo = home.path() / "pipe";
    // Opening a pipe for reading normally blocks until something opens it for writing. The file's
    // type has to be checked before that, or this test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    w->fileDisplay().openFile(qpath(fifo), true);
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("通常のファイルではないため開けません")});
    EXPECT_EQ(w->windowTitle(), caption);
    // The stored name must still match the lines on display, since a reload would go by that name.
    EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(qpath(path)));
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
}

// A file of `megabytes` whose load runs long enough to be watched and stopped.
std::filesystem::path writeLargeCsv(const TempHome& home, int megabytes) {
    std::string block;
    // The row numbers start at 0, so the first cell of the finished file is "0", which the load
    // test looks for. They start again with each block.
    for (int i = 0; block.size() < (1u << 20); ++i)
        block += std::to_string(i) + ",some text of a row,and another field,12345.678\r\n";
    // The loop stops at or just past one mebibyte; cutting the block to exactly that size makes
    // the file size the requested number of mebibytes. The cut may fall inside a row, which then
    // runs into the first row of the next block.
    block.resize(std::size_t{1} << 20);
    const auto path = home.path() / "large.csv";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < megabytes; ++i)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return path;
}

// Takes the panel's label by its position among the bar's direct children, so the labels must be
// in panel order. A text exactly as wide as the label still fits.
bool panelTextFits(const vornui::TStatusBarPanels& bar, int i) {
    const QLabel* label = bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).at(i);
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}

// The threads started while it lives run on one processor, as on a machine with one:
// a load then takes long enough to be watched, however many the machine has.
class OneProcessor {
  public:
    OneProcessor() {
        // The mask is kept so that the destructor can put it back. A process id of 0 means the
        // calling thread; threads it starts later inherit its mask, while those already running
        // keep theirs.
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        // Picks the first processor this thread may use rather than number 0, which the system may
        // have withheld from it.
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &before_)) {
                CPU_SET(c, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof before_, &before_); }
    // A copy would restore the mask a second time, possibly while the original still needs the
    // single processor.
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

  private:
    cpu_set_t before_{};
};

// What the user does while a long load runs, and what the window then shows.
TEST_F(MainWindow, LongLoadShowsItsProgressAndStopsOnEscOrTheCloseBox) {
    // Declared before any window, so that the threads of each load inherit the restriction until
    // the test ends.
    const OneProcessor slow;
    const QString small = qpath(home.write("a.csv", numberedLines(30)));
    const QString large = qpath(writeLargeCsv(home, 320));
    enum class During { Nothing, Esc, CloseBox };
    // Each round has a window of its own with the small file loaded, so that a stopped load has
    // something to go back to.
    for (const During during : {During::Esc, During::CloseBox, During::Nothing}) {
        SCOPED_TRACE(static_cast<int>(during));
        auto w = start({small});
        ASSERT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
        QString progress;
        bool fits = false;
        QTimer watch;
        watch.setInterval(5);
        // This runs while the load is still inside openFile, which has to keep handling events for
        // the timer to fire.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Acts once only, on the first progress text. Storing that text before the key or the
            // close is sent keeps a later tick from sending it again.
            if (!progress.isEmpty() || panel(*w, 0).isEmpty())
                return;
            progress = panel(*w, 0);
            fits = panelTextFits(w->statusBars().bottom(), 0) &&
                   panelTextFits(w->statusBars().top(), 0);
            if (during == During::Esc)
                QTest::keyClick(w->list(), Qt::Key_Escape);
            else if (during == During::CloseBox)
                w->close();
        });
        watch.start();
        // Returns only when the load has finished or been stopped, so the checks below see the
        // final state.
        w->fileDisplay().openFile(large, true);
        watch.stop();
        // Proves that the load was caught while running. Without this, the Esc and close rounds
        // could pass with nothing having been interrupted.
        ASSERT_TRUE(progress.startsWith(QStringLiteral("読込中 "))) << qUtf8Printable(progress);
        EXPECT_TRUE(fits) << qUtf8Printable(progress);
        // The progress must be gone however the load ended.
        EXPECT_EQ(panel(*w, 0), QString());
        EXPECT_EQ(panel(*w, 1), QString());
        QTest::qWait(50);  // a close would come from the event loop
        switch (during) {
            case During::Esc:
                EXPECT_TRUE(w->isVisible());
                // Stopping leaves the earlier file in place, both its name and its lines, and the
                // window stays open.
                EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(small));
                EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
                // The file on display is Esc's again: it closes as the option says.
                QTest::keyClick(w->list(), Qt::Key_Escape);
                EXPECT_FALSE(w->isVisible());
                break;
            case During::CloseBox:
                EXPECT_FALSE(w->isVisible());
                // The close also stops the load: the window is hidden but the object is still
                // alive here, and it holds the lines of the small file.
                EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
                break;
            case During::Nothing:
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(large));
                // The first field of the large file is its row number, 0.
                EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("0"));
                break;
        }
    }
}

}  // namespace

namespace {

// A field of hundreds of thousands of characters paints only its start, with an
// ellipsis; the whole field is still there for search and copy.
TEST_F(MainWindow, LongFieldPaintsItsStartOnly) {
    const std::string field(300000, 'x');
    auto w = start({qpath(home.write("long.csv", "a," + field + ",c\r\n"))});
    const QString painted =
        w->listModel()->data(w->listModel()->index(0, 2), Qt::DisplayRole).toString();
    // The extra one is the ellipsis, a single UTF-16 unit.
    EXPECT_EQ(painted.size(), vornui::kShownCellUnits + 1);
    EXPECT_TRUE(painted.endsWith(QChar(0x2026)));
    // cellText gives the whole field, while the display role of the same cell gives the shortened
    // one. Code that needs the real content must use the former.
    EXPECT_EQ(w->listModel()->cellText(0, 2).size(), 300000);
    // Shortening affects only what is painted, so the field after the long one keeps its column.
    EXPECT_EQ(w->listModel()->cellText(0, 3), QStringLiteral("c"));
}

}  // namespace
