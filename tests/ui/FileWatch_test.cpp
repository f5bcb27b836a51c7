// The file on display changing on disk: the notice, the lines that stay, the reload.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>

#include "logic/search/search_match.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_file_fault.h"
#include "logic/table/page_builder.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/file/BackgroundLoad.h"
#include "ui/file/FileDisplay.h"
#include "ui/file/FileWatchCommands.h"
#include "ui/table/CsvTableModel.h"

namespace {

namespace fs = std::filesystem;
using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;
using vornui::TFormMain;

const QString kChanged = QStringLiteral("ファイルが更新されました");

std::string numbered(const std::string& tag, int n, const char* end = "\r\n") {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += tag + std::to_string(i) + ",x" + end;
    return s;
}

// Written long ago: a change now cannot fall in the same clock tick.
fs::path oldFile(const TempHome& home, const std::string& name, const std::string& bytes) {
    const fs::path p = home.write(name, bytes);
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return p;
}

// The message boxes shown, in order.
std::string told(const FakeDialogs& dialogs) {
    return dialogs.messages.join(u'|').toStdString();
}

// The looks at the file asked for so far have answered.
void looked(TFormMain& w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.fileWatch().looking(); }, 5000));
}

bool noticeShown(TFormMain& w) {
    return w.statusBars().bottom().panelText(8) == kChanged &&
           w.statusBars().top().panelText(8) == kChanged;
}

// The window on "a.csv" of 100000 numbered lines, over a megabyte: a far page lies
// beyond the block read for the first page, so it is read from disk after a change.
std::unique_ptr<TFormMain> showNumbered(const TempHome& home, fs::path& path) {
    path = oldFile(home, "a.csv", numbered("line", 100000));
    auto w = vorntest::startMainWindow({qpath(path)}, false);
    EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
    return w;
}

// Shows lines 90001 to 90021: each as written, or the mark of a line that can no longer
// be read.
void expectFarPage(TFormMain& w, bool readable) {
    w.fileDisplay().showPage(90000, 90020);
    looked(w);
    ASSERT_EQ(w.listModel()->rowCount(), 21);
    const QString mark = QString::fromStdU16String(vorn::kUnreadableLineText);
    for (int r = 0; r < 21; ++r) {
        EXPECT_EQ(w.listModel()->cellText(r, 1),
                  readable ? QStringLiteral("line%1").arg(90001 + r) : mark)
            << r;
    }
}

