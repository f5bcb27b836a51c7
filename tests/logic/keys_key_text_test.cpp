/*
 * Tests how a key map line splits into four fields at its tabs, how a list of ids is drawn from
 * such lines, and how key texts turn into shortcut numbers and back. A number is the key's code in
 * the low byte plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt. shortCutForCommand joins
 * both halves: it finds a line by its id and converts that line's key text.
 */
#include "logic/keys/key_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "logic/keys/key_map_line.h"

namespace {

using vorn::StringList;

std::string narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

TEST(KeyMapLine, SplitsFieldsOneToThreeAtTabsAndLeavesTheRestToFieldFour) {
    struct Case {
        std::u16string line, f1, f2, f3, f4;
    };
    // Whatever follows the last split is the id, so a short line lacks its middle fields and not
    // its id: "a\tb" gives category a and id b, and a line without tabs is all id. Only three tabs
    // split; a fourth one stays in the id, as in "d\te".
    const Case cases[] = {
        {u"検索\t次を検索(&N)\tV\t1102", u"検索", u"次を検索(&N)", u"V", u"1102"},
        {u"a\tb\t\t1001", u"a", u"b", u"", u"1001"},
        {u"a\tb\tc\td\te", u"a", u"b", u"c", u"d\te"},
        {u"1102", u"", u"", u"", u"1102"},
        {u"a\tb", u"a", u"", u"", u"b"},
        {u"a\tb\tc", u"a", u"b", u"", u"c"},
        {u"\t\t\t", u"", u"", u"", u""},
        {u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        const auto f = vorn::splitKeyMapLine(c.line);
        EXPECT_EQ(f.category, c.f1) << narrow(c.line);
        EXPECT_EQ(f.caption, c.f2) << narrow(c.line);
        EXPECT_EQ(f.keyText, c.f3) << narrow(c.line);
        EXPECT_EQ(f.id, c.f4) << narrow(c.line);
    }
}

TEST(KeyMapLine, GetFunctionListSortsWithoutCaseAndDropsRepeats) {
    const StringList src = {u"x\ty\tV\t1102", u"x\ty\t\t1001", u"x\ty\tF\t1102", u"noTabs",
                            u"\t\t\tb",       u"\t\t\tB",      u"\t\t\ta1"};
    // The second 1102 is dropped although its key differs, since only ids are compared. "b" and
    // "B" count as one, and the spelling that came first stays.
    EXPECT_EQ(vorn::GetFunctionList(src), (StringList{u"1001", u"1102", u"a1", u"b", u"noTabs"}));
    EXPECT_TRUE(vorn::GetFunctionList({}).empty());
}

TEST(KeyText, ShortCutFromKeyText) {
    struct Case {
        std::u16string text;
        int value;
    };
    // The modifiers add up to the key's code: Shift+Ctrl+Alt+F12 is 8192 + 16384 + 32768 + 123 =
    // 57467. An unknown key name adds nothing, so Ctrl+Foo gives 16384; whether there is a key
    // shows in the low byte, not in the whole number being 0.
    const Case cases[] = {
        {u"V", 86},
        {u"0", 48},
        {u"Z", 90},
        {u"F3", 114},
        {u"Shift+F3", 8306},
        {u"Ctrl+F", 16454},
        {u"Ctrl+Shift+A", 24641},  // order of modifiers does not matter
        {u"Shift+Ctrl+A", 24641},
        {u"Shift+Ctrl+Alt+F12", 57467},
        {u"Alt+BkSp", 32776},
        {u"Space", 32},
        {u"Esc", 27},
        {u"Tab", 9},
        {u"PgDn", 34},
        {u"Ins", 45},
        {u";", 187},
        {u":", 186},
        {u"@", 192},
        {u"^", 222},
        {u"\\", 220},
        {u"/", 191},
        {u" F3 ", 114},      // blanks trimmed
        {u"\tEnter\r", 13},  // control characters trimmed
        {u"", 0},
        {u"ctrl+a", 0},  // modifier words are case-sensitive: "ctrla" is no key
        {u"f3", 0},
        {u"a", 0},
        {u"F13", 0},
        {u"Shift+", 8192},  // modifiers count even without a key
        {u"Ctrl+Foo", 16384},
        {u"Ctrl+F G", 16384},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::shortCutFromKeyText(c.text), c.value) << narrow(c.text);
    }
}

TEST(KeyText, KeyTextFromShortCut) {
    struct Case {
        int value;
        std::u16string text;
    };
    // Not a plain inverse: a number without a known key code gives an empty text even if it has
    // modifiers. 256 + 65 has a bit that belongs to no modifier, so it is not read as A.
    const Case cases[] = {
        {86, u"V"},
        {8306, u"Shift+F3"},
        {16454, u"Ctrl+F"},
        {24641, u"Shift+Ctrl+A"},
        {57467, u"Shift+Ctrl+Alt+F12"},
        {32 + 32768, u"Alt+Space"},
        {220, u"\\"},
        {0, u""},
        {8192, u""},  // no key code: nothing to press
        {16384 + 7, u""},
        {256 + 65, u""},  // not a value a key text makes
        {-1, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::keyTextFromShortCut(c.value), c.text) << c.value;
    }
}

TEST(KeyText, EveryKeyNameRoundTripsWithEveryModifierSet) {
    std::set<int> codes;
    for (const auto& k : vorn::keyNameTable()) {
        // insert reports false when two names share a code, in which case a number could not be
        // turned back into one certain name.
        EXPECT_TRUE(codes.insert(k.code).second) << narrow(k.name);
        // Counts through the eight sets of modifiers, with bit 1 for Shift, 2 for Ctrl and 4 for
        // Alt. The text is built in the order keyTextFromShortCut writes them, without which the
        // comparison of texts would fail.
        for (int mods = 0; mods < 8; ++mods) {
            std::u16string text;
            if (mods & 1)
                text += u"Shift+";
            if (mods & 2)
                text += u"Ctrl+";
            if (mods & 4)
                text += u"Alt+";
            text += k.name;
            const int value = vorn::shortCutFromKeyText(text);
            EXPECT_EQ(value & 0xFF, k.code) << narrow(text);
            EXPECT_EQ(vorn::keyTextFromShortCut(value), text);
        }
    }
    EXPECT_EQ(codes.size(), 74u);
}

TEST(KeyText, ShortCutForCommandUsesTheFirstLineWithThatExactId) {
    const StringList keyMap = {u"検索\t検索(&F)\t\t1101",
                               u"検索\t次を検索(&N)\tV\t1102",
                               u"検索\t次を検索(&N)\tF3\t1102",
                               u"検索\t前を検索(&P)\tT\t1103 ",
                               u"1201",
                               u"x\ty\tShift+F3\t1103"};
    // Of the two lines for 1102 the first decides, so the result is V (86) and not F3.
    EXPECT_EQ(vorn::shortCutForCommand(keyMap, u"1102"), 86);
    EXPECT_EQ(vorn::shortCutForCommand(keyMap, u"1101"), 0);     // found, no key
    EXPECT_EQ(vorn::shortCutForCommand(keyMap, u"1103"), 8306);  // "1103 " is another id
    EXPECT_EQ(vorn::shortCutForCommand(keyMap, u"1201"), 0);
    // An unknown id gives 0 just like a command without a key, so a caller cannot tell the two
    // apart by the number.
    EXPECT_EQ(vorn::shortCutForCommand(keyMap, u"9999"), 0);
    EXPECT_EQ(vorn::shortCutForCommand({}, u"1102"), 0);
}

}  // namespace
