/*
 * Pins down the two steps of a jump to a line: reading typed text as a number, and turning that
 * one-based number into a zero-based index. Parsing keeps negative and far too large numbers as
 * long as they fit in 32 bits, and leaves it to jumpIndex to bring them into the file.
 */
#include "logic/table/line_jump.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vorn::jumpIndex;
using vorn::parseLineNumber;

// Blanks around the number are accepted, but a blank after the sign or between digits is not.
// Decimal text must fit a signed int, while a prefixed number may fill all 32 bits.
TEST(ParseLineNumber, ReadsIntegerTextAsThePlatformConversionDoes) {
    const struct {
        std::u16string text;
        std::optional<int> expected;
    } cases[] = {
        {u"1", 1},
        {u"0", 0},
        {u"007", 7},
        {u"-5", -5},
        {u"+7", 7},
        {u" 12", 12},
        {u"   -3", -3},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"000000000002147483647", 2147483647},
        {u"$A", 10},
        {u"$a", 10},
        {u"0x10", 16},
        {u"0X1f", 31},
        {u"x10", 16},
        {u"X10", 16},
        {u"-$A", -10},
        {u"+0x10", 16},
        {u"$7FFFFFFF", 2147483647},
        {u"$FFFFFFFF", -1},  // 32 bits taken as a signed pattern
        {u"$80000000", -2147483647 - 1},
        {u"$100000000", std::nullopt},
        {u"$", std::nullopt},
        {u"0x", std::nullopt},
        {u"$G", std::nullopt},
        {u"1A", std::nullopt},  // hexadecimal digits only after a prefix
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"99999999999999999999999", std::nullopt},
        {u"", std::nullopt},
        {u" ", std::nullopt},
        {u"-", std::nullopt},
        {u"+", std::nullopt},
        {u"--1", std::nullopt},
        {u"+-1", std::nullopt},
        {u"- 1", std::nullopt},
        {u"1 ", 1},
        {u"\t1\t", 1},
        {u" +0x1F ", 31},
        {u"1 2", std::nullopt},
        {u"1.5", std::nullopt},
        {u"12a", std::nullopt},
        {u"1-", std::nullopt},
        {u"１２", std::nullopt},  // full-width digits
        {u"1\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        // Units are narrowed to char for the message, so full-width digits print as other
        // characters.
        EXPECT_EQ(parseLineNumber(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(JumpIndex, ClampsToTheLinesOfTheFile) {
    const struct {
        int line;
        int count;
        int expected;
    } cases[] = {
        {1, 25, 0},
        {10, 25, 9},
        {25, 25, 24},
        {26, 25, 24},
        {999, 25, 24},
        {0, 25, 0},
        {-7, 25, 0},
        {1, 1, 0},
        {5, 1, 0},
        {1, 0, 0},
        {999, 0, 0},
        {-1, 0, 0},
        {-2147483647 - 1, 25, 0},
        {2147483647, 25, 24},
        {2147483647, 2147483647, 2147483646},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jumpIndex(c.line, c.count), c.expected) << c.line << " of " << c.count;
    }
}

}  // namespace
