#pragma once
// The bytes of the lines of the file on display, a block of lines at a time, for passes
// that visit lines in increasing order and can judge many lines without decoding them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "logic/loading/text_codes.h"
#include "logic/table/csv_split.h"

namespace vorn {

class LineStore;
class StoreGate;

class LineBytes {
  public:
    // With a gate (on a worker): the store is looked at only through it, and once it is
    // shut no line is at hand.
    explicit LineBytes(const LineStore& lines, std::shared_ptr<StoreGate> gate = {})
        : lines_(lines), gate_(std::move(gate)) {}
    // The bytes of line i up to its first zero byte, where the text of a line ends; null
    // where they are not at hand (lines held in memory, a line longer than a block, a
    // file that shrank). A line outside the block in hand brings the next block.
    std::optional<std::string_view> text(std::size_t i);
    // The same with the bytes after a zero byte.
    const std::uint8_t* bytes(std::size_t i, std::size_t& n);

  private:
    const LineStore& lines_;
    std::shared_ptr<StoreGate> gate_;
    std::vector<std::uint8_t> block_;
    std::size_t first_ = 0, end_ = 0;  // lines [first_, end_) lie in block_
    std::uint64_t at_ = 0, got_ = 0;   // its file position and the bytes read
};

// Codes in which a byte below this is always a character of its own, never part of
// another's bytes (Shift_JIS, UTF-8): there such bytes are found in the bytes of a line
// where they are in its text. 0 for other codes.
char16_t ownByteLimit(CharCode charCode);

// The one separator the automatic splitter cuts a line at (a tab where the line holds
// one, else a comma; a line without either is one field), or nothing where it does more
// (the comma-quoted mode, a line quoted as a whole).
template <class C>
std::optional<C> oneSeparator(std::basic_string_view<C> line, CsvMode csvMode) {
    if (csvMode == CsvMode::CommaQuoted) {
        return std::nullopt;
    }
    if (line.find(C('\t')) != line.npos) {
        return C('\t');
    }
    if (!line.empty() && line.front() == C('"')) {
        return std::nullopt;
    }
    return C(',');
}

}  // namespace vorn
