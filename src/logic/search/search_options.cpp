/*
 * Turns search settings and text into what a cell search needs: folded text, a compiled regular
 * expression, and facts about a pattern that can be tested before it is run. Text goes through a
 * table of 65536 units, so that letters differing in width or kana compare equal, and a letter
 * followed by a voiced mark shrinks to one unit. A pattern to be run over folded text has to be
 * rewritten by the same folding. Two separate readers walk a pattern for the literal or the
 * one-character parts a match must hold; both return nothing as soon as they meet syntax they
 * can't judge, so an empty result means that no test can be made.
 */
#include "logic/search/search_options.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <vector>

#include "logic/common/utf.h"
#include "logic/search/search_match.h"
#include "logic/settings/settings_schema.h"

namespace vorn {

namespace {

constexpr char16_t kVoiced = 0x3099;
constexpr char16_t kSemiVoiced = 0x309A;

bool isMark(char16_t c) {
    return c == kVoiced || c == kSemiVoiced;
}

// The one code point a full- or half-width form stands for; `c` for other units.
char16_t widthFolded(char16_t c) {
    // The decomposition type keeps other compatibility forms out: a circled or superscript
    // character has another type and comes back as it is.
    const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    if (type != U_DT_WIDE && type != U_DT_NARROW) {
        return c;
    }
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(err);
    // The raw mapping goes a single step. U+FFE3, the full-width macron, gives U+00AF here, where
    // the full decomposition would go on to a space and a combining mark, two units that don't fit
    // the one-to-one table.
    icu::UnicodeString d;
    if (U_FAILURE(err) || !nfkd->getRawDecomposition(c, d) || d.length() != 1) {
        return c;
    }
    return d.charAt(0);
}

// Hiragana to the katakana of the same sound: the two blocks lie 0x60 apart, iteration
// marks included.
char16_t kanaFolded(char16_t c) {
    // For example U+3042 (あ) becomes U+30A2 (ア), and the iteration mark U+309D becomes U+30FD. The
    // combining marks U+3099 and U+309A lie between the two ranges and must stay as they are, or
    // isMark would no longer know them.
    if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) {
        return static_cast<char16_t>(c + 0x60);
    }
    return c;
}

// One table per set of foldings, made when first asked for.
const char16_t* foldTable(bool upper, bool width, bool kana) {
    static std::array<std::vector<char16_t>, 8> tables;
    static std::array<std::once_flag, 8> made;
    // Three bits pick the table: width and kana together give 2 + 4 = 6.
    const std::size_t i = (upper ? 1u : 0u) | (width ? 2u : 0u) | (kana ? 4u : 0u);
    // The flag lets several threads ask for the same table at once: one fills it and the others
    // wait. The vector isn't resized afterwards, so the pointer returned stays valid for as long
    // as the statics live.
    std::call_once(made[i], [&] {
        auto& t = tables[i];
        t.resize(65536);
        for (std::uint32_t u = 0; u < 65536; ++u) {
            auto c = static_cast<char16_t>(u);
            // Surrogate halves map to themselves, so characters beyond U+FFFF pass through a fold
            // unchanged.
            if (!U16_IS_SURROGATE(c)) {
                if (width)
                    c = widthFolded(c);
                if (upper)
                    c = upperCaseUnit(c);
                if (kana)
                    c = kanaFolded(c);
            }
            t[u] = c;
        }
    });
    return tables[i].data();
}

// The letter a voiced mark joins, as the canonical composition does; 0 for none.
char16_t composed(char16_t base, char16_t mark) {
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    if (U_FAILURE(err)) {
        return 0;
    }
    // composePair gives a negative value when the two don't compose. A result above U+FFFF is
    // refused too, since the callers replace one unit by one unit.
    const UChar32 c = nfc->composePair(base, mark);
    return c > 0 && c <= 0xFFFF ? static_cast<char16_t>(c) : 0;
}

// Joins a voiced mark just written at `out[n - 1]` to the letter before it.
void joinMark(std::u16string& out, std::size_t& n) {
    // Both units must be folded already, for isMark knows the combining marks and not their
    // half-width forms. Half-width ｶ and ﾞ arrive as U+30AB and U+3099 and leave as the one unit
    // U+30AC (ガ), with n going from 2 to 1. A mark with nothing before it, or after a letter it
    // can't join, stays as a unit of its own.
    if (n >= 2 && isMark(out[n - 1])) {
        if (const char16_t c = composed(out[n - 2], out[n - 1])) {
            out[n - 2] = c;
            --n;
        }
    }
}

}  // namespace

