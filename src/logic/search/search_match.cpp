/*
 * Finds a word or pattern in the cells of rows and words the messages about the outcome.
 * SearchMatcher folds the word once, when it is made, and then folds cells the same way, so a
 * plain word needs no more than a substring search. RowSearch works through a row in stages,
 * cheapest first: skip_ passes over rows undecoded, lineMayMatch judges the uncut line, and
 * matches settles it cell by cell. The early stages may let a row through for nothing but must not
 * turn away one that holds the word.
 */
#include "logic/search/search_match.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "logic/common/utf.h"
#include "logic/table/page_builder.h"

namespace vorn {

namespace {

// ICU's simple upper case of every BMP code unit, looked up once: the search runs
// it over every character of every cell. Surrogates map to themselves.
const std::vector<char16_t>& bmpUpper() {
    // Built at the first call, with an entry for each of the 65536 values of a char16_t, so a unit
    // indexes it without a bound check.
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
        // A surrogate pair is read as one code point and its two units written to the same place.
        // An unpaired surrogate comes out of U16_NEXT as itself and is kept, one unit for one.
        const std::int32_t at = i;
        UChar32 cp;
        U16_NEXT(s, i, n, cp);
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

char16_t upperCaseUnit(char16_t c) {
    return bmpUpper()[c];
}

std::u16string upperCaseLetters(std::u16string_view text) {
    std::u16string out;
    upperCaseLettersInto(text, out);
    return out;
}

SearchMatcher::SearchMatcher(std::u16string_view word, std::u16string_view returnMark,
                             CsvMode csvMode, const SearchOptions& options)
    : options_(options),
      fold_(!options.matchCase && !options.regex, options.foldWidth, options.foldKana),
      mark_(returnMark) {
    if (options.regex) {
        // The pattern's own case rule decides the case; the cells get the other foldings.
        // A bad pattern is told as written, its place the user's.
        regex_.emplace(word, options.matchCase);
        word_ = word;
        if (regex_->ok() && !fold_.identity()) {
            word_ = foldedPattern(word, fold_, options.matchCase);
            regex_.emplace(word_, options.matchCase);
        }
        error_ = regex_->error();
        if (word_.empty() || !error_.empty()) {
            return;
        }
        const std::u16string literal = regexLiteral(word_, options.matchCase);
        if (!literal.empty()) {
            // The literal is matched as it stands, hence matchCase, but the width and kana options
            // stay, so the line is folded for it as the cells are for the pattern. lineMayMatch
            // asks this matcher in the pattern's place.
            SearchOptions plain = options;
            plain.regex = false;
            plain.matchCase = true;
            literal_ = std::make_shared<const SearchMatcher>(literal, returnMark, csvMode, plain);
        }
        lineTest_ = literal_ && literal_->judgesLines();
        return;
    }
    word_ = fold_.fold(word);
    // In the comma-quoted mode a line with a""b gives a cell with a"b, so looking for a"b in the
    // uncut line would miss it. Such a word is left to the cells.
    lineTest_ = csvMode != CsvMode::CommaQuoted || word_.find(u'"') == std::u16string::npos;
    // A mark joined across a quote the comma-quoted mode drops is not seen in the line.
    if (csvMode == CsvMode::CommaQuoted && options.foldWidth &&
        std::any_of(word_.begin(), word_.end(), joinsVoicedMark)) {
        lineTest_ = false;
    }
}

// Although const, this writes to shown_ and, through matches, to buffer_, and copies of a
// pattern's matcher share the one behind literal_. So one matcher, or two copies of a pattern's
// matcher, must not work in two threads at once.
bool SearchMatcher::lineMayMatch(std::u16string_view line) const {
    if (!lineTest_) {
        return true;
    }
    if (options_.regex) {
        return literal_->lineMayMatch(line);
    }
    if (line.find(u'\n') == std::u16string_view::npos) {
        return matches(line);
    }
    shown_ = cellText(line, mark_);
    return matches(shown_);
}

bool SearchMatcher::matches(std::u16string_view cell) const {
    // The length check is for plain words: the pattern a|bcd has five units yet matches a one-unit
    // cell.
    if (word_.empty() || (!options_.regex && cell.size() < word_.size())) {
        return false;
    }
    if (options_.regex) {
        if (fold_.identity()) {
            return regex_->find(cell);
        }
        fold_.foldInto(cell, buffer_);
        return regex_->find(buffer_);
    }
    if (fold_.identity()) {
        return cell.find(word_) != std::u16string_view::npos;
    }
    // Folding never makes a text longer: a shorter cell cannot hold the word.
    fold_.foldInto(cell, buffer_);
    return std::u16string_view(buffer_).find(word_) != std::u16string_view::npos;
}

RowSearch::RowSearch(std::int64_t rows, std::int64_t startRow, int lastCol, bool forward,
                     SearchMatcher matcher, RowCells cellsOf, RowLine lineOf, RowSkip skip)
    : rows_(rows),
      start_(startRow),
      lastCol_(lastCol),
      forward_(forward),
      matcher_(std::move(matcher)),
      cellsOf_(std::move(cellsOf)),
      lineOf_(std::move(lineOf)),
      skip_(std::move(skip)),
      next_(startRow) {
    done_ = startRow < 0 || startRow >= rows;
}

std::int64_t RowSearch::rowsToVisit() const {
    if (start_ < 0 || start_ >= rows_) {
        return 0;
    }
    return forward_ ? rows_ - start_ : start_ + 1;
}

// A finished search counts as all its rows, even when a hit ended it early, so a progress display
// reaches its end.
std::int64_t RowSearch::rowsPassed() const {
    if (done_) {
        return rowsToVisit();
    }
    return forward_ ? next_ - start_ : start_ - next_;
}

bool RowSearch::visit(std::int64_t r) {
    if (lineOf_) {
        if (!lineOf_(r, line_)) {
            ++unreadable_;
            return false;
        }
        if (!matcher_.lineMayMatch(line_)) {
            return false;
        }
    }
    cellsOf_(r, cells_);
    const int shown = static_cast<int>(cells_.size());
    // In the starting row the cells after lastCol_ are looked at whichever way the search runs:
    // with lastCol_ 2 it begins at column 3, with -1 at column 0.
    for (int c = r == start_ ? std::max(lastCol_ + 1, 0) : 0; c < shown; ++c) {
        if (matcher_.matches(cells_[static_cast<std::size_t>(c)])) {
            hit_.columns.push_back(c);
        }
    }
    if (hit_.columns.empty()) {
        return false;
    }
    hit_.row = r;
    return true;
}

// The clock is read after a batch, so a call gets on even when `until` has already passed. next_
// keeps the place between calls; a hit leaves it on the row found and sets done_, and later calls
// return true at once.
bool RowSearch::run(std::chrono::steady_clock::time_point until) {
    // Rows between looks at the clock, and rows one skip may pass over.
    constexpr std::int64_t kRowsPerLook = 64;
    constexpr std::int64_t kRowsPerSkip = 1 << 13;
    const std::int64_t step = forward_ ? 1 : -1;
    const std::int64_t end = forward_ ? rows_ : -1;
    while (!done_) {
        for (std::int64_t n = 0; n < kRowsPerLook && next_ != end; ++n) {
            if (skip_) {
                const std::int64_t limit = forward_ ? std::min(next_ + kRowsPerSkip, end)
                                                    : std::max(next_ - kRowsPerSkip, end);
                // When a row that skip_ let through fails in visit, skip_ is asked again from the
                // row after it. The limit is clamped to end, so a skip cannot carry next_ beyond
                // the last row.
                next_ = skip_(next_, limit, forward_);
                if (next_ == limit) {
                    break;  // a look at the clock after every skip
                }
            }
            if (visit(next_)) {
                done_ = true;
                return true;
            }
            next_ += step;
        }
        if (next_ == end) {
            done_ = true;
        } else if (std::chrono::steady_clock::now() >= until) {
            break;
        }
    }
    return done_;
}

SearchHit searchCells(std::int64_t rows, std::int64_t startRow, int lastCol, bool forward,
                      const SearchMatcher& matcher, const RowCells& cellsOf, const RowLine& lineOf,
                      const RowSkip& skip) {
    RowSearch s(rows, startRow, lastCol, forward, matcher, cellsOf, lineOf, skip);
    s.run(std::chrono::steady_clock::time_point::max());
    return s.hit();
}

std::u16string searchNotFoundText(std::u16string_view word, std::int64_t unreadableLines) {
    std::u16string out = kSearchNotFoundText;
    out.append(word);
    if (unreadableLines > 0) {
        out += u"\r\n（ファイルが更新されたため読めない ";
        out += fromUtf8(std::to_string(unreadableLines));
        out += u" 行は検索できませんでした）";
    }
    return out;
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
        std::snprintf(buf, sizeof buf, "%02d", columns[i] + 1);
        out += fromUtf8(buf);
    }
    return out;
}

}  // namespace vorn
