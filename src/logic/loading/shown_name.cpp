#include "logic/loading/shown_name.h"

#include <cstdint>
#include <optional>

#include "logic/common/utf.h"
#include "logic/loading/line_decoder.h"

namespace vorn {

namespace {

// What no file name means to hold: control characters, the private-use characters
// unassigned bytes map to, and the replacement character.
bool readsAsText(char16_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xE000 && c < 0xF900) &&
           c != 0xFFFD;
}

// The bytes as code page 932 text; nullopt when some byte does not read as a character.
std::optional<std::u16string> readCp932(const Cp932Table& t, std::string_view bytes) {
    std::u16string out;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        char16_t c = 0;
        if (const int pair = t.pairAt(p + i, n - i); pair >= 0) {
            c = t.pair[static_cast<std::size_t>(pair)];
            i += 2;
        } else {
            c = t.alone(p[i]);
            ++i;
        }
        if (!readsAsText(c)) {
            return std::nullopt;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::u16string shownFileName(std::u16string_view name) {
    std::u16string out;
    out.reserve(name.size());
    std::size_t from = 0;
    while (from <= name.size()) {
        const std::size_t cut = std::min(name.find(u'/', from), name.size());
        const std::u16string_view part = name.substr(from, cut - from);
        std::u16string shown = shownName(part);
        // The table is built at the first name that needs it: most names never do.
        if (const Cp932Table* table = shown != part ? cp932Table() : nullptr) {
            if (auto text = readCp932(*table, nameBytes(part))) {
                shown = std::move(*text);
            }
        }
        out += shown;
        if (cut == name.size()) {
            break;
        }
        out.push_back(u'/');
        from = cut + 1;
    }
    return out;
}

}  // namespace vorn