// True for the marks themselves and for letters that decompose to a letter and a mark, such as ガ.
// It is false for a bare カ, though a mark could follow it.
bool joinsVoicedMark(char16_t c) {
    if (isMark(c)) {
        return true;
    }
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    icu::UnicodeString d;
    return U_SUCCESS(err) && nfc->getDecomposition(c, d) && d.length() == 2 && isMark(d.charAt(1));
}

SearchOptions readSearchOptions(const IniReader& ini) {
    namespace o = keys::Options;
    // The values are passed by position, so a change to the order of the members of SearchOptions
    // needs the same change here.
    return {ini.read(o::SearchRegex), ini.read(o::SearchMatchCase), ini.read(o::SearchIgnoreWidth),
            ini.read(o::SearchIgnoreKana)};
}

// The names of the options that are on, with a space between them; empty when all four are off.
std::u16string searchOptionsText(const SearchOptions& o) {
    std::u16string out;
    auto add = [&out](const char16_t* t) {
        if (!out.empty())
            out += u' ';
        out += t;
    };
    if (o.regex)
        add(u"正規表現");
    if (o.matchCase)
        add(u"大小区別");
    if (o.foldWidth)
        add(u"全半角同一");
    if (o.foldKana)
        add(u"かな同一");
    return out;
}

// The table is asked for without upper-casing, which is why foldInto and formsOf apply that step
// themselves before they look a unit up.
TextFold::TextFold(bool upperCase, bool width, bool kana)
    : table_(foldTable(false, width, kana)),
      upper_(upperCase),
      width_(width),
      kana_(kana),
      identity_(!upperCase && !width && !kana) {}

void TextFold::foldInto(std::u16string_view text, std::u16string& out) const {
    // Upper-casing and the width folding give the same in either order.
    std::size_t n = 0;
    // Both branches write at n, which can't run ahead of the unit being read, since each unit read
    // adds one at most and joinMark takes one away. That is what lets the upper-cased text be
    // folded in place.
    if (upper_) {
        upperCaseLettersInto(text, out);
        // This has to return and not fall through: n is still 0 here, and the resize at the end
        // would empty the text.
        if (!width_ && !kana_) {
            return;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[n++] = table_[out[i]];
            if (width_)
                joinMark(out, n);
        }
    } else {
        out.resize(text.size());
        for (const char16_t c : text) {
            out[n++] = table_[c];
            if (width_)
                joinMark(out, n);
        }
    }
    // Cuts off the tail left over when marks were joined; without a join n is already the full
    // length.
    out.resize(n);
}

std::u16string TextFold::fold(std::u16string_view text) const {
    std::u16string out;
    foldInto(text, out);
    return out;
}

// Lists the texts that fold to `c`, by running the fold over the whole 16-bit range, so a call is
// costly and belongs in the setup of a search. `c` must itself be a folded letter: with kana
// folding on, か gives an empty list, because the units of that sound fold to カ.
std::vector<std::u16string> TextFold::formsOf(char16_t c) const {
    std::vector<std::u16string> out;
    for (std::uint32_t u = 0; u < 65536; ++u) {
        if (U16_IS_SURROGATE(u)) {
            continue;
        }
        const auto unit = static_cast<char16_t>(u);
        if (table_[upper_ ? upperCaseUnit(unit) : unit] == c) {
            out.emplace_back(1, static_cast<char16_t>(u));
        }
    }
    if (width_) {
        // A letter the folding joins from a letter and a mark comes from both forms of each.
        UErrorCode err = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
        icu::UnicodeString d;
        // For ガ with only width folding, the scan above finds ガ alone. Here カ has the forms カ and
        // ｶ, and the mark has U+3099 and U+FF9E, which adds 2 × 2 = 4 pairs and makes five forms
        // in all. The recursion ends after one level, as カ has no mark left to split off.
        if (U_SUCCESS(err) && nfc->getDecomposition(c, d) && d.length() == 2 &&
            isMark(d.charAt(1))) {
            const auto bases = formsOf(d.charAt(0));
            const auto marks = formsOf(d.charAt(1));
            for (const auto& b : bases) {
                for (const auto& m : marks) {
                    out.push_back(b + m);
                }
            }
        }
    }
    return out;
}

// The compiled pattern isn't changed after it is built, so copies of a CellRegex share it.
struct CellRegex::Pattern {
    std::unique_ptr<icu::RegexPattern> compiled;
};

// What one search in progress needs. ICU's matcher refers to the string given to reset and doesn't
// copy it, so `text` is kept beside the matcher and not as a local of find.
struct CellRegex::Matcher {
    std::unique_ptr<icu::RegexMatcher> m;
    icu::UnicodeString text;  // aliases the text being matched
};

