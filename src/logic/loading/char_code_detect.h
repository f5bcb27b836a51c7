#pragma once
// Decides a file's character code and line ending from its raw bytes, in one pass
// over the file in blocks of any size.

#include <cstdint>
#include <span>
#include <vector>

#include "logic/common/utf.h"
#include "logic/loading/text_codes.h"

namespace vorn {

struct CharCodeDetection {
    CharCode charCode = CharCode::ShiftJis;
    LineEnding retCode = LineEnding::CrLf;
    bool unknownCharCode = false;
    bool lfInLine = false;
    // The cleaned copy is written (or emptied) only for 8-bit results of a non-empty file.
    bool writesCleanedCopy = false;
    // Every LF byte follows a CR byte (so LF ends the same lines as CR LF does).
    bool everyLfAfterCr = false;
};

class CharCodeScanner {
  public:
    explicit CharCodeScanner(std::uint64_t size) : s_(size) {}
    // A scanner of the positions from `begin` on, for one part of the file scanned on
    // its own thread while others scan the parts before: `head` holds the file's first
    // bytes, min(size, 3) of them. The parts' results are put together with merge().
    CharCodeScanner(std::uint64_t size, std::uint64_t begin, std::span<const std::uint8_t> head);
    // Takes in the results of `next`, which scanned the positions right after those of
    // this one: together they say what one scanner of both would have said.
    void merge(const CharCodeScanner& next);
    // For such a part: what a scanner of positions before it found need not be looked
    // for again (a kana pair, a UTF-16 line end). Its counts are not taken.
    void knowFound(const CharCodeScanner& before);

    // Examines the positions [from, to), in file order. `w` holds the bytes
    // [w0, w0 + n): one before `from` (unless from is 0) and three after `to - 1`
    // as far as the file goes.
    void scan(const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
              std::uint64_t to);
    // The same for positions [from, to) whose bytes, and the three after them as far
    // as the file goes, are all zero (a hole of a sparse file), without the bytes.
    void zeros(std::uint64_t from, std::uint64_t to);
    CharCodeDetection finish() const;

    // The first UTF-16 CR LF unit pair seen so far, of either byte order: its code
    // without a mark, or Detect. No such pair lies before the piece that set it.
    CharCode crLfUnitCode() const { return phase1Code_; }
    // The same for the first single CR or LF unit, with the line ending it stands for.
    CharCode singleUnitCode() const { return phase2Code_; }
    LineEnding singleUnitEnding() const { return phase2Ret_; }

  private:
    void addFound(const CharCodeScanner& other);

    std::uint64_t s_;
    std::uint64_t begin_ = 0;         // the first position scanned
    std::vector<std::uint8_t> head_;  // the control-byte window, which holds the marks too
    bool sjisPair_ = false;
    bool eucPair_ = false;
    bool jisPair_ = false;
    bool marked16_ = false;                   // a UTF-16 byte-order mark
    bool marked_ = false;                     // that or the UTF-8 one
    CharCode phase1Code_ = CharCode::Detect;  // UTF-16 CR LF found: a code without mark
    CharCode phase2Code_ = CharCode::Detect;  // UTF-16 single unit found: the same
    LineEnding phase2Ret_ = LineEnding::CrLf;
    std::uint64_t cr_ = 0;
    std::uint64_t lf_ = 0;
    std::uint64_t crLf_ = 0;
    Utf8Check utf8_;
    std::uint64_t utf8Next_ = 0;   // where the next UTF-8 sequence starts
    std::uint64_t utf8Begin_ = 0;  // where the first one checked started
    bool begun_ = false;
};

// The bytes of a whole file in memory. Pure: writes nothing.
CharCodeDetection detectCharCodeRetCode(std::span<const std::uint8_t> bytes);

// Control bytes that mark a file as binary (TAB, LF, CR and ESC are not).
bool isControlByte(std::uint8_t b);

// The cleaned copy keeps every byte but 00-08, 0B, 0C and 0E-1F (ESC included).
void appendCleaned(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> cleanedCopyBytes(std::span<const std::uint8_t> bytes);

// The control-byte window holds the first min(size, 4095) bytes.
inline constexpr std::size_t kControlByteWindow = 4095;

}  // namespace vorn
