// Side files shared by several viewers at once, and left behind by viewers that died.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "logic/common/side_file_lock.h"
#include "logic/search/search_history.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/recent_history.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_file_fault.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vorn::IniFile;
using vorn::StringList;
using vorntest::TempHome;
using vorntest::utf16File;

std::u16string u16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Runs `work` in `n` child processes at once (each gets its number); waits for all.
void inChildren(int n, const std::function<void(int)>& work) {
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            work(i);
            _exit(0);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

std::vector<std::string> lockFilesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".lock") {
            out.push_back(e.path().filename().string());
        }
    }
    return out;
}

std::vector<fs::path> temporariesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".tmp") != std::string::npos) {
            out.push_back(e.path());
        }
    }
    return out;
}

// Writers of one file in several processes at once: each read-modify-write sees the
// one before it, so no key written by another process is lost, and every line of the
// file stays a section or a key.
TEST(SharedSideFiles, WritersInSeveralProcessesLoseNothing) {
    TempHome home;
    const fs::path path = home.path() / "VornCsv.ini";
    constexpr int kWriters = 6;
    constexpr int kKeys = 15;
    inChildren(kWriters, [&](int w) {
        const IniFile ini(path);
        for (int k = 0; k < kKeys; ++k) {
            // Values of changing length: the file grows and shrinks under the readers.
            const std::string value(static_cast<std::size_t>((k * 37 + w) % 200), 'v');
            if (ini.writeString(u16("W" + std::to_string(w)), u16("K" + std::to_string(k)),
                                u16(value))) {
                _exit(3);
            }
        }
    });
    const IniFile ini(path);
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(ini.readString(u16("W" + std::to_string(w)), u16("K" + std::to_string(k)),
                                     u"missing"),
                      u16(std::string(static_cast<std::size_t>((k * 37 + w) % 200), 'v')))
                << "W" << w << " K" << k;
        }
    }
    const auto lines = vorn::readStringListFile(path);
    ASSERT_TRUE(lines);
    for (const auto& line : *lines) {
        EXPECT_TRUE(line.starts_with(u"[") || line.find(u'=') != std::u16string::npos);
    }

    // The lists the same way: every process's entries stay.
    const fs::path words = home.path() / "VornCsv-Find.txt";
    inChildren(kWriters, [&](int w) {
        for (int k = 0; k < 4; ++k) {
            if (!vorn::recordSearchWord(words,
                                        u16("w" + std::to_string(w) + "-" + std::to_string(k)))) {
                _exit(3);
            }
        }
    });
    EXPECT_EQ(vorn::readSearchHistory(words).size(), static_cast<std::size_t>(kWriters * 4));
    // Each writer took the lock file away as it let go, while others waited on it.
    EXPECT_EQ(lockFilesIn(home.path()), std::vector<std::string>{});
}

