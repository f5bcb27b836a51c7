// The file-manager cooperation driven through the main window and its dialogs, on
// an in-memory window system.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "platform/fake/fake_window_system.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/common/QtText.h"
#include "ui/dialogs/TFormLog.h"
#include "ui/dialogs/TFormSetting.h"
#include "ui/filer/CompanionLookCommands.h"
#include "ui/filer/FilerCommands.h"
#include "ui/filer/TFormSelectFiler.h"
#include "ui/filer/WindowSystemAccess.h"

namespace {

using vorn::platform::FakeWindowSystem;
using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;
using vorntest::utf16File;
using vornui::qs;
using vornui::TFormMain;
using vornui::u16;

// Runs the main window, the file manager picker, the log and the parameter dialog against a
// scripted set of windows, and checks what they do to those windows, to the settings and to files
// in a temporary home. The fixture registers the fake window system before a test body runs, so a
// window opened there under handle 1234 is what the argument hwnd=1234 links to. Tests prepare
// windows, settings and files before creating the window or dialog that reads them. They then
// trigger menu items, press keys or call handlers directly, and read the result from the fakes,
// the widgets or the disk.
constexpr std::uint32_t kFiler = 1234;

class Filer : public testing::Test {
  protected:
    // The members are already built when this body runs, so the address handed out belongs to a
    // live object.
    Filer() { vornui::setWindowSystem(&ws); }
    // A destructor body runs before the members are destroyed, so the registered pointer is
    // cleared while ws still exists. Without this it would dangle between tests.
    ~Filer() override { vornui::setWindowSystem(nullptr); }

    // The caller owns the window. One started inside a loop body is destroyed before the next
    // pass, so only the settings and files in the home carry over.
    std::unique_ptr<TFormMain> start(const QStringList& args) {
        return vorntest::startMainWindow(args, false);
    }
    QAction* item(TFormMain& w, const char* name) { return w.menuItem(QString::fromLatin1(name)); }
    // A new object on every call, so a check after an action does not go through an object made
    // before it.
    vorn::IniFile ini() const { return vorn::IniFile(vorn::settingsFilePath()); }
    // olviFM.ini is then looked for in the test's home.
    void companionFolderIsHome() {
        // A write gives a false value on success. A failed ASSERT leaves this helper but not the
        // test that called it. The slash is added because the folder setting is kept with a
        // trailing separator.
        ASSERT_FALSE(ini().write(vorn::keys::OlviFMFolder::Name, home.path().u16string() + u"/"));
    }