// A page far into a file that was rewritten or cut while shown holds no line made of
// the new bytes at the old places; a file replaced by another under its name is still
// read as it was. Each time the status bar says that the file changed.
TEST(FileWatch, FileChangedWhileShownShowsNoSplicedLines) {
    struct Case {
        const char* name;
        void (*change)(const TempHome&, const fs::path&);
        bool stillReadable;
    };
    const Case cases[] = {
        {"rewritten in place",
         [](const TempHome& h, const fs::path&) {
             h.write("a.csv", numbered("NEWDATA", 100000, "\n"));
         },
         false},
        {"truncated to nothing", [](const TempHome&, const fs::path& p) { fs::resize_file(p, 0); },
         false},
        {"replaced by another file",
         [](const TempHome& h, const fs::path& p) {
             fs::rename(h.write("b.csv", numbered("NEWDATA", 100000, "\n")), p);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        FakeDialogs dialogs;
        fs::path path;
        auto w = showNumbered(home, path);
        EXPECT_FALSE(noticeShown(*w));

        c.change(home, path);
        expectFarPage(*w, c.stillReadable);
        EXPECT_TRUE(noticeShown(*w));
        // The first page, read before the change, is still shown as it was.
        w->fileDisplay().showPage(0, 20);
        EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("line1"));
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    }
}

// A file touched, or written again with the same bytes, reads on as it was: no row
// turns blank, copy and search see every line, nothing is told. Where the bytes
// changed, the rows that can no longer be read show a mark; copy refuses them and
// search says it could not read them, and the reload reads the file anew.
TEST(FileWatch, RowsOfATouchedOrChangedFileCopyAndSearch) {
    struct Case {
        const char* name;
        void (*change)(const fs::path&);
        bool readable;
    };
    const Case cases[] = {
        {"touched only",
         [](const fs::path& p) { fs::last_write_time(p, fs::file_time_type::clock::now()); }, true},
        {"the same bytes written again in place",
         [](const fs::path& p) {
             std::fstream(p, std::ios::binary | std::ios::in | std::ios::out)
                 << numbered("line", 100000);
         },
         true},
        {"other bytes of the same size",
         [](const fs::path& p) {
             std::fstream(p, std::ios::binary | std::ios::in | std::ios::out)
                 << numbered("LONE", 100000);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        FakeDialogs dialogs;
        fs::path path;
        auto w = showNumbered(home, path);
        c.change(path);
        expectFarPage(*w, c.readable);
        EXPECT_EQ(noticeShown(*w), !c.readable);
        const auto colour = w->listModel()->data(w->listModel()->index(3, 1), Qt::ForegroundRole);
        EXPECT_EQ(colour.isValid(), !c.readable);

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        w->list()->setCurrentIndex(w->listModel()->index(3, 1));
        w->menuItem(QStringLiteral("MenuCsvListCopyLine"))->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  c.readable ? QStringLiteral("line90004,x") : QStringLiteral("before"));
        w->menuItem(QStringLiteral("MenuCsvListCopyAll"))->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 5000));
        QStringList page;
        for (int r = 0; r < 21; ++r) {
            page << QStringLiteral("line%1,x").arg(90001 + r);
        }
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  c.readable ? page.join(QLatin1Char('\n')) : QStringLiteral("before"));

        vorn::IniFile(vorn::settingsFilePath())
            .write(vorn::keys::Options::SearchWord, u"line90010");
        w->list()->setCurrentIndex(w->listModel()->index(0, 0));
        w->menuItem(QStringLiteral("MenuCsvListSearchNext"))->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 5000));
        if (c.readable) {
            EXPECT_EQ(w->list()->currentIndex().row(), 9);
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        } else {
            EXPECT_EQ(dialogs.messages,
                      QStringList(
                          {QStringLiteral("ファイルが更新されたため読めない行が 1 行あり、"
                                          "コピーしませんでした。再読み込みすると読み直せます"),
                           QStringLiteral("ファイルが更新されたため読めない行が 21 行あり、"
                                          "コピーしませんでした。再読み込みすると読み直せます"),
                           QString::fromStdU16String(vorn::searchNotFoundText(u"line90010", 21))}));
        }
        // The filter over every line says so too, of the lines it could not read.
        dialogs.messages.clear();
        w->menuItem(QStringLiteral("MenuCsvListFilter"))->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->listBusy(); }, 5000));
        if (c.readable) {
            EXPECT_EQ(w->state().rowView.lines, std::vector<std::uint32_t>{90009});
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
            w->menuItem(QStringLiteral("MenuCsvListFilter"))->trigger();  // back
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].startsWith(
                QStringLiteral("検索しましたが見つかりませんでした\r\nline90010\r\n（ファイルが更新"
                               "されたため読めない ")))
                << dialogs.messages[0].toStdString();
            EXPECT_FALSE(w->state().rowView.on());
            // The reload reads what the file holds now.
            w->menuItem(QStringLiteral("MenuFileReload"))->trigger();
            EXPECT_FALSE(noticeShown(*w));
            w->fileDisplay().showPage(90000, 90020);
            EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("LONE90001"));
        }
    }
}

