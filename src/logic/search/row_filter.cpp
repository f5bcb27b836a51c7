/*
 * Looks for a word in the lines of a loaded file, either row by row for a search or as a filter
 * that collects line numbers. lineSearch packs line reading and cell cutting into a RowSearch.
 * RowFilter's constructor picks the tests that the word and file permit; run then walks the lines,
 * lets judgeBytes settle batches from their raw bytes on several threads, and passes what stays
 * undecided to holds, which decodes the line. run can stop at a deadline and go on later.
 */
#include "logic/search/row_filter.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "logic/loading/file_loader.h"
#include "logic/loading/line_store.h"
#include "logic/search/search_match_bytes.h"
#include "logic/search/word_bytes.h"
#include "logic/table/line_bytes.h"
#include "logic/table/page_builder.h"
#include "logic/table/parallel_lines.h"

namespace vorn {

// The search returned keeps references to file and listed and the pointer among, so all three must
// outlive it. With among, row r is entry r of that list, and an empty list means no rows.
std::unique_ptr<RowSearch> lineSearch(const FileOnDisplay& file, const ListedLines& listed,
                                      std::u16string_view word, std::int64_t startRow, bool forward,
                                      const std::vector<std::uint32_t>* among,
                                      const SearchOptions& options) {
    SearchMatcher matcher(word, listed.StrReturnMark, listed.IntStrToCsvIndex, options);
    const auto rows = among ? static_cast<std::int64_t>(among->size())
                            : static_cast<std::int64_t>(file.StrListLoadFile.size());
    RowSkip skip;
    if (!among && file.StrListLoadFile.inFile()) {
        auto bytes = std::make_shared<const ByteLineTest>(matcher, file.StrListLoadFile.charCode());
        if (bytes->usable()) {
            skip = byteRowSkip(file.StrListLoadFile, std::move(bytes));
        }
    }
    // The cells are cut from the line the line test has just read.
    auto lastLine = std::make_shared<const std::u16string*>(nullptr);
    return std::make_unique<RowSearch>(
        rows, startRow, -1, forward, std::move(matcher),
        [&listed, lastLine](std::int64_t, FieldList& cells) {
            shownCells(**lastLine, listed.IntStrToCsvIndex, listed.StrReturnMark, cells,
                       listed.fieldColumns);
        },
        [among, &file, lastLine](std::int64_t r, std::u16string& line) {
            // The cell callback reads through this pointer, so a row's line must be read before
            // its cells are cut, and the buffer must still hold it then.
            const std::int64_t i = among ? (*among)[static_cast<std::size_t>(r)] : r;
            *lastLine = &line;
            return file.StrListLoadFile.line(static_cast<std::size_t>(i), line);
        },
        std::move(skip));
}

namespace {

bool bit(const std::vector<std::uint64_t>& bits, std::uint32_t i) {
    return (bits[i / 64] >> (i % 64)) & 1u;
}

}  // namespace

// An empty among counts as none here, so the whole file is judged. The state and the list are not
// copied and must outlive the filter.
RowFilter::RowFilter(const ViewerState& state, std::u16string_view word,
                     const std::vector<std::uint32_t>* among, const FilterRule& rule)
    : state_(state),
      among_(among && !among->empty() ? among : nullptr),
      lines_(static_cast<std::int64_t>(state.StrListLoadFile.size())),
      rule_(rule),
      matcher_(word, state.StrReturnMark, state.IntStrToCsvIndex, rule.options) {
    const std::u16string& w = matcher_.word();
    const TextFold& fold = matcher_.fold();
    // Where folding keeps the length, a cut line's text and its folded form line up.
    cutTest_ = !rule.options.regex && fold.keepsLength();
    // uncased_ lets holds search the line as it stands, with no folded copy, and allows the exact
    // byte test below.
    if (cutTest_) {
        // A unit that nothing but itself folds to is found where it stands.
        uncased_ = fold.identity() || std::all_of(w.begin(), w.end(), [&fold](char16_t c) {
                       if (U16_IS_SURROGATE(c))
                           return false;
                       const auto forms = fold.formsOf(c);
                       return forms.size() == 1 && forms[0] == std::u16string(1, c);
                   });
    }
    if (state.StrListLoadFile.inFile()) {
        auto bytes =
            std::make_unique<const ByteLineTest>(matcher_, state.StrListLoadFile.charCode());
        if (bytes->usable()) {
            bytes_ = std::move(bytes);
        }
        if (uncased_) {
            auto exact = std::make_unique<const WordBytes>(w, state.StrListLoadFile.charCode(),
                                                           state.IntStrToCsvIndex,
                                                           state.fieldColumns, rule.column);
            if (exact->usable()) {
                exact_ = std::move(exact);
            }
        }
        if (exact_ || bytes_) {
            for (unsigned k = 0; k < passThreads(); ++k) {
                readers_.emplace_back(state.StrListLoadFile);
            }
        }
    }
    if (among_) {
        given_.assign(static_cast<std::size_t>(lines_) / 64 + 1, 0);
        hits_.assign(given_.size(), 0);
        for (const std::uint32_t l : *among_) {
            given_[l / 64] |= std::uint64_t{1} << (l % 64);
        }
    }
}

RowFilter::~RowFilter() = default;

namespace {

// The piece of a line cut at `sep` that is field `column`: [begin, end); nullopt where
// the line has fewer fields.
template <class C>
std::optional<std::pair<std::size_t, std::size_t>> piece(std::basic_string_view<C> line, C sep,
                                                         int column) {
    std::size_t from = 0;
    for (int k = 0; k < column; ++k) {
        const std::size_t at = line.find(sep, from);
        if (at == line.npos) {
            return std::nullopt;
        }
        from = at + 1;
    }
    const std::size_t to = line.find(sep, from);
    return std::make_pair(from, to == line.npos ? line.size() : to);
}

// A line without line feeds that is cut at one separator (not the comma-quoted mode,
// not quoted as a whole) shows its pieces as they are: a cell holds the word where
// `text` (the line, folded where that matters, unit for unit) holds it within the first
// `columns` fields, or within field `column`. Nothing is told of other lines.
template <class C>
std::optional<bool> cutLineHolds(std::basic_string_view<C> line, std::basic_string_view<C> text,
                                 std::basic_string_view<C> word, CsvMode csvMode, int columns,
                                 int column) {
    const std::optional<C> sep = oneSeparator(line, csvMode);
    // A word holding the separator could match across two cells, which no single cell shows, so
    // such cases are left to the caller's slower way.
    if (!sep || word.empty() || word.find(*sep) != word.npos || line.find(C('\n')) != line.npos) {
        return std::nullopt;
    }
    if (column >= 0) {
        const auto p = piece(line, *sep, column);
        return p && text.substr(p->first, p->second - p->first).find(word) != text.npos;
    }
    // The first find is enough, as later ones lie in the same field or further right. The
    // separators before it give its field: in a,b,c the word c stands after two commas, so with
    // columns 2 it does not count.
    const std::size_t at = text.find(word);
    return at != text.npos &&
           std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at), *sep) < columns;
}

}  // namespace

