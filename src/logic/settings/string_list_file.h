#pragma once
// Side files that hold one entry per line (recent files, history, key map, ...).
// Written as UTF-16 little-endian with byte-order mark, every line ended by CR LF;
// read with or without the mark, taking CR LF, CR or LF as line ends.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/common/result.h"

namespace vorn {

using StringList = std::vector<std::u16string>;

// What a file without a byte-order mark holds.
enum class Unmarked {
    Guess,              // UTF-8 when valid, else Shift_JIS (code page 932)
    Utf16LittleEndian,  // the form the program writes, with its mark lost
};

// Entries of the file; nullopt when it does not exist or cannot be read. A mark
// decides the code; without one, `unmarked` does. A final line end does not make an
// empty entry.
std::optional<StringList> readStringListFile(const std::filesystem::path& path,
                                             Unmarked unmarked = Unmarked::Guess);

// Splits decoded text into entries the same way.
StringList splitEntries(std::u16string_view text);

// The same entries as views into the text, found as they are walked.
class EntryViews {
  public:
    explicit EntryViews(std::u16string_view text) : text_(text) {}

    class iterator {
      public:
        iterator(std::u16string_view text, std::size_t at) : text_(text), at_(at) { measure(); }
        std::u16string_view operator*() const { return text_.substr(at_, length_); }
        iterator& operator++() {
            at_ = next_;
            measure();
            return *this;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

      private:
        void measure();
        std::u16string_view text_;
        std::size_t at_;
        std::size_t length_ = 0;
        std::size_t next_ = 0;
    };
    iterator begin() const { return {text_, 0}; }
    iterator end() const { return {text_, text_.size()}; }

  private:
    std::u16string_view text_;
};

// The bytes of a list as the side files hold it.
std::string stringListFileBytes(std::span<const std::u16string> entries);

// Replaces the file whole (temporary file, then rename).
Status writeStringListFile(const std::filesystem::path& path,
                           std::span<const std::u16string> entries);

// A read-modify-write under the file's lock: `change` gets the entries as they are now
// (none when the file is missing) and edits them; the result is written and returned.
// A file that cannot be read is left alone, and its error comes back.
Result<StringList> updateStringListFile(const std::filesystem::path& path,
                                        const std::function<void(StringList&)>& change,
                                        Unmarked unmarked = Unmarked::Guess);

// Decodes the text of a file chosen by the user or kept by the program: UTF-16 with
// either mark, UTF-8 with mark, else as `unmarked` says.
std::u16string decodeTextFile(std::span<const std::uint8_t> bytes,
                              Unmarked unmarked = Unmarked::Guess);

}  // namespace vorn
