// What the main window does with its side files at start and at its end.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "logic/settings/ini_file.h"
#include "logic/settings/recent_history.h"
#include "logic/settings/side_file_fault.h"
#include "logic/settings/side_files.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/file/FileDisplay.h"
#include "ui/search/TFormFind.h"

namespace {

namespace fs = std::filesystem;
using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;

// Temporary files left by viewers killed while writing are gone after the next start.
TEST(SideFilesAtStart, TemporariesOfKilledWritersAreRemoved) {
    TempHome home;
    FakeDialogs dialogs;
    home.write("VornCsv.ini.tmp123", "half");
    home.write("VornCsv-UnKnown.txt.tmp4567", std::string(100000, 'x'));
    home.write("mine.csv.tmp1", "not ours");
    { auto w = vorntest::startMainWindow({}, false); }
    EXPECT_FALSE(fs::exists(home.path() / "VornCsv.ini.tmp123"));
    EXPECT_FALSE(fs::exists(home.path() / "VornCsv-UnKnown.txt.tmp4567"));
    EXPECT_TRUE(fs::exists(home.path() / "mine.csv.tmp1"));
}

// A named settings folder that does not exist yet is made, and used.
TEST(SideFilesAtStart, MissingNamedFolderIsMade) {
    TempHome home;
    FakeDialogs dialogs;
    const fs::path named = home.path() / "new" / "sub";
    setenv("VORNCSV_HOME", named.c_str(), 1);
    { auto w = vorntest::startMainWindow({}, false); }
    EXPECT_TRUE(fs::exists(named / "VornCsv.ini"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

// A large settings file is written once at the end, not once per key.
TEST(SideFilesAtEnd, SettingsAreWrittenOnceForAllKeys) {
    TempHome home;
    FakeDialogs dialogs;
    auto w = vorntest::startMainWindow({}, false);
    int writes = 0;
    vorn::setBeforeRenameHook([&writes](const fs::path& temp) {
        writes += temp.filename().string().starts_with("VornCsv.ini.tmp") ? 1 : 0;
    });
    w.reset();
    vorn::setBeforeRenameHook({});
    EXPECT_EQ(writes, 1);
    const vorn::IniFile ini(home.path() / "VornCsv.ini");
    EXPECT_TRUE(ini.readValue(u"CsvList", u"RetMarkNone"));
    EXPECT_TRUE(ini.readValue(u"FormMain", u"Height"));
}

// A folder where nothing can be written: one message in the run, naming the folder
// and the reason; the rest, the cleaned copy at each open included, goes to the log.
TEST(SideFilesAtStart, UnwritableFolderIsToldOncePerRun) {
    TempHome home;
    FakeDialogs dialogs;
    // Every side file names a place that cannot be made.
    for (std::u16string_view name : vorn::sideFileNames()) {
        fs::create_symlink(fs::path("gone") / fs::path(std::u16string(name)),
                           home.path() / fs::path(std::u16string(name)));
    }
    const fs::path binary = home.write("binary.dat", std::string("a\x01\x02 b\r\n", 7));
    const fs::path other = home.write("other.dat", std::string("c\x01\r\n", 4));
    {
        auto w = vorntest::startMainWindow({qpath(binary)}, false);
        QTest::qWait(20);
        EXPECT_EQ(w->state().StrLoadFileName, binary.u16string());
        w->fileDisplay().openFile(qpath(other), true);
        EXPECT_EQ(w->state().StrLoadFileName, other.u16string());
        w->close();
    }
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(u'|').toStdString();
    const QString m = dialogs.messages.first();
    EXPECT_TRUE(m.contains(qpath(home.path() / "gone"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("ファイルまたはフォルダがありません")))
        << m.toStdString();
    EXPECT_EQ(vornui::sideFileLog().filter(QStringLiteral("VornCsv-UnKnown.txt")).size(), 2);
}

// A notice of the start comes over the main window, not before it nor inside its show.
TEST(SideFilesAtStart, NoticeWaitsForTheMainWindow) {
    TempHome home;
    FakeDialogs dialogs;
    for (std::u16string_view name : vorn::sideFileNames()) {
        fs::create_symlink(fs::path("gone") / fs::path(std::u16string(name)),
                           home.path() / fs::path(std::u16string(name)));
    }
    vornui::TFormMain w({});
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    w.show();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages.first().contains(QStringLiteral("ファイルまたはフォルダがありません")))
        << dialogs.messages.first().toStdString();
    EXPECT_EQ(dialogs.overShownWindow, std::vector<bool>{true});
}

// A file whose name holds a line break is shown, but kept out of the lists, where it
// would read back as two entries.
TEST(SideFilesAtEnd, NameWithLineBreakIsShownButNotListed) {
    TempHome home;
    FakeDialogs dialogs;
    const fs::path odd = home.write("two\nlines.csv", "a,b\r\n");
    {
        auto w = vorntest::startMainWindow({qpath(odd)}, false);
        EXPECT_EQ(w->state().StrLoadFileName, odd.u16string());
        EXPECT_EQ(w->state().StrListLoadFile.size(), 1u);
        w->close();
    }
    EXPECT_EQ(vorn::loadRecent(), vorn::initialRecent());
    EXPECT_EQ(vorn::loadHistory(), vorn::initialHistory());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

// Whatever a side file names, the file on display keeps its bytes through start, a
// search from the dialog and the close: through a link, or shown itself. What the side
// file would have held stays in memory, and the log says once which one and why.
TEST(SideFilesAtStartAndEnd, FileOnDisplayIsNeverWrittenThroughASideFile) {
    struct Case {
        const char* name;
        bool linked;
    };
    const Case cases[] = {
        {"VornCsv.ini", true},          {"VornCsv-Recent.txt", true}, {"VornCsv-History.txt", true},
        {"VornCsv-KeyMap.txt", true},   {"VornCsv-Find.txt", true},   {"VornCsv-Recent.txt", false},
        {"VornCsv-History.txt", false}, {"VornCsv-Find.txt", false},
    };
    std::string csv;
    for (int i = 0; i < 500; ++i) {
        csv += "row" + std::to_string(i) + ",値,x\r\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.linked ? " linked" : " itself"));
        TempHome home;
        FakeDialogs dialogs;
        const std::string shownName = c.linked ? "shown.csv" : c.name;
        const fs::path shown = home.write(shownName, csv);
        if (c.linked) {
            fs::create_symlink(shownName, home.path() / c.name);
        }
        {
            auto w = vorntest::startMainWindow({qpath(shown)}, false);
            ASSERT_EQ(w->state().StrLoadFileName, shown.u16string());
            bool searched = false;
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<vornui::TFormFind*>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                d->ComboBox1->setEditText(QStringLiteral("row7"));
                d->ButtonNextClick();
                searched = true;
                d->ButtonCancelClick();
            });
            vorntest::trigger(*w, "MenuCsvListSearchWord");
            EXPECT_TRUE(searched);
            // The word went to the main window through the settings, kept or not.
            EXPECT_EQ(w->state().StrSearchValue, u"row7");
            w->close();
        }
        EXPECT_TRUE(home.read(shownName) == csv) << "the file on display was written over";
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(home.path() / c.name)), c.linked);
        const QStringList told = vornui::sideFileLog().filter(QString::fromLatin1(c.name));
        EXPECT_EQ(told.filter(QStringLiteral("表示中のファイル")).size(), 1)
            << told.join(u'|').toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    }
}

}  // namespace
