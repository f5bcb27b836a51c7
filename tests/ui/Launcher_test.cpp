// Launcher slots from the main window, a real start of a recording program, and the
// launcher settings dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "logic/common/utf.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "platform/fake/FakeProgramStarter.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/StartArguments.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/launcher/LauncherCommands.h"
#include "ui/launcher/TFormLauncher.h"
#include "ui/table/CsvTableModel.h"

namespace {

namespace fs = std::filesystem;
namespace k = vorn::keys;
using vornplatform::FakeProgramStarter;
using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;
using vornui::TFormLauncher;
using vornui::TFormMain;
using vornui::u16;
using Args = std::vector<std::u16string>;

// Each line's text carries its own 1-based number and ends in CRLF: numbered(2) gives
// "line1\r\nline2\r\n", and 0 gives an empty string.
std::string numbered(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "line" + std::to_string(i) + "\r\n";
    return s;
}

// The tests share a temporary home that holds the settings file, canned dialogs and a recording
// starter. Members are built in declaration order and destroyed after the test body's locals, so a
// window created in a test is gone before the starter it points to.
class Launcher : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;
    FakeProgramStarter starter;

    // A new IniFile is made on each call, so no object is carried over from before the window or
    // dialog under test wrote its settings.
    vorn::IniFile ini() const { return vorn::IniFile(vorn::settingsFilePath()); }

    // Slots count from 1 as in the menu, the key table from 0: slot 3 is Launcher[2], and n must
    // not be 0. A failed write ends only this helper, so the calling test is marked failed but
    // runs on.
    void setSlot(int n, const std::u16string& program, const std::u16string& options) {
        ASSERT_FALSE(ini().write(k::Launcher[static_cast<std::size_t>(n - 1)].FolderFile, program));
        ASSERT_FALSE(ini().write(k::Launcher[static_cast<std::size_t>(n - 1)].Options, options));
    }

    // An executable file in its own folder.
    fs::path program(const std::string& name, fs::perms perms = fs::perms::owner_all) {
        fs::create_directories(home.path() / "tools");
        const fs::path p = home.write("tools/" + name, "#!/bin/sh\n");
        // The given mode replaces the old one. With owner_all the file can be executed; with only
        // read and write it is treated as a document, which
        // DocumentGoesToTheDefaultAppWithoutArguments relies on.
        fs::permissions(p, perms);
        return p;
    }

    std::unique_ptr<TFormMain> start(const QStringList& args) {
        auto w = vorntest::startMainWindow(args, false);
        // The window gets a plain pointer to the fixture's starter, and it has to be set before a
        // launcher item is triggered. Tests that want a real process skip start() and call
        // startMainWindow themselves.
        w->launcher().setProgramStarter(&starter);
        return w;
    }
};

TEST_F(Launcher, CaptionsShowTheProgramFileName) {
    setSlot(1, u"/opt/tool/Mery.exe", u"");
    setSlot(3, u"vi", u"");
    auto w = start({});
    auto caption = [&](int n) {
        return w->menuItem(QStringLiteral("MenuLauncherAuto%1").arg(n))->text();
    };
    EXPECT_EQ(caption(1), QStringLiteral("外部プログラム １ 起動(&U) Mery.exe"));
    // A slot that was not set keeps the blank after its access key, with no name behind it.
    EXPECT_EQ(caption(2), QStringLiteral("外部プログラム ２ 起動(&V) "));
    EXPECT_EQ(caption(3), QStringLiteral("外部プログラム ３ 起動(&W) vi"));
    // The state holds the full path; only the caption is cut down to the file name.
    EXPECT_EQ(w->state().StrLauncherFolderFile1, u"/opt/tool/Mery.exe");
    // Slots 2, 4 and 5 are empty here and their items are enabled all the same.
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(w->menuItem(QStringLiteral("MenuLauncherAuto%1").arg(n))->isEnabled());
}

