// A writer killed while it replaces a side file leaves the old file or the new one,
// never a torn or empty one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "logic/common/utf.h"
#include "logic/keys/key_map_file.h"
#include "logic/loading/file_loader.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/side_file_fault.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"
#include "support/temp_home.h"

namespace {

using vorntest::TempHome;
namespace fs = std::filesystem;

// Runs `write` in a child process; the child dies by SIGKILL right before it renames
// the finished temporary file when `killAtRename` is set. Returns the child's status.
int inChild(const std::function<void()>& write, bool killAtRename) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (killAtRename) {
            vorn::setBeforeRenameHook([](const fs::path&) { kill(getpid(), SIGKILL); });
        }
        write();
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

struct SideFile {
    const char* name;
    std::function<void(const fs::path&, int generation)> write;
};

std::string entry(int generation) {
    return "entry " + std::to_string(generation) + std::string(2000, 'x');
}

std::vector<SideFile> sideFiles() {
    return {
        {"VornCsv-Recent.txt",
         [](const fs::path& p, int g) {
             std::vector<std::u16string> lines(200, vorn::fromUtf8(entry(g)));
             ASSERT_FALSE(vorn::writeStringListFile(p, lines));
         }},
        {"VornCsv.ini",
         [](const fs::path& p, int g) {
             ASSERT_FALSE(
                 vorn::IniFile(p).writeString(u"Setting", u"Last", vorn::fromUtf8(entry(g))));
         }},
        {"VornCsv-KeyMap.txt",
         [](const fs::path& p, int g) {
             ASSERT_FALSE(
                 vorn::writeKeyMapFile(p, vorn::StringList(300, vorn::fromUtf8(entry(g)))));
         }},
        // The cleaned copy of a file with control bytes, written by the load.
        {"VornCsv-UnKnown.txt",
         [](const fs::path& p, int g) {
             const fs::path source = p.parent_path() / ("binary" + std::to_string(g) + ".dat");
             if (!fs::exists(source)) {
                 std::ofstream out(source, std::ios::binary);
                 for (int i = 0; i < 300; ++i) {
                     out << entry(g) << "\x01\r\n";
                 }
             }
             vorn::ViewerState st;
             st.StrLoadFileName = source.u16string();
             const auto report = vorn::LoadFile(st);
             ASSERT_EQ(report.outcome, vorn::LoadReport::Outcome::Loaded);
             ASSERT_TRUE(report.warnings.empty());
         }},
    };
}

TEST(AtomicWrite, KilledAtTheRenameLeavesTheOldFile) {
    TempHome home;
    for (const auto& f : sideFiles()) {
        SCOPED_TRACE(f.name);
        const fs::path p = home.path() / f.name;
        f.write(p, 1);
        const std::string before = home.read(f.name);
        ASSERT_FALSE(before.empty());
        const int status = inChild([&] { f.write(p, 2); }, true);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_TRUE(home.read(f.name) == before);

        // The same write left to finish replaces it whole.
        ASSERT_EQ(inChild([&] { f.write(p, 2); }, false), 0);
        const std::string after = home.read(f.name);
        EXPECT_TRUE(after != before);
        f.write(p, 2);
        EXPECT_TRUE(home.read(f.name) == after);
    }
}

// Kills at arbitrary moments of a writer that replaces the file again and again:
// each time the file is one of the two whole versions.
TEST(AtomicWrite, KilledAtAnyMomentLeavesAWholeFile) {
    TempHome home;
    for (const auto& f : sideFiles()) {
        SCOPED_TRACE(f.name);
        const fs::path p = home.path() / f.name;
        f.write(p, 1);
        const std::string one = home.read(f.name);
        f.write(p, 2);
        const std::string two = home.read(f.name);
        for (int round = 0; round < 20; ++round) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (int g = 0;; ++g) {
                    f.write(p, 1 + g % 2);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500 + 731 * round));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            const std::string now = home.read(f.name);
            EXPECT_TRUE(now == one || now == two)
                << "round " << round << ": " << now.size() << " bytes";
        }
    }
}

}  // namespace
