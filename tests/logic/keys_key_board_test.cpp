/*
 * Checks the rules for showing and editing shortcut keys on a key map, a list of tab-separated
 * lines with category, caption, key text and id. Most tests build a map with InitKeyMap, change it
 * and compare the lines. ChangePresentKey edits one command, keyMapDifferences picks out the lines
 * that differ from a base map, and applyKeyMapDifferences puts such lines back on another map.
 * Both editing calls change the list in place, so tests keep a copy to prove that a refusal leaves
 * it untouched.
 */
#include "logic/keys/key_board_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "logic/common/utf.h"
#include "logic/keys/command_catalogue.h"

namespace {

using vorn::StringList;

std::string u8(std::u16string_view s) {
    return vorn::toUtf8(s);
}

// Tells two cases apart: an empty string is a command without a key, the marker at the end a map
// with no line for the id.
std::u16string keyOf(const StringList& keyMap, std::u16string_view id) {
    for (const auto& line : keyMap) {
        const auto f = vorn::splitKeyMapLine(line);
        if (f.id == id)
            return std::u16string(f.keyText);
    }
    return u"<none>";
}

TEST(KeyBoardRules, CategoriesComeInMenuOrderFromTheFirstIdOfEach) {
    const StringList expected = {u"ファイル", u"検索",    u"移動", u"文字コード", u"表示",
                                 u"設定",     u"CSV設定", u"拡張", u"ヘルプ"};
    EXPECT_EQ(vorn::keyBoardCategories(vorn::InitKeyMap(0, {})), expected);
    EXPECT_TRUE(vorn::keyBoardCategories({}).empty());
    // A file without 1101 lacks the search category, whatever its other lines hold.
    EXPECT_EQ(vorn::keyBoardCategories({u"検索\t次を検索(&N)\tV\t1102", u"A\tB\t\t1001"}),
              StringList{u"A"});
}

TEST(KeyBoardRules, CommandsOfACategoryMatchTheNameExactly) {
    const StringList keyMap = vorn::InitKeyMap(0, {});
    const StringList search = vorn::commandsOfCategory(keyMap, u"検索");
    ASSERT_EQ(search.size(), 8u);
    EXPECT_EQ(search[0], u"検索\t検索(&F)\tF\t1101");
    EXPECT_EQ(vorn::commandsOfCategory(keyMap, u"文字コード").size(), 11u);
    EXPECT_TRUE(vorn::commandsOfCategory(keyMap, u"検").empty());
}

TEST(KeyBoardRules, KeyBoxesFromKeyText) {
    struct Case {
        std::u16string_view text;
        bool shift, ctrl, alt;
        std::u16string_view name;
    };
    // Modifiers may come in any order, and spaces around the key name are dropped. A modifier
    // alone sets its box and leaves the name empty.
    const Case cases[] = {
        {u"", false, false, false, u""},
        {u"F", false, false, false, u"F"},
        {u"Shift+F3", true, false, false, u"F3"},
        {u"Shift+Ctrl+Alt+F12", true, true, true, u"F12"},
        {u"Ctrl+Shift+A", true, true, false, u"A"},
        {u"Alt+ Space ", false, false, true, u"Space"},
        {u"Shift", true, false, false, u""},
    };
    for (const auto& c : cases) {
        const vorn::KeyBoxes b = vorn::keyBoxesFromKeyText(c.text);
        EXPECT_EQ(b.shift, c.shift) << u8(c.text);
        EXPECT_EQ(b.ctrl, c.ctrl) << u8(c.text);
        EXPECT_EQ(b.alt, c.alt) << u8(c.text);
        EXPECT_EQ(b.keyName, c.name) << u8(c.text);
    }
}

TEST(KeyBoardRules, TheKeyBoxOffersSixtyTwoNames) {
    // The checked positions leave room for ten digits, 26 letters, twelve function keys and 14
    // names from Esc on, 62 in all. Inserting a name shifts the positions after it.
    const auto& names = vorn::keyBoardKeyNames();
    ASSERT_EQ(names.size(), 62u);
    EXPECT_EQ(names.front(), u"0");
    EXPECT_EQ(names[10], u"A");
    EXPECT_EQ(names[36], u"F1");
    EXPECT_EQ(names[48], u"Esc");
    EXPECT_EQ(names.back(), u"BkSp");
}

TEST(KeyBoardRules, AssignmentAndItsThreeRefusals) {
    const std::u16string inUse = u"\r\nで既に使用済みですので設定できません";
    struct Case {
        const char* what;
        int exeType;
        std::u16string_view id, shift, ctrl, alt, key;
        std::u16string_view message;  // empty: assigned
        std::u16string_view keyAfter;
    };
    const std::u16string searchInUse = u"「検索」" + inUse;
    const std::u16string codeInUse = u"「文字コード」" + inUse;
    // A space and an empty string both mean an unset box. The in-use message names the category of
    // the command holding the key: under exeType 1, F3 belongs to 1102, so 1101 is refused with 検索
    // and keeps Ctrl+F. A command given the key it already has gets a different message. With all
    // boxes blank the key is removed, which succeeds even if there was none, so an empty key text
    // counts neither as the same setting nor as in use.
    const Case cases[] = {
        {"Shift on F", 0, u"1101", u"Shift", u" ", u" ", u"F", u"", u"Shift+F"},
        {"F3 free", 0, u"1102", u" ", u" ", u" ", u"F3", u"", u"F3"},
        {"F3 held by 1102", 1, u"1101", u" ", u" ", u" ", u"F3", searchInUse, u"Ctrl+F"},
        {"V held by next", 0, u"1101", u" ", u" ", u" ", u"V", searchInUse, u"F"},
        {"3 held by Shift_JIS", 0, u"1103", u"", u"", u"", u"3", codeInUse, u"T"},
        {"own key again", 0, u"1101", u" ", u" ", u" ", u"F", u"同一の設定です", u"F"},
        {"Ctrl without key", 0, u"1101", u" ", u"Ctrl", u" ", u" ",
         u"Shift,Ctrl,Altのキーが設定されていますが\r\nキーが設定されていません", u"F"},
        {"all blank removes", 0, u"1101", u" ", u" ", u" ", u" ", u"", u""},
        {"blank on no key", 0, u"1001", u" ", u" ", u" ", u" ", u"", u""},
        {"every modifier", 0, u"1001", u"Shift", u"Ctrl", u"Alt", u"F12", u"",
         u"Shift+Ctrl+Alt+F12"},
    };
    for (const auto& c : cases) {
        StringList keyMap = vorn::InitKeyMap(c.exeType, {});
        const StringList before = keyMap;
        const vorn::KeyAssignment a =
            vorn::ChangePresentKey(keyMap, c.id, c.shift, c.ctrl, c.alt, c.key);
        EXPECT_EQ(a.message, c.message) << c.what;
        EXPECT_EQ(a.assigned, c.message.empty()) << c.what;
        EXPECT_EQ(keyOf(keyMap, c.id), c.keyAfter) << c.what;
        if (!c.message.empty()) {
            EXPECT_EQ(keyMap, before) << c.what;
        }
    }
}

TEST(KeyBoardRules, AnAssignedLineKeepsItsOtherFields) {
    // The made-up captions show that only the key field is replaced; rebuilding the line from the
    // catalogue would lose them.
    StringList keyMap = {u"カテ\t古い見出し\tF\t1101", u"x\ty\t\t1102"};
    ASSERT_TRUE(vorn::ChangePresentKey(keyMap, u"1101", u"", u"Ctrl", u"", u"Q").assigned);
    EXPECT_EQ(keyMap[0], u"カテ\t古い見出し\tCtrl+Q\t1101");
    EXPECT_EQ(keyMap[1], u"x\ty\t\t1102");
}

TEST(KeyBoardRules, DifferencesFromTheCatalogue) {
    const StringList catalogue = vorn::InitKeyMap(0, {});
    EXPECT_TRUE(vorn::keyMapDifferences(catalogue, catalogue).empty());

    StringList keyMap = catalogue;
    ASSERT_TRUE(vorn::ChangePresentKey(keyMap, u"1201", u"", u"Ctrl", u"", u"G").assigned);
    // Edited after 1201 but expected before it, so the result doesn't follow the order of edits. A
    // removed key is a difference too, written as a line with an empty key field; without it the
    // default key would come back on applying.
    ASSERT_TRUE(vorn::ChangePresentKey(keyMap, u"1101", u"", u"", u"", u"").assigned);
    keyMap.push_back(u"他\t未知\tZ\t9999");  // not in the catalogue: never written
    EXPECT_EQ(vorn::keyMapDifferences(keyMap, catalogue),
              (StringList{u"検索\t検索(&F)\t\t1101", u"移動\t行へ移動(&G)...\tCtrl+G\t1201"}));

    // Against the Notepad set the olviFM keys are the differences.
    EXPECT_EQ(vorn::keyMapDifferences(catalogue, vorn::InitKeyMap(1, {})).size(), 15u);
}

TEST(KeyBoardRules, ApplyingTakesKeyTextsByIdAndSkipsUnknownIds) {
    StringList keyMap = vorn::InitKeyMap(0, {});
    // Only key text and id count here: 1201 gets its key but keeps its own category and caption.
    // The unknown id and the line without tabs are passed over without a refusal.
    const StringList changes = {
        u"ignored\tignored\tCtrl+G\t1201",
        u"x\ty\tZ\t9999",
        u"no tabs at all",
    };
    EXPECT_EQ(vorn::applyKeyMapDifferences(keyMap, changes), std::nullopt);
    EXPECT_NE(std::find(keyMap.begin(), keyMap.end(), u"移動\t行へ移動(&G)...\tCtrl+G\t1201"),
              keyMap.end());
    EXPECT_EQ(keyMap.size(), vorn::kCatalogueSize);

    // Saving the differences and applying them to a fresh set gives the edited map.
    StringList edited = vorn::InitKeyMap(0, {});
    ASSERT_TRUE(vorn::ChangePresentKey(edited, u"1801", u"", u"", u"", u"F1").assigned);
    StringList fresh = vorn::InitKeyMap(0, {});
    // The differences are computed before the outer call starts, so fresh still serves as the
    // unedited base.
    EXPECT_EQ(vorn::applyKeyMapDifferences(fresh, vorn::keyMapDifferences(edited, fresh)),
              std::nullopt);
    EXPECT_EQ(fresh, edited);
}

TEST(KeyBoardRules, ApplyingRefusesAKeyOnTwoCommands) {
    const StringList catalogue = vorn::InitKeyMap(0, {});
    struct Case {
        const char* name;
        StringList changes;
        std::optional<std::u16string> refusal;
    };
    // Clashes are judged on the map as it stands after all changes, so F may go to 1301 when a
    // later line takes it from 1101. The order of modifiers doesn't matter: Ctrl+Shift+Q equals
    // Shift+Ctrl+Q, and the refusal shows the second form. Ctrl+ and Ctrl name no key, so those
    // two lines don't collide.
    const Case cases[] = {
        {"a key another command keeps",
         {u"x\ty\tF\t1301"},
         u"「検索(&F)」と「Shift_JIS(&S)」\r\nが同じキー (F) になるので反映できません"},
        {"two changed lines alike, modifiers in another order",
         {u"x\ty\tCtrl+Shift+Q\t1201", u"x\ty\tShift+Ctrl+Q\t1801"},
         u"「行へ移動(&G)...」と「ヘルプ表示(&C)...」\r\nが同じキー (Shift+Ctrl+Q) "
         u"になるので反映できません"},
        {"the key moved away in the same file", {u"x\ty\tF\t1301", u"x\ty\t\t1101"}, std::nullopt},
        {"keys that bind nothing are no clash",
         {u"x\ty\tCtrl+\t1201", u"x\ty\tCtrl\t1801"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        StringList keyMap = catalogue;
        EXPECT_EQ(vorn::applyKeyMapDifferences(keyMap, c.changes), c.refusal) << c.name;
        if (c.refusal) {
            EXPECT_EQ(keyMap, catalogue) << c.name << ": nothing taken";
        } else {
            // Without this, a call that ignored the changes and returned no refusal would pass.
            EXPECT_NE(keyMap, catalogue) << c.name;
        }
    }
}

}  // namespace
