#pragma once
// The filter's verdict on a line from its bytes alone, where they decide it: the word's
// letters have no other case or form to match, each has one byte form in the file's
// code, and a byte match is a character match there once it starts on a character
// (Shift_JIS, UTF-8). The cells are cut from the bytes only where the line has more
// separators than the list has columns, or one column is asked for.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "logic/loading/text_codes.h"
#include "logic/table/csv_split.h"

namespace vorn {

struct Cp932Table;

class WordBytes {
  public:
    enum Verdict : std::uint8_t { Miss, Hit, Decode };  // Decode: the decoded line must tell

    // `word`: the folded word, whose every unit only itself folds to. Not usable() where
    // the code or the word allows no such test.
    WordBytes(std::u16string_view word, CharCode charCode, CsvMode csvMode, int columns,
              int column);
    bool usable() const { return !word_.empty(); }

    // Scratch of one thread's cuts.
    struct Scratch {
        SplitScratch<char> split;
    };
    // Whether a shown cell (or the cell of `column`) of the line with these bytes, up to
    // its first zero byte, holds the word.
    Verdict verdict(std::string_view line, Scratch& scratch) const;

  private:
    bool holdsAt(std::string_view text, std::size_t from, std::size_t to) const;

    std::string word_;
    const Cp932Table* sjis_ = nullptr;  // null: UTF-8, where a match starts on a character
    CsvMode csvMode_;
    int columns_;
    int column_;
};

}  // namespace vorn