// The watch tells of an append by itself, reloads nothing, and the reload command
// reads the file again at the line the user was on.
TEST(FileWatch, ReloadOnlyWhenAskedKeepingTheLine) {
    struct Case {
        const char* name;
        bool allLines;
        int grownTo;  // lines in the file after the change
        int pageStart;
        int row;        // selected before the reload
        int lineAfter;  // 1-based line selected after it
    };
    const Case cases[] = {
        {"page, lines appended", false, 130, 40, 5, 46},
        {"page, cut below the line", false, 30, 40, 5, 30},
        {"all lines, lines appended", true, 130, 0, 57, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        FakeDialogs dialogs;
        const fs::path path = oldFile(home, "log.csv", numbered("a", 100));
        auto w = vorntest::startMainWindow({qpath(path)}, false);
        if (c.allLines) {
            w->menuItem(QStringLiteral("MenuCsvListLoadAll"))->trigger();
        } else {
            w->fileDisplay().showPage(c.pageStart, c.pageStart + 20);
        }
        w->list()->setCurrentIndex(w->listModel()->index(c.row, 0));
        home.write("log.csv", numbered("a", c.grownTo));

        // The watch finds the change by itself within its second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return noticeShown(*w); }, 5000));
        EXPECT_EQ(w->state().StrListLoadFile.size(), 100u);
        EXPECT_EQ(w->list()->currentIndex().row(), c.row);

        w->menuItem(QStringLiteral("MenuFileReload"))->trigger();
        EXPECT_EQ(w->state().StrListLoadFile.size(), static_cast<std::size_t>(c.grownTo));
        EXPECT_EQ(w->state().BoolLoadAll, c.allLines);
        const int row = w->list()->currentIndex().row();
        EXPECT_EQ(w->listModel()->cellText(row, 0),
                  QStringLiteral("%1").arg(c.lineAfter, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(w->listModel()->cellText(row, 1), QStringLiteral("a%1").arg(c.lineAfter));
        EXPECT_FALSE(noticeShown(*w));
        EXPECT_TRUE(w->statusBars().bottom().panelText(8).isEmpty());
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    }
}

// The reload is a command of the File menu with a key of each default set.
TEST(FileWatch, ReloadIsAFileMenuCommandWithAKey) {
    TempHome home;
    FakeDialogs dialogs;
    const fs::path path = oldFile(home, "k.csv", numbered("k", 10));
    auto w = vorntest::startMainWindow({qpath(path)});
    QAction* reload = w->menuItem(QStringLiteral("MenuFileReload"));
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->text(), QStringLiteral("再読み込み(&R)"));
    const QMenu* file = w->menuBar()->actions().first()->menu();
    EXPECT_EQ(w->menuBar()->actions().first()->text(), QStringLiteral("ファイル(&F)"));
    EXPECT_TRUE(file->actions().contains(reload));
    EXPECT_EQ(reload->shortcut(), QKeySequence(Qt::Key_R));

    home.write("k.csv", numbered("k", 12));
    QTest::keyClick(w->list(), Qt::Key_R);
    EXPECT_EQ(w->state().StrListLoadFile.size(), 12u);
}

// Following is the user's choice: a file that grew at its end then shows its new last
// line by itself, selected; a file rewritten, or a filter on display, is only told of.
TEST(FileWatch, FollowingShowsTheLastLineOfAGrownFileOnly) {
    struct Case {
        const char* name;
        bool allLines;
        bool filter;
        bool rewrite;   // the old bytes change, not only grow
        bool followed;  // the new lines are read by themselves
    };
    const Case cases[] = {
        {"page, lines appended", false, false, false, true},
        {"all lines, lines appended", true, false, false, true},
        {"page, rewritten", false, false, true, false},
        {"filter, lines appended", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        FakeDialogs dialogs;
        const fs::path path = oldFile(home, "tail.csv", numbered("a", 100));
        auto w = vorntest::startMainWindow({qpath(path)}, false);
        QAction* follow = w->menuItem(QStringLiteral("MenuFileFollow"));
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->text(), QStringLiteral("追加された行を追って表示(&G)"));
        ASSERT_TRUE(follow->isCheckable());
        if (c.allLines) {
            w->menuItem(QStringLiteral("MenuCsvListLoadAll"))->trigger();
        }
        if (c.filter) {
            vorn::IniFile(vorn::settingsFilePath()).write(vorn::keys::Options::SearchWord, u"A1");
            w->menuItem(QStringLiteral("MenuCsvListFilter"))->trigger();
            ASSERT_TRUE(w->state().rowView.on());
        }
        follow->trigger();
        ASSERT_TRUE(follow->isChecked());
        EXPECT_EQ(w->state().StrListLoadFile.size(), 100u);  // nothing to follow yet

        if (c.rewrite) {
            home.write("tail.csv", numbered("b", 130));
        } else {
            std::ofstream(path, std::ios::binary | std::ios::app) << "a101,x\r\na102,x\r\n";
        }
        if (c.followed) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return w->state().StrListLoadFile.size() == 102u; }, 5000));
            const int row = w->list()->currentIndex().row();
            EXPECT_EQ(w->listModel()->cellText(row, 0), QStringLiteral("00102"));
            EXPECT_EQ(w->listModel()->cellText(row, 1), QStringLiteral("a102"));
            EXPECT_EQ(w->state().BoolLoadAll, c.allLines);
            EXPECT_FALSE(noticeShown(*w));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return noticeShown(*w); }, 5000));
            EXPECT_EQ(w->state().StrListLoadFile.size(), 100u);
        }
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    }
}

