#pragma once
// Telling from a line's bytes, before it is decoded, that none of its cells can show
// the search word. Decoding costs more than the rest of a search; most lines of a big
// file hold no hit. Exact only for codes in which every character comes from one group
// of bytes that decodes to it on its own (Shift_JIS, EUC-JP, UTF-8): there a line that
// shows the word holds, side by side, a byte form of each of its letters in one of
// their cases. JIS and UTF-7 shift states and UTF-16 units get no such test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/loading/text_codes.h"
#include "logic/search/search_match.h"

namespace vorn {

class LineStore;
struct CodeForms;

class ByteLineTest {
  public:
    ByteLineTest(const SearchMatcher& matcher, CharCode charCode);
    // False when the word or the code allows no exact test (then every line may match).
    bool usable() const { return usable_; }
    // False only when the line whose bytes these are cannot show the word.
    bool mayMatch(const std::uint8_t* p, std::size_t n) const;

  private:
    // A plain word's anchor takes two bytes at least, as it always has; a pattern's
    // literal may take one, for a line a pattern is run over costs far more.
    void anchorOn(const SearchMatcher& plain, const CodeForms& forms, std::size_t leastBytes);
    bool anchorMayMatch(const std::uint8_t* p, std::size_t n) const;

    // The byte forms of the characters that may stand for one part of a pattern: bytes
    // that are such a form alone (kAlone) or begin a longer one (kFirst, and its first
    // two bytes are in `pairs`). A line holding a form marked kAnyAlone or kAnyFirst
    // (`anyPairs`) passes whatever the run asked for. Shift_JIS is read as its decoder
    // reads it, a pair at a time (kLead: a byte that may begin one), for the second
    // byte of a pair can be an ASCII letter; UTF-8 a sequence at a time.
    struct CharSet {
        static constexpr std::uint8_t kAlone = 1, kFirst = 2, kLead = 4, kAnyAlone = 8,
                                      kAnyFirst = 16;
        std::array<std::uint8_t, 256> kind{};
        std::array<std::uint64_t, 1024> pairs{};
        std::array<std::uint64_t, 1024> anyPairs{};
        const std::array<std::uint64_t, 1024>* sjisPairs = nullptr;  // the pairs it decodes
        bool utf8 = false;
        int least = 1;  // forms in a row, where the code is read a character at a time
        bool foundIn(const std::uint8_t* p, std::size_t n) const;
        bool runIn(const std::uint8_t* p, std::size_t n) const;
    };

    static std::optional<CharSet> charSetOf(const RegexPart& part, const SearchMatcher& searched,
                                            const CodeForms& forms, CharCode charCode);

    bool usable_ = false;
    bool anchor_ = false;     // classes_ hold a run of the word or literal
    bool never_ = false;      // a letter of the word has no byte form in the code
    bool lineFeeds_ = false;  // a line feed shown as the return mark may take part
    // A run of the word's letters whose byte forms have one length: a class of bytes
    // per position, searched by Horspool's rule.
    std::vector<std::array<bool, 256>> classes_;
    std::array<std::size_t, 256> shift_{};
    int oneByte_ = -1;           // the one byte of an anchor of one byte that has one form
    std::vector<CharSet> sets_;  // a line must hold a form from each
};

// A skip for RowSearch over every line of `lines` (row r is line r), reading the
// bytes in large blocks. Lines too long for a block are left to the decoding test.
RowSkip byteRowSkip(const LineStore& lines, std::shared_ptr<const ByteLineTest> test);

}  // namespace vorn