    // Declared before the fakes, so it outlives them. The program's own VornCsv-*.txt files land
    // here, which is why tests read them through this member.
    TempHome home;
    // Answers message boxes, questions and the folder browser without showing them. It records the
    // texts and requests, and replies with answerYes and folderAnswer, so none of them blocks a
    // test.
    FakeDialogs dialogs;
    FakeWindowSystem ws;
};

TEST_F(Filer, SendsTheFileNameOnlyWhenLinkedWithAFile) {
    ws.open(kFiler, u"C:\\work - olviFM");
    const QString path = qpath(home.write("データ.csv", "a\r\n"));
    struct Case {
        QStringList args;
        bool sends;
    };
    // Each failing row breaks one condition. "%h" is not a number, so there is no link; the last
    // row is linked but names a file that does not exist. The expected counts are 1, 0 and 0.
    const Case cases[] = {
        {{QStringLiteral("hwnd=1234"), path}, true},
        {{QStringLiteral("hwnd=%h"), path}, false},
        {{QStringLiteral("hwnd=1234"), qpath(home.path() / "missing.csv")}, false},
    };
    for (const Case& c : cases) {
        // The fake is shared by the rows: the message of the first row would otherwise be counted
        // again in the second.
        ws.sent.clear();
        auto w = start(c.args);
        item(*w, "MenuSendMessageToFiler")->trigger();
        // Stops the test on a mismatch, because sent[0] below must not be read from an empty list.
        ASSERT_EQ(ws.sent.size(), c.sends ? 1u : 0u) << c.args.join(u' ').toStdString();
        if (c.sends) {
            EXPECT_EQ(ws.sent[0].target, kFiler);
            EXPECT_EQ(ws.sent[0].tag, 32816u);
            // The message record holds a 32-bit sender, while a Qt window id can be wider, so the
            // id is narrowed before comparing.
            EXPECT_EQ(ws.sent[0].from, static_cast<std::uint32_t>(w->winId()));
            EXPECT_EQ(ws.sent[0].payload, vorn::fileNamePayload(u16(path)));
        }
    }
}

// The third argument of open makes the window minimised. Activating it is not enough: the handle
// has to appear among the restored windows as well.
TEST_F(Filer, ParentShowBringsAMinimisedFilerBack) {
    ws.open(kFiler, u"C:\\ - olviFM", true);
    auto w = start({QStringLiteral("hwnd=1234"), qpath(home.write("a.csv", "a\r\n"))});
    item(*w, "MenuParentShow")->trigger();
    EXPECT_EQ(ws.activated, std::vector<std::uint32_t>{kFiler});
    EXPECT_EQ(ws.restored, std::vector<std::uint32_t>{kFiler});
    EXPECT_FALSE(ws.isMinimised(kFiler));
}

TEST_F(Filer, SendsAnAbsolutePathAndKeepsItForTheFilerAtClose) {
    ws.open(kFiler, u"C:\\work - olviFM");
    const QString path = qpath(home.write("データ.csv", "a\r\n"));
    // The window is a temporary, so it is closed and destroyed within this statement. No message
    // was sent, and so the close has nothing to wait for.
    start({QStringLiteral("hwnd=1234"), path})->close();
    EXPECT_TRUE(ws.awaited.empty()) << "nothing sent, nothing to wait for";
    // The relative name has to be resolved during start-up. The current folder is switched to the
    // home for the start and put back before the send, so a path resolved at send time would
    // differ from the expected one.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(qpath(home.path())));
    auto w = start({QStringLiteral("hwnd=1234"), QStringLiteral("データ.csv")});
    ASSERT_TRUE(QDir::setCurrent(cwd));
    item(*w, "MenuSendMessageToFiler")->trigger();
    ASSERT_EQ(ws.sent.size(), 1u);
    EXPECT_EQ(ws.sent[0].payload, vorn::fileNamePayload(u16(path)));
    w->close();
    // After a send the close waits on the sender's own window id, the same value the message
    // carried in its from field.
    EXPECT_EQ(ws.awaited, std::vector<std::uint32_t>{ws.sent[0].from});
}

TEST_F(Filer, CloseBringsAMinimisedFilerBackWhenChecked) {
    for (bool topToFiler : {true, false}) {
        // Assignment clears the records and windows of the previous pass but keeps the object's
        // address, so the pointer registered by the fixture stays valid.
        ws = FakeWindowSystem();
        ws.open(kFiler, u"C:\\ - olviFM", true);
        // Written before the start, because the menu item takes its check mark from the setting
        // while the window is being built.
        ASSERT_FALSE(ini().write(vorn::keys::CsvList::TopToFiler, topToFiler));
        auto w = start({QStringLiteral("hwnd=1234"), qpath(home.write("a.csv", "a\r\n"))});
        EXPECT_EQ(item(*w, "MenuSendTopToFiler")->isChecked(), topToFiler);
        w->close();
        EXPECT_EQ(ws.activated.size(), topToFiler ? 1u : 0u);
        // With the option on the file manager is restored, so it is no longer minimised; with it
        // off it stays as it was.
        EXPECT_EQ(ws.isMinimised(kFiler), !topToFiler);
    }
}

TEST_F(Filer, WatcherClosesTheViewerWithinATickOfTheFilerGoing) {
    ws.open(kFiler, u"C:\\ - olviFM");
    auto w = start({QStringLiteral("hwnd=1234"), qpath(home.write("a.csv", "a\r\n"))});
    ASSERT_TRUE(testView(*w).Timer8->isActive());
    EXPECT_EQ(testView(*w).Timer8->interval(), 1000);
    // Longer than the 1000 ms interval, so a tick falls due while the file manager is still open.
    QTest::qWait(1100);
    EXPECT_TRUE(w->isVisible()) << "the file manager is still there";
    // Hidden into a tray it is no longer listed, but it is still there. The watcher
    // asks about that one window and lists none, however many there are.
    ws.find(kFiler)->hidden = true;
    // Taken right before the tick, so that any listing of windows done by the tick shows up as a
    // difference.
    const int listed = ws.listed;
    // Calling the handler directly gives one tick without waiting for the timer.
    w->filer().Timer8Timer();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ws.listed, listed);
    // Unlike the hidden window above, this one no longer exists, which is the condition the
    // watcher closes on.
    ws.close(kFiler);
    // One tick is due within a second; the margin is for a loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 3000));
    // The ordinary close ran: the file is at the top of the history.
    EXPECT_EQ(qs(w->state().StrListHistory.at(0)),
              QStringLiteral("0\t") + qpath(home.path() / "a.csv"));
}

