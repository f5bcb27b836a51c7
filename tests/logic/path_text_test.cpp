/*
 * Checks that fileNamePart returns the text after the last forward slash, the whole text when
 * there is none, and nothing when the slash is last.
 */
#include "logic/common/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNamePart, IsTheTextAfterTheLastSlash) {
    const struct {
        std::u16string path;
        std::u16string name;
    } cases[] = {
        {u"/home/u/data.csv", u"data.csv"},
        {u"data.csv", u"data.csv"},
        {u"/home/u/a\\b.csv", u"a\\b.csv"},  // a backslash is part of the name
        {u"/home/u/c:d.csv", u"c:d.csv"},    // so is a colon
        {u"C:\\data\\x.csv", u"C:\\data\\x.csv"},
        {u"/home/u/", u""},
        {u"/", u""},
        {u"", u""},
        {u"/データ/表.csv", u"表.csv"},
    };
    for (const auto& c : cases) {
        // The message narrows each unit to a char, so it shows Japanese paths garbled.
        EXPECT_EQ(std::u16string(vorn::fileNamePart(c.path)), c.name)
            << std::string(c.path.begin(), c.path.end());
    }
}

}  // namespace