// Decides one line by decoding it, cheap ways first: the cut at one separator, then lineMayMatch
// to rule the line out, then the cells as shown. nullopt means the line could not be read. The
// buffers are members reused by each call, so only one thread may be in here.
std::optional<bool> RowFilter::holds(std::uint32_t line) {
    if (!state_.StrListLoadFile.line(line, line_)) {
        ++unreadable_;
        return std::nullopt;
    }
    const std::u16string_view l = line_;
    const int column = rule_.column;
    if (cutTest_) {
        std::u16string_view text = l;
        if (!uncased_) {
            matcher_.fold().foldInto(l, upper_);
            text = upper_;
        }
        if (const auto cut = cutLineHolds(l, text, std::u16string_view(matcher_.word()),
                                          state_.IntStrToCsvIndex, state_.fieldColumns, column)) {
            return *cut;
        }
    } else if (column >= 0 && l.find(u'\n') == l.npos) {
        if (const auto sep = oneSeparator(l, state_.IntStrToCsvIndex)) {
            const auto p = piece(l, *sep, column);
            return p && matcher_.matches(l.substr(p->first, p->second - p->first));
        }
    }
    if (!matcher_.lineMayMatch(line_)) {
        return false;
    }
    shownCells(line_, state_.IntStrToCsvIndex, state_.StrReturnMark, cells_, state_.fieldColumns);
    if (column >= 0) {
        // A line with too few cells does not hold the word, so an inverted rule keeps it.
        return static_cast<std::size_t>(column) < cells_.size() &&
               matcher_.matches(cells_[static_cast<std::size_t>(column)]);
    }
    return std::any_of(cells_.begin(), cells_.end(),
                       [this](const std::u16string& c) { return matcher_.matches(c); });
}

