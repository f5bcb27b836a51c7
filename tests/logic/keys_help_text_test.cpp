#include "logic/keys/help_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "logic/common/utf.h"
#include "logic/keys/command_catalogue.h"
#include "logic/settings/string_list_file.h"
#include "logic/table/paging.h"
#include "support/temp_home.h"

namespace {

TEST(HelpText, DisplayWidthCountsWideCharactersTwice) {
    EXPECT_EQ(vorn::displayWidth(u"F3"), 2);
    EXPECT_EQ(vorn::displayWidth(u"検索(&F)"), 8);
    EXPECT_EQ(vorn::displayWidth(u"ｸﾘｱ"), 3);      // half-width katakana
    EXPECT_EQ(vorn::displayWidth(u"外部 １"), 7);  // full-width digit
}

TEST(HelpText, TheTemplateMarkerBecomesTheTableWithCrLf) {
    const std::u16string merged =
        vorn::mergeHelpTemplate(u"前\n@COMMAND_TABLE@\n後\n", u"表1\n表2\n");
    EXPECT_EQ(merged, u"前\r\n表1\r\n表2\r\n後\r\n");
    // Only a line that is the marker alone is replaced.
    EXPECT_EQ(vorn::mergeHelpTemplate(u"x @COMMAND_TABLE@", u"t\n"), u"x @COMMAND_TABLE@\r\n");
}

// Every command with both default keys, aligned: a line per command whose key
// columns start at the same display column.
TEST(HelpText, TheCommandTableListsEveryCommandAligned) {
    const vorn::StringList lines = vorn::splitEntries(vorn::helpCommandTable());
    int keyColumn = -1;
    for (const auto& c : vorn::commandCatalogue()) {
        int found = 0;
        for (const auto& l : lines) {
            if (!l.ends_with(c.id) || l.find(c.caption) == std::u16string::npos)
                continue;
            ++found;
            const std::u16string_view rest =
                std::u16string_view(l).substr(l.find(c.caption) + c.caption.size());
            const std::u16string_view keys = rest.substr(rest.find_first_not_of(u' '));
            const std::u16string olvi = c.olviFMKey.empty() ? u"-" : std::u16string(c.olviFMKey);
            const std::u16string note = c.notepadKey.empty() ? u"-" : std::u16string(c.notepadKey);
            EXPECT_TRUE(keys.starts_with(olvi)) << vorn::toUtf8(l);
            EXPECT_NE(keys.find(note), std::u16string_view::npos) << vorn::toUtf8(l);
            const int col = vorn::displayWidth(
                std::u16string_view(l).substr(0, static_cast<std::size_t>(keys.data() - l.data())));
            if (keyColumn < 0)
                keyColumn = col;
            EXPECT_EQ(col, keyColumn) << vorn::toUtf8(l);
        }
        EXPECT_EQ(found, 1) << vorn::toUtf8(c.id);
    }
}

// The file the build wrote beside the program holds the generated table.
// A build folder or an unpacked copy has it beside the program, an install under
// <prefix>/share/vorncsv.
TEST(HelpText, TheHelpFileIsFoundBesideTheProgramOrWhereAnInstallPutsIt) {
    struct Case {
        bool beside;
        bool installed;
        const char* expected;
    };
    const Case cases[] = {
        {true, false, "bin/VornCsv.txt"},
        {false, true, "share/vorncsv/VornCsv.txt"},
        {true, true, "bin/VornCsv.txt"},
        {false, false, "bin/VornCsv.txt"},
    };
    for (const Case& c : cases) {
        const vorntest::TempHome tree;
        std::filesystem::create_directories(tree.path() / "bin");
        std::filesystem::create_directories(tree.path() / "share" / "vorncsv");
        if (c.beside) {
            tree.write("bin/VornCsv.txt", "help");
        }
        if (c.installed) {
            tree.write("share/vorncsv/VornCsv.txt", "help");
        }
        EXPECT_EQ(vorn::helpFilePathFor(tree.path() / "bin"), tree.path() / c.expected)
            << "beside " << c.beside << ", installed " << c.installed;
    }
}

TEST(HelpText, TheBuiltHelpFileCarriesTheTable) {
    std::ifstream f(VORNCSV_HELP_FILE, std::ios::binary);
    ASSERT_TRUE(f) << VORNCSV_HELP_FILE;
    std::ostringstream bytes;
    bytes << f.rdbuf();
    const std::string s = bytes.str();
    ASSERT_TRUE(s.starts_with("\xEF\xBB\xBF"));
    const std::u16string text = vorn::fromUtf8(s.substr(3));
    EXPECT_EQ(text.find(vorn::kHelpCommandTableMarker), std::u16string::npos);
    const std::u16string table = vorn::mergeHelpTemplate(vorn::helpCommandTable(), u"");
    EXPECT_NE(text.find(table), std::u16string::npos);
    EXPECT_NE(text.find(u"VornCsv-KeyMap.txt"), std::u16string::npos);
    EXPECT_NE(text.find(u"hwnd="), std::u16string::npos);
}

// What the help says about pages and about where files live, held against what the
// program does.
TEST(HelpText, PagesAndFoldersAreDescribedAsTheyBehave) {
    std::ifstream f(VORNCSV_HELP_FILE, std::ios::binary);
    ASSERT_TRUE(f) << VORNCSV_HELP_FILE;
    std::ostringstream bytes;
    bytes << f.rdbuf();
    const std::u16string text = vorn::fromUtf8(bytes.str().substr(3));
    auto says = [&](std::u16string_view part) { return text.find(part) != std::u16string::npos; };

    const vorn::PageWindow first = vorn::pageAfterLoad(20, 1000);
    const vorn::PageWindow next = vorn::pageNext(first, 20, 1000).value();
    const int rows = first.end - first.start + 1;
    EXPECT_TRUE(
        says(u"表示行数が 20 なら 1 ページは " + vorn::fromUtf8(std::to_string(rows)) + u" 行"));
    EXPECT_EQ(next.start, first.end) << "the last line shown comes again at the top";
    EXPECT_TRUE(says(u"行が次のページの先頭にもう一度表示されます"));
    EXPECT_FALSE(says(u"1 ページの行数です"));

    // Where the side files go: each place the folder is chosen from, in order.
    const std::size_t home = text.find(u"1. 環境変数 VORNCSV_HOME");
    const std::size_t exe = text.find(u"2. 実行ファイルのあるフォルダ（書き込めるとき");
    const std::size_t config = text.find(u"3. $XDG_CONFIG_HOME/VornCsv");
    EXPECT_LT(home, exe);
    EXPECT_LT(exe, config);
    EXPECT_NE(config, std::u16string::npos);
    // The help text itself is never in the settings folder.
    EXPECT_TRUE(says(u"このヘルプ VornCsv.txt は設定フォルダではなく、実行ファイルと同じ"));
}

}  // namespace
