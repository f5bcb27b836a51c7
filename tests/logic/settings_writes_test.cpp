#include "logic/settings/settings_writes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "logic/settings/settings_schema.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace k = vorn::keys;
using vorntest::utf16File;

// Each write renames a new file into place, so the inode tells whether one was made.
ino_t inodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SettingsWritesTest : public ::testing::Test {
  protected:
    vorntest::TempHome home;
    vorn::SettingsWrites writes{vorn::settingsFilePath};
    fs::path file() const { return home.path() / "VornCsv.ini"; }
};

TEST_F(SettingsWritesTest, ANowKeyIsWrittenAtOnceUnlessHeld) {
    ASSERT_FALSE(writes.now(k::Editor::Jump, u"12"));
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[Editor]\r\nJump=12\r\n"));

    writes.hold();
    ASSERT_FALSE(writes.now(k::Options::SearchWord, u""));
    ASSERT_FALSE(writes.now(k::Csv::SameAsOlviView, true));
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[Editor]\r\nJump=12\r\n"));
    ASSERT_FALSE(writes.release());
    EXPECT_EQ(home.read("VornCsv.ini"),
              utf16File(u"[Editor]\r\nJump=12\r\n[Options]\r\nSearchWord=\r\n"
                        u"[Csv]\r\nSameAsOlviView=1\r\n"));
    EXPECT_FALSE(writes.holding());
}

TEST_F(SettingsWritesTest, ReleaseWritesOnceOrNotAtAll) {
    // A missing file is made in the same write as the held keys.
    writes.hold();
    ASSERT_FALSE(writes.now(k::Options::SearchWord, u""));
    ASSERT_FALSE(writes.release());
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[Options]\r\nSearchWord=\r\n"));

    // What the file holds already leaves it alone.
    const ino_t before = inodeOf(file());
    writes.hold();
    ASSERT_FALSE(writes.now(k::Options::SearchWord, u""));
    ASSERT_FALSE(writes.release());
    EXPECT_EQ(inodeOf(file()), before);

    // Nothing held: only a missing file is made, holding the mark alone.
    fs::remove(file());
    writes.hold();
    ASSERT_FALSE(writes.release());
    EXPECT_EQ(home.read("VornCsv.ini"), vorntest::bytesOf({0xFF, 0xFE}));

    // A folder in the file's place is reported, and stays.
    fs::remove(file());
    fs::create_directory(file());
    writes.hold();
    ASSERT_FALSE(writes.now(k::Options::SearchWord, u""));
    EXPECT_TRUE(writes.release());
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(SettingsWritesTest, TheEndOfRunWriteKeepsWhatAnotherViewerChanged) {
    home.write("VornCsv.ini", utf16File(u"[CsvList]\r\nDispNum=5\r\nColWidth=2\r\n"));
    vorn::IniSnapshot start(file());
    (void)start.read(k::CsvList::DispNum);
    (void)start.read(k::CsvList::ColWidth);
    const vorn::IniSeen seen = start.takeSeen();
    // Another viewer, meanwhile.
    home.write("VornCsv.ini", utf16File(u"[CsvList]\r\nDispNum=9\r\nColWidth=2\r\n"));

    ASSERT_FALSE(writes.atClose(seen, [](vorn::IniBatch& batch) {
        batch.update(k::CsvList::DispNum, 5);   // as this viewer read it
        batch.update(k::CsvList::ColWidth, 4);  // changed here
    }));
    EXPECT_EQ(home.read("VornCsv.ini"), utf16File(u"[CsvList]\r\nDispNum=9\r\nColWidth=4\r\n"));
}

}  // namespace