namespace {

std::u16string regexErrorName(UErrorCode e) {
    switch (e) {
        case U_REGEX_MISMATCHED_PAREN:
            return u"括弧 ( ) の対応が取れていません";
        case U_REGEX_MISSING_CLOSE_BRACKET:
            return u"[ が閉じていません";
        case U_REGEX_BAD_ESCAPE_SEQUENCE:
            return u"\\ に続く文字が正しくありません";
        case U_REGEX_BAD_INTERVAL:
        case U_REGEX_MAX_LT_MIN:
        case U_REGEX_NUMBER_TOO_BIG:
            return u"回数 { } の指定が正しくありません";
        case U_REGEX_INVALID_RANGE:
            return u"文字の範囲が正しくありません";
        case U_REGEX_PROPERTY_SYNTAX:
            return u"文字の属性の指定が正しくありません";
        case U_REGEX_INVALID_BACK_REF:
            return u"後方参照の番号に当たる括弧がありません";
        case U_REGEX_LOOK_BEHIND_LIMIT:
            return u"後読みの長さが決まっていません";
        case U_REGEX_RULE_SYNTAX:
            return u"書き方が正しくありません";
        // Other ICU errors share this wording; the constructor adds the ICU error name to the
        // message, so they can still be told apart.
        default:
            return u"正しくありません";
    }
}

}  // namespace

// A pattern that doesn't compile leaves pattern_ empty and an explanation in error_, and find then
// reports no hit. The view is wrapped without a copy; the false says that it need not end in a
// zero.
CellRegex::CellRegex(std::u16string_view pattern, bool matchCase) {
    UParseError where{};
    UErrorCode err = U_ZERO_ERROR;
    const icu::UnicodeString p(false, pattern.data(), static_cast<int32_t>(pattern.size()));
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(p, matchCase ? 0 : UREGEX_CASE_INSENSITIVE, where, err));
    if (U_SUCCESS(err) && compiled) {
        auto made = std::make_shared<Pattern>();
        made->compiled = std::move(compiled);
        pattern_ = std::move(made);
        return;
    }
    error_ = u"正規表現が正しくありません：";
    error_ += regexErrorName(err);
    if (where.offset >= 0) {
        // ICU's offset is just past the character it stumbled on.
        error_ += u"（";
        // The position shown is at least 1, so that an offset of 0 doesn't point the user at a
        // character zero.
        error_ += fromUtf8(std::to_string(std::max(where.offset, 1)));
        error_ += u" 文字目）";
    }
    error_ += u" [";
    error_ += fromUtf8(u_errorName(err));
    error_ += u"]";
}

CellRegex::~CellRegex() = default;

// The matcher is left out on purpose: it holds the state of a search, so a copy makes its own at
// its first find. A thread that searches at the same time as another needs its own copy, since
// find changes the matcher although it is const.
CellRegex::CellRegex(const CellRegex& other) : pattern_(other.pattern_), error_(other.error_) {}

// Looks for a match anywhere in the text, not for one that covers it. The matcher is made at the
// first call and reset for later ones, which saves making one for every cell.
bool CellRegex::find(std::u16string_view text) const {
    if (!pattern_) {
        return false;
    }
    UErrorCode err = U_ZERO_ERROR;
    if (!matcher_) {
        matcher_ = std::make_unique<Matcher>();
        matcher_->m.reset(pattern_->compiled->matcher(err));
        // Dropping the half-made matcher lets the next call try again, where otherwise it would
        // use a null one.
        if (U_FAILURE(err)) {
            matcher_.reset();
            return false;
        }
    }
    matcher_->text.setTo(false, text.data(), static_cast<int32_t>(text.size()));
    matcher_->m->reset(matcher_->text);
    const bool found = matcher_->m->find(err);
    // An error during the run, such as a backtracking stack that overflows, counts as no hit.
    return U_SUCCESS(err) && found;
}

namespace {

bool asciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool hexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Where the bracketed part that opens at `i` (a '(' or '[') ends, one past it; npos
// when it does not close.
std::size_t closing(std::u16string_view p, std::size_t i) {
    // Parentheses inside a class are plain characters, so they count only while no bracket is
    // open. In "([)])x" the ')' at 2 is skipped, the ']' at 3 closes the class, and the ')' at 4
    // closes the group, which gives 5. A backslash takes the next unit with it, whatever that is.
    int parens = 0, brackets = 0;
    for (; i < p.size(); ++i) {
        const char16_t c = p[i];
        if (c == u'\\') {
            ++i;
        } else if (c == u'[') {
            ++brackets;
        } else if (c == u']' && brackets > 0) {
            --brackets;
        } else if (c == u'(' && brackets == 0) {
            ++parens;
        } else if (c == u')' && brackets == 0) {
            --parens;
        } else {
            continue;
        }
        if (parens == 0 && brackets == 0) {
            return i + 1;
        }
    }
    return std::u16string_view::npos;
}

}  // namespace

