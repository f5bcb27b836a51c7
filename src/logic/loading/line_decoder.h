#pragma once
// Decodes the bytes of one line into UTF-16, in the character code of a load.
// One decoder serves a whole load: converters are opened once, reset per line,
// so a JIS or UTF-7 shift state never carries over to the next line.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/result.h"
#include "loading/decoded_lines.h"

namespace vorn {

class LineDecoder {
  public:
    // charCode is a character-code index; anything outside 1 ... 10 decodes as Shift_JIS.
    static Result<std::unique_ptr<LineDecoder>> create(int charCode);
    virtual ~LineDecoder() = default;

    // Appends one line to `out` and ends it. The caller has already cut the line at its
    // first zero byte or unit. Bytes that cannot be mapped become U+FFFD.
    virtual void decodeLine(const std::uint8_t* p, std::size_t n, TextSink& out) = 0;
};

// The ICU converter behind a Windows code page, as used for decoding.
// 932, 50220, 20932, 65000, 65001.
const char* icuConverterName(int codePage);

}  // namespace vorn
