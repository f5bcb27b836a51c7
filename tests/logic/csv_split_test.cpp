/*
 * Checks the ways of cutting a line into fields: the automatic cut, the cut that honours quotes,
 * and the search for one field by its number. A table gives the expected fields of both cuts side
 * by side, since they often differ on the same line. The later tests need no expected values: they
 * compare a limited cut, or a single field, with the full cut of the same line.
 */
#include "logic/table/csv_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "logic/common/utf.h"

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::u16string>;

Fields autoSplit(std::u16string_view s) {
    Fields f;
    vorn::StringToCsvList(s, f);
    return f;
}

Fields quotedSplit(std::u16string_view s) {
    Fields f;
    vorn::StringToCsvListEx1(s, f);
    return f;
}

// One line with the result of each cut. For "a",b the automatic cut drops the first and last
// characters and finds no "," to cut at, which leaves the one field a", while the quoted cut gives
// a and b. A line with an unbalanced quote, such as a,"b, stays whole in the quoted cut.
struct SplitCase {
    std::u16string line;
    Fields automatic;
    Fields quoted;
};

// The worked examples, then the edge cases that can break.
const SplitCase kCases[] = {
    {u"a,b,c", {u"a", u"b", u"c"}, {u"a", u"b", u"c"}},
    {u"11,\"22,22\",33", {u"11", u"\"22", u"22\"", u"33"}, {u"11", u"22,22", u"33"}},
    {u"\"a\",\"b,c\"", {u"a", u"b,c"}, {u"a", u"b,c"}},
    {u"\"a\",b", {u"a\","}, {u"a", u"b"}},
    {u"\"a\"\"b\",c", {u"a\"\"b\","}, {u"a\"b", u"c"}},
    {u"x,\"\",y", {u"x", u"\"\"", u"y"}, {u"x", u"\"", u"y"}},
    {u"a,,b,", {u"a", u"", u"b", u""}, {u"a", u"", u"b", u""}},
    {u" a , b ", {u" a ", u" b "}, {u" a ", u" b "}},
    {u"a\tb,c\t\"d\"", {u"a", u"b,c", u"\"d\""}, {u"a\tb", u"c\t\"d\""}},
    {u"a,\"b", {u"a", u"\"b"}, {u"a,\"b"}},
    {u"\"a", {u""}, {u"\"a"}},
    {u"a,b\"c,d", {u"a", u"b\"c", u"d"}, {u"a,b\"c,d"}},
    // Edge cases.
    {u"", {u""}, {u""}},
    {u"\"a\",\"b\"\tc", {u"\"a\",\"b\"", u"c"}, {u"a", u"\"b\"\tc"}},
    {u"\"", {u""}, {u"\""}},
    {u"\"\"", {u""}, {u"\""}},
    {u"\"abc", {u"ab"}, {u"\"abc"}},
    {u"\"abc\"", {u"abc"}, {u"abc"}},
    {u"\"\"\"a\"\"\"", {u"\"\"a\"\""}, {u"\"a\""}},
    {u"\"\",x", {u"\","}, {u"\"", u"x"}},
    {u"\ta\t", {u"", u"a", u""}, {u"\ta\t"}},
    {u" \"a\",b", {u" \"a\"", u"b"}, {u" \"a\"", u"b"}},
    {u"\"x\",\"y,\"\"z\"\"\"", {u"x", u"y,\"\"z\"\""}, {u"x", u"y,\"z\""}},
    // A form feed in the data is data, not an escaped quote.
    {u"a\fb,\"c\"", {u"a\fb", u"\"c\""}, {u"a\fb", u"c"}},
    {u"abc", {u"abc"}, {u"abc"}},
};

TEST(CsvSplit, AutomaticAndQuotedModes) {
    for (const auto& c : kCases) {
        // Narrowing each unit to a char loses nothing here because the table's lines are all
        // ASCII.
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        EXPECT_EQ(autoSplit(c.line), c.automatic);
        EXPECT_EQ(quotedSplit(c.line), c.quoted);
    }
}

TEST(CsvSplit, AppendsWithoutClearing) {
    // Both splitters add to the list they are given, so a caller that reuses a list must clear it
    // first.
    Fields f{u"keep"};
    vorn::StringToCsvList(u"a,b", f);
    vorn::StringToCsvListEx1(u"c", f);
    EXPECT_EQ(f, (Fields{u"keep", u"a", u"b", u"c"}));
}

TEST(CsvSplit, ReturnsEveryFieldBeyondNinetySix) {
    std::u16string line;
    for (int i = 0; i < 120; ++i) {
        line += (i ? u"," : u"") + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    }
    EXPECT_EQ(autoSplit(line).size(), 120u);
    EXPECT_EQ(quotedSplit(line).size(), 120u);
}

}  // namespace

namespace {

// With a limit, both splitters give the first fields of the whole cut, no more.
TEST(CsvSplit, StopAfterTheFieldsShown) {
    const std::u16string_view lines[] = {
        u"a,b,c,d", u"a\tb\tc", u"\"a\",\"b\",\"c\"", u"\"a,b\",c,\"d\"\"e\",f", u"x",
        u"a,\"b",   u",,,",
    };
    for (const auto line : lines) {
        for (std::size_t limit : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            for (const bool quoted : {false, true}) {
                vorn::FieldList all;
                vorn::FieldList cut;
                if (quoted) {
                    vorn::StringToCsvListEx1(line, all);
                    vorn::StringToCsvListEx1(line, cut, limit);
                } else {
                    vorn::StringToCsvList(line, all);
                    vorn::StringToCsvList(line, cut, limit);
                }
                // The smaller of the two sizes is taken because resize would otherwise pad a short
                // line with empty fields: x has one field, and a limit of 3 must not make it
                // three.
                all.resize(std::min(all.size(), limit));
                EXPECT_EQ(cut, all)
                    << vorn::toUtf8(line) << " limit " << limit << " quoted " << quoted;
            }
        }
    }
}

}  // namespace

// One field found in one walk is the field the whole cut gives: doubled quotes, quotes
// unbalanced, quoted fields, fields missing.
TEST(CsvSplit, OneCommaQuotedFieldAsTheWholeCutGivesIt) {
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 rng(12);
    // Half of the letters are a quote or a comma, so even short lines often hold doubled or
    // unbalanced quotes.
    const char alphabet[] = {'"', ',', 'a', 'b'};
    vorn::SplitScratch<char> scratch;
    std::string work;
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        // Lengths run from 0 to 11, so the empty line is tried too.
        for (std::size_t n = rng() % 12; n > 0; --n)
            s += alphabet[rng() % 4];
        std::vector<std::string> fields;
        // Each view is copied into a string at once, so the fields do not depend on the scratch
        // buffers afterwards.
        vorn::splitCommaQuoted(std::string_view(s), vorn::kAllFields, scratch,
                               [&fields](std::string_view f) { fields.emplace_back(f); });
        for (std::size_t f = 0; f < 7; ++f) {
            std::string_view got;
            const bool found = vorn::commaQuotedField(std::string_view(s), f, work, got);
            // This must stop the test on a mismatch, since fields[f] below is valid only when f is
            // less than the number of fields.
            ASSERT_EQ(found, f < fields.size()) << s << " field " << f;
            if (found) {
                ASSERT_EQ(got, fields[f]) << s << " field " << f;
            }
        }
    }
}