// Returns the longest run of plain characters that a match must hold side by side, or an empty
// text when none can be named. For "ab*cd" with case, b may be missing, so the runs are "a" and
// "cd" and the answer is "cd". The first of equally long runs wins.
std::u16string regexLiteral(std::u16string_view p, bool matchCase) {
    auto usable = [matchCase](char16_t c) {
        if (U16_IS_SURROGATE(c)) {
            return false;
        }
        if (matchCase) {
            return true;
        }
        // Without case only where no case folding can reach: signs and digits of ASCII,
        // and the caseless characters from the CJK symbols on.
        return c < 0x80 ? !asciiAlnum(c) || (c >= u'0' && c <= u'9')
                        : c >= 0x3000 && !u_hasBinaryProperty(c, UCHAR_CASE_SENSITIVE);
    };
    std::u16string best, run;
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    for (std::size_t i = 0; i < p.size();) {
        const char16_t c = p[i];
        switch (c) {
            case u'|':
                return {};  // either side may match alone
            case u'(':
            case u'[': {
                if (c == u'(' && i + 2 < p.size() && p[i + 1] == u'?' &&
                    std::u16string_view(u":=!<>").find(p[i + 2]) == std::u16string_view::npos) {
                    return {};  // flags that change how the rest matches
                }
                // What a group or class holds isn't looked into, for it may be optional, negated
                // or a choice. It only breaks the run, since it stands between its neighbours.
                const std::size_t e = closing(p, i);
                if (e == std::u16string_view::npos) {
                    return {};
                }
                endRun();
                i = e;
                continue;
            }
            case u')':
            case u']':
                return {};
            case u'.':
            case u'^':
            case u'$':
                endRun();
                ++i;
                continue;
            case u'*':
            case u'?':
            case u'{':
            case u'+': {
                // The atom before is repeated: it may be missing (not with +), and what
                // follows need not be next to what came before it.
                if (c != u'+' && !run.empty()) {
                    run.pop_back();
                }
                endRun();
                if (c == u'{') {
                    const std::size_t e = p.find(u'}', i);
                    if (e == std::u16string_view::npos) {
                        return {};
                    }
                    i = e;
                }
                ++i;
                if (i < p.size() && (p[i] == u'?' || p[i] == u'+')) {
                    ++i;  // lazy or possessive
                }
                continue;
            }
            case u'\\': {
                if (i + 1 >= p.size()) {
                    return {};
                }
                const char16_t n = p[i + 1];
                i += 2;
                // An escaped sign is the sign itself, so "1\.5" gives the run "1.5". A letter or
                // digit after the backslash has a meaning of its own and ends the run.
                if (!asciiAlnum(n)) {
                    if (usable(n)) {
                        run += n;
                    } else {
                        endRun();
                    }
                    continue;
                }
                if (n == u'Q' || n == u'E') {
                    return {};
                }
                endRun();
                // Skip what the escape takes: {…}, <…>, hex or octal digits, a letter.
                if (i < p.size() && (p[i] == u'{' || (n == u'k' && p[i] == u'<'))) {
                    const std::size_t e = p.find(p[i] == u'{' ? u'}' : u'>', i);
                    if (e == std::u16string_view::npos) {
                        return {};
                    }
                    i = e + 1;
                } else if (n == u'x' || n == u'u' || n == u'U' || n == u'0') {
                    // Taking a digit too many just shortens the next run, but leaving one behind
                    // would make part of the escape look like text that a match must hold.
                    const std::size_t most = n == u'x' ? 2 : n == u'u' ? 4 : n == u'U' ? 8 : 3;
                    for (std::size_t k = 0; k < most && i < p.size() && hexDigit(p[i]); ++k)
                        ++i;
                } else if (n >= u'1' && n <= u'9') {
                    while (i < p.size() && p[i] >= u'0' && p[i] <= u'9')
                        ++i;  // a back reference
                } else if (n == u'c' || n == u'p' || n == u'P') {
                    ++i;
                }
                continue;
            }
            default:
                if (usable(c)) {
                    run += c;
                } else {
                    endRun();
                }
                ++i;
        }
    }
    endRun();
    return best;
}