TEST_F(Launcher, StartsWithCurrentLineAndFileInTheProgramFolder) {
    // The blank in the file name shows whether the quoted macro stays one argument.
    const fs::path data = home.write("a b.csv", numbered(50));
    const fs::path exe = program("editor");
    setSlot(2, u16(qpath(exe)), u"/l $(CurLine) \"$(FileNameEx)\"");
    auto w = start({qpath(data)});
    w->menuItem(QStringLiteral("MenuCsvListNext"))->trigger();  // lines 21 ... 41
    w->list()->selectRow(2);
    const QString cwd = QDir::currentPath();

    w->menuItem(QStringLiteral("MenuLauncherAuto2"))->trigger();
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(starter.starts[0].program, u16(qpath(exe)));
    EXPECT_EQ(starter.starts[0].arguments, (Args{u"/l", u"23", u16(qpath(data))}));
    EXPECT_EQ(starter.starts[0].workingFolder, u16(qpath(exe.parent_path())));
    // The viewer's own folder stays: relative paths it holds keep their meaning.
    EXPECT_EQ(QDir::currentPath(), cwd);

    // No row selected: the first line shown.
    w->list()->clearSelection();
    w->menuItem(QStringLiteral("MenuLauncherAuto2"))->trigger();
    ASSERT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(starter.starts[1].arguments, (Args{u"/l", u"21", u16(qpath(data))}));

    // In the all-lines display the row is the line, whatever page was shown before.
    w->state().BoolLoadAll = true;
    w->list()->selectRow(4);
    w->menuItem(QStringLiteral("MenuLauncherAuto2"))->trigger();
    ASSERT_EQ(starter.starts.size(), 3u);
    EXPECT_EQ(starter.starts[2].arguments, (Args{u"/l", u"5", u16(qpath(data))}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Launcher, SlotIsReadAtTheMomentOfTheLaunch) {
    const fs::path exe = program("viewer");
    auto w = start({});
    // The slot is written after the window was built, so a value remembered from start-up would
    // leave nothing to launch.
    setSlot(5, u16(qpath(exe)), u"+$(CurLine) $(FileNameEx) -x");
    w->menuItem(QStringLiteral("MenuLauncherAuto5"))->trigger();
    ASSERT_EQ(starter.starts.size(), 1u);
    // Nothing on display: both macros are empty and the program still starts.
    EXPECT_EQ(starter.starts[0].arguments, (Args{u"+", u"-x"}));
}

TEST_F(Launcher, SilentWhenThereIsNothingToStart) {
    const fs::path data = home.write("d.csv", numbered(3));
    setSlot(1, u"", u"$(FileNameEx)");
    setSlot(2, u16(qpath(home.path() / "missing")), u"");
    setSlot(3, u16(qpath(home.path())), u"");  // a folder is no program
    auto w = start({qpath(data)});
    starter.answer = false;
    // Slot 1 has options but no program, 2 names a file that does not exist, 3 a folder, and 4 was
    // not set. None may reach the starter, neither as a start nor as a document to open.
    for (int n = 1; n <= 4; ++n)
        w->menuItem(QStringLiteral("MenuLauncherAuto%1").arg(n))->trigger();
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_TRUE(starter.opened.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Launcher, DocumentGoesToTheDefaultAppWithoutArguments) {
    const fs::path doc = program("notes.txt", fs::perms::owner_read | fs::perms::owner_write);
    // The options are filled in on purpose: the recorded call must hold the document's path and
    // nothing of them.
    setSlot(1, u16(qpath(doc)), u"$(FileNameEx) --evil");
    auto w = start({});
    starter.answer = false;  // a refused start stays silent too
    w->menuItem(QStringLiteral("MenuLauncherAuto1"))->trigger();
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_EQ(starter.opened, Args{u16(qpath(doc))});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The system's starter runs a script that writes its folder and arguments down; the
// file name carries a blank, quotes, ";", back-quotes and "$(...)".
TEST_F(Launcher, RealStartPassesArgumentsAsText) {
    const std::string hostile = "we ird\";'x `touch bq` $(touch dollar);touch semi.csv";
    const fs::path data = home.write(hostile, numbered(4));
    fs::create_directories(home.path() / "tool dir");
    // The script writes to relative names, so its record lands in the tool's folder only if that
    // is the working folder. Renaming the finished record.tmp keeps the waiting test from reading
    // a half-written record.txt.
    const fs::path script = home.write(
        "tool dir/record",
        "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > record.tmp\n"
        "mv record.tmp record.txt\n");
    fs::permissions(script, fs::perms::owner_all);
    setSlot(1, u16(qpath(script)), u"-n $(CurLine) \"$(FileNameEx)\"");

    // The fake starter is not installed here, so the menu item launches the script as a real
    // process.
    auto w = vorntest::startMainWindow({qpath(data)}, false);
    ASSERT_EQ(w->listModel()->rowCount(), 4);
    w->list()->selectRow(3);
    w->menuItem(QStringLiteral("MenuLauncherAuto1"))->trigger();

    const QString record = qpath(home.path() / "tool dir" / "record.txt");
    // The launched script runs on its own, so the test keeps handling events until the record
    // appears, for at most ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 10000));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The temporary home may lie behind a symbolic link, so the folder is compared in its resolved
    // form.
    const QString folder = QDir(qpath(home.path() / "tool dir")).canonicalPath();
    EXPECT_EQ(got, (QStringList{folder, QStringLiteral("-n"), QStringLiteral("4"), qpath(data),
                                QString()}));
    // Had a shell evaluated the file name, its touch commands would have created these files, in
    // the script's folder or in the home.
    for (const char* made : {"bq", "dollar", "semi.csv"}) {
        EXPECT_FALSE(fs::exists(home.path() / "tool dir" / made)) << made;
        EXPECT_FALSE(fs::exists(home.path() / made)) << made;
    }
}

// Every template with names that a shell or a conversion could change: the program
// receives the bytes the viewer opened the file by, one argument per inserted name.
TEST_F(Launcher, RealStartPassesTheFileNameBytes) {
    const fs::path tools = home.path() / "tool dir";
    fs::create_directories(tools);
    const fs::path recorder = tools / "record";
    // The recorder is copied so that it runs from a folder with a blank in its name and leaves
    // argv.bin there.
    fs::copy_file(VORNCSV_ARGV_RECORDER, recorder);
    const std::string folder = fs::canonical(tools).string();

    // Several of these names are not valid UTF-8, so an ordinary round trip through a Unicode
    // string would change their bytes.
    const std::string names[] = {
        "bad\xFF\xFE.csv",
        "\x83\x66\x81\x5B\x83\x5E.csv",  // Shift_JIS, as an old archive leaves it
        "a b \xE9.csv",
        "say \"hi\" 'x'.csv",
        "データ 一覧.csv",
    };
    // Describes what one option template should produce: the arguments in head, then prefix and
    // path joined as one argument, then those in tail.
    struct Template {
        std::u16string options;
        std::vector<std::string> head, tail;  // around the name's argument
        std::string prefix;                   // glued to the name in its argument
    };
    // With row 1 selected $(CurLine) is 2, so "-n$(CurLine) --file=$(FileNameEx)" must give "-n2"
    // and "--file=" plus the path. Blanks and quotes inside the inserted name must not split it,
    // even where the macro stands unquoted.
    const Template templates[] = {
        {u"$(FileNameEx)", {}, {}, ""},
        {u"\"$(FileNameEx)\"", {}, {}, ""},
        {u"/l $(CurLine) \"$(FileNameEx)\"", {"/l", "2"}, {}, ""},
        {u"/J $(CurLine) $(FileNameEx)", {"/J", "2"}, {}, ""},
        {u"-n$(CurLine) --file=$(FileNameEx)", {"-n2"}, {}, "--file="},
        {u"\"$(FileNameEx)\" -x", {}, {"-x"}, ""},
    };
    for (const std::string& name : names) {
        const std::string path = home.write(name, numbered(3)).string();
        // The path goes in through a C-style argument array, ended by a null pointer, because
        // qpath would give a string, not the raw bytes a real command line carries.
        char program[] = "VornCsv";
        std::string arg = path;
        char* argv[] = {program, arg.data(), nullptr};
        auto w = vorntest::startMainWindow(vornui::programArguments(2, argv), false);
        ASSERT_EQ(w->listModel()->rowCount(), 3) << path;
        w->list()->selectRow(1);
        for (const Template& t : templates) {
            SCOPED_TRACE(path + " | " + vorn::toUtf8(t.options));
            // The last template's record has to go first, or the wait below would end at once on
            // old data. In the first round there is no file, and remove simply returns false.
            fs::remove(tools / "argv.bin");
            setSlot(1, u16(qpath(recorder)), t.options);
            w->menuItem(QStringLiteral("MenuLauncherAuto1"))->trigger();
            ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(tools / "argv.bin"); }, 10000));
            // The recorder puts its working folder first, ahead of the arguments.
            std::vector<std::string> expected{folder};
            expected.insert(expected.end(), t.head.begin(), t.head.end());
            expected.push_back(t.prefix + path);
            expected.insert(expected.end(), t.tail.begin(), t.tail.end());
            std::vector<std::string> got;
            std::string field;
            // Each recorded field ends in a zero byte, which cannot occur inside an argument, so
            // names with blanks, quotes or newlines split correctly. A field without that end is
            // not counted.
            for (const char c : home.read("tool dir/argv.bin")) {
                if (c == '\0') {
                    got.push_back(std::move(field));
                    // A moved-from string has no specified content, so it is emptied before the
                    // next field is gathered.
                    field.clear();
                } else {
                    field.push_back(c);
                }
            }
            EXPECT_EQ(got, expected);
        }
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

// ---- the settings dialog -----------------------------------------------------------

QString rowText(const TFormLauncher& d, int row, int column) {
    // Column 0 is the slot number, 1 the program and 2 the options. The row must exist, since
    // topLevelItem returns null outside the list.
    return d.ListView1->topLevelItem(row)->text(column);
}

TEST_F(Launcher, DialogShowsTheSlotsAndFirstRow) {
    setSlot(1, u"/usr/bin/mousepad", u"+$(CurLine)");
    setSlot(4, u"/bin/ed", u"");
    TFormLauncher d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("外部プログラム設定"));
    ASSERT_EQ(d.ListView1->topLevelItemCount(), 5);
    EXPECT_EQ(d.ListView1->headerItem()->text(1), QStringLiteral("ファイル名"));
    EXPECT_EQ(rowText(d, 3, 0), QStringLiteral("4"));
    EXPECT_EQ(rowText(d, 3, 1), QStringLiteral("/bin/ed"));
    // The first row is selected on opening, and that selection is what fills both edit fields with
    // slot 1.
    EXPECT_TRUE(d.ListView1->topLevelItem(0)->isSelected());
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("/usr/bin/mousepad"));
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("+$(CurLine)"));
    // No hint is preselected, so opening the dialog leaves the stored options as they are.
    EXPECT_EQ(d.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(d.ComboBox2->count(), 5);
}

TEST_F(Launcher, HintsFillTheTemplateAndOkWritesEverySlot) {
    setSlot(2, u"/usr/bin/gedit", u"old");
    TFormLauncher d;
    // Row 1 is slot 2, the one the edits below go to.
    d.ListView1->setCurrentItem(d.ListView1->topLevelItem(1));
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("/usr/bin/gedit"));
    // Pairs of hint index and expected text, visited out of order. Index 0 clears the field, and
    // the last entry fixes what OK must save.
    const std::pair<int, QString> hints[] = {
        {3, QStringLiteral("/l $(CurLine) \"$(FileNameEx)\"")},
        {1, QStringLiteral("$(FileNameEx)")},
        {4, QStringLiteral("/J $(CurLine) $(FileNameEx)")},
        {0, QString()},
        {2, QStringLiteral("$(CurLine)")},
        {3, QStringLiteral("/l $(CurLine) \"$(FileNameEx)\"")},
    };
    for (const auto& [index, text] : hints) {
        // Text put in beforehand shows that a hint replaces the field's content and does not
        // append to it.
        d.Edit2->setText(QStringLiteral("typed before"));
        d.ComboBox2->setCurrentIndex(index);
        // Qt sends activated only when a user picks an entry, so changing the index in code has to
        // be followed by the signal.
        emit d.ComboBox2->activated(index);
        EXPECT_EQ(d.Edit2->text(), text) << index;
        EXPECT_EQ(rowText(d, 1, 2), text) << index;
    }
    d.ButtonOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini().read(k::Launcher[1].Options), u"/l $(CurLine) \"$(FileNameEx)\"");
    EXPECT_EQ(ini().read(k::Launcher[1].FolderFile), u"/usr/bin/gedit");
    // Untouched slots are written too, with what they held.
    for (const auto& slot : k::Launcher) {
        EXPECT_TRUE(ini().readValue(slot.FolderFile.section, slot.FolderFile.key));
        EXPECT_TRUE(ini().readValue(slot.Options.section, slot.Options.key));
    }
}

