/*
 * Checks which folder the side files go to, first as a choice from given values and last from the
 * process's real environment. A table of cases feeds sideFileFolderIn made-up surroundings and
 * compares the folder, the message and the folder's presence on disk. A second test marks folders
 * on disk to see which count as shared, a value the table passes in by hand. The last one changes
 * VORNCSV_HOME for the whole process, so it has to put the old value back.
 */
#include "logic/settings/side_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_home.h"

namespace {
namespace fs = std::filesystem;
using vorn::SideFolderSurroundings;

// Where the side files go: the named folder, the portable copy's own folder, or the
// per-user config folder of an installed copy.
TEST(SideFileFolder, ChoosesByEnvironmentAndWritableExecutableFolder) {
    vorntest::TempHome t;
    const fs::path root = t.path();
    const fs::path named = root / "named";
    fs::create_directories(named);
    // Named but not created, so that the last check of this test can tell whether a case made it.
    const fs::path exe = root / "bin";
    t.write("file", "x");
    struct Case {
        const char* what;
        std::string vornHome;
        bool exeWritable;
        std::string xdg;
        std::string home;
        fs::path expected;
        bool shared = false;
    };
    // The cases share one temporary folder, so what one case makes is still there for the next:
    // the build folder case finds xdg/VornCsv left by an earlier one.
    const Case cases[] = {
        {"named folder wins over a writable exe folder", named.string(), true, "", "", named},
        {"named folder wins over the config folder", named.string(), false, (root / "xdg").string(),
         "", named},
        {"a folder named but missing is made", (root / "missing").string(), true, "", "",
         root / "missing"},
        {"a name that cannot be a folder is passed over", (root / "file").string(), true, "", "",
         exe},
        {"portable copy", "", true, (root / "xdg").string(), (root / "home").string(), exe},
        {"installed copy, XDG_CONFIG_HOME", "", false, (root / "xdg").string(),
         (root / "home").string(), root / "xdg" / "VornCsv"},
        {"installed copy, no XDG_CONFIG_HOME", "", false, "", (root / "home").string(),
         root / "home" / ".config" / "VornCsv"},
        {"installed copy, relative XDG_CONFIG_HOME is ignored", "", false, "rel/cfg",
         (root / "home2").string(), root / "home2" / ".config" / "VornCsv"},
        {"installed copy, no home at all", "", false, "", "", exe},
        {"build folder or installed tree, writable", "", true, (root / "xdg").string(),
         (root / "home").string(), root / "xdg" / "VornCsv", true},
        {"named folder wins over a build folder", named.string(), true, "", "", named, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string problem;
        const fs::path got = vorn::sideFileFolderIn(
            SideFolderSurroundings{c.vornHome, exe, c.exeWritable, c.xdg, c.home, c.shared},
            &problem);
        EXPECT_EQ(got, c.expected);
        // Passing over a folder that was asked for is told, naming it.
        const bool passedOver = !c.vornHome.empty() && got != fs::path(c.vornHome);
        // With no folder asked for, finding an empty string matches at 0, so the left side is just
        // whether a message exists, and there must be none. For root/file the result is exe, so
        // the message must hold that path.
        EXPECT_EQ(!problem.empty() &&
                      problem.find(fs::path(c.vornHome).u16string()) != std::u16string::npos,
                  passedOver);
        if (got != exe) {
            EXPECT_TRUE(fs::is_directory(got)) << "created on first use";
        }
    }
    EXPECT_FALSE(fs::exists(exe)) << "the executable's folder is never made";
}

TEST(SideFileFolder, BuildFolderAndInstalledTreeAreShared) {
    vorntest::TempHome t;
    const fs::path portable = t.path() / "unpacked";
    const fs::path build = t.path() / "build" / "default";
    const fs::path prefix = t.path() / "usr";
    for (const fs::path& p : {portable, build, prefix / "bin", prefix / "share" / "applications"}) {
        fs::create_directories(p);
    }
    // Both files are empty, so only their presence can count; the unpacked folder gets neither.
    t.write("build/default/CMakeCache.txt", "");
    t.write("usr/share/applications/org.vorncsv.VornCsv.desktop", "");
    EXPECT_FALSE(vorn::isSharedProgramFolder(portable));
    EXPECT_TRUE(vorn::isSharedProgramFolder(build));
    EXPECT_TRUE(vorn::isSharedProgramFolder(prefix / "bin"));
}

TEST(SideFileFolder, RealEnvironment) {
    {
        vorntest::TempHome t;
        EXPECT_EQ(vorn::sideFileFolder(), t.path());
        EXPECT_EQ(vorn::sideFilePath(u"VornCsv.ini"), t.path() / "VornCsv.ini");
    }
    // Without VORNCSV_HOME the tests' own build folder is a writable, portable copy.
    const char* saved = std::getenv("VORNCSV_HOME");
    // Copied before unsetenv, which may leave the pointer from getenv dangling; afterwards saved
    // is only compared with null, to tell an unset variable from an empty one.
    const std::string keep = saved != nullptr ? saved : "";
    unsetenv("VORNCSV_HOME");
    EXPECT_EQ(vorn::sideFileFolder(), fs::read_symlink("/proc/self/exe").parent_path());
    if (saved != nullptr) {
        setenv("VORNCSV_HOME", keep.c_str(), 1);
    }
}

}  // namespace