// A reader that meets a file being replaced reads one whole version of it, whatever
// size the name had a moment before.
TEST(SharedSideFiles, ReaderGetsAWholeVersionOfAFileReplacedUnderIt) {
    TempHome home;
    const fs::path path = home.path() / "VornCsv.ini";
    // The key is last, so that a prefix of the longer version lacks it.
    const std::string shortOne = utf16File(u"[S]\r\nLast=short\r\n");
    const std::string longOne =
        utf16File(u"[S]\r\nPad=" + std::u16string(3000, u'p') + u"\r\nLast=long\r\n");
    home.write("VornCsv.ini", shortOne);
    const pid_t writer = fork();
    if (writer == 0) {
        for (int i = 0;; ++i) {
            const std::string& b = i % 2 ? longOne : shortOne;
            (void)vorn::writeFileAtomically(
                path, {reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
        }
    }
    const IniFile ini(path);
    int bad = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int reads = 0;
    for (; reads < 20000 && std::chrono::steady_clock::now() < until; ++reads) {
        const std::u16string v = ini.readString(u"S", u"Last", u"missing");
        bad += v != u"short" && v != u"long";
    }
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
}

// The lock belongs to its process: a writer killed while it holds it does not block
// the next, and its temporary file is removed at the next start. A temporary of a
// writer still at work stays.
TEST(SharedSideFiles, TemporariesOfWritersThatAreGoneAreRemoved) {
    TempHome home;
    const fs::path ini = home.path() / "VornCsv.ini";
    ASSERT_FALSE(IniFile(ini).writeString(u"S", u"k", u"1"));
    const pid_t killed = fork();
    if (killed == 0) {
        vorn::setBeforeRenameHook([](const fs::path&) { kill(getpid(), SIGKILL); });
        (void)IniFile(ini).writeString(u"S", u"k", u"2");
        _exit(0);
    }
    waitpid(killed, nullptr, 0);
    ASSERT_EQ(temporariesIn(home.path()).size(), 1u);
    // Not ours: another program's file of a like name, and a name that is no side file.
    home.write("VornCsv.ini.tmpx", "keep");
    home.write("other.ini.tmp123", "keep");

    // A writer of the key map still at work: it holds its lock while it writes.
    int toWriter[2];
    int fromWriter[2];
    ASSERT_EQ(pipe(toWriter), 0);
    ASSERT_EQ(pipe(fromWriter), 0);
    const pid_t working = fork();
    if (working == 0) {
        vorn::setBeforeRenameHook([&](const fs::path&) {
            char c = 'r';
            (void)!write(fromWriter[1], &c, 1);
            (void)!read(toWriter[0], &c, 1);
        });
        (void)vorn::writeStringListFile(home.path() / "VornCsv-KeyMap.txt", StringList{u"a"});
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(fromWriter[0], &c, 1), 1);

    ASSERT_TRUE(fs::exists(home.path() / "VornCsv.ini.lock"));
    EXPECT_EQ(vorn::removeStaleTemporaries(home.path()), 1);
    EXPECT_EQ(lockFilesIn(home.path()), std::vector<std::string>{"VornCsv-KeyMap.txt.lock"});
    const auto left = temporariesIn(home.path());
    ASSERT_EQ(left.size(), 3u);
    for (const auto& p : left) {
        const std::string name = p.filename().string();
        EXPECT_TRUE(name == "VornCsv.ini.tmpx" || name == "other.ini.tmp123" ||
                    name.starts_with("VornCsv-KeyMap.txt.tmp"))
            << name;
    }
    // The dead writer's lock did not outlive it.
    EXPECT_FALSE(IniFile(ini).writeString(u"S", u"k", u"3"));

    ASSERT_EQ(write(toWriter[1], "g", 1), 1);
    waitpid(working, nullptr, 0);
    EXPECT_EQ(vorn::readStringListFile(home.path() / "VornCsv-KeyMap.txt"), StringList{u"a"});
    EXPECT_EQ(temporariesIn(home.path()).size(), 2u);
    EXPECT_EQ(lockFilesIn(home.path()), std::vector<std::string>{});
}

// A side file that is a symbolic link stays one: the file it names is replaced, with
// its mode.
TEST(SharedSideFiles, LinksAreWrittenThroughAndModesKept) {
    TempHome home;
    fs::create_directory(home.path() / "real");
    const struct {
        const char* name;
        std::function<vorn::Status(const fs::path&)> write;
    } files[] = {
        {"VornCsv.ini", [](const fs::path& p) { return IniFile(p).writeString(u"S", u"k", u"v"); }},
        {"VornCsv-Recent.txt",
         [](const fs::path& p) { return vorn::writeStringListFile(p, StringList{u"/a.csv"}); }},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const fs::path target = home.path() / "real" / f.name;
        home.write(std::string("real/") + f.name, utf16File(u"[Old]\r\n"));
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        const fs::path link = home.path() / f.name;
        // Relative, through a second link, as a user might set them up.
        fs::create_symlink(fs::path("real") / f.name, home.path() / "hop");
        fs::create_symlink("hop", link);
        ASSERT_FALSE(f.write(link));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_symlink(home.path() / "hop"));
        EXPECT_NE(home.read(std::string("real/") + f.name), utf16File(u"[Old]\r\n"));
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        fs::remove(home.path() / "hop");
    }
}

// A viewer writes back only what it changed since its start: a value it left alone is
// written only where the file lacks it, so that another viewer's change stands.
TEST(SharedSideFiles, BatchWritesOnlyWhatThisViewerChanged) {
    TempHome home;
    const IniFile ini(home.path() / "VornCsv.ini");
    home.write("VornCsv.ini", utf16File(u"[CsvList]\r\nDispNum=5\r\nColWidth=2\r\n"));
    vorn::IniSnapshot atStart(ini.path());
    EXPECT_EQ(atStart.read(vorn::keys::CsvList::DispNum), 5);
    EXPECT_EQ(atStart.read(vorn::keys::CsvList::ColWidth), 2);
    EXPECT_TRUE(atStart.read(vorn::keys::CsvList::TopToFiler));
    EXPECT_TRUE(atStart.read(vorn::keys::CsvList::CloseQkey));
    const vorn::IniSeen seen = atStart.takeSeen();

    // Meanwhile another viewer closes.
    ASSERT_FALSE(ini.writeString(u"CsvList", u"DispNum", u"9"));
    ASSERT_FALSE(ini.writeString(u"CsvList", u"ColWidth", u"7"));
    ASSERT_FALSE(ini.writeString(u"CsvList", u"CloseQkey", u"0"));

    namespace k = vorn::keys;
    vorn::IniBatch batch(&seen);
    batch.update(k::CsvList::DispNum, 5);        // untouched here: theirs stands
    batch.update(k::CsvList::ColWidth, 3);       // changed here: the later change wins
    batch.update(k::CsvList::TopToFiler, true);  // missing, left at its default: written
    batch.update(k::CsvList::CloseQkey, true);   // missing then, theirs now: theirs stands
    batch.set(k::FormMain.Left, 10);             // a window's place: always
    batch.set(u"CsvList", u"Bad=Name", u"1");    // refused, the rest written
    EXPECT_TRUE(batch.commit(ini));
    EXPECT_EQ(ini.readInteger(u"CsvList", u"DispNum", 0), 9);
    EXPECT_EQ(ini.readInteger(u"CsvList", u"ColWidth", 0), 3);
    EXPECT_EQ(ini.readInteger(u"CsvList", u"TopToFiler", 0), 1);
    EXPECT_EQ(ini.readInteger(u"CsvList", u"CloseQkey", 1), 0);
    EXPECT_EQ(ini.readInteger(u"FormMain", u"Left", 0), 10);
}

// Recent files and history are written at each use under the lock, so that the
// entries of viewers sharing the folder stay in the order they were used. A name with
// a line break is not stored: read back, it would be two entries.
TEST(SharedSideFiles, ListsKeepEveryViewersEntriesInOrderOfUse) {
    TempHome home;
    StringList mine = vorn::loadRecent();
    StringList theirs = vorn::loadRecent();
    ASSERT_FALSE(vorn::recordRecent(mine, u"/a.csv"));
    ASSERT_FALSE(vorn::recordRecent(theirs, u"/b.csv"));
    ASSERT_FALSE(vorn::recordRecent(mine, u"/c.csv"));
    const StringList expected{u"/c.csv", u"/b.csv", u"/a.csv", u"", u"", u""};
    EXPECT_EQ(mine, expected);
    EXPECT_EQ(vorn::loadRecent(), expected);

    StringList history = vorn::loadHistory();
    for (std::u16string_view odd : {u"/x\ny.csv", u"/x\ry.csv"}) {
        ASSERT_FALSE(vorn::recordRecent(mine, odd));
        ASSERT_FALSE(vorn::recordHistory(history, odd));
    }
    EXPECT_EQ(vorn::loadRecent(), expected);
    EXPECT_EQ(vorn::loadHistory(), vorn::initialHistory());
    ASSERT_FALSE(vorn::recordHistory(history, u"/a.csv"));
    EXPECT_EQ(vorn::loadHistory().at(0), u"0\t/a.csv");
    EXPECT_EQ(vorn::loadHistory().size(), 128u);
}

}  // namespace
