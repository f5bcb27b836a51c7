#include "logic/state/command_line_answer.h"

#include <gtest/gtest.h>

namespace {

// Help and version answer only when no file of that name exists, so every way of
// starting the viewer on a file still opens the file; the file manager's form never.
TEST(CommandLineAnswer, HelpAndVersionOnlyWhenNoSuchFile) {
    struct Case {
        std::vector<std::string> args;
        bool fileExists;
        const char* expectedStart;  // nullptr: the window starts
    };
    const Case cases[] = {
        {{"--version"}, false, "VornCsv 1.2.3\n"},
        {{"--help"}, false, "使い方: VornCsv [オプション] [ファイル]...\n"},
        {{"--help"}, true, nullptr},
        {{"--version"}, true, nullptr},
        {{}, false, nullptr},
        {{"a.csv"}, false, nullptr},
        {{"-h"}, false, "使い方: VornCsv [オプション] [ファイル]...\n"},
        {{"-V"}, false, "VornCsv 1.2.3\n"},
        {{"-v"}, false, "VornCsv 1.2.3\n"},
        {{"--HELP"}, false, nullptr},
        {{"hwnd=%h", "--help"}, false, nullptr},
        {{"--", "--help"}, false, nullptr},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined + (c.fileExists ? "(file exists)" : ""));
        // The lookup ignores the name it is asked about, so fileExists holds for whichever
        // argument is looked up.
        const auto answer = vorn::commandLineAnswer(
            c.args, "1.2.3", [&](const std::string&) { return c.fileExists; });
        if (c.expectedStart == nullptr) {
            EXPECT_FALSE(answer.has_value());
        } else {
            ASSERT_TRUE(answer.has_value());
            // A backward search from position 0 can match only at 0, so this tests the beginning
            // alone and the rest of the help may change freely.
            EXPECT_EQ(answer->rfind(c.expectedStart, 0), 0u) << *answer;
        }
    }
}

TEST(CommandLineAnswer, HelpIsInJapaneseAndEnglish) {
    const auto help =
        vorn::commandLineAnswer({"--help"}, "0", [](const std::string&) { return false; });
    ASSERT_TRUE(help.has_value());
    for (const char* part :
         {"使い方: VornCsv", "hwnd=<ウィンドウID>", "--version", "--encoding", "+N, --line N",
          "Usage: VornCsv [OPTION]... [FILE]...", "neither an installed tree nor a build",
          "hwnd=<WINDOW-ID>", "VORNCSV_HOME", "~/.config/VornCsv"}) {
        EXPECT_NE(help->find(part), std::string::npos) << part;
    }
}

}  // namespace