namespace {

// The fewest times the quantifier at `i` lets the part before it appear, with `i` moved
// past it; 1 where none follows, -1 for a form not read here.
int leastRepeats(std::u16string_view p, std::size_t& i) {
    if (i >= p.size()) {
        return 1;
    }
    // For "{2,5}" the result is 2 with `i` past the brace; what follows the first number isn't
    // looked at, as an upper limit doesn't change the least count.
    int least = 1;
    switch (p[i]) {
        case u'*':
        case u'?':
            least = 0;
            ++i;
            break;
        case u'+':
            ++i;
            break;
        case u'{': {
            std::size_t j = i + 1;
            least = 0;
            for (; j < p.size() && p[j] >= u'0' && p[j] <= u'9'; ++j) {
                // The cap of 1048576 keeps the next multiplication by ten within an int, however
                // many digits the pattern has.
                least = std::min(least * 10 + (p[j] - u'0'), 1 << 20);
            }
            const std::size_t e = p.find(u'}', j);
            if (j == i + 1 || e == std::u16string_view::npos) {
                return -1;
            }
            i = e + 1;
            break;
        }
        default:
            return 1;
    }
    if (i < p.size() && (p[i] == u'?' || p[i] == u'+')) {
        ++i;  // lazy or possessive
    }
    // A further quantifier on top of the first would change the count in ways not worked out here,
    // so the caller is told to give up.
    if (i < p.size() && std::u16string_view(u"*+?{").find(p[i]) != std::u16string_view::npos) {
        return -1;
    }
    return least;
}

// Moves `i` past the digits of at most `most` places that `digit` takes.
void skipDigits(std::u16string_view p, std::size_t& i, std::size_t most, bool (*digit)(char16_t)) {
    for (std::size_t k = 0; k < most && i < p.size() && digit(p[i]); ++k) {
        ++i;
    }
}

bool octalDigit(char16_t c) {
    return c >= u'0' && c <= u'7';
}

bool decimalDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Reads the escape at `i` (a backslash), moving `i` past it; `atom` tells whether it
// stands for one character. False for an escape not read here.
bool readEscape(std::u16string_view p, std::size_t& i, bool& atom) {
    constexpr auto npos = std::u16string_view::npos;
    // When the backslash is the last unit there is nothing to read; `i` then lands past the end
    // and the test below refuses it. After a false return `i` may be past the end or npos, so a
    // caller must not go on from it.
    const char16_t n = i + 1 < p.size() ? p[i + 1] : u'\\';
    i += 2;
    atom = false;
    if (i > p.size() || U16_IS_SURROGATE(n)) {
        return false;
    }
    if (!asciiAlnum(n)) {
        atom = true;  // an escaped sign
        return true;
    }
    switch (n) {
        case u'd':
        case u'D':
        case u'w':
        case u'W':
        case u's':
        case u'S':
        case u'h':
        case u'H':
        case u'v':
        case u'V':
        case u't':
        case u'n':
        case u'r':
        case u'f':
        case u'a':
        case u'e':
            atom = true;
            break;
        case u'p':
        case u'P':
        case u'N':
        case u'x':
            if (i < p.size() && p[i] == u'{') {
                i = p.find(u'}', i);
                if (i == npos) {
                    return false;
                }
                ++i;
            } else if (n == u'x') {
                skipDigits(p, i, 2, hexDigit);
            } else if (n != u'N' && i < p.size() && asciiAlnum(p[i])) {
                ++i;
            } else {
                return false;
            }
            atom = true;
            break;
        case u'u':
        case u'U':
            skipDigits(p, i, n == u'u' ? 4 : 8, hexDigit);
            atom = true;
            break;
        case u'0':
            skipDigits(p, i, 3, octalDigit);
            atom = true;
            break;
        case u'c':
            if (i >= p.size()) {
                return false;
            }
            ++i;
            atom = true;
            break;
        case u'b':
        case u'B':
        case u'A':
        case u'z':
        case u'Z':
        case u'G':
        case u'X':
        case u'R':
            break;  // no character, or more than one
        case u'k':
            i = p.find(u'>', i);
            if (i == npos) {
                return false;
            }
            ++i;
            break;
        default:
            if (n >= u'1' && n <= u'9') {
                skipDigits(p, i, npos, decimalDigit);  // a back reference
                break;
            }
            return false;  // \Q…\E and what is not read here
    }
    return true;
}

}  // namespace

