// Opening files by drop and through the Open dialog, with real drop events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_file_fault.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/Dialogs.h"
#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/file/BackgroundLoad.h"
#include "ui/file/FileDisplay.h"
#include "ui/table/CsvTableModel.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;
using vornui::TFormMain;

// Each row holds a tag with a number and one quoted field with a comma inside, so `lines("b", 2)`
// gives `b1,"x,y"` and `b2,"x,y"`, each ended by CrLf. The inner comma lets a test see how a row
// was split: quoted splitting keeps `x,y` in one cell. With `n` at 0 the result is empty.
std::string lines(const std::string& tag, int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += tag + std::to_string(i) + ",\"x,y\"\r\n";
    return s;
}

// Drops `urls` on the window as the desktop would: enter, then drop. True when the
// window took the drag.
bool drop(TFormMain& w, const QList<QUrl>& urls) {
    // Both events only point to this data, so it has to outlive them. It can sit on the stack
    // because `sendEvent` returns after the handler has run.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = w.list()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    // Sent even when the enter event was refused, which a real desktop would not do. The refusal
    // cases need it: they check what the drop handler itself says.
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &dropped);
    return enter.isAccepted();
}

QUrl fileUrl(const std::filesystem::path& p) {
    return QUrl::fromLocalFile(qpath(p));
}

// The order of the fields matters: `first` and `second` are written by `home` in their
// initialisers, so `home` has to be declared before them. The second file has 30 lines, more than
// one page shows, while the first fits whole.
class FileDrop : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;
    std::filesystem::path first = home.write("first.csv", lines("first", 3));
    std::filesystem::path second = home.write("second.csv", lines("second", 30));
};

TEST_F(FileDrop, OneFileOpensKeepingCsvModeAndHistory) {
    auto w = vorntest::startMainWindow({qpath(first)}, false);
    w->menuItem(QStringLiteral("MenuCsvEx1"))->trigger();
    // A copy taken before the drop, to show below that a drop adds nothing to History although it
    // does put the file at the front of Recent.
    const vorn::StringList history = w->state().StrListHistory;

    EXPECT_TRUE(drop(*w, {fileUrl(second)}));
    EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(qpath(second)));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("second.csv - VornCsv"));
    // Only the first page is shown: 21 of the file's 30 lines.
    EXPECT_EQ(w->listModel()->rowCount(), 21);
    // Column 0 holds the line number, so the first field of a row is in column 1 and the quoted
    // one in column 2.
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("second1"));
    // Comma-quoted splitting is still on: "x,y" stays one field.
    EXPECT_EQ(w->state().IntStrToCsvIndex, vorn::CsvMode::CommaQuoted);
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvEx1"))->isChecked());
    EXPECT_EQ(w->listModel()->cellText(0, 2), QStringLiteral("x,y"));
    EXPECT_EQ(w->state().StrListHistory, history);
    EXPECT_EQ(w->state().StrListRecent.front(), vornui::u16(qpath(second)));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

TEST_F(FileDrop, RefusedDropsKeepTheDisplay) {
    struct Case {
        const char* name;
        QStringList args;  // besides the file on display
        QList<QUrl> urls;
        QString message;
    };
    // The first case drops the same file twice: what counts is the number of URLs, not of
    // different files.
    const Case cases[] = {
        {"two files",
         {},
         {fileUrl(second), fileUrl(second)},
         QStringLiteral("ドロップするファイルは１個にしてください")},
        {"no file", {}, {}, QStringLiteral("ドロップされたファイルの個数が０です")},
        {"started by the file manager",
         {QStringLiteral("hwnd=%h")},
         {fileUrl(second)},
         QStringLiteral("ファイラーとの連携では、ドロップの操作はできません")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's dialogs serve all the cases, so messages left by the one before would
        // spoil the exact comparison below.
        dialogs.messages.clear();
        auto w = vorntest::startMainWindow(c.args + QStringList{qpath(first)}, false);
        drop(*w, c.urls);
        EXPECT_EQ(dialogs.messages, QStringList{c.message});
        EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(qpath(first)));
        EXPECT_EQ(w->listModel()->rowCount(), 3);
        // A refused drop is answered at once and leaves no deferred open pending, unlike the
        // folder and the missing file in the next test, where `Timer2` is running after the drop.
        EXPECT_FALSE(testView(*w).Timer2->isActive());
    }
}

TEST_F(FileDrop, FolderOrMissingFileIsReportedAfterAMoment) {
    for (const auto& target : {home.path(), home.path() / "gone.csv"}) {
        SCOPED_TRACE(target.string());
        dialogs.messages.clear();
        auto w = vorntest::startMainWindow({qpath(first)}, false);
        drop(*w, {fileUrl(target)});
        // Deferred: nothing yet while the drop is handled.
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(testView(*w).Timer2->isActive());
        // Waiting here runs the event loop, which lets `Timer2` fire. Before this line nothing has
        // given it the chance, so the two checks above see the state right after the drop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 3000));
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("ファイルがありません")});
        EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(qpath(first)));
    }
}