// The file manager is gone in all three checks. The viewer stays when the window system cannot be
// asked and when it was started without a link; it closes when it is linked and the answer can be
// had.
TEST_F(Filer, WatcherKeepsTheViewerWhenItCannotLookOrIsNotLinked) {
    ws.open(kFiler, u"C:\\ - olviFM");
    auto linked = start({QStringLiteral("hwnd=1234"), qpath(home.write("a.csv", "a\r\n"))});
    auto alone = start({});
    ws.close(kFiler);
    // With the connection down, the lack of an answer must not be read as proof that the window
    // has gone.
    ws.connected = false;
    linked->filer().Timer8Timer();
    EXPECT_TRUE(linked->isVisible());
    ws.connected = true;
    alone->filer().Timer8Timer();
    EXPECT_TRUE(alone->isVisible());
    // The same viewer and the same missing window as in the first check. Only the connection
    // differs, so that is what kept the viewer open before.
    linked->filer().Timer8Timer();
    EXPECT_FALSE(linked->isVisible());
}

// A handle that no window can have is no link: the watcher must not take the window
// it names for one that has gone.
TEST_F(Filer, HostileHandleIsNoFileManager) {
    ws.open(kFiler, u"C:\\ - olviFM");
    const QString path = qpath(home.write("a.csv", "a\r\n"));
    // Covers negative numbers, the largest 32-bit value, a number too big for 32 bits, digits
    // followed by letters, and zero. Reduced to 32 bits, -1 would become 4294967295, so a plain
    // cast would turn it into a handle. Every one must end as 0, which means no link.
    for (const char* arg : {"hwnd=-1", "hwnd=4294967295", "hwnd=-2147483648", "hwnd=99999999999",
                            "hwnd=12ab", "hwnd=0"}) {
        SCOPED_TRACE(arg);
        auto w = start({QString::fromLatin1(arg), path});
        EXPECT_EQ(w->state().OlviHandle, 0u);
        // The timer runs without a link too, so it is the tick itself that has to recognise handle
        // 0 and leave the window open.
        ASSERT_TRUE(testView(*w).Timer8->isActive());
        w->filer().Timer8Timer();
        EXPECT_TRUE(w->isVisible());
        // A bad handle costs just the link; the file named after it is still loaded.
        EXPECT_EQ(w->state().StrLoadFileName, u16(path));
    }
}