// A file followed as it grows tells what its load found once, not at every growth;
// the user's reload tells it again.
TEST(FileWatch, FollowingTellsTheLoadsNoticeOncePerFile) {
    struct Case {
        const char* name;
        std::string bytes;
        QString notice;
    };
    const Case cases[] = {
        {"a line feed inside a line", numbered("a", 10) + "b\nc,x\r\n",
         QStringLiteral("改行(CrLf)までに、さらに改行(Lf)があります")},
        {"a binary file", "\x01" + numbered("a", 10),
         QStringLiteral("不正な文字を含んでいますので\r\n書き換え禁止ファイルとして扱います")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        FakeDialogs dialogs;
        const fs::path path = oldFile(home, "grow.csv", c.bytes);
        auto w = vorntest::startMainWindow({qpath(path)}, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 2000));
        EXPECT_EQ(told(dialogs), qUtf8Printable(c.notice));
        w->menuItem(QStringLiteral("MenuFileFollow"))->trigger();
        const std::size_t lines = w->state().StrListLoadFile.size();
        for (int i = 1; i <= 3; ++i) {
            std::ofstream(path, std::ios::binary | std::ios::app) << "z" << i << ",x\r\n";
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return w->state().StrListLoadFile.size() == lines + i; }, 5000))
                << i;
            QTest::qWait(400);  // the notice is shown a moment after the load
        }
        EXPECT_EQ(told(dialogs), qUtf8Printable(c.notice));

        w->menuItem(QStringLiteral("MenuFileReload"))->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.messages.size() == 2; }, 2000));
        EXPECT_EQ(told(dialogs), qUtf8Printable(c.notice + u'|' + c.notice));
    }
}

// While another file loads, on the worker or with a box of the load open, the file on
// display has not changed and nothing says it has; nor after the load.
TEST(FileWatch, NoChangeToldWhileAnotherFileLoads) {
    struct Case {
        const char* name;
        bool large;  // read on the worker, held there; else a folder, refused
    };
    for (const Case& c : {Case{"a large file on the worker", true},
                          Case{"a folder that cannot be opened, its box open", false}}) {
        SCOPED_TRACE(c.name);
        TempHome home;
        FakeDialogs dialogs;
        const fs::path shown = oldFile(home, "a.csv", numbered("a", 10));
        const fs::path next = c.large ? oldFile(home, "b.bin", "\x01" + numbered("b", 50000))
                                      : home.path() / "folder";
        fs::create_directories(home.path() / "folder");
        auto w = vorntest::startMainWindow({qpath(shown)}, false);
        ASSERT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("a1"));

        // Longer than the watch's second, either way.
        const auto threshold = std::exchange(vornui::BackgroundLoad::threshold, 1024);
        vorn::setBeforeRenameHook([&](const fs::path& temp) {
            if (temp.filename().string().rfind("VornCsv-UnKnown.txt.tmp", 0) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        });
        dialogs.messageOpenMs = c.large ? 0 : 1500;
        bool changeTold = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout,
                         [&] { changeTold = changeTold || noticeShown(*w); });
        watch.start();
        w->fileDisplay().openFile(qpath(next), true);
        watch.stop();
        vorn::setBeforeRenameHook({});
        vornui::BackgroundLoad::threshold = threshold;

        EXPECT_EQ(w->state().StrLoadFileName, vornui::u16(qpath(c.large ? next : shown)));
        EXPECT_FALSE(changeTold);
        EXPECT_EQ(dialogs.messages.size(), c.large ? 0 : 1) << told(dialogs);
        QTest::qWait(1200);
        EXPECT_FALSE(noticeShown(*w));
        EXPECT_TRUE(w->statusBars().bottom().panelText(8).isEmpty());
    }
}

}  // namespace
