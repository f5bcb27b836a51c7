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
#include <vector>

#include "logic/loading/text_codes.h"
#include "logic/search/search_match.h"

namespace vorn {

class LineStore;

class ByteLineTest {
  public:
    ByteLineTest(const SearchMatcher& matcher, CharCode charCode);
    // False when the word or the code allows no exact test (then every line may match).
    bool usable() const { return usable_; }
    // False only when the line whose bytes these are cannot show the word.
    bool mayMatch(const std::uint8_t* p, std::size_t n) const;

  private:
    bool usable_ = false;
    bool never_ = false;      // a letter of the word has no byte form in the code
    bool lineFeeds_ = false;  // a line feed shown as the return mark may take part
    // A run of the word's letters whose byte forms have one length: a class of bytes
    // per position, searched by Horspool's rule.
    std::vector<std::array<bool, 256>> classes_;
    std::array<std::size_t, 256> shift_{};
};

// A skip for RowSearch over every line of `lines` (row r is line r), reading the
// bytes in large blocks. Lines too long for a block are left to the decoding test.
RowSkip byteRowSkip(const LineStore& lines, std::shared_ptr<const ByteLineTest> test);

}  // namespace vorn