// Lists the one-character parts that a match must hold, as pattern text with the least number of
// repeats. "\d{3}-\d{4}" gives "\d" with 4 and "-" with 1. Groups, anchors and '.' are stepped
// over without a part, and a part that may appear zero times is dropped.
std::vector<RegexPart> regexRequiredParts(std::u16string_view p) {
    constexpr auto npos = std::u16string_view::npos;
    std::vector<RegexPart> out;
    for (std::size_t i = 0; i < p.size();) {
        const std::size_t at = i;
        bool atom = false;  // one character
        const char16_t c = p[i];
        switch (c) {
            case u'|':
                return {};  // either side may match alone
            case u')':
            case u']':
            case u'*':
            case u'+':
            case u'?':
            case u'{':
                return {};
            case u'(': {
                if (i + 2 < p.size() && p[i + 1] == u'?' &&
                    std::u16string_view(u":=!<>").find(p[i + 2]) == npos) {
                    return {};  // flags or a comment
                }
                i = closing(p, i);
                if (i == npos) {
                    return {};
                }
                break;
            }
            case u'[':
                i = closing(p, i);
                if (i == npos) {
                    return {};
                }
                atom = true;
                break;
            case u'.':
            case u'^':
            case u'$':
                ++i;
                break;
            case u'\\':
                if (!readEscape(p, i, atom)) {
                    return {};
                }
                break;
            default:
                // ICU matches by code point, so a surrogate pair is one character and a quantifier
                // after it covers both halves.
                if (U16_IS_LEAD(c) && i + 1 < p.size() && U16_IS_TRAIL(p[i + 1])) {
                    i += 2;
                } else if (U16_IS_SURROGATE(c)) {
                    return {};
                } else {
                    ++i;
                }
                atom = true;
        }
        const std::size_t end = i;
        const int least = leastRepeats(p, i);
        if (least < 0) {
            return {};
        }
        if (!atom || least < 1) {
            continue;
        }
        RegexPart part{std::u16string(p.substr(at, end - at)), least};
        const auto same = std::find_if(out.begin(), out.end(),
                                       [&part](const RegexPart& o) { return o.text == part.text; });
        if (same == out.end()) {
            out.push_back(std::move(part));
        } else {
            // The larger count is kept and not the sum: two runs of three and four digits need not
            // touch, so seven in a row can't be asked for.
            same->least = std::max(same->least, least);
        }
    }
    return out;
}