TEST_F(Filer, CloseWithFilerItemSwitchesTheWatcher) {
    auto w = start({});
    QAction* a = item(*w, "MenuCloseWithFiler");
    ASSERT_TRUE(a->isChecked());
    EXPECT_TRUE(testView(*w).Timer8->isActive()) << "runs also when not linked";
    a->trigger();
    EXPECT_FALSE(testView(*w).Timer8->isActive());
    a->trigger();
    EXPECT_TRUE(testView(*w).Timer8->isActive());
    // The option was switched off and on again, so it must be stored as on. The window is closed
    // and destroyed first, so the check does not depend on when it writes the setting.
    w->close();
    w.reset();
    EXPECT_TRUE(ini().read(vorn::keys::CsvList::CloseWithFiler));
}

// The log consists of groups of three entries: a name, a value and an empty string. The window
// titled "other" is neither a file manager nor a viewer and must be missing, and the viewer comes
// before the file manager although it was opened after it.
TEST_F(Filer, StartUpLogListsFileManagerAndViewerWindows) {
    ws.open(1, u"other");
    ws.open(kFiler, u"C:\\ - olviFM");
    ws.open(77, u"b.csv - VornCsv");
    const QString path = qpath(home.write("a.csv", "a\r\n"));
    auto w = start({QStringLiteral("hwnd=1234"), path});
    vorn::StringList expected{
        u"ParamCount",      u"2",      u"", u"ParamStr(1)",   u"hwnd=1234", u"",
        u"ParamStr(2)",     u16(path), u"", u"Name",          u"Handle",    u"",
        u"b.csv - VornCsv", u"77",     u"", u"C:\\ - olviFM", u"1234",      u""};
    expected.insert(expected.end(), {u"SideFileFolder", home.path().u16string(), u""});
    EXPECT_EQ(w->state().StrListLog, expected);
    // Opened after start-up. The dialog shows the list gathered at the start, so this title must
    // not appear in its text.
    ws.open(99, u"later - olviFM");
    vornui::TFormLog log(w->state().StrListLog, w.get());
    log.show();
    EXPECT_TRUE(log.Memo1->isReadOnly());
    // The entries are joined by line breaks. The last entry is empty, which is why the text ends
    // with a break after the home folder.
    EXPECT_EQ(
        log.Memo1->toPlainText(),
        QStringLiteral("ParamCount\n2\n\nParamStr(1)\nhwnd=1234\n\nParamStr(2)\n") + path +
            QStringLiteral("\n\nName\nHandle\n\nb.csv - VornCsv\n77\n\nC:\\ - olviFM\n1234\n\n"
                           "SideFileFolder\n") +
            qpath(home.path()) + QStringLiteral("\n"));
    QTest::keyClick(log.Memo1, Qt::Key_Escape);
    EXPECT_FALSE(log.isVisible());
}

// The first press stores the viewers' handles as 10, 20, 30 and moves from 10 to 20, so the
// zero-based Index is 1. The second press must follow that stored order to 30 and Index 2,
// although activating 20 has changed which window is on top. The file manager with handle 5 is not
// part of the rotation.
TEST_F(Filer, RotationActivatesTheNextViewerAndKeepsItsOrder) {
    auto w = start({});
    // The viewer giving the command is on top; B is minimised.
    ws.open(30, u"c.csv - VornCsv");
    ws.open(20, u"b.csv - VornCsv", true);
    ws.open(10, u"a.csv - VornCsv");
    ws.open(5, u"C:\\ - olviFM");
    item(*w, "MenuTextSetFocus")->trigger();
    EXPECT_EQ(ws.activated, std::vector<std::uint32_t>{20});
    EXPECT_EQ(ws.restored, std::vector<std::uint32_t>{20});
    EXPECT_EQ(home.read("VornCsv-Sel.txt"), utf16File(u"10\r\n20\r\n30\r\n"));
    EXPECT_EQ(ini().read(vorn::keys::OlviFMText::Index), 1);
    // Now B is on top and asks.
    item(*w, "MenuTextSetFocus")->trigger();
    EXPECT_EQ(ws.activated.back(), 30u);
    EXPECT_EQ(ini().read(vorn::keys::OlviFMText::Index), 2);
}