TEST_F(Launcher, CancelAndEscapeDiscardEdits) {
    setSlot(4, u"/old/tool", u"x");
    for (const bool viaEscape : {false, true}) {
        TFormLauncher d;
        d.show();
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(3));
        d.Edit1->setFocus();
        // The cursor stands at the end after the field was filled, so the typed text is appended:
        // "/old/tool" becomes "/old/tool/new". The row follows while typing, but the settings file
        // does not.
        QTest::keyClicks(d.Edit1, QStringLiteral("/new"));
        EXPECT_EQ(rowText(d, 3, 1), QStringLiteral("/old/tool/new"));
        QTest::keyClick(d.Edit1, Qt::Key_Return);  // swallowed: no button pressed
        EXPECT_TRUE(d.isVisible());
        if (viaEscape) {
            QTest::keyClick(d.Edit1, Qt::Key_Escape);
        } else {
            d.ButtonCancel->click();
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(ini().read(k::Launcher[3].FolderFile), u"/old/tool");
    }
}

TEST_F(Launcher, WithoutSelectionTypingChangesNoSlot) {
    setSlot(1, u"/a", u"b");
    TFormLauncher d;
    d.resize(700, 420);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // A click below the rows clears the selection.
    QWidget* vp = d.ListView1->viewport();
    // Five pixels above the lower edge of the view is below the last of the five rows at this
    // window size.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(50, vp->height() - 5));
    EXPECT_TRUE(d.ListView1->selectedItems().isEmpty());
    // Changing a field normally updates the selected row; with none selected the text must go
    // nowhere, not even to the row chosen last.
    d.Edit1->setText(QStringLiteral("/typed"));
    d.Edit2->setText(QStringLiteral("args"));
    for (int r = 0; r < 5; ++r) {
        EXPECT_NE(rowText(d, r, 1), QStringLiteral("/typed"));
        EXPECT_NE(rowText(d, r, 2), QStringLiteral("args"));
    }
    // The fields follow the dialog's width: at 700 the edit is 660 wide and the hint box 570.
    EXPECT_EQ(d.Edit1->width(), d.width() - 40);
    EXPECT_EQ(d.ComboBox2->width(), d.width() - 130);
}