TEST_F(FileDrop, OnlyDragsWithFilesAreTaken) {
    auto w = vorntest::startMainWindow({}, false);
    EXPECT_TRUE(w->acceptDrops());
    // No control keeps a drop to itself: wherever it lands, the window handles it.
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        // `drop()` sends its events straight to the window and would not notice a child that takes
        // drops, so every descendant is checked here.
        EXPECT_FALSE(c->acceptDrops()) << c->metaObject()->className();
    }
    QMimeData text;
    text.setText(QStringLiteral("plain"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// As in the drop fixture, `home` comes first because `shown` is written through it.
class OpenDialog : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;
    std::filesystem::path shown = home.write("shown.csv", lines("shown", 3));

    // Makes a new object at each call, so a test compares what the settings file holds with what
    // the window keeps in its state.
    vorn::IniFile ini() const { return vorn::IniFile(vorn::settingsFilePath()); }
};

TEST_F(OpenDialog, StartsAtTheLastChoiceAndCancelStillRecordsHistory) {
    // The result of `write` has to test false for the test to go on.
    ASSERT_FALSE(ini().write(vorn::keys::Load::FolderFile, u"/some folder/last.csv"));
    auto w = vorntest::startMainWindow({qpath(shown)}, false);
    // No `openAnswer` has been set, which stands for Cancel. An answer that is set but empty is
    // another case, tried in `EmptyOrMissingChoice`.
    w->menuItem(QStringLiteral("MenuOpen"))->trigger();
    // Each call is recorded as folder, name and filter joined by bars: the stored `/some
    // folder/last.csv` is cut after its last slash into `/some folder/` and `last.csv`.
    EXPECT_EQ(dialogs.openCalls,
              QStringList{QStringLiteral(
                  "/some folder/|last.csv|Text(*.txt;*.ini;*js;*.his;*.csv;*.tsv)|*.txt;*.ini;"
                  "*js;*.his;*.csv;*.tsv|Java(*.java;*.xml)|*.java;*.xml|All(*.*)|*.*")});
    EXPECT_EQ(w->state().StrListHistory.front(), u"0\t" + vornui::u16(qpath(shown)));
    EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(qpath(shown)));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OpenDialog, ChosenFileOpensResetsModesAndIsRememberedAtOnce) {
    std::filesystem::create_directories(home.path() / "sub dir");
    home.write("sub dir/other.csv", lines("other", 5));
    auto w = vorntest::startMainWindow({qpath(shown)}, false);
    w->menuItem(QStringLiteral("MenuCsvEx1"))->trigger();
    const QString chosen = qpath(home.path() / "sub dir" / "other.csv");
    dialogs.openAnswer = chosen;
    w->menuItem(QStringLiteral("MenuOpen"))->trigger();

    // Read while the window is still open, so the choice cannot have been saved only at closing.
    EXPECT_EQ(ini().read(vorn::keys::Load::FolderFile), vornui::u16(chosen));
    EXPECT_EQ(w->state().StrLoadFolderFile, vornui::u16(chosen));
    EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(chosen));
    EXPECT_EQ(w->listModel()->rowCount(), 5);
    // Opening through the dialog puts splitting back to automatic, whereas a dropped file keeps
    // the mode chosen before.
    EXPECT_EQ(w->state().IntStrToCsvIndex, vorn::CsvMode::Automatic);
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvAuto"))->isChecked());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvEx1"))->isChecked());

    // The next use starts where this one ended, in this window and after a restart.
    dialogs.openAnswer.reset();
    w->menuItem(QStringLiteral("MenuOpen"))->trigger();
    // The first window is gone before the second starts, so the third dialog call can only know
    // the folder from what was stored.
    w.reset();
    auto again = vorntest::startMainWindow({}, false);
    again->menuItem(QStringLiteral("MenuOpen"))->trigger();
    // Call 0 chose the file, call 1 was cancelled in the same window and call 2 came after the
    // restart. The size is asserted because the next checks index the list.
    ASSERT_EQ(dialogs.openCalls.size(), 3);
    const QString expected = qpath(home.path() / "sub dir") + QStringLiteral("/|other.csv|");
    EXPECT_TRUE(dialogs.openCalls[1].startsWith(expected)) << dialogs.openCalls[1].toStdString();
    EXPECT_TRUE(dialogs.openCalls[2].startsWith(expected)) << dialogs.openCalls[2].toStdString();
}

TEST_F(OpenDialog, EmptyOrMissingChoice) {
    auto w = vorntest::startMainWindow({qpath(shown)}, false);
    // Set but empty: the dialog counts as answered, yet there is no name to open, and the folder
    // key is not written.
    dialogs.openAnswer = QString();
    w->menuItem(QStringLiteral("MenuOpen"))->trigger();
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("ファイル名が設定されていません")});
    EXPECT_EQ(ini().read(vorn::keys::Load::FolderFile), u"");

    // A typed name that does not exist: reported by the load; the folder key is still
    // written, but the file on display and its name stay.
    dialogs.messages.clear();
    const QString typed = qpath(home.path() / "typed.csv");
    dialogs.openAnswer = typed;
    w->menuItem(QStringLiteral("MenuOpen"))->trigger();
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("ファイルがありません")});
    EXPECT_EQ(ini().read(vorn::keys::Load::FolderFile), vornui::u16(typed));
    EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(qpath(shown)));
    EXPECT_EQ(w->listModel()->rowCount(), 3);
}

