// Side files that point where they must not be written, or hold what must not be read:
// the file on display, a FIFO, a device, a file far larger than any side file.

#include "logic/common/side_file_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "logic/common/whole_file.h"
#include "logic/filer/title_patterns.h"
#include "logic/loading/shown_file.h"
#include "logic/search/search_history.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"
#include "support/temp_home.h"

namespace {
namespace fs = std::filesystem;
using vorn::StringList;

std::string fileBytes(const fs::path& p) {
    auto r = vorn::readFileToEnd(p);
    return r && r.value() ? *r.value() : std::string("<none>");
}

std::vector<std::u16string> notesNaming(const std::u16string& name, const std::u16string& why) {
    std::vector<std::u16string> out;
    for (std::u16string& n : vorn::takeSideFileNotes()) {
        if (n.find(name) != std::u16string::npos && n.find(why) != std::u16string::npos) {
            out.push_back(std::move(n));
        }
    }
    return out;
}

// A FIFO whose reader a broken build would wait for for good: after a while the test
// plays the writer, so that the read ends and the test fails instead of hanging.
class FifoWatchdog {
  public:
    explicit FifoWatchdog(fs::path fifo)
        : thread_([this, fifo] {
              for (int i = 0; i < 500 && !done_; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              while (!done_) {
                  fired_ = true;
                  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~FifoWatchdog() {
        done_ = true;
        thread_.join();
    }
    bool fired() const { return fired_; }

  private:
    std::atomic<bool> done_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

constexpr const char* kStartAndCloseFiles[] = {"VornCsv.ini", "VornCsv-Recent.txt",
                                               "VornCsv-History.txt", "VornCsv-KeyMap.txt",
                                               "VornCsv-Find.txt"};

// Through a link, or as the file itself: the file on display keeps its bytes, what the
// side file would have held is read back from memory, and the log says so once.
TEST(SideFileGuard, FileOnDisplayIsNeverWrittenOver) {
    (void)vorn::takeSideFileNotes();
    for (const bool linked : {true, false}) {
        for (const char* name : kStartAndCloseFiles) {
            SCOPED_TRACE(std::string(name) + (linked ? " linked" : " itself"));
            vorntest::TempHome home;
            const std::string csv = "a,b\r\n1,2\r\n";
            const fs::path side = home.path() / name;
            fs::path shownPath;
            if (linked) {
                shownPath = home.write("shown.csv", csv);
                fs::create_symlink("shown.csv", side);
            } else {
                shownPath = home.write(name, csv);
            }
            auto shown = vorn::ShownFile::open(shownPath);
            ASSERT_TRUE(shown);
            const std::string text = vorntest::utf16File(u"x\r\n");
            EXPECT_FALSE(vorn::writeFileAtomically(
                side, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
            EXPECT_FALSE(vorn::updateFileLocked(side, [](const std::optional<std::string>& now) {
                return std::optional<std::string>((now ? *now : std::string()) + "+");
            }));
            EXPECT_EQ(home.read(shownPath.filename().string()), csv);
            EXPECT_EQ(fileBytes(side), text + "+");
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(side)) == linked);
            // No longer on display, it stays in memory: the disk never gets the run's text.
            shown.value().reset();
            EXPECT_FALSE(vorn::writeStringListFile(side, StringList{u"later"}));
            EXPECT_EQ(home.read(shownPath.filename().string()), csv);
            EXPECT_EQ(vorn::readStringListFile(side), (StringList{u"later"}));
            const std::u16string u16name(name, name + std::char_traits<char>::length(name));
            EXPECT_EQ(notesNaming(u16name, u"表示中のファイル").size(), 1u);
        }
    }
}

// The check is made at the write: a side file that is no longer the file on display is
// written as ever, and one that became it is not.
TEST(SideFileGuard, DisplayIsCheckedAtTheWrite) {
    vorntest::TempHome home;
    const fs::path side = home.path() / "VornCsv-Recent.txt";
    const fs::path other = home.write("other.csv", "o\r\n");
    auto shownOther = vorn::ShownFile::open(other);
    ASSERT_TRUE(shownOther);
    ASSERT_FALSE(vorn::writeStringListFile(side, StringList{u"one"}));
    EXPECT_EQ(home.read("VornCsv-Recent.txt"), vorntest::utf16File(u"one\r\n"));
    // A hard link is the same file under another name.
    const fs::path hard = home.path() / "hard.csv";
    fs::create_hard_link(side, hard);
    auto shownHard = vorn::ShownFile::open(hard);
    ASSERT_TRUE(shownHard);
    ASSERT_FALSE(vorn::writeStringListFile(side, StringList{u"two"}));
    EXPECT_EQ(home.read("hard.csv"), vorntest::utf16File(u"one\r\n"));
    EXPECT_EQ(vorn::readStringListFile(side), (StringList{u"two"}));
}

// What a side file may be besides a regular file of its size. Each is ignored as if
// missing (a FIFO without a writer would hold the start for good, a device may never
// end), named once in the log, never replaced, and what the run writes stays in memory.
TEST(SideFileGuard, FifoDeviceAndHugeFileAreIgnoredAndKept) {
    (void)vorn::takeSideFileNotes();
    enum Kind { Fifo, EndlessDevice, Huge };
    struct Case {
        const char* name;
        Kind kind;
        std::u16string why;
    };
    const Case cases[] = {
        {"VornCsv.ini", Fifo, u"通常のファイルではありません"},
        {"VornCsv-Recent.txt", Fifo, u"通常のファイルではありません"},
        {"VornCsv-History.txt", Fifo, u"通常のファイルではありません"},
        {"VornCsv-KeyMap.txt", Fifo, u"通常のファイルではありません"},
        {"VornCsv-Find.txt", Fifo, u"通常のファイルではありません"},
        {"VornCsv-Title.txt", Fifo, u"通常のファイルではありません"},
        {"VornCsv-Sel.txt", Fifo, u"通常のファイルではありません"},
        {"VornCsv.ini", EndlessDevice, u"通常のファイルではありません"},
        {"VornCsv-Title.txt", EndlessDevice, u"通常のファイルではありません"},
        {"VornCsv-Recent.txt", Huge, u"64 MiB"},
        {"VornCsv-Title.txt", Huge, u"64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        vorntest::TempHome home;
        const fs::path side = home.path() / c.name;
        switch (c.kind) {
            case Fifo:
                ASSERT_EQ(::mkfifo(side.c_str(), 0600), 0);
                break;
            case EndlessDevice:
                fs::create_symlink("/dev/zero", side);
                break;
            case Huge:
                // Sparse: larger than any side file, yet nothing on disk.
                home.write(c.name, "x\r\n");
                fs::resize_file(side, vorn::kSideFileMax + 1);
                break;
        }
        {
            const FifoWatchdog watchdog(side);
            EXPECT_EQ(fileBytes(side), "<none>");
            EXPECT_EQ(vorn::readStringListFile(side), std::nullopt);
            EXPECT_EQ(vorn::readTitlePatterns(side), vorn::defaultTitlePatterns());
            EXPECT_TRUE(vorn::readSearchHistory(side).empty());
            EXPECT_FALSE(watchdog.fired()) << "the read waited for a writer";
        }
        EXPECT_FALSE(vorn::writeStringListFile(side, StringList{u"mine"}));
        EXPECT_TRUE(
            vorn::updateStringListFile(side, [](StringList& l) { l.push_back(u"more"); }).ok());
        switch (c.kind) {
            case Fifo:
                EXPECT_TRUE(fs::is_fifo(side));
                break;
            case EndlessDevice:
                EXPECT_EQ(fs::read_symlink(side), fs::path("/dev/zero"));
                break;
            case Huge:
                EXPECT_EQ(fs::file_size(side), vorn::kSideFileMax + 1);
                break;
        }
        EXPECT_EQ(vorn::readStringListFile(side), (StringList{u"mine", u"more"}));
        const std::u16string u16name(c.name, c.name + std::char_traits<char>::length(c.name));
        EXPECT_EQ(notesNaming(u16name, c.why).size(), 1u);
    }
}

}  // namespace
