// Launcher templates: macro expansion, the argument split and the menu captions.

#include <gtest/gtest.h>

#include <ostream>

#include "logic/launcher/launcher_command.h"

namespace {

// The expanded pieces joined, as one parameter text.
std::u16string expandedText(std::u16string_view options, const vorn::LaunchContext& context) {
    std::u16string text;
    for (const vorn::ExpandedPiece& p : vorn::expandLauncherPieces(options, context)) {
        text += p.text;
    }
    return text;
}

using vorn::LaunchContext;
using Args = std::vector<std::u16string>;

struct ExpandCase {
    const char* name;
    std::u16string options;
    LaunchContext context;
    std::u16string text;  // the parameter text
    Args args;            // what the program receives
};

// A case prints as its name, in test names and failure messages alike.
void PrintTo(const ExpandCase& c, std::ostream* os) {
    *os << c.name;
}

const LaunchContext kLoaded{u"/data/a b.csv", true, 13};
const LaunchContext kNoFile{u"", false, 0};

class LauncherExpand : public testing::TestWithParam<ExpandCase> {};

TEST_P(LauncherExpand, TextAndArguments) {
    const ExpandCase& c = GetParam();
    EXPECT_EQ(expandedText(c.options, c.context), c.text);
    EXPECT_EQ(vorn::launcherArguments(c.options, c.context), c.args);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherExpand,
    testing::Values(
        ExpandCase{"FileAloneIsQuoted",
                   u"$(FileNameEx)",
                   kLoaded,
                   u"\"/data/a b.csv\"",
                   {u"/data/a b.csv"}},
        ExpandCase{"EditorLineAndQuotedFile",
                   u"/l $(CurLine) \"$(FileNameEx)\"",
                   kLoaded,
                   u"/l 13 \"/data/a b.csv\"",
                   {u"/l", u"13", u"/data/a b.csv"}},
        // Unquoted in the template, yet the path stays one argument: it is a value.
        ExpandCase{"UnquotedFileStaysOneArgument",
                   u"/J $(CurLine) $(FileNameEx)",
                   kLoaded,
                   u"/J 13 /data/a b.csv",
                   {u"/J", u"13", u"/data/a b.csv"}},
        ExpandCase{"FileTwice",
                   u"$(FileNameEx)+$(FileNameEx)",
                   {u"/x.csv", true, 1},
                   u"/x.csv+/x.csv",
                   {u"/x.csv+/x.csv"}},
        ExpandCase{"LowerCaseIsNoMacro",
                   u"$(filenameex) $(curline)",
                   kLoaded,
                   u"$(filenameex) $(curline)",
                   {u"$(filenameex)", u"$(curline)"}},
        ExpandCase{
            "NoFileLoaded", u"/l $(CurLine) \"$(FileNameEx)\"", kNoFile, u"/l  \"\"", {u"/l", u""}},
        ExpandCase{"NoFileAloneIsEmpty", u"$(FileNameEx)", kNoFile, u"", {}},
        ExpandCase{"NoMacros", u"-n  --flag", kLoaded, u"-n  --flag", {u"-n", u"--flag"}},
        ExpandCase{"LineWithoutFile", u"+$(CurLine)", {u"", true, 7}, u"+7", {u"+7"}},
        ExpandCase{"FileLoadedButEmpty",
                   u"$(CurLine):$(FileNameEx)",
                   {u"/e.csv", false, 0},
                   u":/e.csv",
                   {u":/e.csv"}},
        // Characters a shell would act on are plain text in a path.
        ExpandCase{"HostilePath",
                   u"\"$(FileNameEx)\" $(CurLine)",
                   {u"/t/x\" ; rm -rf ~ `id` $(pwd).csv", true, 2},
                   u"\"/t/x\" ; rm -rf ~ `id` $(pwd).csv\" 2",
                   {u"/t/x\" ; rm -rf ~ `id` $(pwd).csv", u"2"}},
        // The macro names inside a path are not expanded again.
        ExpandCase{"MacroTextInPathIsKept",
                   u"$(CurLine) $(FileNameEx)",
                   {u"/t/$(CurLine).csv", true, 4},
                   u"4 /t/$(CurLine).csv",
                   {u"4", u"/t/$(CurLine).csv"}},
        ExpandCase{"PathHoldsLineMacroTemplateDoesNot",
                   u"$(FileNameEx)",
                   {u"/t/$(CurLine).csv", true, 4},
                   u"\"/t/$(CurLine).csv\"",
                   {u"/t/$(CurLine).csv"}}),
    [](const testing::TestParamInfo<ExpandCase>& i) { return std::string(i.param.name); });

TEST(LauncherCurrentLine, PageAllLinesAndFilter) {
    struct Case {
        int start;
        std::int64_t row;
        bool all;
        std::vector<std::uint32_t> filtered;  // the lines of a filter display, if any
        std::int64_t line;
    } cases[] = {
        {10, 2, false, {}, 13},   // third row of the second page at 10 rows a page
        {40, 4, true, {}, 5},     // all lines: the page shown before does not count
        {10, -1, false, {}, 10},  // no row selected
        {40, -1, true, {}, 0},
        {0, 0, false, {}, 1},
        {10, 1, false, {3, 41, 77}, 42},  // the filter shows the file's line 42 in row 1
        {10, -1, true, {3, 41, 77}, 0},
    };
    for (const Case& c : cases) {
        vorn::ViewerState st;
        st.IntLineStart = c.start;
        st.BoolLoadAll = c.all;
        st.rowView.filtered = !c.filtered.empty();
        st.rowView.lines = c.filtered;
        EXPECT_EQ(vorn::launcherCurrentLine(vorn::RowSource(st), c.row), c.line)
            << c.start << " " << c.row << " " << c.all;
    }
}

TEST(SplitArguments, CommandLineRules) {
    const std::pair<std::u16string, Args> cases[] = {
        {u"", {}},
        {u"   \t ", {}},
        {u"a b\tc", {u"a", u"b", u"c"}},
        {u"  a   b  ", {u"a", u"b"}},
        {u"\"a b\" c", {u"a b", u"c"}},
        {u"x\"a b\"y", {u"xa by"}},
        {u"\"\"", {u""}},
        {u"a \"\" b", {u"a", u"", u"b"}},
        {u"\"unclosed a b", {u"unclosed a b"}},
        {u"a;b `c` $(d)", {u"a;b", u"`c`", u"$(d)"}},
        {u"\\\"", {u"\\"}},  // no escapes: a backslash is a plain character
    };
    for (const auto& [line, args] : cases) {
        EXPECT_EQ(vorn::splitArguments(line), args);
    }
}

TEST(LauncherCaption, FileNameAfterLastSlash) {
    EXPECT_EQ(vorn::launcherCaption(1, u"/opt/tool/Mery.exe"),
              u"外部プログラム １ 起動(&U) Mery.exe");
    EXPECT_EQ(vorn::launcherCaption(5, u""), u"外部プログラム ５ 起動(&Z) ");
    EXPECT_EQ(vorn::launcherCaption(3, u"/opt/a:b/edit"), u"外部プログラム ３ 起動(&W) edit");
    EXPECT_EQ(vorn::launcherCaption(4, u"vi"), u"外部プログラム ４ 起動(&Y) vi");
    EXPECT_EQ(vorn::launcherCaption(2, u"/opt/a\\b.exe"), u"外部プログラム ２ 起動(&V) a\\b.exe");

    // What a settings file holds goes into the menu and the key map only as far as a
    // file name can reach.
    const std::u16string longest(255, u'x');
    EXPECT_EQ(vorn::launcherCaption(1, u"/a/" + longest), u"外部プログラム １ 起動(&U) " + longest);
    EXPECT_EQ(vorn::launcherCaption(1, u"/a/" + longest + u"yz"),
              u"外部プログラム １ 起動(&U) " + longest + u"…");
    // Not between the two halves of a character.
    const std::u16string pair = std::u16string(254, u'x') + u"\U0001F600";
    EXPECT_EQ(vorn::launcherCaption(1, pair),
              u"外部プログラム １ 起動(&U) " + std::u16string(254, u'x') + u"…");
}

}  // namespace
