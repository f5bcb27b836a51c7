// The command line as the window follows it: the line and code named, files that
// cannot be shown, standard input, the other files' viewers and a refused start.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "logic/common/utf.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"
#include "platform/fake/FakeProgramStarter.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/CommandLineStart.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/common/StatusBars.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/table/CsvTableModel.h"

namespace {

namespace fs = std::filesystem;
using vorntest::qpath;
using vornui::TFormMain;

// Builds files in a temporary home, starts a window with a given argument list and compares what
// the user would see: current line, title, status panels, dialogs, settings and standard error.
// The tests of further viewers and of a refused start need no window: they parse the arguments and
// pass the result on directly, with a fake starter recording the launches. Windows started within
// one test share its home, so settings saved by one are there for the next. The input descriptor
// is shared by the whole process and has to be put back after use.
std::string numberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "line" + std::to_string(i) + ",x\n";
    return s;
}

std::unique_ptr<TFormMain> start(const QStringList& args) {
    return vorntest::startMainWindow(args, false);
}

// The line number the current row shows.
QString currentLine(TFormMain& w) {
    // Column 0 is the line number, five digits with leading zeros here, so the file's first field
    // is in column 1.
    return w.listModel()->cellText(w.list()->currentIndex().row(), 0);
}

class CommandLine : public testing::Test {
  protected:
    // Declared before the dialogs, the home is made first and removed last. Windows are locals of
    // the test bodies and are gone before either.
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
};

