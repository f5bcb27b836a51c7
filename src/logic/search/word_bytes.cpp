#include "logic/search/word_bytes.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "logic/common/utf.h"
#include "logic/loading/line_decoder.h"

namespace vorn {

namespace {

constexpr std::uint32_t kNoForm = 0;
constexpr std::uint32_t kSeveralForms = UINT32_MAX;

// By character: its one byte form in code page 932 as (length << 16 | bytes), or none,
// or several (then a byte search could miss it).
const std::vector<std::uint32_t>& sjisForms(const Cp932Table& t) {
    static const std::vector<std::uint32_t> forms = [&t] {
        std::vector<std::uint32_t> f(65536, kNoForm);
        auto note = [&f](char16_t c, std::uint32_t form) {
            f[c] = f[c] == kNoForm ? form : kSeveralForms;
        };
        for (std::uint32_t b = 0; b < 256; ++b) {
            if (!t.lead[b]) {
                note(t.single[b], (1u << 16) | b);
            }
        }
        for (std::uint32_t l = 0; l < 256; ++l) {
            for (std::uint32_t b = 0; t.lead[l] && b < 256; ++b) {
                if (const char16_t c = t.pair[l * 256 + b]) {
                    note(c, (2u << 16) | (l << 8) | b);
                }
            }
        }
        return f;
    }();
    return forms;
}

std::size_t find(std::string_view text, std::string_view word, std::size_t from) {
    if (from >= text.size()) {
        return std::string_view::npos;
    }
    const void* at = memmem(text.data() + from, text.size() - from, word.data(), word.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data())
              : std::string_view::npos;
}

}  // namespace

WordBytes::WordBytes(std::u16string_view word, CharCode charCode, CsvMode csvMode, int columns,
                     int column)
    : csvMode_(csvMode), columns_(columns), column_(column) {
    const bool utf8 = charCode == CharCode::Utf8 || charCode == CharCode::Utf8Bom;
    if (charCode == CharCode::ShiftJis) {
        sjis_ = cp932Table();
    }
    if ((!utf8 && !sjis_) || word.empty()) {
        return;
    }
    std::string bytes;
    for (const char16_t c : word) {
        // Separators, quotes and line ends are cut or changed on the way into a cell; a
        // replaced character comes from many byte groups.
        if (c == 0 || U16_IS_SURROGATE(c) || c == 0xFFFD || c == u'"' || c == u',' || c == u'\t' ||
            c == u'\r' || c == u'\n') {
            return;
        }
        if (utf8) {
            bytes += toUtf8(std::u16string_view(&c, 1));
            continue;
        }
        const std::uint32_t form = sjisForms(*sjis_)[c];
        if (form == kNoForm || form == kSeveralForms) {
            return;
        }
        if (form >> 16 == 2) {
            bytes += static_cast<char>((form >> 8) & 0xFF);
        }
        bytes += static_cast<char>(form & 0xFF);
    }
    word_ = std::move(bytes);
}

bool WordBytes::holdsAt(std::string_view text, std::size_t from, std::size_t to) const {
    text = text.substr(0, to);
    for (std::size_t at = find(text, word_, from); at != std::string_view::npos;
         at = find(text, word_, at + 1)) {
        if (!sjis_) {
            return true;  // a UTF-8 lead byte never belongs to the character before it
        }
        // A byte below 0x40 is a character of its own: walk from the last one before.
        const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
        std::size_t i = at;
        while (i > 0 && p[i - 1] >= 0x40) {
            --i;
        }
        while (i < at) {
            i += sjis_->pairAt(p + i, text.size() - i) >= 0 ? 2 : 1;
        }
        if (i == at) {
            return true;
        }
    }
    return false;
}

WordBytes::Verdict WordBytes::verdict(std::string_view line, Scratch& scratch) const {
    if (line.find('\n') != std::string_view::npos) {
        return Decode;  // a line feed is shown as the return mark
    }
    if (!holdsAt(line, 0, line.size())) {
        return Miss;  // every cell is a piece of the line
    }
    const bool tabs = line.find('\t') != std::string_view::npos;
    if (csvMode_ != CsvMode::CommaQuoted && !tabs && line.front() == '"') {
        return Decode;  // the last piece of a quoted line loses a byte, not a character
    }
    if (column_ < 0) {
        const auto seps =
            std::count_if(line.begin(), line.end(), [](char c) { return c == ',' || c == '\t'; });
        if (seps < columns_) {
            return Hit;  // every cell shown: the match lies in one of them
        }
    }
    // A cell starts on a character: after a separator or quote, or where the line does.
    bool hit = false;
    int k = 0;
    auto field = [&](std::string_view f) {
        if (!hit && (column_ < 0 || k == column_)) {
            hit = holdsAt(f, 0, f.size());
        }
        ++k;
    };
    const auto most = static_cast<std::size_t>(std::max(columns_, 0));
    if (csvMode_ == CsvMode::CommaQuoted && column_ >= 0) {
        std::string_view f;
        return column_ < columns_ &&
                       commaQuotedField(line, static_cast<std::size_t>(column_), scratch.split.work,
                                        f) &&
                       holdsAt(f, 0, f.size())
                   ? Hit
                   : Miss;
    }
    if (csvMode_ == CsvMode::CommaQuoted) {
        splitCommaQuoted(line, most, scratch.split, field);
    } else {
        splitAuto(line, most, field);
    }
    return hit ? Hit : Miss;
}

}  // namespace vorn
