/*
 * Finds a word in the cells of the list by upper-casing both sides and looking for one inside the
 * other. The matcher upper-cases the word once, when it is made; searchCells() then walks the
 * rows, drops those whose whole line rules a match out, and cuts only the others into cells.
 * Upper-casing keeps every text's length, which the size checks and the in-place writes depend on.
 */
#include "table/search_match.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/utf.h"
#include "table/page_builder.h"

namespace vorn {

namespace {

// ICU's simple upper case of every BMP code unit, looked up once: the search runs
// it over every character of every cell. Surrogates map to themselves.
const std::vector<char16_t>& bmpUpper() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(65536);
        for (UChar32 c = 0; c < 65536; ++c) {
            const UChar32 up = U16_IS_SURROGATE(c) ? c : u_toupper(c);
            // A mapping out of the BMP would change the length: keep the letter.
            t[static_cast<std::size_t>(c)] = static_cast<char16_t>(up <= 0xFFFF ? up : c);
        }
        return t;
    }();
    return table;
}

}  // namespace

void upperCaseLettersInto(std::u16string_view text, std::u16string& out) {
    out.resize(text.size());
    const auto n = static_cast<std::int32_t>(text.size());
    const char16_t* s = text.data();
    char16_t* d = out.data();
    const char16_t* table = bmpUpper().data();
    for (std::int32_t i = 0; i < n;) {
        const char16_t c = s[i];
        if (!U16_IS_SURROGATE(c)) {
            d[i++] = table[c];
            continue;
        }
        const std::int32_t at = i;
        UChar32 cp;
        U16_NEXT(s, i, n, cp);
        // An unpaired surrogate comes out of U16_NEXT as itself, has no upper case and is written
        // back unchanged.
        const UChar32 up = u_toupper(cp);
        // A mapping that would change the length keeps the letter as it is.
        if (U16_LENGTH(up) == i - at) {
            std::int32_t w = at;
            U16_APPEND_UNSAFE(d, w, up);
        } else {
            std::copy(s + at, s + i, d + at);
        }
    }
}

std::u16string upperCaseLetters(std::u16string_view text) {
    std::u16string out;
    upperCaseLettersInto(text, out);
    return out;
}

SearchMatcher::SearchMatcher(std::u16string_view word, std::u16string_view returnMark)
    : word_(upperCaseLetters(word)) {
    const std::u16string mark = upperCaseLetters(returnMark);
    // The mark is upper-cased as the word is, or a letter in it would be missed. A word such as
    // A"B turns the line test off: a cell can hold it where the line has the quote doubled.
    lineTest_ = std::none_of(word_.begin(), word_.end(), [&mark](char16_t c) {
        return c == u'"' || mark.find(c) != std::u16string::npos;
    });
}

bool SearchMatcher::lineMayMatch(std::u16string_view line) const {
    return !lineTest_ || matches(line);
}

bool SearchMatcher::matches(std::u16string_view cell) const {
    // Since upper-casing keeps the length, a cell shorter than the word is ruled out before any
    // conversion.
    if (word_.empty() || cell.size() < word_.size()) {
        return false;
    }
    // The buffer is reused from cell to cell to save allocations, and this const method writes to
    // it: two threads must not share one matcher.
    upperCaseLettersInto(cell, buffer_);
    return std::u16string_view(buffer_).find(word_) != std::u16string_view::npos;
}

SearchHit searchCells(std::int64_t rows, std::int64_t startRow, int lastCol, bool forward,
                      const SearchMatcher& matcher, const RowCells& cellsOf,
                      const RowLine& lineOf) {
    SearchHit hit;
    if (startRow < 0 || startRow >= rows) {
        return hit;
    }
    FieldList cells;
    std::u16string line;
    const std::int64_t step = forward ? 1 : -1;
    for (std::int64_t r = startRow; r >= 0 && r < rows; r += step) {
        if (lineOf) {
            lineOf(r, line);
            if (!matcher.lineMayMatch(line)) {
                continue;
            }
        }
        cellsOf(r, cells);
        const int shown = static_cast<int>(std::min<std::size_t>(cells.size(), kFieldColumns));
        // The start row is searched to the right of lastCol in both directions, so after a hit
        // whose last column was 6 the search resumes at 7; -1 takes in the whole row.
        for (int c = r == startRow ? std::max(lastCol + 1, 0) : 0; c < shown; ++c) {
            if (matcher.matches(cells[static_cast<std::size_t>(c)])) {
                hit.columns.push_back(c);
            }
        }
        if (!hit.columns.empty()) {
            hit.row = r;
            return hit;
        }
    }
    return hit;
}

std::u16string searchHitText(std::u16string_view rowCaption, const std::vector<int>& columns) {
    std::u16string out = u"行:";
    out.append(rowCaption);
    out += u" 桁:";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            out += u'/';
        }
        char buf[16];
        // Columns are 0-based inside and shown from 1: index 2 becomes 03.
        std::snprintf(buf, sizeof buf, "%02d", columns[i] + 1);
        out += fromUtf8(buf);
    }
    return out;
}

}  // namespace vorn
