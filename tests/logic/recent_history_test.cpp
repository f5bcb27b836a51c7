/*
 * Checks the two lists of files the program remembers: a short one for the recent menu and a
 * longer history whose entries are a number, a tab and a path. The update functions change a list
 * in place and keep its length; the load functions read a list from its file, fill it up to 6 or
 * 128 entries, and give the initial list when the file can't be read. The file tests first create
 * a TempHome, since the paths the loaders use lead into it.
 */
#include "logic/settings/recent_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "logic/settings/string_list_file.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vorn::StringList;
using vorntest::TempHome;

using vorntest::utf16File;

// Both lists are given whole, so a case checks order and length together with the new top entry.
struct RecentCase {
    const char* name;
    StringList before;
    std::u16string load;
    StringList after;
};

TEST(UpdateRecent, MovesTheFileToTheTopAndKeepsTheLength) {
    // The update takes out one entry and puts the new name on top. The one taken out is the first
    // of the first six that contains the name, with ASCII case folded, or the sixth when none
    // does. So a.csv removes a.csv.bak at index 1 and leaves the real a.csv further down, and a
    // seventh entry is neither matched nor dropped.
    const RecentCase cases[] = {
        {"moves up, others keep their order",
         {u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\a.csv", u"C:\\5", u"C:\\6"},
         u"C:\\a.csv",
         {u"C:\\a.csv", u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\5", u"C:\\6"}},
        {"seventh file drops the oldest",
         {u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5", u"C:\\6"},
         u"C:\\7",
         {u"C:\\7", u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5"}},
        {"first run fills from the top",
         {u"", u"", u"", u"", u"", u""},
         u"C:\\x.csv",
         {u"C:\\x.csv", u"", u"", u"", u"", u""}},
        {"containment: a.csv takes out a.csv.bak that comes first",
         {u"C:\\1", u"C:\\a.csv.bak", u"C:\\a.csv", u"C:\\4", u"C:\\5", u"C:\\6"},
         u"C:\\a.csv",
         {u"C:\\a.csv", u"C:\\1", u"C:\\a.csv", u"C:\\4", u"C:\\5", u"C:\\6"}},
        {"ASCII letter case is folded",
         {u"C:\\1", u"c:\\DATA\\List.CSV", u"C:\\3", u"C:\\4", u"C:\\5", u"C:\\6"},
         u"C:\\data\\list.csv",
         {u"C:\\data\\list.csv", u"C:\\1", u"C:\\3", u"C:\\4", u"C:\\5", u"C:\\6"}},
        {"full-width letters are not folded",
         {u"C:\\ａ.csv", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5", u"C:\\6"},
         u"C:\\Ａ.csv",
         {u"C:\\Ａ.csv", u"C:\\ａ.csv", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5"}},
        {"only the first six are searched; extra entries stay",
         {u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5", u"C:\\6", u"C:\\x"},
         u"C:\\x",
         {u"C:\\x", u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5", u"C:\\x"}},
        {"an empty name changes nothing",
         {u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5", u"C:\\6"},
         u"",
         {u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5", u"C:\\6"}},
    };
    for (const auto& c : cases) {
        StringList list = c.before;
        vorn::UpdateRecent(list, c.load);
        EXPECT_EQ(list, c.after) << c.name;
    }
}

TEST(UpdateHistory, PutsZeroTabPathOnTopMatchingAfterTheTab) {
    StringList history = vorn::initialHistory();
    vorn::UpdateHistory(history, u"");
    EXPECT_EQ(history, vorn::initialHistory());  // no file on display

    vorn::UpdateHistory(history, u"C:\\a.csv");
    vorn::UpdateHistory(history, u"C:\\b.csv");
    // Two files were added and the length is still 128: an insertion pushes an entry out at the
    // end.
    ASSERT_EQ(history.size(), 128u);
    EXPECT_EQ(history[0], u"0\tC:\\b.csv");
    EXPECT_EQ(history[1], u"0\tC:\\a.csv");
    EXPECT_EQ(history[2], u"\t");

    // The number field is not part of the match; a file already there moves up.
    history[1] = u"12\tc:\\A.CSV";
    history[2] = u"C:\\no-tab.csv";
    // The entry with number 12 matches by its path, despite the letter case, and comes back on top
    // with number 0. The entry for b.csv slides to index 1 and index 2 is untouched.
    vorn::UpdateHistory(history, u"C:\\a.csv");
    EXPECT_EQ(history[0], u"0\tC:\\a.csv");
    EXPECT_EQ(history[1], u"0\tC:\\b.csv");
    EXPECT_EQ(history[2], u"C:\\no-tab.csv");
    EXPECT_EQ(history.size(), 128u);

    vorn::UpdateHistory(history, u"C:\\no-tab.csv");
    EXPECT_EQ(history[0], u"0\tC:\\no-tab.csv");
    // Had the entry without a tab not matched, it would now stand at index 3. An entry without a
    // tab is therefore compared as a whole, and the old one was taken out.
    EXPECT_EQ(history[3], u"\t");
    EXPECT_FALSE(vorn::historyEntryMatches(u"12\tC:\\x", u"12"));
    // The tab itself lies outside the compared part, so an initial entry doesn't match a tab.
    EXPECT_FALSE(vorn::historyEntryMatches(u"\t", u"\t"));
}

TEST(RecentMenu, CaptionsAndPathsFromCaptions) {
    const auto first = vorn::recentMenuCaptions(vorn::initialRecent());
    EXPECT_EQ(first[0], u"&1 ");
    EXPECT_EQ(first[5], u"&6 ");
    // A caption is an ampersand, the digit, a space and the path. Taking the path back drops these
    // three leading units, which leaves nothing for an unused entry.
    EXPECT_EQ(vorn::recentPathFromCaption(first[0]), u"");

    const StringList list{u"C:\\a.csv", u"b", u"", u"", u"", u"C:\\ｆ.csv", u"C:\\7"};
    const auto captions = vorn::recentMenuCaptions(list);
    EXPECT_EQ(captions[0], u"&1 C:\\a.csv");
    EXPECT_EQ(captions[1], u"&2 b");
    EXPECT_EQ(captions[2], u"&3 ");
    EXPECT_EQ(captions[5], u"&6 C:\\ｆ.csv");
    EXPECT_EQ(vorn::recentPathFromCaption(captions[0]), u"C:\\a.csv");
    EXPECT_EQ(vorn::recentPathFromCaption(captions[5]), u"C:\\ｆ.csv");
}

TEST(RecentHistoryFiles, MissingOrUnreadableFilesGiveTheInitialLists) {
    TempHome home;
    EXPECT_EQ(vorn::loadRecent(), StringList(6, u""));
    EXPECT_EQ(vorn::loadHistory(), StringList(128, u"\t"));

    // A directory under the file's name exists but can't be read or written as a file, which makes
    // both calls fail on any account.
    fs::create_directory(home.path() / "VornCsv-Recent.txt");
    EXPECT_EQ(vorn::loadRecent(), StringList(6, u""));
    EXPECT_TRUE(vorn::writeStringListFile(vorn::recentFilePath(),
                                          vorn::initialRecent()));  // reported, not thrown
}

TEST(RecentHistoryFiles, ShortFilesAreFilledUpAndExtraLinesKept) {
    TempHome home;
    home.write("VornCsv-Recent.txt", utf16File(u"C:\\a.csv\r\nC:\\b.csv\r\n"));
    home.write("VornCsv-History.txt", utf16File(u"0\tC:\\a.csv\n").substr(2));  // no mark, LF
    // Two lines are read and four empty entries are added to reach six.
    EXPECT_EQ(vorn::loadRecent(), (StringList{u"C:\\a.csv", u"C:\\b.csv", u"", u"", u"", u""}));
    StringList history = vorn::loadHistory();
    ASSERT_EQ(history.size(), 128u);
    EXPECT_EQ(history[0], u"0\tC:\\a.csv");
    // The history is filled up with a lone tab, the form of an unused entry, and not with an empty
    // string.
    EXPECT_EQ(history[1], u"\t");
    EXPECT_EQ(history[127], u"\t");

    std::u16string eight;
    for (char16_t c = u'1'; c <= u'8'; ++c)
        eight += u"C:\\" + std::u16string(1, c) + u"\r\n";
    // Eight lines are more than the six wanted. They survive both the load and the write, so a
    // longer list is not cut down.
    home.write("VornCsv-Recent.txt", utf16File(eight));
    StringList recent = vorn::loadRecent();
    ASSERT_EQ(recent.size(), 8u);
    // The returned error converts to false on success. The bytes compared next show the written
    // form: UTF-16 with a mark, and a carriage return and line feed after every entry, the last
    // one included.
    ASSERT_FALSE(vorn::writeStringListFile(vorn::recentFilePath(), recent));
    EXPECT_EQ(home.read("VornCsv-Recent.txt"), utf16File(eight));

    ASSERT_FALSE(vorn::writeStringListFile(vorn::historyFilePath(), vorn::initialHistory()));
    std::u16string tabs;
    for (int i = 0; i < 128; ++i)
        tabs += u"\t\r\n";
    EXPECT_EQ(home.read("VornCsv-History.txt"), utf16File(tabs));
}

// Without a mark the files are still the program's own form, UTF-16 little-endian; a
// mark, when there is one, decides.
TEST(RecentHistoryFiles, FilesWithoutAMarkAreUtf16LittleEndian) {
    // The big-endian case needs an explicit length of 6, because the text contains zero bytes that
    // would otherwise end it early. It also has no line end, and its one line still counts.
    const struct {
        const char* name;
        std::string bytes;
        std::u16string first;
    } cases[] = {
        {"no mark", utf16File(u"/data/表.csv\r\n/b.csv\r\n").substr(2), u"/data/表.csv"},
        {"no mark, ASCII only", utf16File(u"/a.csv\r\n").substr(2), u"/a.csv"},
        {"mark FF FE", utf16File(u"/data/表.csv\r\n"), u"/data/表.csv"},
        {"UTF-8 mark", "\xEF\xBB\xBF/data/\xE8\xA1\xA8.csv\r\n", u"/data/表.csv"},
        {"big-endian mark", std::string("\xFE\xFF\0/\0a", 6), u"/a"},
    };
    for (const auto& c : cases) {
        // A new home for each case, so no file of the case before can be read by mistake.
        TempHome home;
        home.write("VornCsv-Recent.txt", c.bytes);
        home.write("VornCsv-History.txt", c.bytes);
        EXPECT_EQ(vorn::loadRecent().at(0), c.first) << c.name;
        EXPECT_EQ(vorn::loadHistory().at(0), c.first) << c.name;
    }
}

}  // namespace
