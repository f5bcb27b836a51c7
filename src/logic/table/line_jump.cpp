#include "table/line_jump.h"

#include <cstdint>
#include <limits>

namespace vorn {

std::optional<int> parseLineNumber(std::u16string_view text) {
    const bool negative = !text.empty() && text.front() == u'-';
    if (negative) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // One beyond the largest magnitude, so that the minimum of int still fits.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
        if (value > kLimit) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

int jumpIndex(int lineNumber, int lineCount) {
    if (lineCount <= 0 || lineNumber <= 1) {
        return 0;
    }
    return lineNumber - 1 < lineCount ? lineNumber - 1 : lineCount - 1;
}

}  // namespace vorn