TEST_F(CommandLine, OpensAtTheLineNamed) {
    const QString f = qpath(home.write("a.csv", numberedLines(100)));
    const struct {
        QStringList args;
        const char* line;
    } cases[] = {
        {{QStringLiteral("+50"), f}, "00050"},
        {{f, QStringLiteral("--line"), QStringLiteral("7")}, "00007"},
        {{QStringLiteral("--line=1000"), f}, "00100"},  // beyond the end: the last line
        {{f}, "00001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        auto w = start(c.args);
        EXPECT_EQ(currentLine(*w), QString::fromLatin1(c.line));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("a.csv - VornCsv"));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The code named reads the file this time; the menu's choice in the settings stays.
TEST_F(CommandLine, EncodingNamedReadsTheFileForThisRunOnly) {
    const QString f = qpath(home.write("u.csv", "\xe8\xa1\xa8,x\n"));  // 表 in UTF-8
    {
        // The code is given by number here and by name further down; 3 has to select Shift_JIS.
        // The file's bytes are UTF-8, so the first cell must then differ from the real character.
        auto w = start({QStringLiteral("--encoding"), QStringLiteral("3"), f});
        EXPECT_EQ(w->statusBars().bottom().panelText(6), QStringLiteral("Shift_JIS"));
        EXPECT_TRUE(w->menuItem(QStringLiteral("MenuReadSJIS"))->isChecked());
        EXPECT_FALSE(w->menuItem(QStringLiteral("MenuReadAuto"))->isChecked());
        EXPECT_NE(w->listModel()->cellText(0, 1), QStringLiteral("表"));
        w->close();
    }
    // The settings are read only after the window was closed and destroyed, so whatever it saves
    // on the way out is covered too.
    vorn::IniSnapshot ini(vorn::settingsFilePath());
    EXPECT_TRUE(ini.read(vorn::keys::CsvList::ReadAuto));
    EXPECT_FALSE(ini.read(vorn::keys::CsvList::ReadSJIS));
    // Chosen again in the menu, it is the user's choice and is kept.
    {
        auto w = start({QStringLiteral("--encoding=UTF-8 [BOM無]"), f});
        EXPECT_EQ(w->listModel()->cellText(0, 1), QStringLiteral("表"));
        w->menuItem(QStringLiteral("MenuReadSJIS"))->trigger();
        w->close();
    }
    vorn::IniSnapshot after(vorn::settingsFilePath());
    EXPECT_FALSE(after.read(vorn::keys::CsvList::ReadAuto));
    EXPECT_TRUE(after.read(vorn::keys::CsvList::ReadSJIS));
}

TEST_F(CommandLine, FileThatCannotBeShownIsToldInTheWindowAndOnStandardError) {
    fs::create_directories(home.path() / "folder");
    const struct {
        QString arg;
        QString message;
        const char* error;
    } cases[] = {
        {qpath(home.path() / "missing.csv"), QStringLiteral("ファイルがありません"),
         "missing.csv: no such file (ファイルがありません)\n"},
        {qpath(home.path() / "folder"),
         QStringLiteral("フォルダーは表示できません\r\n") + qpath(home.path() / "folder"),
         "folder: is a folder (フォルダーは表示できません)\n"},
        {QStringLiteral("file://server/a.csv"),
         QStringLiteral("ローカルのファイルではありません\r\nfile://server/a.csv"),
         "VornCsv: file://server/a.csv: not a local file (ローカルのファイルではありません)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg.toStdString());
        // The fixture's dialogs serve every case, and the check below expects exactly one message,
        // so those of the previous case must go first.
        dialogs.messages.clear();
        testing::internal::CaptureStderr();
        auto w = start({c.arg});
        QTest::qWait(300);  // the missing file's notice comes after the show
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(dialogs.messages, QStringList{c.message});
        // Only the end is compared, because the first two cases print a path inside the temporary
        // home, which differs from run to run.
        EXPECT_TRUE(err.ends_with(c.error)) << err;
        EXPECT_EQ(w->listModel()->rowCount(), 0);
        EXPECT_EQ(w->windowTitle(), QStringLiteral(" - VornCsv"));
    }
}

TEST_F(CommandLine, FileUriOpensItsPath) {
    const fs::path f = home.write("a b%.csv", "x,y\n");
    auto w = start({QStringLiteral("file://") +
                    QString::fromUtf8(QUrl::fromLocalFile(qpath(f)).toEncoded().mid(7))});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("a b%.csv - VornCsv"));
    EXPECT_EQ(w->listModel()->rowCount(), 1);
}

// A stream of 100 MB: copied with progress to a file of the viewer's own outside the
// settings folder, shown whole, and gone with the window.
TEST_F(CommandLine, StandardInputIsShownFromACopyThatGoesWithTheWindow) {
    int fds[2];
    // Close-on-exec keeps a program started meanwhile from inheriting the write end, which would
    // hold back the end of the stream.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    vornui::CommandLineOpen::standardInputFd = fds[0];
    const std::string line = "0123456789,abcdefghijklmnopqrstuvwxyz,0123456789abcdef\n";  // 56
    // The division drops the remainder: 104857600 / 55 gives 1906501 whole lines, 104857555 bytes
    // in all. The file size and row count below are checked against these.
    const int lines = (100 << 20) / static_cast<int>(line.size());
    // A pipe holds far less than the whole stream, so writing on the test's own thread would block
    // before the window could read.
    std::thread writer([&] {
        std::string block;
        for (int i = 0; i < 4096; ++i)
            block += line;
        for (int written = 0; written < lines; written += 4096) {
            // The last block is shorter: after 465 blocks of 4096 lines, 1861 lines remain.
            const std::size_t n = std::min(4096, lines - written) * line.size();
            for (std::size_t off = 0; off < n;) {
                const ssize_t k = ::write(fds[1], block.data() + off, n - off);
                if (k <= 0)
                    return;
                // A write to a pipe may take fewer bytes than asked, so the next one goes on from
                // where this one stopped.
                off += static_cast<std::size_t>(k);
            }
        }
        ::close(fds[1]);
    });
    auto w = start({QStringLiteral("-")});
    QStringList progress;
    // Polls for at most about 30 seconds until the window has a file name. The waits run the event
    // loop, which lets the load and its progress text advance; each distinct text is kept once.
    for (int i = 0; i < 600 && w->state().StrLoadFileName.empty(); ++i) {
        QTest::qWait(50);
        const QString p = w->statusBars().bottom().panelText(0);
        if (!p.isEmpty() && !progress.contains(p))
            progress << p;
    }
    writer.join();
    ::close(fds[0]);
    // Back to 0, the usual standard input, since the descriptor is static and the pipe's end is
    // now closed.
    vornui::CommandLineOpen::standardInputFd = 0;
    ASSERT_FALSE(w->state().StrLoadFileName.empty());
    EXPECT_TRUE(progress.filter(QStringLiteral(" MB")).size() >= 1)
        << progress.join(u',').toStdString();
    const fs::path copy = vorn::namePath(w->state().StrLoadFileName);
    EXPECT_EQ(fs::file_size(copy), static_cast<std::uintmax_t>(lines) * line.size());
    EXPECT_EQ(w->state().StrListLoadFile.size(), static_cast<std::size_t>(lines));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("stdin.txt - VornCsv"));
    EXPECT_NE(copy.parent_path(), vorn::sideFileFolder());
    // The folder above is compared as well, so a copy in a direct subfolder of the settings folder
    // would also fail.
    EXPECT_NE(copy.parent_path().parent_path(), vorn::sideFileFolder());
    w->close();
    w.reset();
    EXPECT_FALSE(fs::exists(copy.parent_path()));
    // Gone, it is named nowhere.
    const std::string recent = home.read("VornCsv-Recent.txt");
    const std::string history = home.read("VornCsv-History.txt");
    // The pattern is "stdin" in UTF-16LE, 5 characters in 10 bytes. The length is passed because
    // the literal contains zero bytes and would otherwise end after the "s".
    EXPECT_EQ(recent.find("s\0t\0d\0i\0n\0", 0, 10), std::string::npos);
    EXPECT_EQ(history.find("s\0t\0d\0i\0n\0", 0, 10), std::string::npos);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u',').toStdString();
}