namespace {
// Lines judged between two looks at the clock, shared among the threads.
constexpr std::int64_t kLinesPerStep = 262144;
constexpr std::size_t kLinesPerChunk = 8192;  // taken by a thread at a time
}  // namespace

// verdicts_ gets its size before the threads start, and each thread writes only the entries of its
// own chunks and uses the reader of its part, so no lock is taken here.
void RowFilter::judgeBytes(std::uint32_t from, std::uint32_t to) {
    verdicts_.resize(to - from);
    judgedFrom_ = from;
    judgedTo_ = to;
    const auto threads = static_cast<unsigned>(readers_.size());
    inChunks(from, to, threads, kLinesPerChunk,
             [this, from](unsigned part, std::size_t b, std::size_t e) {
                 LineBytes& reader = readers_[part];
                 WordBytes::Scratch scratch;
                 for (std::size_t i = b; i < e; ++i) {
                     auto& v = verdicts_[i - from];
                     const auto line = static_cast<std::uint32_t>(i);
                     if (among_ && !bit(given_, line)) {
                         v = WordBytes::Miss;
                         continue;
                     }
                     v = WordBytes::Decode;
                     if (exact_) {
                         const auto text = reader.text(line);
                         v = text ? exact_->verdict(*text, scratch) : WordBytes::Decode;
                     }
                     std::size_t n = 0;
                     // The exact test may answer Hit, Miss or Decode; bytes_ can only turn Decode
                     // into Miss. Where no bytes are given, Decode stays and the line goes to
                     // holds.
                     const std::uint8_t* p =
                         v == WordBytes::Decode && bytes_ ? reader.bytes(line, n) : nullptr;
                     if (p != nullptr && !bytes_->mayMatch(p, n)) {
                         v = WordBytes::Miss;
                     }
                 }
             });
}

// With among only a bit is set, because the result follows the order of that list and not of the
// file.
void RowFilter::keep(std::uint32_t line) {
    if (among_) {
        hits_[line / 64] |= std::uint64_t{1} << (line % 64);
    } else {
        found_.push_back(line);
    }
}

// Returns false at the deadline with next_ on a line not yet judged, so another call resumes
// there. Call it until it returns true and then no more, as the bit maps are released by then.
// Since n starts at 1, an unfinished call still gets at least 255 lines further.
bool RowFilter::run(std::chrono::steady_clock::time_point until) {
    constexpr int kLinesPerLook = 256;
    for (int n = 1; next_ < lines_; ++next_, ++n) {
        if (n % kLinesPerLook == 0 && std::chrono::steady_clock::now() >= until) {
            return false;
        }
        const auto line = static_cast<std::uint32_t>(next_);
        if (among_ && !bit(given_, line)) {
            continue;
        }
        std::optional<bool> held;
        if (!readers_.empty()) {
            // A batch survives a stop at the deadline, as its verdicts are members. With 300000
            // lines and no among, the batches are [0, 262144) and [262144, 300000).
            if (next_ >= judgedTo_) {
                const std::int64_t to = std::min(lines_, next_ + kLinesPerStep);
                judgeBytes(line, static_cast<std::uint32_t>(to));
            }
            const auto v = verdicts_[static_cast<std::size_t>(next_ - judgedFrom_)];
            if (v != WordBytes::Decode) {
                held = v == WordBytes::Hit;
            }
        }
        if (!held) {
            held = holds(line);
        }
        if (held && *held != rule_.invert) {
            keep(line);  // a line that cannot be read is kept by neither rule
        }
    }
    if (among_) {
        // With among, found_ is filled only now, in that list's order; a kept line listed twice
        // comes out twice.
        for (const std::uint32_t l : *among_) {
            if (bit(hits_, l)) {
                found_.push_back(l);
            }
        }
        given_ = {};
        hits_ = {};
    }
    verdicts_ = {};
    readers_.clear();
    return true;
}

std::vector<std::uint32_t> filterLines(const ViewerState& state, std::u16string_view word,
                                       const std::vector<std::uint32_t>& among,
                                       const FilterRule& rule) {
    // The deadline passed to run is the clock's maximum, so a single call goes to the end.
    RowFilter f(state, word, &among, rule);
    f.run(std::chrono::steady_clock::time_point::max());
    return std::move(f.found());
}

}  // namespace vorn