TEST_F(Filer, RotationWithOneViewerWritesNothing) {
    auto w = start({});
    ws.open(10, u"a.csv - VornCsv");
    ws.open(11, u"x - olviFM");
    item(*w, "MenuTextSetFocus")->trigger();
    EXPECT_TRUE(ws.activated.empty());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VornCsv-Sel.txt"));
    // The raw read gives an empty result when the key is absent, so this checks that the key was
    // not written, not that it holds 0.
    EXPECT_FALSE(ini().readValue(u"OlviFMText", u"Index"));
}

// The viewer with handle 3 is filtered out. "- VornFMmini" is accepted because it contains the
// pattern "- VornFM", so a match does not need the whole name.
TEST_F(Filer, PickerListsFileManagersAndRunsTheChosenOne) {
    ws.open(3, u"a.csv - VornCsv");
    ws.open(2, u"D:\\ - VornFMmini", true);
    ws.open(1, u"C:\\work - olviFM");
    vornui::TFormSelectFiler picker;
    picker.show();
    ASSERT_EQ(picker.ListBox1->count(), 2);
    EXPECT_EQ(picker.ListBox1->item(0)->text(), QStringLiteral("C:\\work - olviFM"));
    EXPECT_EQ(picker.ListBox1->currentRow(), 0);
    EXPECT_TRUE(picker.CheckBox[0]->isChecked());
    EXPECT_EQ(picker.Edit[1]->text(), QStringLiteral("- VornFM"));
    picker.ListBox1->setCurrentRow(1);
    // Enter in the list runs the selected row. Handle 2 was opened minimised, so it is restored as
    // well as activated.
    QTest::keyClick(picker.ListBox1, Qt::Key_Return);
    EXPECT_EQ(ws.activated, std::vector<std::uint32_t>{2});
    EXPECT_EQ(ws.restored, std::vector<std::uint32_t>{2});
    EXPECT_FALSE(picker.isVisible());
    // Running a file manager does not store the patterns; in these tests the title file appears
    // after the save button.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VornCsv-Title.txt"));
}

TEST_F(Filer, PickerEditsSavesAndInitialises) {
    ws.open(1, u"C:\\ - OLVIFM");
    {
        vornui::TFormSelectFiler picker;
        picker.show();
        for (auto* c : picker.CheckBox)
            c->setChecked(false);
        // The list is fetched again with no pattern switched on, so it becomes empty although a
        // window is open.
        picker.ButtonGetListClick();
        EXPECT_EQ(picker.ListBox1->count(), 0);
        picker.ButtonRunClick();  // nothing to run: closes only
        EXPECT_TRUE(ws.activated.empty());
    }
    {
        vornui::TFormSelectFiler picker;
        picker.show();
        picker.CheckBox[2]->setChecked(true);
        picker.Edit[0]->setText(QStringLiteral("- olvifm"));
        // Enter in a pattern field must not press one of the dialog's buttons, or the picker would
        // close in the middle of an edit.
        QTest::keyClick(picker.Edit[0], Qt::Key_Return);  // swallowed
        EXPECT_TRUE(picker.isVisible());
        picker.Edit[3]->setText(QStringLiteral("x"));
        picker.ButtonSaveClick();
    }
    // One line for each pattern: 1 or 0 for the check box, a space, then the text. The third is
    // checked but empty, and gives "1 " with nothing after the space. The unchecked fourth keeps
    // its text "x".
    EXPECT_EQ(home.read("VornCsv-Title.txt"),
              utf16File(u"1 - olvifm\r\n1 - VornFM\r\n1 \r\n0 x\r\n"));
    {
        vornui::TFormSelectFiler picker;
        picker.show();
        EXPECT_EQ(picker.ListBox1->count(), 1) << "lower-case pattern finds OLVIFM";
        EXPECT_TRUE(picker.CheckBox[2]->isChecked());
        EXPECT_EQ(picker.Edit[3]->text(), QStringLiteral("x")) << "a one-character pattern";
        // This puts the default texts and checks back on the screen only. The picker is then
        // cancelled, and the file must still hold the saved lines.
        picker.ButtonInitClick();
        EXPECT_EQ(picker.Edit[0]->text(), QStringLiteral("- olviFM"));
        EXPECT_FALSE(picker.CheckBox[2]->isChecked());
        picker.ButtonCancel->click();
    }
    EXPECT_EQ(home.read("VornCsv-Title.txt"),
              utf16File(u"1 - olvifm\r\n1 - VornFM\r\n1 \r\n0 x\r\n"));
}

