/*
 * Reads a typed line number as decimal or hexadecimal and turns a 1-based line number into a valid
 * 0-based index. Parsing peels the text from the outside in: blanks, then a sign, then a
 * hexadecimal prefix, and what remains must be digits only. So "-$10" is -16, while "$-10" is
 * refused.
 */
#include "logic/table/line_jump.h"

#include <cstdint>
#include <limits>

namespace vorn {

std::optional<int> parseLineNumber(std::u16string_view text) {
    // The settings file gives values back without surrounding blanks.
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && (text.front() == u'$' || text.front() == u'x' || text.front() == u'X')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // Decimal text may reach one beyond the largest int, which only the minus makes fit.
    const std::int64_t limit = hex ? std::int64_t{std::numeric_limits<std::uint32_t>::max()}
                                   : std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t value = 0;
    for (const char16_t c : text) {
        int digit = -1;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (hex && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (hex && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + digit;
        // Checked after every digit, so value stays far inside 64 bits however long the text is,
        // and leading zeros do no harm.
        if (value > limit) {
            return std::nullopt;
        }
    }
    if (hex) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    } else if (!negative && value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

int jumpIndex(int lineNumber, int lineCount) {
    // Returning early for small numbers also keeps the subtraction below from overflowing at the
    // smallest int. With 5 lines, 3 gives 2 and 9 gives 4.
    if (lineCount <= 0 || lineNumber <= 1) {
        return 0;
    }
    return lineNumber - 1 < lineCount ? lineNumber - 1 : lineCount - 1;
}

}  // namespace vorn