namespace {

constexpr auto npos = std::u16string_view::npos;

bool compiles(std::u16string_view text, bool matchCase) {
    UParseError where{};
    UErrorCode err = U_ZERO_ERROR;
    const icu::UnicodeString p(false, text.data(), static_cast<int32_t>(text.size()));
    const std::unique_ptr<icu::RegexPattern> r(
        icu::RegexPattern::compile(p, matchCase ? 0 : UREGEX_CASE_INSENSITIVE, where, err));
    return U_SUCCESS(err) && r;
}

// One past the ']' that closes the class opening at `i`, as ICU reads the class: the
// shortest piece that compiles alone (a class ends at its first ']' that closes it).
std::size_t classEnd(std::u16string_view p, std::size_t i) {
    // In "[\]]" the piece up to the first ']' is "[\]", which doesn't compile; the next one does,
    // and the end is 4. Nested classes such as "[[a-z]&&[^x]]" are settled the same way, at the
    // cost of one compilation for each ']' tried.
    for (std::size_t e = p.find(u']', i + 1); e != npos; e = p.find(u']', e + 1)) {
        if (compiles(p.substr(i, e + 1 - i), true)) {
            return e + 1;
        }
    }
    return npos;
}

std::optional<char32_t> digitsValue(std::u16string_view d, int base) {
    if (d.empty()) {
        return std::nullopt;
    }
    char32_t v = 0;
    for (const char16_t c : d) {
        const int x = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
        // The range is tested before the multiplication, so v can't overflow however long the text
        // is. "FF71" in base 16 goes 15, 255, 4087, 65393, which is U+FF71.
        if (x < 0 || x >= base || v > 0x10FFFF) {
            return std::nullopt;
        }
        v = v * static_cast<char32_t>(base) + static_cast<char32_t>(x);
    }
    return v <= 0x10FFFF ? std::optional<char32_t>(v) : std::nullopt;
}

// The one character an escape such as \uFF71, \x{…}, \N{…} or \＋ writes; none for an
// escape that stands for a set (\d, \p{…}) or for an ASCII control.
std::optional<char32_t> escapedCharacter(std::u16string_view e) {
    // Expects an escape that readEscape accepted as one character, so there is a unit after the
    // backslash.
    const char16_t n = e[1];
    if (!asciiAlnum(n)) {
        return n;
    }
    const bool braced = e.size() > 3 && e[2] == u'{' && e.back() == u'}';
    // "\x{FF71}" has 8 units, and the 4 from index 3 on are the digits. Without braces everything
    // after the letter is taken.
    const std::u16string_view inside = braced ? e.substr(3, e.size() - 4) : e.substr(2);
    switch (n) {
        case u'u':
        case u'U':
        case u'x':
            return digitsValue(inside, 16);
        case u'0':
            return digitsValue(inside.empty() ? u"0" : inside, 8);
        case u'N': {
            if (!braced) {
                return std::nullopt;
            }
            UErrorCode err = U_ZERO_ERROR;
            const UChar32 c = u_charFromName(U_EXTENDED_CHAR_NAME, toUtf8(inside).c_str(), &err);
            return U_SUCCESS(err) ? std::optional<char32_t>(static_cast<char32_t>(c))
                                  : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// The letters a voiced or semi-voiced mark joins to, each with its letter and mark.
struct Joined {
    char16_t letter, base, mark;
};
const std::vector<Joined>& joinedLetters() {
    static const std::vector<Joined> all = [] {
        std::vector<Joined> out;
        UErrorCode err = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
        // The range covers the hiragana and katakana blocks, where the letters composed with these
        // marks lie.
        for (char16_t c = 0x3040; U_SUCCESS(err) && c < 0x3100; ++c) {
            icu::UnicodeString d;
            if (nfc->getDecomposition(c, d) && d.length() == 2 && isMark(d.charAt(1))) {
                out.push_back({c, d.charAt(0), d.charAt(1)});
            }
        }
        return out;
    }();
    return all;
}

// Rewrites a pattern piece by piece so that it matches folded text. A folder serves one run,
// because run moves the result out, and the TextFold must outlive it, as it is held by reference.
class PatternFolder {
  public:
    PatternFolder(const TextFold& fold, bool matchCase) : fold_(fold), matchCase_(matchCase) {
        for (std::uint32_t u = 0; u < 0x10000; ++u) {
            const auto c = static_cast<char16_t>(u);
            if (!U16_IS_SURROGATE(c) && fold.foldUnit(c) != c) {
                changed_.emplace_back(c, fold.foldUnit(c));
            }
        }
    }

    std::u16string run(std::u16string_view p) {
        for (std::size_t i = 0; i < p.size();) {
            const char16_t c = p[i];
            // Quoted text is written out without its \Q and \E, one unit at a time, so that it can
            // be folded and have its signs escaped singly. A quote that isn't closed runs to the
            // end of the pattern.
            if (c == u'\\' && i + 1 < p.size() && p[i + 1] == u'Q') {
                const std::size_t e = p.find(u"\\E", i + 2);
                const std::size_t end = e == npos ? p.size() : e;
                for (std::size_t k = i + 2; k < end; ++k) {
                    quoted(p[k]);
                }
                i = e == npos ? p.size() : e + 2;
            } else if (c == u'\\') {
                std::size_t e = i;
                bool atom = false;
                if (!readEscape(p, e, atom)) {
                    // A failed read may leave `e` past the end, so it is set again to take just
                    // the backslash and the unit after it.
                    e = std::min(i + 2, p.size());
                    atom = false;
                }
                escape(p.substr(i, e - i), atom);
                i = e;
            } else if (c == u'[') {
                const std::size_t e = classEnd(p, i);
                if (e == npos) {
                    verbatim(p.substr(i, 1));
                    ++i;
                } else {
                    set(p.substr(i, e - i), true);
                    i = e;
                }
            } else if (c == u'(' && p.substr(i, 3) == u"(?#") {
                const std::size_t e = p.find(u')', i);
                const std::size_t end = e == npos ? p.size() : e + 1;
                verbatim(p.substr(i, end - i));
                i = end;
            } else if (c < 0x80 || U16_IS_SURROGATE(c)) {
                verbatim(p.substr(i, 1));  // no folding changes these
                ++i;
            } else {
                literal(c, false);
                ++i;
            }
        }
        return std::move(out_);
    }

  private:
    void verbatim(std::u16string_view t) {
        out_ += t;
        afterLetter_ = false;
    }

    // A character matched as it is, folded; a voiced mark after a letter joins it.
    void literal(char16_t c, bool escaped) {
        const char16_t f = fold_.foldUnit(c);
        // The folded cell holds ガ as one unit, so カ and a mark in the pattern have to become one
        // as well. Syntax between the two, such as a parenthesis, clears afterLetter_ and prevents
        // the join.
        if (!fold_.keepsLength() && isMark(f) && afterLetter_) {
            if (const char16_t j = composed(out_.back(), f)) {
                out_.back() = j;
                return;
            }
        }
        // The full-width （ becomes "\(" and not the start of a group. Letters and digits must go
        // without the backslash: Ａ becomes "A", while "\A" would mean the start of the text.
        if (f < 0x80 && !asciiAlnum(f) && (f != c || escaped)) {
            out_ += u'\\';  // a full-width sign stays the sign, not syntax
        }
        out_ += f;
        afterLetter_ = f >= 0x80;
    }

    void quoted(char16_t c) {
        // ASCII letters and digits are copied bare, because a backslash would turn them into an
        // escape.
        if (U16_IS_SURROGATE(c) || (c < 0x80 && asciiAlnum(c))) {
            verbatim(std::u16string_view(&c, 1));
        } else if (c < 0x20 || c == 0x7F) {
            verbatim(hexEscape(c));
        } else {
            literal(c, true);
        }
    }

    void escape(std::u16string_view e, bool atom) {
        if (!atom) {
            verbatim(e);
            return;
        }
        const std::optional<char32_t> c = escapedCharacter(e);
        if (!c) {
            set(e, false);
        } else if (*c < 0x10000 && !U16_IS_SURROGATE(*c) &&
                   (fold_.foldUnit(static_cast<char16_t>(*c)) != *c ||
                    joinsVoicedMark(static_cast<char16_t>(*c)))) {
            literal(static_cast<char16_t>(*c), true);
        } else {
            verbatim(e);
        }
    }

    static std::u16string hexEscape(char16_t c) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\x{%04X}", static_cast<unsigned>(c));
        return fromUtf8(buf);
    }

    // A class or a set escape, with the folded forms of its members that it lacks: a
    // folded cell holds only the folded forms.
    void set(std::u16string_view part, bool bracketed) {
        const CellRegex alone(part, matchCase_);
        if (!alone.ok()) {
            verbatim(part);
            return;
        }
        // Membership is found by running the class over one unit, so negation, nesting, properties
        // and case follow ICU's own reading.
        auto in = [&alone](char16_t u) { return alone.find(std::u16string_view(&u, 1)); };
        std::vector<char16_t> added;
        for (const auto& [u, f] : changed_) {
            if (in(u) && !in(f)) {
                added.push_back(f);
            }
        }
        std::sort(added.begin(), added.end());
        added.erase(std::unique(added.begin(), added.end()), added.end());
        if (!fold_.keepsLength()) {
            // A letter and its mark, both of the set, fold to one letter.
            auto folded = [&](char16_t u) {
                return in(u) || std::binary_search(added.begin(), added.end(), u);
            };
            std::vector<char16_t> joined;
            // The letters are gathered in a list of their own, because `added` must stay sorted
            // while it is searched. For "[ｶﾞ]" with width folding, `added` holds U+3099 and
            // U+30AB; both are members, so U+30AC joins them.
            for (const Joined& j : joinedLetters()) {
                if (folded(j.base) && folded(j.mark) && !in(j.letter)) {
                    joined.push_back(j.letter);
                }
            }
            added.insert(added.end(), joined.begin(), joined.end());
            std::sort(added.begin(), added.end());
            added.erase(std::unique(added.begin(), added.end()), added.end());
        }
        if (added.empty()) {
            verbatim(part);
            return;
        }
        std::u16string ranges;
        for (std::size_t k = 0; k < added.size();) {
            std::size_t l = k;
            // Neighbouring units are written as a range. "[０-９]" lacks 0 to 9 and gets
            // "\x{0030}-\x{0039}".
            while (l + 1 < added.size() && added[l + 1] == added[l] + 1) {
                ++l;
            }
            ranges += hexEscape(added[k]);
            if (l > k) {
                ranges += u'-';
                ranges += hexEscape(added[l]);
            }
            k = l + 1;
        }
        // The old class is nested whole inside the new one, so a leading ^ still applies to its
        // own members and not to those added.
        std::u16string whole = u"[";
        whole += part;
        whole += ranges;
        whole += u"]";
        // An escape that isn't allowed inside brackets becomes one side of an alternation. The
        // group is a non-capturing one, so the numbers of back references don't shift.
        if (!bracketed && !compiles(whole, matchCase_)) {
            whole = u"(?:";
            whole += part;
            whole += u"|[";
            whole += ranges;
            whole += u"])";
        }
        verbatim(whole);
    }

    const TextFold& fold_;
    bool matchCase_;
    std::vector<std::pair<char16_t, char16_t>> changed_;  // a unit and its folded form
    std::u16string out_;
    bool afterLetter_ = false;  // the last unit written is a literal a mark may join
};

}  // namespace

// `matchCase` should be the setting the result will be compiled with, since class members are
// tested under it. A fold that changes nothing gives the pattern back as it is, which also saves
// the scan in the folder's constructor.
std::u16string foldedPattern(std::u16string_view pattern, const TextFold& fold, bool matchCase) {
    if (fold.identity()) {
        return std::u16string(pattern);
    }
    return PatternFolder(fold, matchCase).run(pattern);
}

}  // namespace vorn
