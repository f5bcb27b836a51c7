#pragma once
// Decodes the bytes of one line into UTF-16, in the character code of a load.
// One decoder serves a whole load: converters are opened once, reset per line,
// so a JIS or UTF-7 shift state never carries over to the next line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/common/result.h"
#include "logic/loading/decoded_lines.h"
#include "logic/loading/text_codes.h"

namespace vorn {

class LineDecoder {
  public:
    // Anything but a named code from JIS on decodes as Shift_JIS.
    static Result<std::unique_ptr<LineDecoder>> create(CharCode charCode);
    virtual ~LineDecoder() = default;

    // Appends one line to `out` and ends it. The caller has already cut the line at its
    // first zero byte or unit. Bytes that cannot be mapped become U+FFFD.
    virtual void decodeLine(const std::uint8_t* p, std::size_t n, TextSink& out) = 0;
};

// Code page 932 as the decoder reads it, character by character, from tables taken
// from ICU once: every single byte and every lead/trail pair. Bytes below 80 are
// themselves, so no byte below 40 (tab, line feed, quote, comma) is ever part of
// another character.
struct Cp932Table {
    std::array<char16_t, 256> single{};
    std::array<bool, 256> lead{};
    std::vector<char16_t> pair;  // [lead * 256 + trail]; 0 = not a pair, the lead stands alone

    // The pair at p[0], p[1] (n bytes left), as an index into `pair`, or -1 when p[0]
    // is a character of one byte.
    int pairAt(const std::uint8_t* p, std::size_t n) const {
        if (!lead[p[0]] || n < 2) {
            return -1;
        }
        const int at = p[0] * 256 + p[1];
        return pair[static_cast<std::size_t>(at)] != 0 ? at : -1;
    }
    // A byte read on its own (a lead byte without its trail is U+FFFD).
    char16_t alone(std::uint8_t b) const { return lead[b] ? char16_t{0xFFFD} : single[b]; }
};

// Null when ICU has no code page 932.
const Cp932Table* cp932Table();

// The ICU converter behind a Windows code page, as used for decoding.
// 932, 50220, 20932, 65000, 65001.
const char* icuConverterName(int codePage);

}  // namespace vorn