// The character-code panel tells the code asked for while a load runs; a load that
// fails or is stopped leaves it telling the code of the file still shown.
TEST(CodePanel, AFailedOrStoppedLoadKeepsTheShownFilesCode) {
    // `make` gets the row's own `TempHome`, which exists only inside the loop. `pressEsc` is also
    // the expected outcome: the load reaches the held rename, and no message is shown.
    struct Row {
        const char* what;
        std::function<std::filesystem::path(const TempHome&)> make;
        bool pressEsc;
    };
    const std::vector<Row> rows = {
        {"missing file", [](const TempHome& h) { return h.path() / "gone.csv"; }, false},
        {"a folder", [](const TempHome& h) { return h.path(); }, false},
        // A binary file's cleaned copy is held back until Esc has been pressed.
        {"Esc during a long load",
         [](const TempHome& h) { return h.write("b.bin", "\x01" + lines("b", 50000)); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempHome home;
        FakeDialogs dialogs;
        // The literal is split in two because a hex escape takes in every hex digit that follows:
        // in one piece, the `a` of `a,b` would become part of the last escape.
        const auto shown = home.write("utf8.csv",
                                      "\xEF\xBB\xBF"
                                      "a,b\r\n");
        auto w = vorntest::startMainWindow({qpath(shown)}, false);
        const QString code = w->statusBars().bottom().panelText(6);
        ASSERT_FALSE(code.isEmpty());
        // If the panel already read as automatic detection, the comparison at the end could not
        // tell a restored code from one left over by the load.
        ASSERT_NE(code, QStringLiteral("自動検出"));
        const auto next = row.make(home);

        // Lowered so that the 50000 short rows, some hundreds of kilobytes, count as a long load.
        // The value is shared by the whole program, so the old one is kept and put back below.
        const auto threshold = std::exchange(vornui::BackgroundLoad::threshold, 1024);
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
        // Set only around `openFile`, after the window and the files are ready. The wait ends
        // after 10000 sleeps of 1 ms, roughly ten seconds, so the test cannot hang if Esc is never
        // sent.
        vorn::setBeforeRenameHook([&](const std::filesystem::path&) {
            held = true;
            for (int i = 0; i < 10000 && !released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        QTimer esc;
        esc.setInterval(5);
        QObject::connect(&esc, &QTimer::timeout, [&] {
            // Esc is sent once, and only while the copy is held. `released` is set after the key
            // click, so the load cannot finish before the key has been handled.
            if (held && !released) {
                QTest::keyClick(w->list(), Qt::Key_Escape);
                released = true;
            }
        });
        esc.start();
        w->fileDisplay().openFile(qpath(next), true);
        esc.stop();
        released = true;
        // The hook refers to locals of this pass of the loop, so it has to be removed before they
        // go out of scope.
        vorn::setBeforeRenameHook({});
        vornui::BackgroundLoad::threshold = threshold;

        EXPECT_EQ(held.load(), row.pressEsc);
        // Stopping with Esc is silent, while the missing file and the folder are each reported.
        EXPECT_EQ(dialogs.messages.isEmpty(), row.pressEsc)
            << qUtf8Printable(dialogs.messages.join(u'|'));
        EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(qpath(shown)));
        EXPECT_EQ(w->statusBars().bottom().panelText(6), code);
        w->close();
    }
}

// The program's form alternates description and patterns, divided by bars. Each pair becomes one
// entry with the patterns in brackets, parted by spaces instead of semicolons, and `*.*` becomes
// `*`: `All(*.*)|*.*` gives `All(*.*) (*)`.
TEST(QtNameFilters, ProgramFilterInQtForm) {
    EXPECT_EQ(vornui::qtNameFilters(QStringLiteral(
                  "Text(*.txt;*.ini;*js;*.his;*.csv)|*.txt;*.ini;*js;*.his;*.csv|Java(*.java;*."
                  "xml)|*.java;*.xml|All(*.*)|*.*")),
              (QStringList{QStringLiteral("Text(*.txt;*.ini;*js;*.his;*.csv) (*.txt *.ini *js "
                                          "*.his *.csv)"),
                           QStringLiteral("Java(*.java;*.xml) (*.java *.xml)"),
                           QStringLiteral("All(*.*) (*)")}));
    // The stray semicolon in the description is kept as it stands and adds no empty pattern, since
    // the patterns come from the part after the bar.
    EXPECT_EQ(vornui::qtNameFilters(QStringLiteral("Exe(*.exe;)|*.exe|All(*.*)|*.*")),
              (QStringList{QStringLiteral("Exe(*.exe;) (*.exe)"), QStringLiteral("All(*.*) (*)")}));
}

}  // namespace
