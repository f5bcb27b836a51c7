/*
 * Checks how the search options, namely regular expressions, matching case, folding character
 * widths and folding hiragana with katakana, decide what a search finds. The first tests take one
 * SearchMatcher for a word and one cell, covering matches, error texts and folded patterns. The
 * next two look at what is drawn from a pattern beforehand, a literal run and the required
 * one-character parts, which must hold for every possible match. The last tests run the same
 * options through filterLines and lineSearch, on lines in memory and on files written to a
 * temporary home, loaded with prepareLoad and then applyLoad. Most tests are tables of cases, so a
 * new rule is usually a new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"
#include "logic/search/row_filter.h"
#include "logic/search/search_match.h"
#include "logic/search/search_options.h"
#include "support/encoded_text.h"
#include "support/temp_home.h"

namespace {

using vorn::SearchMatcher;
using vorn::SearchOptions;
using Lines = std::vector<std::uint32_t>;

// Designated initializers have to follow the order in which SearchOptions declares its fields, and
// a field left out keeps its default. With the defaults the letter case is ignored and nothing
// else is folded: abc finds ABC but not ＡＢＣ.
constexpr SearchOptions kDefault{};
constexpr SearchOptions kRegex{.regex = true};
constexpr SearchOptions kCase{.matchCase = true};
constexpr SearchOptions kWidth{.foldWidth = true};
constexpr SearchOptions kKana{.foldKana = true};
constexpr SearchOptions kWidthKana{.foldWidth = true, .foldKana = true};
constexpr SearchOptions kRegexWidth{.regex = true, .foldWidth = true};
constexpr SearchOptions kRegexCase{.regex = true, .matchCase = true};
// This includes matchCase, so it is stricter than the foldings alone: DATA does not find ｄａｔａ with
// it, although the widths fold.
constexpr SearchOptions kAll{.regex = true, .matchCase = true, .foldWidth = true, .foldKana = true};

// Labels a failed case. The options' text can be empty, so "default" stands in to keep the message
// from ending in a blank.
std::string named(const SearchOptions& o) {
    const std::u16string t = vorn::searchOptionsText(o);
    return t.empty() ? "default" : vorn::toUtf8(t);
}

TEST(SearchOptions, EachAloneAndCombinedChangesWhatACellMatches) {
    struct Case {
        const char16_t* word;
        const char16_t* cell;
        SearchOptions options;
        bool found;
    };
    // The rows come in pairs that differ in one option or one character, so a failure points at a
    // single rule. Folding can change the length: ﾃﾞ is two characters but folds to the one letter
    // デ, which is why テ must not find it by its first half. An empty regular expression finds
    // nothing, rather than matching at every position.
    const Case cases[] = {
        // Off, the search is the one it always was.
        {u"abc", u"xABCx", kDefault, true},
        {u"ABC", u"ＡＢＣ", kDefault, false},
        {u"ｶﾀｶﾅ", u"カタカナ", kDefault, false},
        {u"りんご", u"リンゴ", kDefault, false},
        {u"a.c", u"abc", kDefault, false},
        // The case.
        {u"abc", u"xABCx", kCase, false},
        {u"ABC", u"xABCx", kCase, true},
        {u"ａｂｃ", u"ＡＢＣ", kCase, false},
        // Widths: Latin letters, digits, signs, the blank and katakana with their marks.
        {u"ABC", u"ＡＢＣ", kWidth, true},
        {u"abc", u"ＡＢＣ", kWidth, true},
        {u"abc", u"ＡＢＣ", SearchOptions{.matchCase = true, .foldWidth = true}, false},
        {u"A-1 B", u"Ａ－１　Ｂ", kWidth, true},
        {u"(1)", u"（１）", kWidth, true},
        {u"ｶﾀｶﾅ", u"カタカナ", kWidth, true},
        {u"データ", u"ﾃﾞｰﾀ", kWidth, true},
        {u"ﾊﾟﾝ", u"パン", kWidth, true},
        {u"テ", u"ﾃﾞ", kWidth, false},  // a voiced letter is another letter
        {u"りんご", u"リンゴ", kWidth, false},
        // Kana.
        {u"りんご", u"リンゴ", kKana, true},
        {u"リンゴ", u"りんご", kKana, true},
        {u"りんご", u"ﾘﾝｺﾞ", kKana, false},
        {u"りんご", u"ﾘﾝｺﾞ", kWidthKana, true},
        {u"ゝ", u"ヽ", kKana, true},
        // A regular expression over the cell's text.
        {u"^\\d{3}-\\d{4}$", u"123-4567", kRegex, true},
        {u"^\\d{3}-\\d{4}$", u"x123-4567", kRegex, false},
        {u"abc", u"xABCx", kRegex, true},
        {u"abc", u"xABCx", SearchOptions{.regex = true, .matchCase = true}, false},
        {u"[ア-ン]+ゴ", u"りんご", SearchOptions{.regex = true, .foldKana = true}, true},
        {u"ﾃﾞｰﾀ.", u"データ1", SearchOptions{.regex = true, .foldWidth = true}, true},
        {u"＊", u"a*b", SearchOptions{.regex = true, .foldWidth = true}, true},  // not a quantifier
        {u"（", u"f(x)", SearchOptions{.regex = true, .foldWidth = true}, true},
        {u"データ", u"ﾃﾞｰﾀ", kAll, true},
        {u"でーた", u"ﾃﾞｰﾀ", kAll, true},
        {u"DATA", u"ｄａｔａ", kAll, false},
        {u"", u"anything", kRegex, false},
        {u"a(", u"a(", kRegex, false},  // a bad pattern matches nothing
    };
    for (const Case& c : cases) {
        // A fresh matcher is built for each row, so no compiled pattern or option carries over
        // from one case to the next.
        EXPECT_EQ(SearchMatcher(c.word, u"", vorn::CsvMode::Automatic, c.options).matches(c.cell),
                  c.found)
            << vorn::toUtf8(c.word) << " in " << vorn::toUtf8(c.cell) << " " << named(c.options);
    }
}

TEST(SearchOptions, ABadPatternNamesTheErrorAndItsPlace) {
    struct Case {
        const char16_t* pattern;
        const char16_t* message;
    };
    // Places are counted from one: *a is wrong at its first character, and a{2,1} is reported at
    // the closing brace, its sixth. The ICU error name stays at the end of the message, after the
    // Japanese explanation.
    const Case cases[] = {
        {u"ab(c",
         u"正規表現が正しくありません：括弧 ( ) の対応が取れていません（4 文字目）"
         u" [U_REGEX_MISMATCHED_PAREN]"},
        {u"[abc",
         u"正規表現が正しくありません：[ が閉じていません（4 文字目）"
         u" [U_REGEX_MISSING_CLOSE_BRACKET]"},
        {u"a{2,1}",
         u"正規表現が正しくありません：回数 { } の指定が正しくありません（6 文字目）"
         u" [U_REGEX_MAX_LT_MIN]"},
        {u"*a",
         u"正規表現が正しくありません：書き方が正しくありません（1 文字目）"
         u" [U_REGEX_RULE_SYNTAX]"},
    };
    // Folded, the place is still the one in the pattern as written.
    const Case folded[] = {
        {u"\\uFF71(",
         u"正規表現が正しくありません：括弧 ( ) の対応が取れていません（8 文字目）"
         u" [U_REGEX_MISMATCHED_PAREN]"},
        {u"ｦ{２}",
         u"正規表現が正しくありません：回数 { } の指定が正しくありません（3 文字目）"
         u" [U_REGEX_BAD_INTERVAL]"},
    };
    // The escape in the first pattern takes six characters as written but stands for one letter,
    // so a place counted in a folded text would differ. In the second, place 3 is the full-width ２
    // itself: the width folding does not turn it into a valid count.
    for (const Case& c : folded) {
        EXPECT_EQ(vorn::toUtf8(SearchMatcher(c.pattern, u"", vorn::CsvMode::Automatic,
                                             SearchOptions{.regex = true, .foldWidth = true})
                                   .error()),
                  vorn::toUtf8(c.message));
    }
    // Both sides are turned into UTF-8 so that a mismatch is printed as readable text.
    for (const Case& c : cases) {
        EXPECT_EQ(
            vorn::toUtf8(SearchMatcher(c.pattern, u"", vorn::CsvMode::Automatic, kRegex).error()),
            vorn::toUtf8(c.message));
    }
    // The same text as the first bad pattern, but without the regex option the parenthesis is an
    // ordinary character, so there is nothing to report.
    EXPECT_TRUE(SearchMatcher(u"ab(c", u"", vorn::CsvMode::Automatic, kDefault)
                    .error()
                    .empty());  // a plain word
    EXPECT_TRUE(SearchMatcher(u"a(b)c", u"", vorn::CsvMode::Automatic, kRegex).error().empty());
}

// Folded, a pattern finds a cell where as written it would find some text that folds
// to the cell: classes and escapes take the folded forms of their members, ranges
// keep their meaning, and what needs no folding stays as it was.
TEST(SearchOptions, AFoldedPatternFindsWhatItFindsInATextFoldingToTheCell) {
    constexpr SearchOptions kRegexKana{.regex = true, .foldKana = true};
    constexpr SearchOptions kRegexBoth{.regex = true, .foldWidth = true, .foldKana = true};
    constexpr SearchOptions kRegexWidthCase{.regex = true, .matchCase = true, .foldWidth = true};
    // One row can list several option sets, and found is the answer expected under each of them.
    // Sets that should give different answers need rows of their own.
    struct Case {
        const char16_t* pattern;
        const char16_t* cell;
        std::vector<SearchOptions> options;
        bool found;
    };
    // The ends of a range cannot simply be folded in place. ｱ-ｵ is U+FF71 to U+FF75, five letters
    // in a row, while ア to オ runs from U+30A2 to U+30AA with the small ィ, ゥ, ェ and ォ in between. A
    // range from ア to オ would therefore accept ィ, which the rows below forbid.
    const Case cases[] = {
        // A range of half-width katakana (it once folded into a backward range).
        {u"^[ｦ-ﾟ]+$", u"カタカナ", {kRegexWidth, kRegexBoth, kAll}, true},
        {u"^[ｦ-ﾟ]+$", u"ﾃﾞｰﾀ", {kRegexWidth, kRegexBoth}, true},
        {u"^[ｦ-ﾟ]+$", u"データ", {kRegexWidth, kRegexBoth}, true},  // a letter with its mark
        {u"^[ｦ-ﾟ]+$", u"カタカナ", {kRegex}, false},
        {u"[ｦ-ﾟ]", u"abc", {kRegexWidth, kRegexBoth}, false},
        {u"^[ｦ-ﾟ]+$", u"かたかな", {kRegexBoth}, true},
        {u"^[ｦ-ﾟ]+$", u"かたかな", {kRegexWidth}, false},
        // Ends that fold far apart: ｱ-ｵ is five letters, not ァ-オ with the small ones.
        {u"^[ｱ-ｵ]$", u"イ", {kRegexWidth, kRegexBoth}, true},
        {u"^[ｱ-ｵ]$", u"ィ", {kRegexWidth, kRegexBoth}, false},
        {u"^[\\uFF71-\\uFF75]$", u"ィ", {kRegexWidth}, false},
        {u"^[\\uFF71-\\uFF75]$", u"オ", {kRegexWidth}, true},
        // Hiragana ranges and properties under the kana folding.
        {u"^[ぁ-ん]+$", u"リンゴ", {kRegexKana, kRegexBoth}, true},
        {u"^[ぁ-ん]+$", u"りんご", {kRegexKana, kRegexBoth}, true},
        {u"^[ぁ-ん]+$", u"ﾘﾝｺﾞ", {kRegexBoth}, true},
        {u"^[ぁ-ん]+$", u"ﾘﾝｺﾞ", {kRegexKana, kRegex}, false},
        {u"^\\p{Hiragana}+$", u"カナ", {kRegexKana}, true},
        {u"^\\p{Hiragana}+$", u"カナ", {kRegexWidth, kRegex}, false},
        // Negated: found where some form of the cell's text is outside the class.
        {u"^[^\\p{Katakana}]$", u"ｱ", {kRegexWidth}, false},
        {u"^[^\\p{Katakana}]$", u"あ", {kRegexKana}, true},
        {u"^[^ｱ-ﾝ]$", u"ア", {kRegexWidth}, true},  // ア itself is outside
        {u"^[^ｱ-ﾝ]$", u"ｱ", {kRegexWidth}, true},
        {u"^[^ｱ-ﾝ]$", u"ｱ", {kRegex}, false},
        // Full-width letters in a class, the case counting or not.
        {u"^[ａ-ｃ]+$", u"Ab", {kRegexWidth}, true},
        {u"^[ａ-ｃ]+$", u"Ab", {kRegexWidthCase}, false},
        {u"^[ａ-ｃ]+$", u"ab", {kRegexWidthCase}, true},
        {u"^[ａ-ｃ]+$", u"ｄ", {kRegexWidth}, false},
        // Escapes of half-width characters fold as their characters do.
        {u"\\uFF71", u"ア", {kRegexWidth, kRegexBoth}, true},
        {u"\\uFF71", u"ア", {kRegex}, false},
        {u"^\\x{FF76}\\x{FF9E}$", u"ガ", {kRegexWidth}, true},
        {u"^\\N{HALFWIDTH KATAKANA LETTER A}$", u"ｱ", {kRegexWidth}, true},
        {u"\\＋", u"1+2", {kRegexWidth}, true},
        {u"\\Qｶﾞ.\\E", u"ガ.", {kRegexWidth}, true},
        {u"\\Qｶﾞ.\\E", u"ガx", {kRegexWidth}, false},
        {u"\\Q（\\E", u"f(x)", {kRegexWidth}, true},
        // Counts and names stay as written.
        {u"^ｱ{2}$", u"アア", {kRegexWidth}, true},
        {u"^ｱ{2}$", u"ア", {kRegexWidth}, false},
        {u"^(?<k>ｶ)\\k<k>$", u"カカ", {kRegexWidth}, true},
        {u"^\\d{3}-\\d{4}$", u"１２３－４５６７", {kRegexWidth}, true},
    };
    for (const Case& c : cases) {
        for (const SearchOptions& o : c.options) {
            const SearchMatcher m(c.pattern, u"", vorn::CsvMode::Automatic, o);
            // A pattern that fails to compile matches nothing, so without this check the rows that
            // expect false would pass for the wrong reason.
            EXPECT_TRUE(m.error().empty())
                << vorn::toUtf8(c.pattern) << " " << vorn::toUtf8(m.error());
            EXPECT_EQ(m.matches(c.cell), c.found)
                << vorn::toUtf8(c.pattern) << " in " << vorn::toUtf8(c.cell) << " " << named(o);
        }
    }
    // A pattern with nothing to fold is matched as written.
    const vorn::TextFold both(false, true, true);
    // The pattern's text is compared, not its matches, so a rewritten pattern that finds the same
    // cells would still fail here. [ア-ン]+ゴ stays as it is because the kana folding goes from
    // hiragana to katakana, and its letters are already in that form.
    for (const char16_t* p : {u"^\\d{3}-\\d{4}$", u"[ア-ン]+ゴ", u"\\w+\\s", u"(a|b){2,}"}) {
        EXPECT_EQ(vorn::toUtf8(vorn::foldedPattern(p, both, false)), vorn::toUtf8(p));
    }
}

// The run of units a pattern's every match holds: the line test's word.
TEST(SearchOptions, APatternsLiteralIsOnlyWhatEveryMatchHolds) {
    // The literal is a necessary condition, not the whole pattern. One that is too short or empty
    // only rules out fewer lines, but one that some match lacks would lose hits.
    struct Case {
        const char16_t* pattern;
        bool matchCase;
        const char16_t* literal;
    };
    // An optional or repeated item ends the run, and the longest run is kept, the earlier one on a
    // tie. In abc*d the c may be absent, which leaves ab and d, so ab is the answer; ab?c leaves a
    // and c, and a comes first. An alternation or an inline flag gives up the whole pattern, and
    // \x41 is not decoded, so \x41\x42CD yields just CD.
    const Case cases[] = {
        {u"東京都.*区", false, u"東京都"},
        {u"\\d+年度", false, u"年度"},
        {u"abc", true, u"abc"},
        {u"abc", false, u""},  // letters fold in many ways without case
        {u"ab?c", true, u"a"},
        {u"abc*d", true, u"ab"},
        {u"ab+cd", true, u"ab"},
        {u"x{2}yz", true, u"yz"},
        {u"(abc)?de", true, u"de"},
        {u"[東京]都庁", false, u"都庁"},
        {u"ab|cd", true, u""},
        {u"(?i)abc", true, u""},
        {u"\\x41\\x42CD", true, u"CD"},
        {u"\\.com", true, u".com"},
        {u"\\p{L}123", false, u"123"},
        {u"\\QA*\\E", true, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorn::toUtf8(vorn::regexLiteral(c.pattern, c.matchCase)), vorn::toUtf8(c.literal))
            << vorn::toUtf8(c.pattern);
    }
}

// The one-character parts every match holds, and how many in a row: the byte test's sets.
TEST(SearchOptions, APatternsRequiredPartsAreTheOnesNoMatchGoesWithout) {
    using Parts = std::vector<vorn::RegexPart>;
    // Each part is written as in the pattern, escapes included, with the length of the run that a
    // match must hold.
    struct Case {
        const char16_t* pattern;
        Parts parts;
    };
    // A part that occurs twice is listed once, with its longest run and not the sum: \d{3}-\d{4}
    // needs four digits in a row, not seven. Counts take the lower bound, so {3,} gives 3 and
    // d{0,2} gives nothing, and a lazy or possessive sign after the count changes nothing. What
    // stands inside a group or a lookaround is passed over, so (abc)+\bz yields only z. A stray ]
    // makes the whole answer empty, even though x comes before it.
    const Case cases[] = {
        {u"\\d{3}-\\d{4}", {{u"\\d", 4}, {u"-", 1}}},
        {u"[A-Z]{3,}\\d+", {{u"[A-Z]", 3}, {u"\\d", 1}}},
        {u"^[^,]x?$", {{u"[^,]", 1}}},
        {u"a*b?c{0}d{0,2}", {}},
        {u"(abc)+\\bz", {{u"z", 1}}},
        {u"(?:a|b)c", {{u"c", 1}}},
        {u"(?=x)y(?!z)", {{u"y", 1}}},
        {u"ab|cd", {}},
        {u"(?i)ab", {}},
        {u"\\Qab\\E", {}},
        {u"\\p{Han}\\P{L}\\x{41}\\x41\\u3042\\N{DIGIT ONE}",
         {{u"\\p{Han}", 1},
          {u"\\P{L}", 1},
          {u"\\x{41}", 1},
          {u"\\x41", 1},
          {u"\\u3042", 1},
          {u"\\N{DIGIT ONE}", 1}}},
        {u"[a[b]]\\]\\.", {{u"[a[b]]", 1}, {u"\\]", 1}, {u"\\.", 1}}},
        {u"(a)\\1\\k<n>\\R\\X.", {}},
        {u"a++b*+c{2}?", {{u"a", 1}, {u"c", 2}}},
        {u"x]", {}},
    };
    for (const Case& c : cases) {
        const Parts parts = vorn::regexRequiredParts(c.pattern);
        // The size is compared separately because the check below it only prints true or false.
        // That one compares the vectors element by element, so the order of the parts counts too.
        EXPECT_EQ(parts.size(), c.parts.size()) << vorn::toUtf8(c.pattern);
        EXPECT_TRUE(parts == c.parts) << vorn::toUtf8(c.pattern);
    }
}

// Builds a rule for the tables below. Columns count from zero, and -1 looks in the cells of every
// column; invert keeps the lines that the word does not find.
vorn::FilterRule rule(const SearchOptions& options, int column = -1, bool invert = false) {
    vorn::FilterRule r;
    r.options = options;
    r.column = column;
    r.invert = invert;
    return r;
}

// Takes UTF-8 text through UTF-16 to the bytes of the named converter, so the sources can stay
// readable while the files hold the code under test.
std::string encoded(const std::string& utf8, const char* converter) {
    return vorntest::encodedText(vorn::fromUtf8(utf8), converter);
}

// The filter's table in memory and on a file in two codes, where the tests on the
// lines' bytes take part: every way gives the lines the cells' matches give.
TEST(SearchOptions, TheFilterKeepsWhatTheOptionsFindInMemoryAndOnAFile) {
    // The position in this list is the row number that the cases expect, header included. Row 4
    // holds a bare line feed inside quotes, and it must stay one row, or the numbers after it
    // would shift. Row 5 has the full-width hyphen － where row 7 has the long vowel mark ー, so でーた
    // finds rows 6 and 7 but not 5, while デ.タ finds 5 and 7.
    const std::vector<std::string> lines = {
        "ID,品名,メモ",             // 0
        "1,りんご,ABC",             // 1
        "2,リンゴ,ａｂｃ",          // 2
        "3,ﾘﾝｺﾞ,ＡＢＣ",            // 3
        "4,ぶどう,\"a\nb\"",        // 4
        "5,デ－タ,100-0001",        // 5
        "6,ﾃﾞｰﾀ,１００－０００２",  // 6
        "7,データ,abc",             // 7
    };
    struct Case {
        const char* what;
        const char16_t* word;
        vorn::FilterRule rule;
        Lines kept;
    };
    // A reversed rule gives the exact complement, with the header treated like any other row: リンゴ
    // with the kana folding in column 1 keeps 1 and 2, so its reverse keeps 0 and 3 to 7. A column
    // past the last field finds nothing and is not an error. The pattern ^ab$ finds row 4 because
    // the quoted line feed does not count as a character of the cell.
    const Case cases[] = {
        {"default", u"りんご", rule(kDefault), {1}},
        {"default folds the case only", u"abc", rule(kDefault), {1, 7}},
        {"case", u"ABC", rule(kCase), {1}},
        {"case, full width", u"ＡＢＣ", rule(kCase), {3}},
        {"kana", u"りんご", rule(kKana), {1, 2}},
        {"width", u"ﾘﾝｺﾞ", rule(kWidth), {2, 3}},
        {"width and kana", u"りんご", rule(kWidthKana), {1, 2, 3}},
        {"width and kana, voiced", u"でーた", rule(kWidthKana), {6, 7}},
        {"width, digits", u"100", rule(kWidth), {5, 6}},
        {"regex", u"^\\d{3}-\\d{4}$", rule(kRegex), {5}},
        {"regex and width", u"^\\d{3}-\\d{4}$", rule(kRegexWidth), {5, 6}},
        {"regex with a literal", u"デ.タ", rule(kRegex), {5, 7}},
        {"regex of classes", u"[b-c]{2}", rule(kRegex), {1, 7}},
        {"regex of classes and width", u"[b-c]{2}", rule(kRegexWidth), {1, 2, 3, 7}},
        {"regex of classes and case", u"[b-c]{2}", rule(kRegexCase), {7}},
        {"regex of a class of kana", u"[ァ-ヴ]", rule(kRegexWidth), {0, 2, 3, 5, 6, 7}},
        {"regex over a quoted line feed", u"^ab$", rule(kRegex), {4}},
        {"column", u"abc", rule(kDefault, 2), {1, 7}},
        {"column holds no id", u"1", rule(kDefault, 1), {}},
        {"column of ids", u"1", rule(kDefault, 0), {1}},
        {"column and kana", u"リンゴ", rule(kKana, 1), {1, 2}},
        {"column and regex", u"^[0-9]+$", rule(kRegex, 0), {1, 2, 3, 4, 5, 6, 7}},
        {"column beyond the fields", u"a", rule(kDefault, 5), {}},
        {"reverse", u"abc", rule(kDefault, -1, true), {0, 2, 3, 4, 5, 6}},
        {"reverse of a column", u"リンゴ", rule(kKana, 1, true), {0, 3, 4, 5, 6, 7}},
        {"reverse of a regex", u"[0-9]{3}", rule(kRegex, -1, true), {0, 1, 2, 3, 4, 6, 7}},
    };
    // This state is filled directly and never loaded from a file, so its results come from the
    // text alone and serve to check the two file states against.
    vorn::ViewerState inMemory;
    for (const auto& l : lines)
        inMemory.StrListLoadFile.append(vorn::fromUtf8(l));
    std::vector<std::pair<const char*, vorn::ViewerState>> states;
    vorntest::TempHome home;
    // The name picks the converter that writes the bytes and also names the file and the state in
    // messages; the CharCode beside it tells the loader how to read them back. The two have to
    // agree.
    const std::pair<const char*, vorn::CharCode> codes[] = {
        {"UTF-8", vorn::CharCode::Utf8}, {"windows-932", vorn::CharCode::ShiftJis}};
    for (const auto& [name, code] : codes) {
        std::string bytes;
        for (const auto& l : lines)
            bytes += encoded(l, name) + "\r\n";
        vorn::ViewerState st;
        st.StrLoadFileName = home.write(std::string(name) + ".csv", bytes).u16string();
        // An assertion that stops the test, since a state that did not load would make every later
        // comparison fail without telling why.
        ASSERT_EQ(vorn::applyLoad(st, vorn::prepareLoad(st.StrLoadFileName, code)).outcome,
                  vorn::LoadReport::Outcome::Loaded);
        states.emplace_back(name, std::move(st));
    }
    states.emplace_back("memory", std::move(inMemory));
    for (auto& [name, st] : states) {
        st.IntStrToCsvIndex =
            vorn::CsvMode::CommaQuoted;  // comma-quoted: the quoted line feed is one cell
        for (const Case& c : cases) {
            EXPECT_EQ(vorn::filterLines(st, c.word, {}, c.rule), c.kept) << c.what << " " << name;
        }
        // The same states are used again with the other mode, so the second pass also shows that a
        // change of mode takes effect on a state already filtered.
        st.IntStrToCsvIndex = vorn::CsvMode::Automatic;  // automatic: lines cut at one separator
        for (const Case& c : cases) {
            // The quoted line feed case depends on the quotes being read as one cell, which only
            // the comma-quoted mode promises here, so it is left out.
            if (std::string(c.what).find("line feed") == std::string::npos) {
                EXPECT_EQ(vorn::filterLines(st, c.word, {}, c.rule), c.kept)
                    << c.what << " " << name << " (automatic)";
            }
        }
    }
}

// The search beyond the page and the list's search take the options as the filter does.
TEST(SearchOptions, TheSearchOverTheFileTakesTheOptions) {
    vorntest::TempHome home;
    vorn::ViewerState st;
    st.StrLoadFileName =
        home.write("s.csv", encoded("a,b\r\nりんご,x\r\nx,ﾘﾝｺﾞ\r\n", "windows-932")).u16string();
    ASSERT_EQ(vorn::applyLoad(st, vorn::prepareLoad(st.StrLoadFileName, vorn::CharCode::ShiftJis))
                  .outcome,
              vorn::LoadReport::Outcome::Loaded);
    // Searches forward from row 0 and gives the row of the first hit, or -1 if there is none. The
    // latest possible time point keeps the run from stopping early, so a single call is enough
    // before the hit is read.
    auto firstHit = [&st](const char16_t* word, const SearchOptions& o) {
        auto s = vorn::lineSearch(st, st, word, 0, true, nullptr, o);
        s->run(std::chrono::steady_clock::time_point::max());
        return s->hit().row;
    };
    // Row 1 holds りんご and row 2 holds ﾘﾝｺﾞ, so the row number tells which folding took effect:
    // kana alone reaches 1, width alone reaches 2.
    EXPECT_EQ(firstHit(u"リンゴ", kDefault), -1);
    EXPECT_EQ(firstHit(u"リンゴ", kKana), 1);
    EXPECT_EQ(firstHit(u"リンゴ", kWidth), 2);
    // Row 2 is x,ﾘﾝｺﾞ, so ^ matches at the start of a cell and not just of the line. Without the
    // width folding ﾘ stays half-width and passes over りんご; with both foldings, in the next check,
    // the two become リ and row 1 comes first.
    EXPECT_EQ(firstHit(u"^ﾘ", SearchOptions{.regex = true, .foldKana = true}), 2);
    EXPECT_EQ(firstHit(u"^ﾘ", SearchOptions{.regex = true, .foldWidth = true, .foldKana = true}),
              1);
}

// A pattern that the bytes of every line pass, over a file of several blocks of bytes:
// the search stops at the first line that holds a match, forward and backward.
TEST(SearchOptions, APatternEveryLinesBytesPassFindsTheFirstHitEitherWay) {
    std::string bytes;
    constexpr int kLines = 90000;  // about 2 MB
    for (int i = 0; i < kLines; ++i) {
        // The remainder by 7000 keeps the first column to four digits at most, and the usual last
        // column has four as well. Only these two rows hold five digits in a row, so \d{5} has
        // exactly two hits, while a test for mere digits lets every line through.
        const bool hit = i == 50001 || i == 70002;
        bytes += std::to_string(i % 7000) + ",データ," + (hit ? "12345" : "1234") + "\r\n";
    }
    vorntest::TempHome home;
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("many.csv", encoded(bytes, "windows-932")).u16string();
    ASSERT_EQ(vorn::applyLoad(st, vorn::prepareLoad(st.StrLoadFileName, vorn::CharCode::ShiftJis))
                  .outcome,
              vorn::LoadReport::Outcome::Loaded);
    // Takes the starting row and the direction, and gives the row of the nearest hit that way, or
    // -1.
    auto hit = [&st](std::int64_t from, bool forward) {
        auto s = vorn::lineSearch(st, st, u"\\d{5}", from, forward, nullptr, kRegex);
        s->run(std::chrono::steady_clock::time_point::max());
        return s->hit().row;
    };
    // The starts at 50002, 70003, 70001 and 50000 lie right beside a hit, on the side facing away
    // from it, so a start that is off by one would return the wrong row. The two -1 results also
    // show that the search does not wrap round at either end of the file.
    EXPECT_EQ(hit(0, true), 50001);
    EXPECT_EQ(hit(50002, true), 70002);
    EXPECT_EQ(hit(70003, true), -1);
    EXPECT_EQ(hit(kLines - 1, false), 70002);
    EXPECT_EQ(hit(70001, false), 50001);
    EXPECT_EQ(hit(50000, false), -1);
}

}  // namespace
