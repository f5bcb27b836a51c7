// Rules of the cooperation with the file manager: window lists, the watcher, the
// file-name payload, the picker's patterns, the viewer rotation, the companion look.

#include <gtest/gtest.h>

#include <string>

#include "logic/filer/companion_look.h"
#include "logic/filer/title_patterns.h"
#include "logic/filer/viewer_rotation.h"
#include "logic/filer/window_list.h"
#include "logic/settings/side_files.h"
#include "support/temp_home.h"

namespace {

using vorn::FoundWindow;
using vorn::StringList;
using vorntest::TempHome;
using vorntest::utf16File;

// enumerateMain fills two pairs of lists: those ending in 2 hold the windows that pass the filter,
// those ending in 3 hold every window in its original order. Viewer mode keeps the titles with
// VornCsv, the other mode also those of the file managers.
TEST(WindowList, FiltersByModeAndListsEveryWindowInFull) {
    const std::vector<FoundWindow> windows = {
        {100, u"C:\\work - olviFM"},
        {200, u"a.csv - VornCsv"},
        {300, u"x - olviFM - VornCsv"},  // test 1 excludes it, test 3 lists it
        {400, u"D:\\ - VornFMmini"},
        {500, u"untitled"},
        {600, u"c:\\lower - OLVIFM"},       // ASCII case folded
        {700, u"full width - ｏｌｖｉFM"},  // full-width letters are not folded
        {800, u""},
        {0xFFFFFFF0u, u"b.csv - vorncsv"},
    };
    struct Case {
        bool viewerMode;
        StringList names;
        // Handles are written as signed 32-bit numbers: 0xFFFFFFF0 is 4294967280, and less
        // 4294967296 that is -16.
        StringList hwnds;
    };
    const Case cases[] = {
        {false,
         {u"C:\\work - olviFM", u"a.csv - VornCsv", u"x - olviFM - VornCsv", u"D:\\ - VornFMmini",
          u"c:\\lower - OLVIFM", u"b.csv - vorncsv"},
         {u"100", u"200", u"300", u"400", u"600", u"-16"}},
        {true,
         {u"a.csv - VornCsv", u"x - olviFM - VornCsv", u"b.csv - vorncsv"},
         {u"200", u"300", u"-16"}},
    };
    for (const Case& c : cases) {
        vorn::ViewerState st;
        // Entries from an earlier listing have to be replaced, not added to.
        st.StrListWindowName2 = {u"stale"};
        st.StrListWindowHwnd2 = {u"1"};
        vorn::enumerateMain(st, windows, c.viewerMode);
        EXPECT_EQ(st.BoolSelectOlviFMcsv, c.viewerMode);
        EXPECT_EQ(st.StrListWindowName2, c.names) << c.viewerMode;
        EXPECT_EQ(st.StrListWindowHwnd2, c.hwnds) << c.viewerMode;
        // Even the window with an empty title is in the full list, so its length equals the number
        // of windows given.
        EXPECT_EQ(st.StrListWindowName3.size(), windows.size());
        EXPECT_EQ(st.StrListWindowHwnd3[1], u"200");
    }
}

// The title has 250 + 10 = 260 units. Cut to 255 it no longer contains VornCsv, so the filtered
// list stays empty while the full list holds the shortened title.
TEST(WindowList, TitleBeyond255UnitsIsCutBeforeMatching) {
    const std::u16string head(250, u'x');
    vorn::ViewerState st;
    // " - VornCsv" starts at unit 251: only " - Vo" is within the first 255.
    vorn::enumerateMain(st, std::vector<FoundWindow>{{1, head + u" - VornCsv"}}, true);
    EXPECT_TRUE(st.StrListWindowName2.empty());
    EXPECT_EQ(st.StrListWindowName3.at(0), head + u" - Vo");
}

TEST(WindowList, HandleArgumentAndText) {
    struct Case {
        std::u16string text;
        vorn::WindowHandle handle;
    };
    // Anything but the digits of a window id is no file manager, not a window that
    // the watcher would find gone.
    const Case cases[] = {{u"1234", 1234},
                          {u"0001234", 1234},
                          {u"2147483647", 2147483647u},
                          {u"%h", 0},
                          {u"", 0},
                          {u"0", 0},
                          {u"12ab", 0},
                          {u" 12", 0},
                          {u"12 ", 0},
                          {u"\uFF11\uFF12", 0},
                          {u"-1", 0},
                          {u"-16", 0},
                          {u"-0", 0},
                          {u"2147483648", 0},
                          {u"4294967295", 0},
                          {u"4294967296", 0},
                          {u"99999999999999999999", 0},
                          {u"+5", 0},
                          {u"0x10", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(vorn::handleFromArgument(c.text), c.handle)
            << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_EQ(vorn::handleText(2147483648u), u"-2147483648");
}

TEST(WindowList, StartUpLogListsTheFilteredWindows) {
    vorn::ViewerState st;
    st.StrListLog = {u"ParamCount", u"0", u""};
    vorn::enumerateMain(st, std::vector<FoundWindow>{{7, u"C:\\ - olviFM"}, {8, u"other"}}, false);
    vorn::appendWindowLog(st, st);
    EXPECT_EQ(st.StrListLog, (StringList{u"ParamCount", u"0", u"", u"Name", u"Handle", u"",
                                         u"C:\\ - olviFM", u"7", u""}));
}

TEST(FileNamePayload, IsUtf16LittleEndianWithAZeroUnit) {
    const auto bytes = vorn::fileNamePayload(u"C:\\データ.csv");
    // デ is the fourth unit, so its low byte is at 2 * 3 = 6 and its high byte at 7; the closing
    // zero unit takes bytes 20 and 21.
    ASSERT_EQ(bytes.size(), 22u);  // (10 units + 1) * 2
    EXPECT_EQ(bytes[0], 'C');
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[6], 0xC7);  // デ U+30C7
    EXPECT_EQ(bytes[7], 0x30);
    EXPECT_EQ(bytes[20], 0);
    EXPECT_EQ(bytes[21], 0);
    // An empty name still carries the zero unit.
    EXPECT_EQ(vorn::fileNamePayload(u"").size(), 2u);
    // A unit outside the basic plane counts as two.
    EXPECT_EQ(vorn::fileNamePayload(u"\U0001F600").size(), 6u);
}

// Without a file the four default lines are returned; a file with fewer than four lines is filled
// up with "0", the form of a slot that is switched off.
TEST(TitlePatterns, FileReadingAndSlots) {
    TempHome home;
    const auto path = vorn::titlePatternFilePath();
    EXPECT_EQ(vorn::readTitlePatterns(path),
              (StringList{u"1 - olviFM", u"1 - VornFM", u"0", u"0"}));
    home.write("VornCsv-Title.txt", utf16File(u"0 abc\r\n1 \r\n"));
    EXPECT_EQ(vorn::readTitlePatterns(path), (StringList{u"0 abc", u"1 ", u"0", u"0"}));

    struct Case {
        std::u16string line;
        bool enabled;
        std::u16string pattern;
    };
    // The first character switches the slot on or off and the pattern starts at the third, so "1 -
    // olviFM" looks for "- olviFM". An empty line counts as off.
    const Case cases[] = {{u"1 - olviFM", true, u"- olviFM"},
                          {u"1 ", true, u""},
                          {u"1 x", true, u"x"},
                          {u"0 ab", false, u"ab"},
                          {u"", false, u""}};
    for (const Case& c : cases) {
        const auto slot = vorn::titleSlot(c.line);
        EXPECT_EQ(slot.enabled, c.enabled);
        EXPECT_EQ(slot.pattern, c.pattern);
    }
    // titleLine puts together what titleSlot takes apart. The space stays even when the pattern is
    // empty.
    EXPECT_EQ(vorn::titleLine(true, u""), u"1 ");
    EXPECT_EQ(vorn::titleLine(false, u"x"), u"0 x");

    // The call returns something that tests false on success. Every line, the last one too, is
    // written with CR LF.
    ASSERT_FALSE(vorn::writeTitlePatterns(path, {u"1 a", u"0 ", u"0 ", u"0 "}));
    EXPECT_EQ(home.read("VornCsv-Title.txt"), utf16File(u"1 a\r\n0 \r\n0 \r\n0 \r\n"));
}

// EnumWindowsProcFiler handles one window per call and adds it once for each enabled pattern found
// in its title, so two matching patterns list it twice. ASCII case is ignored and titles of the
// viewer itself are left out. An enabled but empty pattern matches nothing, although an empty text
// occurs in any title. Lines after the fourth count as well.
TEST(TitlePatterns, PickerListsMatchesOncePerPattern) {
    struct Case {
        const char* name;
        StringList patterns;
        std::u16string title;
        int listed;
    };
    const Case cases[] = {
        {"default patterns", vorn::defaultTitlePatterns(), u"C:\\work - olviFM", 1},
        {"VornFM finds VornFMmini", vorn::defaultTitlePatterns(), u"D:\\ - VornFMmini", 1},
        {"viewer excluded", vorn::defaultTitlePatterns(), u"a - olviFM - VornCsv", 0},
        {"lower-case pattern", {u"1 - olvifm", u"0", u"0", u"0"}, u"X - OLVIFM", 1},
        {"two patterns, listed twice", {u"1 - olviFM", u"1 olvi", u"0", u"0"}, u"C - olviFM", 2},
        {"disabled", {u"0 - olviFM", u"0", u"0", u"0"}, u"C - olviFM", 0},
        {"enabled empty pattern", {u"1 ", u"0", u"0", u"0"}, u"x", 0},
        {"one-character pattern", {u"1 ", u"1 x", u"0", u"0"}, u"axb", 1},
        {"fifth line counts", {u"0", u"0", u"0", u"0", u"1 zz"}, u"azzb", 1},
    };
    for (const Case& c : cases) {
        StringList names, hwnds;
        vorn::EnumWindowsProcFiler(c.patterns, FoundWindow{42, c.title}, names, hwnds);
        EXPECT_EQ(static_cast<int>(names.size()), c.listed) << c.name;
        EXPECT_EQ(hwnds.size(), names.size());
        // A case that expects no match leaves the list empty, so its first element may not be
        // read.
        if (!hwnds.empty()) {
            EXPECT_EQ(hwnds[0], u"42");
        }
    }
}

// The first entry of current is the viewer that asks. The rotation keeps the saved handles that
// are still open, once each and in their old order, and appends the new ones. The search starts
// one place after the saved index, wraps at the end and passes over the asking viewer. With A, B,
// C saved, index 0 and B asking, it starts at B, skips it and gives C with index 2.
TEST(ViewerRotation, ChoosesTheNextOtherViewer) {
    struct Case {
        const char* name;
        StringList saved;
        StringList current;
        int index;
        StringList rotation;
        // The place of the chosen viewer in the new rotation. Passed back as the next index it
        // keeps the turn going, as the first three cases do: 0 to 1, 1 to 2, 2 to 0.
        int newIndex;
        std::u16string chosen;
    };
    const Case cases[] = {
        {"A asks, no file", {}, {u"A", u"B", u"C"}, 0, {u"A", u"B", u"C"}, 1, u"B"},
        {"then from B", {u"A", u"B", u"C"}, {u"B", u"A", u"C"}, 1, {u"A", u"B", u"C"}, 2, u"C"},
        {"then from C wraps",
         {u"A", u"B", u"C"},
         {u"C", u"B", u"A"},
         2,
         {u"A", u"B", u"C"},
         0,
         u"A"},
        {"two viewers switch", {u"A", u"B"}, {u"B", u"A"}, 1, {u"A", u"B"}, 0, u"A"},
        {"stale handles dropped, new appended",
         {u"X", u"Y", u"B"},
         {u"A", u"B"},
         0,
         {u"B", u"A"},
         0,
         u"B"},
        {"index past the end",
         {u"A", u"B", u"C"},
         {u"A", u"B", u"C"},
         99,
         {u"A", u"B", u"C"},
         1,
         u"B"},
        {"negative index", {u"A", u"B"}, {u"A", u"B"}, -7, {u"A", u"B"}, 1, u"B"},
        {"self at the start position is skipped",
         {u"A", u"B", u"C"},
         {u"B", u"A", u"C"},
         0,
         {u"A", u"B", u"C"},
         2,
         u"C"},
        {"repeats in the file", {u"B", u"A", u"B"}, {u"A", u"B"}, 0, {u"B", u"A"}, 0, u"B"},
    };
    for (const Case& c : cases) {
        const auto step = vorn::nextViewerWindow(c.saved, c.current, c.index);
        ASSERT_TRUE(step) << c.name;
        EXPECT_EQ(step->rotation, c.rotation) << c.name;
        EXPECT_EQ(step->index, c.newIndex) << c.name;
        EXPECT_EQ(step->chosen, c.chosen) << c.name;
    }
    // With no viewer besides the asking one there is nothing to switch to, so the result is empty.
    EXPECT_FALSE(vorn::nextViewerWindow({u"A", u"B"}, {u"A"}, 0));
    EXPECT_FALSE(vorn::nextViewerWindow({}, {}, 0));
}

TEST(CompanionLook, ReadsTheFourKeysWithTheirDefaults) {
    TempHome home;
    // Without a companion folder: beside the executable, not among the side files.
    EXPECT_EQ(vorn::companionSettingsPath(u""), vorn::programFolder() / "olviFM.ini");
    EXPECT_EQ(vorn::companionSettingsPath(u"/opt/olvi/"),
              std::filesystem::path("/opt/olvi/olviFM.ini"));
    // The slash is added because the function is given its folder with one at the end, as in the
    // check above.
    const auto path = vorn::companionSettingsPath(home.path().u16string() + u"/");

    struct Case {
        const char* name;
        std::u16string ini;  // empty: no file
        std::u16string font;
        int size;
        // An empty optional means that this colour was not reached or not valid. The text colour
        // is read first, so a bad one leaves both empty, while a bad back colour keeps the text
        // colour.
        std::optional<vorn::Colour> text, back;
        std::u16string error;
    };
    // A missing key gives its default, and so does a size that is no integer. A colour key that is
    // present but empty is an error. Colours are hexadecimal without a prefix, and the message
    // shows the value with $ before it. 1000000 is one above FFFFFF, and the nine digits of
    // 123456789 no longer fit 32 bits, yet get the same range message instead of wrapping round.
    const Case cases[] = {
        {"no file", u"", u"ＭＳ ゴシック", 14, 0xFFFFFF, 0x400000, u""},
        {"no section", u"[other]\r\nolviViewFontHeight=9\r\n", u"ＭＳ ゴシック", 14, 0xFFFFFF,
         0x400000, u""},
        {"all keys",
         u"[olviView]\r\nolviViewFontName=ＭＳ 明朝\r\nolviViewFontHeight=12\r\n"
         u"olviViewColorText=000000\r\nolviViewColorBack=FFFFFF\r\n",
         u"ＭＳ 明朝", 12, 0x000000, 0xFFFFFF, u""},
        {"size not an integer", u"[olviView]\r\nolviViewFontHeight=big\r\n", u"ＭＳ ゴシック", 14,
         0xFFFFFF, 0x400000, u""},
        {"blue in the third byte", u"[olviView]\r\nolviViewColorBack=ff0000\r\n", u"ＭＳ ゴシック",
         14, 0xFFFFFF, 0xFF0000, u""},
        {"bad text colour stops", u"[olviView]\r\nolviViewColorText=GG\r\n", u"ＭＳ ゴシック", 14,
         std::nullopt, std::nullopt, u"'$GG' は有効な整数ではありません"},
        {"bad back colour keeps text", u"[olviView]\r\nolviViewColorBack=\r\n", u"ＭＳ ゴシック",
         14, 0xFFFFFF, std::nullopt, u"'$' は有効な整数ではありません"},
        {"above 00FFFFFF is out of range", u"[olviView]\r\nolviViewColorBack=1000000\r\n",
         u"ＭＳ ゴシック", 14, 0xFFFFFF, std::nullopt,
         u"'$1000000' は色の範囲 (000000～FFFFFF) を超えています"},
        {"beyond 32 bits too", u"[olviView]\r\nolviViewColorText=123456789\r\n", u"ＭＳ ゴシック",
         14, std::nullopt, std::nullopt,
         u"'$123456789' は色の範囲 (000000～FFFFFF) を超えています"},
    };
    for (const Case& c : cases) {
        // Takes away the file of the case before, so that a case with empty ini text really meets
        // no file. Removing a file that does not exist is no error.
        std::filesystem::remove(path);
        if (!c.ini.empty())
            home.write("olviFM.ini", utf16File(c.ini));
        const vorn::CompanionLook look = vorn::readCompanionLook(path);
        EXPECT_EQ(look.fontName, c.font) << c.name;
        EXPECT_EQ(look.fontSize, c.size) << c.name;
        EXPECT_EQ(look.textColour, c.text) << c.name;
        EXPECT_EQ(look.backColour, c.back) << c.name;
        EXPECT_EQ(look.error.value_or(u""), c.error) << c.name;
    }
}

}  // namespace