TEST_F(Filer, PickerTakesItsKeysFromTheKeyMapAndClosesOnEsc) {
    // Each line holds a menu name, a caption, a key and a command id, separated by tabs. The
    // picker's close item takes the key of command 1031 and its run item that of 1711. The file
    // has to exist before the picker is created.
    home.write("VornCsv-KeyMap.txt", utf16File(u"ファイル\t終了(&Q && &X)\tF12\t1031\r\n"
                                               u"拡張\tファイラーを選択(&I)...\tCtrl+I\t1711\r\n"));
    vornui::TFormSelectFiler picker;
    picker.show();
    EXPECT_EQ(picker.MenuClose->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(picker.MenuRun->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    picker.Edit[0]->setText(QStringLiteral("changed"));
    // Esc closes the picker although the key map gives F12 for closing, and the edited pattern is
    // dropped without a file being written.
    QTest::keyClick(picker.ListBox1, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VornCsv-Title.txt"));
}

TEST_F(Filer, EnterPressesTheFocusedButtonInPickerAndParameterDialog) {
    {
        vornui::TFormSelectFiler picker;
        picker.show();
        picker.Edit[0]->setText(QStringLiteral("changed"));
        // Enter has to press the button with the focus, here the one that restores the defaults,
        // and the picker stays open. Key_Return is the main key and Key_Enter the one on the
        // keypad, so both are tried.
        QTest::keyClick(picker.ButtonInit, Qt::Key_Return);
        EXPECT_EQ(picker.Edit[0]->text(), QStringLiteral("- olviFM"));
        EXPECT_TRUE(picker.isVisible());
        QTest::keyClick(picker.ButtonCancel, Qt::Key_Enter);
        EXPECT_FALSE(picker.isVisible());
    }
    vornui::TFormSetting dlg;
    dlg.show();
    QTest::keyClick(dlg.ButtonCancel, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dialogs.questions.isEmpty()) << "left through the button, not asked";
}

TEST_F(Filer, CompanionLookFollowsTheCheckAndTheFile) {
    companionFolderIsHome();
    auto w = start({});
    QAction* same = item(*w, "MenuSameAsOlviView");
    ASSERT_FALSE(same->isChecked());
    // Without the companion's ini file the check is taken back, one message is shown, and "0" is
    // written to the settings.
    same->trigger();  // no olviFM.ini
    EXPECT_FALSE(same->isChecked());
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("olviFM.ini のファイルが無いのでチェックは無効です")});
    EXPECT_EQ(ini().readValue(u"Csv", u"SameAsOlviView"), std::u16string(u"0"));

    home.write("olviFM.ini", utf16File(u"[olviView]\r\nolviViewFontName=Noto Sans CJK JP\r\n"
                                       u"olviViewFontHeight=12\r\nolviViewColorText=000000\r\n"
                                       u"olviViewColorBack=FFFFFF\r\n"));
    // The ini file is looked for at the moment of the toggle, so the file just written takes
    // effect in the running window.
    same->trigger();
    EXPECT_TRUE(same->isChecked());
    EXPECT_EQ(w->list()->font().family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(w->list()->font().pointSize(), 12);
    EXPECT_EQ(w->list()->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(w->list()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_FALSE(item(*w, "MenuCsvListFontColor")->isEnabled());
    EXPECT_EQ(ini().readValue(u"Csv", u"SameAsOlviView"), std::u16string(u"1"));

    same->trigger();  // back to the viewer's own look
    // The viewer's own font and colours are kept in listLook while the companion look is on, which
    // is what makes the way back possible.
    EXPECT_EQ(w->list()->font().family(), w->listLook().FontDialog1Font.family());
    EXPECT_EQ(w->list()->palette().color(QPalette::Base), w->listLook().ColorDialog1Color);
    EXPECT_TRUE(item(*w, "MenuCsvListBackColor")->isEnabled());
}

// The section holds one entry, a colour that is not a number. The height and text colour, which it
// does not set, come out as 14 points and white. The bad value causes a single message, quoted
// with a "$" in front, and the option stays on.
TEST_F(Filer, CompanionLookWithoutTheSectionAndWithABadColour) {
    companionFolderIsHome();
    home.write("olviFM.ini", utf16File(u"[olviView]\r\nolviViewColorBack=zz\r\n"));
    ASSERT_FALSE(ini().write(vorn::keys::CsvList::SameAsOlviView, true));
    auto w = start({});
    EXPECT_TRUE(item(*w, "MenuSameAsOlviView")->isChecked());
    // On from the start, as after the toggle: the viewer's own colours are not offered.
    EXPECT_FALSE(item(*w, "MenuCsvListFontColor")->isEnabled());
    EXPECT_FALSE(item(*w, "MenuCsvListBackColor")->isEnabled());
    EXPECT_EQ(w->list()->font().pointSize(), 14);
    EXPECT_EQ(w->list()->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_NE(w->list()->palette().color(QPalette::Base), QColor(0, 0, 0x40));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("'$zz' は有効な整数ではありません")});
}

TEST_F(Filer, ParameterDialogValidatesAndSavesTheFolder) {
    const std::filesystem::path dir = home.path() / "olvi";
    std::filesystem::create_directories(dir);
    vornui::TFormSetting dlg;
    dlg.show();
    dlg.Edit6->clear();
    dlg.ButtonOKClick();
    // value(n) gives an empty string when there are too few messages, so a missing message fails
    // the comparison and does not read past the end of the list.
    EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("フォルダ名が設定されていません"));
    dlg.Edit6->setText(qpath(home.path() / "nowhere"));
    dlg.ButtonOKClick();
    EXPECT_EQ(dialogs.messages.value(1), QStringLiteral("フォルダが在りません"));
    // The separator is added to the text even though the folder is then refused.
    EXPECT_EQ(dlg.Edit6->text(), qpath(home.path() / "nowhere") + QLatin1Char('/'));
    EXPECT_TRUE(dlg.isVisible());

    // The fake browser returns a folder and the position where it was left. The next request must
    // ask for that position again.
    dialogs.folderAnswer = vornui::FolderChoice{qpath(dir), QPoint(10, 20)};
    dlg.ButtonOlviFM->click();
    EXPECT_EQ(dialogs.folderRequests.at(0).initDir,
              qpath(home.path() / "nowhere") + QLatin1Char('/'));
    EXPECT_EQ(dialogs.folderRequests.at(0).position, QPoint(-1, -1)) << "first browse is centred";
    EXPECT_EQ(dlg.Edit6->text(), qpath(dir) + QLatin1Char('/'));
    dlg.ButtonOlviFM->click();
    EXPECT_EQ(dialogs.folderRequests.at(1).position, QPoint(10, 20));
    // A path that already ends with a slash gets no second one, so "/" stays as it is. A valid
    // folder is then chosen again for the OK below.
    dialogs.folderAnswer = vornui::FolderChoice{QStringLiteral("/"), QPoint(10, 20)};
    dlg.ButtonOlviFM->click();
    EXPECT_EQ(dlg.Edit6->text(), QStringLiteral("/")) << "the root, not \"//\"";
    dialogs.folderAnswer = vornui::FolderChoice{qpath(dir), QPoint(10, 20)};
    dlg.ButtonOlviFM->click();

    dlg.ButtonOKClick();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(qs(ini().read(vorn::keys::OlviFMFolder::Name)), qpath(dir) + QLatin1Char('/'));
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

// Esc asks before the edit is dropped. The answer no keeps the dialog open; yes closes it and
// leaves the stored folder untouched.
TEST_F(Filer, ParameterDialogAsksBeforeLeavingWithEsc) {
    ASSERT_FALSE(ini().write(vorn::keys::OlviFMFolder::Name, u"/keep/"));
    vornui::TFormSetting dlg;
    dlg.show();
    EXPECT_EQ(dlg.Edit6->text(), QStringLiteral("/keep/"));
    dlg.Edit6->setText(QStringLiteral("/changed/"));
    dialogs.answerYes = false;
    QTest::keyClick(dlg.Edit6, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dialogs.questions,
              QStringList{QStringLiteral("設定が保存されませんが、戻りますか？")});
    dialogs.answerYes = true;
    // Sent from a button this time: Esc has to work wherever the focus is, not just in the text
    // field.
    QTest::keyClick(dlg.ButtonOK, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(qs(ini().read(vorn::keys::OlviFMFolder::Name)), QStringLiteral("/keep/"));
}

TEST_F(Filer, ParameterDialogPlacement) {
    const QRect virt = QGuiApplication::primaryScreen()->virtualGeometry();
    struct Case {
        QRect saved;
        QPoint expected;
    };
    // A saved left edge may lie up to 9 pixels outside the virtual desktop. With the desktop
    // starting at 0, -9 is kept while -10 sends the dialog to (0, 0), as does a position beyond
    // the right edge.
    const Case cases[] = {
        {QRect(virt.left() - 9, virt.top(), 770, 540), QPoint(virt.left() - 9, virt.top())},
        {QRect(virt.left() - 10, virt.top(), 770, 540), QPoint(0, 0)},
        {QRect(virt.right() + 100, 0, 770, 540), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        const auto& f = vorn::keys::FormSetting;
        ASSERT_FALSE(ini().write(f.Left, c.saved.left()));
        ASSERT_FALSE(ini().write(f.Top, c.saved.top()));
        ASSERT_FALSE(ini().write(f.Width, c.saved.width()));
        ASSERT_FALSE(ini().write(f.Height, c.saved.height()));
        vornui::TFormSetting dlg;
        dlg.show();
        EXPECT_EQ(dlg.pos(), c.expected);
        dlg.ButtonCancelClick();
    }
}

TEST_F(Filer, ParameterOkWithoutOlviFmIniSwitchesTheCompanionLookOff) {
    companionFolderIsHome();
    home.write("olviFM.ini", utf16File(u"[olviView]\r\n"));
    ASSERT_FALSE(ini().write(vorn::keys::CsvList::SameAsOlviView, true));
    auto w = start({});
    ASSERT_TRUE(item(*w, "MenuSameAsOlviView")->isChecked());
    ASSERT_FALSE(item(*w, "MenuCsvListBackColor")->isEnabled());
    const std::filesystem::path empty = home.path() / "empty";
    std::filesystem::create_directories(empty);
    // Triggering the menu item below blocks in the dialog's own event loop. The timer is therefore
    // set first, and fires inside that loop to fill in the dialog and accept it.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<vornui::TFormSetting*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Edit6->setText(qpath(empty));
        dlg->ButtonOK->click();
    });
    item(*w, "MenuParameter")->trigger();
    // The new folder exists but has no olviFM.ini, so accepting it switches the companion look
    // off, brings the viewer's own background back and enables its colour item again.
    EXPECT_FALSE(item(*w, "MenuSameAsOlviView")->isChecked());
    EXPECT_EQ(qs(w->state().StrOlviFMPath), qpath(empty) + QLatin1Char('/'));
    EXPECT_EQ(w->list()->palette().color(QPalette::Base), w->listLook().ColorDialog1Color);
    EXPECT_TRUE(item(*w, "MenuCsvListBackColor")->isEnabled());
}

}  // namespace