TEST_F(CommandLine, EveryFileAfterTheFirstGetsAViewerOfItsOwn) {
    vornplatform::FakeProgramStarter starter;
    using Args = std::vector<std::u16string>;
    // After "--" the name "-b.csv" counts as a file and not as an option. Three files result, and
    // the first belongs to this window, which leaves two to start.
    const auto files = vornui::readCommandLine({QStringLiteral("+3"), QStringLiteral("a.csv"),
                                                QStringLiteral("--"), QStringLiteral("-b.csv"),
                                                QStringLiteral("file:///tmp/c%20d.csv")});
    vornui::startOtherViewers(files, u"/opt/VornCsv", starter);
    ASSERT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(starter.starts[0].program, u"/opt/VornCsv");
    // The line option is handed on to each viewer, and "--" is put before the name again so that
    // the new process also reads "-b.csv" as a file. The URI arrives already turned into a plain
    // path.
    EXPECT_EQ(starter.starts[0].arguments, (Args{u"--line", u"3", u"--", u"-b.csv"}));
    EXPECT_EQ(starter.starts[1].arguments, (Args{u"--line", u"3", u"--", u"/tmp/c d.csv"}));
    // The file manager's form starts no other viewer.
    starter.starts.clear();
    vornui::startOtherViewers(vornui::readCommandLine({QStringLiteral("hwnd=1"),
                                                       QStringLiteral("a"), QStringLiteral("b")}),
                              u"/opt/VornCsv", starter);
    EXPECT_TRUE(starter.starts.empty());
}

TEST_F(CommandLine, RefusedStartSaysWhyAndEndsWithStatusTwo) {
    const auto command = vornui::readCommandLine({QStringLiteral("--bogus")});
    testing::internal::CaptureStderr();
    // Standard error is compared whole and carries the English reason with the Japanese one in
    // brackets, while the dialog shows the Japanese alone.
    EXPECT_EQ(vornui::refuseStart(command, true), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VornCsv: unknown option: --bogus (不明なオプションです: --bogus)\n"
              "Try 'VornCsv --help'.\n");
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("不明なオプションです: --bogus")});
}

}  // namespace
