/*
 * Tests the order of key map lines sorted by their key text. Lines pass through GetKeySort1 and
 * then sortedKeyMapLines; the modifiers decide first, the key name second, and lines without a key
 * come last in the order they had. The small helpers build lines that differ only in the key and
 * read the key texts back from the result.
 */
#include "logic/keys/key_map_sort.h"

#include <gtest/gtest.h>

#include <string>

#include "logic/common/utf.h"
#include "logic/keys/command_catalogue.h"

namespace {

using vorn::StringList;

StringList keysOf(const StringList& lines) {
    StringList keys;
    for (const auto& l : lines)
        keys.emplace_back(vorn::splitKeyMapLine(l).keyText);
    return keys;
}

// Category, caption and id are the same in every line, so that only the key can decide the order.
std::u16string line(std::u16string_view key) {
    return u"c\tx\t" + std::u16string(key) + u"\t1000";
}

TEST(KeyMapSort, ModifierGroups) {
    // The order of the modifier words does not matter: Ctrl+Shift+F and Shift+Ctrl+F are both
    // group 3. "Shift" without a plus is taken as a key name, hence group 1. Group 0 is a line
    // without a key, which sorts last despite its number.
    const std::pair<std::u16string_view, int> cases[] = {
        {u"", 0},
        {u"F", 1},
        {u"Shift+F", 2},
        {u"Shift+Ctrl+F", 3},
        {u"Shift+Alt+F", 4},
        {u"Shift+Ctrl+Alt+F", 5},
        {u"Ctrl+F", 6},
        {u"Ctrl+Alt+F", 7},
        {u"Alt+F", 8},
        {u"Shift", 1},
        {u"Ctrl+Shift+F", 3},
    };
    for (const auto& [key, group] : cases)
        EXPECT_EQ(vorn::keyModifierGroup(key), group) << vorn::toUtf8(key);
}

TEST(KeyMapSort, SortKeys) {
    // A leading 1, then a digit for each modifier, then the key name without blanks. Ctrl is the
    // third digit, as 1010 shows.
    EXPECT_EQ(vorn::keyMapSortKey(u"F3"), u"1000F3");
    EXPECT_EQ(vorn::keyMapSortKey(u"Shift+Ctrl+Alt+F12"), u"1111F12");
    EXPECT_EQ(vorn::keyMapSortKey(u"Shift"), u"1000Shift");
    EXPECT_EQ(vorn::keyMapSortKey(u"Ctrl+ Space"), u"1010Space");
}

TEST(KeyMapSort, CompareIsByCodeWithAsciiLettersFoldedAndPrefixesFirst) {
    // Names compare as text and not as numbers: F1 is a prefix of F10 and goes first, and F12
    // precedes F2 because '1' is below '2'. The modifiers weigh more than the name, which puts
    // Shift+A after Z.
    EXPECT_LT(vorn::CompareKeyMapLines(line(u"F1"), line(u"F10")), 0);
    EXPECT_LT(vorn::CompareKeyMapLines(line(u"F12"), line(u"F2")), 0);
    EXPECT_EQ(vorn::CompareKeyMapLines(line(u"end"), line(u"END")), 0);
    EXPECT_GT(vorn::CompareKeyMapLines(line(u"Shift+A"), line(u"Z")), 0);
    EXPECT_EQ(vorn::CompareKeyMapLines(line(u"A"), line(u"A")), 0);
}

TEST(KeyMapSort, OneGroupInCharacterCodeOrder) {
    StringList lines;
    for (std::u16string_view k :
         {u"^",     u"G",   u"F9", u"F2",   u"F12", u"F11",  u"F10", u"F1", u"F", u"Esc",
          u"Enter", u"End", u"E",  u"Down", u"Del", u"BkSp", u"@",   u";",  u":", u"9",
          u"0",     u"/",   u".",  u"-",    u",",   u"]",    u"\\",  u"["}) {
        lines.push_back(line(k));
    }
    // "[" has to land after "G". That holds only if letters fold to capitals, as the code of "["
    // lies between the capital and the small letters.
    const StringList sorted = vorn::sortedKeyMapLines(vorn::GetKeySort1(lines));
    EXPECT_EQ(
        keysOf(sorted),
        (StringList{u",",   u"-",    u".",  u"/",   u"0",     u"9",   u":", u";",  u"@",   u"BkSp",
                    u"Del", u"Down", u"E",  u"End", u"Enter", u"Esc", u"F", u"F1", u"F10", u"F11",
                    u"F12", u"F2",   u"F9", u"G",   u"[",     u"\\",  u"]", u"^"}));
}

TEST(KeyMapSort, TheOlviFMSetSorted) {
    const StringList catalogue = vorn::InitKeyMap(0, {});
    const StringList sorted = vorn::sortedKeyMapLines(vorn::GetKeySort1(catalogue));
    ASSERT_EQ(sorted.size(), vorn::kCatalogueSize);
    const StringList keys = keysOf(sorted);
    // Fifteen keys without a modifier, then Ctrl+C; with the 60 lines checked below they make up
    // the whole catalogue of 76.
    EXPECT_EQ(StringList(keys.begin(), keys.begin() + 16),
              (StringList{u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"A", u"F",
                          u"R", u"T", u"V", u"Ctrl+C"}));
    // Then the 60 commands without a key, in file order.
    StringList noKey;
    for (const auto& l : catalogue) {
        if (vorn::splitKeyMapLine(l).keyText.empty())
            noKey.push_back(l);
    }
    ASSERT_EQ(noKey.size(), 60u);
    // These lines are equal to the sort, so they must keep the order they came in, which an
    // unstable sort would not ensure.
    EXPECT_EQ(StringList(sorted.begin() + 16, sorted.end()), noKey);
}

TEST(KeyMapSort, TheNotepadSetSortedAndEveryGroupInItsPlace) {
    const StringList sorted = vorn::sortedKeyMapLines(vorn::GetKeySort1(vorn::InitKeyMap(1, {})));
    const StringList keys = keysOf(sorted);
    EXPECT_EQ(StringList(keys.begin(), keys.begin() + 6),
              (StringList{u"F3", u"F5", u"Shift+F3", u"Ctrl+C", u"Ctrl+F", u""}));
    // Five lines have a key, so index 5 is the first one without.
    EXPECT_EQ(sorted[5], u"ファイル\t開く(&O)... \t\t1001");

    // The expected order upside down, one line for each of the groups 1 to 8 and one without a
    // key, so the sort has to move lines to pass.
    const StringList mixed = {line(u""),
                              line(u"Alt+A"),
                              line(u"Ctrl+Alt+A"),
                              line(u"Ctrl+A"),
                              line(u"Shift+Ctrl+Alt+A"),
                              line(u"Shift+Alt+A"),
                              line(u"Shift+Ctrl+A"),
                              line(u"Shift+A"),
                              line(u"A")};
    EXPECT_EQ(keysOf(vorn::sortedKeyMapLines(vorn::GetKeySort1(mixed))),
              (StringList{u"A", u"Shift+A", u"Shift+Ctrl+A", u"Shift+Alt+A", u"Shift+Ctrl+Alt+A",
                          u"Ctrl+A", u"Ctrl+Alt+A", u"Alt+A", u""}));
}

}  // namespace
