/*
 * Pins down the built-in command table and the key map lines made from it. One expected id list is
 * the yardstick: the catalogue must match it entry by entry, and so must the lines InitKeyMap
 * builds for either key set. A line holds category, caption, key text and id, separated by tabs,
 * and the helpers take it apart with splitKeyMapLine so that tests can look lines up by id. The
 * last test passes its own caption lookup to show that captions are read afresh on each call.
 */
#include "logic/keys/command_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "logic/keys/key_map_line.h"

namespace {

using vorn::InitKeyMap;
using vorn::StringList;

// Order matters as much as content, since whole vectors are compared with this one. Position 1 is
// 1011, which the caption test at the end relies on when it indexes its lines directly.
const std::vector<std::u16string> kIdsInOrder = {
    u"1001", u"1011", u"1012", u"1013", u"1014", u"1015", u"1021", u"1022", u"1023", u"1024",
    u"1025", u"1031", u"1041", u"1042", u"1051", u"1052", u"1053", u"1054", u"1101", u"1102",
    u"1103", u"1111", u"1112", u"1113", u"1121", u"1131", u"1201", u"1203", u"1204", u"1205",
    u"1206", u"1301", u"1302", u"1303", u"1304", u"1305", u"1306", u"1307", u"1308", u"1309",
    u"1310", u"1321", u"1401", u"1402", u"1403", u"1411", u"1412", u"1421", u"1422", u"1431",
    u"1432", u"1433", u"1434", u"1501", u"1502", u"1511", u"1512", u"1513", u"1514", u"1521",
    u"1531", u"1532", u"1533", u"1534", u"1541", u"1601", u"1602", u"1701", u"1711", u"1721",
    u"1722", u"1731", u"1741", u"1742", u"1801", u"1811"};

// The line of command `id`, wherever commands added later have put it.
std::u16string lineOf(const StringList& lines, std::u16string_view id) {
    for (const auto& l : lines) {
        if (vorn::splitKeyMapLine(l).id == id)
            return l;
    }
    // A real line has three tabs and can't look like this, so a missing id shows up as a plain
    // mismatch.
    return u"<none>";
}

std::vector<std::u16string> idsOf(const StringList& lines) {
    std::vector<std::u16string> ids;
    for (const auto& l : lines)
        ids.emplace_back(vorn::splitKeyMapLine(l).id);
    return ids;
}

TEST(CommandCatalogue, HoldsItsIdsInOrderWithMatchingCategories) {
    // The address checks below need this to be a view of the storage the finders search. A
    // container returned by value would hold its elements elsewhere, and &c would match nothing.
    const auto cat = vorn::commandCatalogue();
    ASSERT_EQ(cat.size(), kIdsInOrder.size());
    std::vector<std::u16string> ids;
    for (const auto& c : cat) {
        ids.emplace_back(c.id);
        const auto* category = vorn::findCategoryOfId(c.id);
        // Stops before the null pointer is read on the next line. Copying the id unit by unit into
        // a narrow string is enough for the message because the ids are ASCII digits.
        ASSERT_NE(category, nullptr) << std::string(c.id.begin(), c.id.end());
        EXPECT_EQ(category->name, c.category);
        EXPECT_EQ(vorn::findCommandById(c.id), &c);
        EXPECT_EQ(vorn::findCommandByMenuItem(c.menuItem), &c);
    }
    EXPECT_EQ(ids, kIdsInOrder);
    // 19 lies past the last category prefix, 18, so the lookup must give null and not a near
    // match.
    EXPECT_EQ(vorn::findCommandById(u"1901"), nullptr);
    EXPECT_EQ(vorn::findCommandByMenuItem(u"MenuRecent1"), nullptr);
}

TEST(CommandCatalogue, CategoriesAreTheTopLevelMenus) {
    struct Row {
        std::u16string_view prefix, name, menu, firstId;
    };
    const Row rows[] = {
        {u"10", u"ファイル", u"ファイル(&F)", u"1001"},
        {u"11", u"検索", u"検索(&S)", u"1101"},
        {u"12", u"移動", u"移動(&M)", u"1201"},
        {u"13", u"文字コード", u"文字コード(&C)", u"1301"},
        {u"14", u"表示", u"表示(&V)", u"1401"},
        {u"15", u"設定", u"設定(&T)", u"1501"},
        {u"16", u"CSV設定", u"CSV設定(&Z)", u"1601"},
        {u"17", u"拡張", u"拡張(&W)", u"1701"},
        {u"18", u"ヘルプ", u"ヘルプ(&H)", u"1801"},
    };
    const auto cats = vorn::commandCategories();
    ASSERT_EQ(cats.size(), std::size(rows));
    for (std::size_t i = 0; i < cats.size(); ++i) {
        EXPECT_EQ(cats[i].idPrefix, rows[i].prefix);
        EXPECT_EQ(cats[i].name, rows[i].name);
        EXPECT_EQ(cats[i].menuCaption, rows[i].menu);
        // The keyboard dialog finds category names through these ids.
        ASSERT_NE(vorn::findCommandById(rows[i].firstId), nullptr);
        EXPECT_EQ(vorn::findCommandById(rows[i].firstId)->category, rows[i].name);
    }
}

TEST(InitKeyMap, BuildsLinesFromCaptionsAndTheChosenKeySet) {
    const StringList olvi = InitKeyMap(0, {});
    const StringList memo = InitKeyMap(1, {});
    ASSERT_EQ(olvi.size(), kIdsInOrder.size());
    ASSERT_EQ(memo.size(), kIdsInOrder.size());
    EXPECT_EQ(idsOf(olvi), kIdsInOrder);

    // The caption's trailing space survives, and the empty key field leaves two tabs side by side
    // before the id.
    EXPECT_EQ(lineOf(olvi, u"1001"), u"ファイル\t開く(&O)... \t\t1001");
    EXPECT_EQ(lineOf(olvi, u"1031"), u"ファイル\t終了(&Q && &X)\t\t1031");
    EXPECT_EQ(lineOf(olvi, u"1102"), u"検索\t次を検索(&N)\tV\t1102");
    EXPECT_EQ(lineOf(olvi, u"1301"), u"文字コード\tShift_JIS(&S)\t3\t1301");
    EXPECT_EQ(lineOf(olvi, u"1307"), u"文字コード\tUTF-16 [BOM有 ビッグエンディアン](&B)\t6\t1307");
    EXPECT_EQ(lineOf(olvi, u"1602"), u"CSV設定\tカンマ区切り 11,\"22,22\",33 (&M)\t\t1602");
    EXPECT_EQ(lineOf(olvi, u"1731"), u"拡張\tログ表示(&L)..\t\t1731");
    EXPECT_EQ(lineOf(olvi, u"1801"), u"ヘルプ\tヘルプ表示(&C)...\t\t1801");
    EXPECT_EQ(lineOf(olvi, u"1811"), u"ヘルプ\tバージョン情報(&A)...\t\t1811");
    EXPECT_EQ(lineOf(memo, u"1101"), u"検索\t検索(&F)\tCtrl+F\t1101");
    EXPECT_EQ(lineOf(memo, u"1103"), u"検索\t前を検索(&P)\tShift+F3\t1103");
    EXPECT_EQ(lineOf(memo, u"1301"), u"文字コード\tShift_JIS(&S)\t\t1301");
    EXPECT_EQ(lineOf(olvi, u"1041"), u"ファイル\t再読み込み(&R)\tR\t1041");
    EXPECT_EQ(lineOf(memo, u"1041"), u"ファイル\t再読み込み(&R)\tF5\t1041");
}

TEST(InitKeyMap, OnlyExeTypeZeroSelectsTheOlviFMKeySet) {
    // Every keyed command of both sets; all others have no key in either.
    const std::vector<std::pair<std::u16string, std::u16string>> olviKeys = {
        {u"1041", u"R"}, {u"1051", u"Ctrl+C"}, {u"1101", u"F"}, {u"1102", u"V"},
        {u"1103", u"T"}, {u"1301", u"3"},      {u"1302", u"4"}, {u"1303", u"5"},
        {u"1304", u"7"}, {u"1305", u"8"},      {u"1306", u"9"}, {u"1307", u"6"},
        {u"1308", u"0"}, {u"1309", u"1"},      {u"1310", u"2"}, {u"1321", u"A"}};
    const std::vector<std::pair<std::u16string, std::u16string>> memoKeys = {
        {u"1041", u"F5"},
        {u"1051", u"Ctrl+C"},
        {u"1101", u"Ctrl+F"},
        {u"1102", u"F3"},
        {u"1103", u"Shift+F3"}};

    // Collects the keyed lines in map order, so the expected pairs above have to be listed by
    // ascending id.
    auto keysOf = [](const StringList& lines) {
        std::vector<std::pair<std::u16string, std::u16string>> keyed;
        for (const auto& l : lines) {
            const auto f = vorn::splitKeyMapLine(l);
            if (!f.keyText.empty())
                keyed.emplace_back(f.id, f.keyText);
        }
        return keyed;
    };
    EXPECT_EQ(keysOf(InitKeyMap(0, {})), olviKeys);
    // 1, 2 and -1 give the same five keys, so a type without a set of its own falls back to these
    // and doesn't end up with no keys.
    for (int exeType : {1, 2, -1}) {
        EXPECT_EQ(keysOf(InitKeyMap(exeType, {})), memoKeys) << exeType;
    }
}

TEST(InitKeyMap, NoKeyTextTwiceAndEmptyKeysLeaveTwoAdjacentTabs) {
    for (int exeType : {0, 1}) {
        // Starts empty for each key set, because both give Ctrl+C to 1051 and a shared set would
        // report that as a duplicate.
        std::set<std::u16string> seen;
        for (const auto& line : InitKeyMap(exeType, {})) {
            const auto f = vorn::splitKeyMapLine(line);
            // Three tabs make four fields; a tab inside a caption would push the key and id out of
            // place.
            EXPECT_EQ(std::count(line.begin(), line.end(), u'\t'), 3);
            if (f.keyText.empty()) {
                EXPECT_NE(line.find(u"\t\t"), std::u16string::npos);
            } else {
                EXPECT_TRUE(seen.insert(std::u16string(f.keyText)).second);
            }
        }
    }
}

TEST(InitKeyMap, TakesCaptionsFromTheMenuAtCallTime) {
    std::u16string launcher1 = u"外部プログラム １ 起動(&U) ";
    // Holds launcher1 by reference, so changing the string later changes what this same lookup
    // answers. Other items have to be menu items of the catalogue, as the found entry is read
    // directly.
    const vorn::CaptionLookup menu = [&](std::u16string_view item) {
        if (item == u"MenuLauncherAuto1")
            return launcher1;
        return std::u16string(vorn::findCommandByMenuItem(item)->caption);
    };
    const StringList before = InitKeyMap(0, menu);
    EXPECT_EQ(InitKeyMap(0, menu), before);
    EXPECT_EQ(before[1], u"ファイル\t外部プログラム １ 起動(&U) \t\t1011");

    launcher1 = u"外部プログラム １ 起動(&U) editor.exe";
    const StringList after = InitKeyMap(0, menu);
    EXPECT_EQ(after[1], u"ファイル\t外部プログラム １ 起動(&U) editor.exe\t\t1011");
    EXPECT_EQ(vorn::GetFunctionList(after), vorn::GetFunctionList(before));
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(after[i], before[i]);
        }
    }
}

}  // namespace
