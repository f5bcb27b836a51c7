#pragma once
// The search's options and what they do to a text before it is compared: the case of
// letters, full- and half-width forms, hiragana and katakana, and the word as a regular
// expression. With every option off a text is only upper-cased, as the search always did.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct SearchOptions {
    bool regex = false;      // 正規表現
    bool matchCase = false;  // 大文字と小文字を区別する
    bool foldWidth = false;  // 全角と半角を区別しない
    bool foldKana = false;   // ひらがなとカタカナを区別しない

    bool operator==(const SearchOptions&) const = default;
};

class IniReader;

// The options as the settings keep them.
SearchOptions readSearchOptions(const IniReader& settings);

// The options that are on, for the status: "正規表現 大小区別 全半角同一 かな同一";
// empty when none is.
std::u16string searchOptionsText(const SearchOptions& options);

char16_t upperCaseUnit(char16_t c);  // in search_match.h

// A text turned into the form in which texts that the options take as equal are equal:
// letters upper-cased unless the case counts; full-width Latin letters, digits and
// symbols to their half-width forms and half-width katakana to full-width ones (with a
// voiced mark joined to its letter); hiragana to katakana. Only the width folding
// changes the length of a text.
class TextFold {
  public:
    TextFold(bool upperCase, bool width, bool kana);
    void foldInto(std::u16string_view text, std::u16string& out) const;
    std::u16string fold(std::u16string_view text) const;
    // True when folding keeps the text as it is (the case counts and nothing is folded).
    bool identity() const { return identity_; }
    bool keepsLength() const { return !width_; }
    // One unit folded alone, no voiced mark joined.
    char16_t foldUnit(char16_t c) const { return table_[upper_ ? upperCaseUnit(c) : c]; }
    // The units (and with width folding the pairs of a letter and its voiced mark) that
    // fold to `c`, a unit of a folded text; `c` itself among them when it folds to itself.
    std::vector<std::u16string> formsOf(char16_t c) const;

  private:
    const char16_t* table_;
    bool upper_;
    bool width_;
    bool kana_;
    bool identity_;
};

// A voiced or semi-voiced mark, or a letter the width folding may join from a letter and
// such a mark: a text holding it may show it where the line holds two units.
bool joinsVoicedMark(char16_t c);

// A compiled regular expression matched in a text, the case counting or not. Copies
// share the compiled pattern; each keeps a matcher of its own.
class CellRegex {
  public:
    // Empty `error()` when the pattern compiled.
    CellRegex(std::u16string_view pattern, bool matchCase);
    ~CellRegex();
    CellRegex(const CellRegex& other);
    CellRegex& operator=(const CellRegex&) = delete;
    bool ok() const { return pattern_ != nullptr; }
    bool find(std::u16string_view text) const;
    // "正規表現が正しくありません：閉じていない括弧（3 文字目）" for a bad pattern.
    const std::u16string& error() const { return error_; }

  private:
    struct Pattern;
    struct Matcher;
    std::shared_ptr<const Pattern> pattern_;
    mutable std::unique_ptr<Matcher> matcher_;
    std::u16string error_;
};

// A run of units every text a match of `pattern` is found in holds as it is (after the
// folding the cells get), the longest such run found; empty when none is seen. With
// `matchCase` off only units without case count.
std::u16string regexLiteral(std::u16string_view pattern, bool matchCase);

// A one-character part of a pattern (a literal, an escape such as \d or \p{…}, a
// bracketed class), as a pattern text that compiles alone, and the fewest times in a
// row every match holds a character it stands for.
struct RegexPart {
    std::u16string text;
    int least = 1;
    bool operator==(const RegexPart&) const = default;
};

// The parts of `pattern` every match holds; empty when none is seen. Only the pattern's
// top level is read: groups, alternatives and what may be repeated zero times take no
// part. A part met twice is given once, with its longer run.
std::vector<RegexPart> regexRequiredParts(std::u16string_view pattern);

// The pattern as matched in folded cells, so that it finds a folded text exactly where
// it would find some text that folds to it: its literal characters (written as they
// are, escaped or quoted) are folded, a character that becomes a sign of the syntax
// staying a literal; a class or an escape such as \p{…} also takes the folded forms of
// its members, as `matchCase` reads it. Names, counts and comments stay as written.
std::u16string foldedPattern(std::u16string_view pattern, const TextFold& fold, bool matchCase);

}  // namespace vorn