TEST_F(Launcher, BrowseFillsTheProgramPath) {
    TFormLauncher d;
    // The answer must be ready before the click, because the faked file dialog returns it at once.
    dialogs.openAnswer = QStringLiteral("/usr/bin/kate");
    d.ButtonOpenFile->click();
    EXPECT_EQ(dialogs.openCalls, QStringList{QStringLiteral("||Exe(*.exe;)|*.exe|All(*.*)|*.*")});
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("/usr/bin/kate"));
    // Slot 1 is selected from the start, so the chosen path reaches its row as well as the edit
    // field.
    EXPECT_EQ(rowText(d, 0, 1), QStringLiteral("/usr/bin/kate"));
}

TEST_F(Launcher, SelectedRowStaysMarkedWhileTheFieldsHaveFocus) {
    TFormLauncher d;
    d.show();
    d.activateWindow();
    // Keyboard focus counts only in an active window, so the focus checks below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const QRect cell = d.ListView1->visualRect(d.ListView1->model()->index(0, 1));
    auto colourAt = [&] {
        // The sample lies just inside the cell's right edge at half height. The slot is empty, so
        // no letters cover the background there.
        return d.ListView1->viewport()->grab().toImage().pixelColor(cell.right() - 4,
                                                                    cell.center().y());
    };
    d.Edit1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.Edit1->hasFocus(); }, 2000));
    // The cyan mark stands in for the selection while an edit field has the focus; once the list
    // has it again, another colour is drawn.
    EXPECT_EQ(colourAt(), QColor(0, 255, 255));
    d.ListView1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.ListView1->hasFocus(); }, 2000));
    EXPECT_NE(colourAt(), QColor(0, 255, 255));
}

TEST_F(Launcher, SettingsCommandRefreshesCaptionsEitherWay) {
    auto w = start({});
    for (const bool confirm : {false, true}) {
        // Triggering the settings command blocks in the modal dialog, so the steps that fill and
        // close it are queued first and run inside the dialog's own event loop.
        QTimer::singleShot(0, [confirm] {
            auto* d = qobject_cast<TFormLauncher*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // The flag is inserted as a number, giving "editor0" in the cancelled round and
            // "editor1" in the confirmed one.
            d->Edit1->setText(QStringLiteral("/opt/x/editor%1").arg(confirm));
            (confirm ? d->ButtonOK : d->ButtonCancel)->click();
        });
        // Someone else saved a slot meanwhile: the caption shows it after either close.
        setSlot(3, confirm ? u"/bin/three" : u"/bin/3", u"");
        w->menuItem(QStringLiteral("MenuLauncherSetting"))->trigger();
        // Cancelling drops "editor0", so slot 1 still shows no name; after OK the caption reads
        // "editor1".
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuLauncherAuto1"))->text(),
                  confirm ? QStringLiteral("外部プログラム １ 起動(&U) editor1")
                          : QStringLiteral("外部プログラム １ 起動(&U) "));
        // Slot 3 was written to the file behind the window's back, so its new name appears only if
        // the captions are read again after the dialog closes, with Cancel as well as with OK.
        EXPECT_EQ(w->menuItem(QStringLiteral("MenuLauncherAuto3"))->text(),
                  QStringLiteral("外部プログラム ３ 起動(&W) ") +
                      (confirm ? QStringLiteral("three") : QStringLiteral("3")));
    }
}

}  // namespace
