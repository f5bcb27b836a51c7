#include "logic/table/row_sort.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <memory>

#include "logic/loading/file_loader.h"
#include "logic/loading/line_decoder.h"
#include "logic/loading/line_store.h"
#include "logic/table/page_builder.h"
#include "logic/table/parallel_lines.h"

namespace vorn {

namespace {

bool blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

// The ASCII form of a digit, sign, comma or point, full-width ones included; 0 for others.
char asciiOf(char16_t c) {
    if (c >= u'０' && c <= u'９')
        return static_cast<char>('0' + (c - u'０'));
    switch (c) {
        case u'＋':
            return '+';
        case u'－':
            return '-';
        case u'，':
            return ',';
        case u'．':
            return '.';
        default:
            return c < 0x80 ? static_cast<char>(c) : 0;
    }
}

constexpr std::size_t kKeyWords = RowSorter::kKeyWords;
using Key = RowSorter::Key;

// Order-keeping: a larger number gives a larger key.
Key numberKey(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d + 0.0);  // -0 is 0
    const std::uint64_t k = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
    Key key{};
    key[0] = static_cast<std::uint32_t>(k >> 32);
    key[1] = static_cast<std::uint32_t>(k);
    return key;
}

// The values of a level of a text or sort key, `perWord` to a word of `bits` bits each,
// missing ones as 0: keys compare as the texts (or as they collate).
template <class Values>
Key levelKey(const Values& v, std::size_t level, std::size_t perWord, unsigned bits) {
    Key key{};
    const std::size_t from = level * kKeyWords * perWord;
    for (std::size_t i = 0; i < kKeyWords * perWord; ++i) {
        const std::size_t at = from + i;
        key[i / perWord] = (key[i / perWord] << bits) | (at < v.size() ? v[at] : 0u);
    }
    return key;
}

Key codePointKey(std::u16string_view text, std::size_t level) {
    return levelKey(text, level, 2, 16);
}

Key sortKeyPart(const std::vector<std::uint8_t>& bytes, std::size_t level) {
    return levelKey(bytes, level, 4, 8);
}

constexpr std::uint32_t kNone = UINT32_MAX;
// Marks of entries in file order during the scan: rows that take no part in the sort.
constexpr std::uint32_t kEmptyCell = UINT32_MAX;
constexpr std::uint32_t kHeadRow = UINT32_MAX - 1;
// Rows keyed between two looks at the clock, shared among the threads.
constexpr std::int64_t kRowsPerStep = 262144;
constexpr std::size_t kRowsPerChunk = 4096;  // taken by a thread at a time
constexpr std::size_t kEntriesPerLook = 4096;
constexpr std::ptrdiff_t kSortedAtOnce = 1 << 16;

}  // namespace

// Trims blanks, then copies an ASCII form without commas or a plus sign into `text` and lets
// from_chars read that. "1,234.5" ends with leading 1 and sinceComma 3 and is read as "1234.5";
// "12,34" fails as sinceComma ends at 2, and "1234,567" fails as leading is 4. Exponents, "inf"
// and "nan" are refused in the loop, since letters are not accepted.
std::optional<double> cellNumber(std::u16string_view cell) {
    std::size_t b = 0, e = cell.size();
    while (b < e && blank(cell[b]))
        ++b;
    while (e > b && blank(cell[e - 1]))
        --e;
    std::string text;
    bool digits = false, point = false;
    int sinceComma = -1;  // digits since the last comma; -1 before any comma
    int leading = 0;      // digits before the first comma
    for (std::size_t i = b; i < e; ++i) {
        const char c = asciiOf(cell[i]);
        if (c >= '0' && c <= '9') {
            digits = true;
            // Only digits before the point take part in the grouping rule, so sinceComma keeps its
            // value through the fraction.
            if (!point) {
                ++(sinceComma >= 0 ? sinceComma : leading);
            }
            text += c;
        } else if ((c == '+' || c == '-') && i == b) {
            // The plus sign is dropped because from_chars does not accept one.
            if (c == '-')
                text += c;
        } else if (c == ',' && !point && leading > 0 && leading <= 3 &&
                   (sinceComma < 0 || sinceComma == 3)) {
            sinceComma = 0;
        } else if (c == '.' && !point && (sinceComma < 0 || sinceComma == 3)) {
            point = true;
            text += c;
        } else {
            return std::nullopt;
        }
    }
    // The test on digits comes first: with at least one digit `text` is not empty, so back() may
    // be called. "5." is refused here, while ".5" passes.
    if (!digits || (sinceComma >= 0 && sinceComma != 3) || text.back() == '.') {
        return std::nullopt;
    }
    double d = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    // A value out of the range of double is refused too, so such a cell makes the field sort as
    // text.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return d;
}

// The Japanese order of texts: ICU's collation for "ja" with numbers in text in their
// numeric order. Widths and hiragana against katakana differ beyond its levels, so
// such forms of one word are equal keys, kept in the order given. Texts met again (a
// column of few values) take their key from a small table instead of ICU.
class RowSorter::Collation {
  public:
    Collation() {
        UErrorCode err = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale("ja"), err));
        if (U_SUCCESS(err) && collator_) {
            collator_->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, err);
        }
        if (U_FAILURE(err)) {
            collator_.reset();
        }
    }
    bool ok() const { return collator_ != nullptr; }
    // The bytes of a level of the text's sort key.
    Key key(std::u16string_view text, std::size_t level) {
        const std::size_t end = (level + 1) * kKeyWords * 4;
        const std::size_t h = std::hash<std::u16string_view>()(text) % kSlots;
        Slot& slot = slots_[h];
        if (!slot.used || slot.text != text) {
            slot.used = true;
            slot.text.assign(text);
            slot.key.clear();
            slot.whole = false;
        }
        if (!slot.whole && slot.key.size() < end) {
            make(text, end, slot);
        }
        return sortKeyPart(slot.key, level);
    }

  private:
    static constexpr std::size_t kSlots = 4096;
    struct Slot {
        bool used = false;
        bool whole = false;  // the key is all there, not only its first bytes
        std::u16string text;
        std::vector<std::uint8_t> key;
    };
    // The first `bytes` bytes of the key: no more are made than the level asks for. Its
    // bytes are never 0, so a key that ends sooner ends in the 0 bytes filled in.
    void make(std::u16string_view text, std::size_t bytes, Slot& slot) {
        UCharIterator it;
        uiter_setString(&it, text.data(), static_cast<std::int32_t>(text.size()));
        std::uint32_t state[2] = {0, 0};
        UErrorCode err = U_ZERO_ERROR;
        slot.key.resize(bytes);
        const std::int32_t got =
            ucol_nextSortKeyPart(collator_->toUCollator(), &it, state, slot.key.data(),
                                 static_cast<std::int32_t>(bytes), &err);
        const auto n = U_SUCCESS(err) ? static_cast<std::size_t>(std::max(got, 0)) : 0;
        slot.key.resize(n);
        slot.whole = n < bytes;
    }
    std::unique_ptr<icu::Collator> collator_;
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

struct RowSorter::Entry {
    Key k{};                // the key: 20 bytes an entry
    std::uint32_t pos = 0;  // the row's place in the order given

    void setKey(const Key& key) { k = key; }
    void invert() {
        for (std::uint32_t& w : k) {
            w = ~w;
        }
    }
    bool sameKey(const Entry& o) const { return k == o.k; }
    friend bool operator<(const Entry& a, const Entry& b) {
        for (std::size_t i = 0; i < kKeyWords; ++i) {
            if (a.k[i] != b.k[i]) {
                return a.k[i] < b.k[i];
            }
        }
        return a.pos < b.pos;
    }
};

// A quicksort in steps on several threads: each step takes a range for each thread,
// partitions the large ones and sorts the small ones at once.
class RowSorter::Sort {
  public:
    Sort(Entry* b, Entry* e) { ranges_.push_back({b, e}); }
    bool run(Clock::time_point until) {
        const unsigned threads = passThreads();
        std::vector<Range> now;
        std::vector<std::array<Range, 2>> parts;
        while (!ranges_.empty()) {
            now.clear();
            while (!ranges_.empty() && now.size() < threads) {
                now.push_back(ranges_.back());
                ranges_.pop_back();
            }
            parts.assign(now.size(), {});
            inParts(0, now.size(), static_cast<unsigned>(now.size()),
                    [&](unsigned, std::size_t b, std::size_t e) {
                        for (std::size_t i = b; i < e; ++i) {
                            parts[i] = step(now[i]);
                        }
                    });
            for (const auto& two : parts) {
                for (const Range& r : two) {
                    if (r.second - r.first > 1) {
                        ranges_.push_back(r);
                    }
                }
            }
            if (Clock::now() >= until) {
                return ranges_.empty();
            }
        }
        return true;
    }

  private:
    using Range = std::pair<Entry*, Entry*>;
    static std::array<Range, 2> step(Range r) {
        const auto [b, e] = r;
        if (e - b <= kSortedAtOnce) {
            std::sort(b, e);
            return {};
        }
        // Keys are unique (the place breaks ties): the median of three leaves at least
        // one entry on each side.
        Entry a = *b, m = b[(e - b) / 2], z = *(e - 1);
        const Entry pivot = std::max(std::min(a, m), std::min(std::max(a, m), z));
        Entry* mid = std::partition(b, e, [&](const Entry& x) { return x < pivot; });
        return {Range{b, mid}, Range{mid, e}};
    }
    std::vector<Range> ranges_;
};

// What one thread reads cells and makes keys with.
class RowSorter::Reader {
  public:
    // `bytesOnly`: a thread beside the caller's, which leaves the lines it cannot cut
    // from their bytes (the line store's cache is the caller's).
    Reader(const ViewerState& state, int field, bool collates, bool bytesOnly)
        : state_(state),
          field_(static_cast<std::size_t>(std::max(field, 0))),
          bytesOnly_(bytesOnly),
          blocks_(state.StrListLoadFile) {
        const LineStore& store = state.StrListLoadFile;
        if (store.inFile() && ownByteLimit(store.charCode()) > u',' && field >= 0) {
            if (auto d = LineDecoder::create(store.charCode())) {
                decoder_ = std::move(d.value());
            }
        }
        if (collates) {
            collation_ = std::make_unique<Collation>();
        }
    }
    Key textKey(std::u16string_view text, std::size_t level) {
        return collation_ ? collation_->key(text, level) : codePointKey(text, level);
    }
    // The field's cell of the line; null where a thread beside the caller's cannot read it.
    const std::u16string* cell(std::uint32_t line) {
        static const std::u16string none;
        const LineStore& store = state_.StrListLoadFile;
        const CsvMode mode = state_.IntStrToCsvIndex;
        const auto l = decoder_ ? blocks_.text(line) : std::nullopt;
        if (l) {
            // The separators and quotes are bytes of their own: the field's bytes are cut
            // and decoded alone, but for the one quoted line of the automatic cut, whose
            // last piece loses a character.
            const bool quotedLine = mode != CsvMode::CommaQuoted && !l->empty() &&
                                    l->front() == '"' && l->find('\t') == std::string_view::npos;
            if (!quotedLine) {
                std::optional<std::string_view> piece;
                if (mode == CsvMode::CommaQuoted) {
                    std::string_view v;
                    if (commaQuotedField(*l, field_, work_, v)) {
                        piece = v;
                    }
                } else {
                    std::size_t k = 0;
                    splitAuto(*l, field_ + 1, [&](std::string_view v) {
                        if (k++ == field_) {
                            piece = v;
                        }
                    });
                }
                if (!piece || l->empty()) {
                    return &none;
                }
                StringSink sink(cell_);
                decoder_->decodeLine(reinterpret_cast<const std::uint8_t*>(piece->data()),
                                     piece->size(), sink);
                return &cell_;
            }
            StringSink sink(line_);
            decoder_->decodeLine(reinterpret_cast<const std::uint8_t*>(l->data()), l->size(), sink);
        } else if (store.inFile() && bytesOnly_) {
            return nullptr;
        } else {
            GetLine(state_, line, line_);  // lines in memory need no cache: any thread
        }
        splitLine(line_, mode, fields_, field_ + 1);
        return field_ < fields_.size() ? &fields_[field_] : &none;
    }

  private:
    const ViewerState& state_;
    std::size_t field_;
    bool bytesOnly_;
    LineBytes blocks_;
    std::unique_ptr<LineDecoder> decoder_;  // where a field's bytes decode on their own
    std::unique_ptr<Collation> collation_;  // null: the units' order
    std::string work_;
    FieldList fields_;
    std::u16string line_, cell_;
};

RowSorter::RowSorter(const ViewerState& state, const std::vector<std::uint32_t>* lines,
                     RowSortOrder order)
    : state_(state),
      in_(lines && !lines->empty() ? lines : nullptr),
      order_(order),
      rows_(in_ ? static_cast<std::int64_t>(in_->size())
                : static_cast<std::int64_t>(state.StrListLoadFile.size())) {
    static_assert(sizeof(Entry) == kKeyWords * 4 + 4);
    if (!order_.codePoint && order_.field >= 0) {
        collates_ = Collation().ok();  // without ICU's data the units' order stays
    }
    const unsigned threads = passThreads();
    for (unsigned k = 0; k <= threads; ++k) {
        readers_.push_back(std::make_unique<Reader>(state, order_.field, collates_, k < threads));
    }
    if (order_.field >= 0) {
        headSet_ = state.headerLine >= 0;
        headLine_ = headSet_ ? state.headerLine : 0;
    }
    // Rows given in another order than the file's are read in the file's.
    phase_ = in_ && !std::is_sorted(in_->begin(), in_->end()) ? Phase::OrderByLine : Phase::Scan;
}

RowSorter::~RowSorter() = default;

std::uint32_t RowSorter::lineAt(std::int64_t pos) const {
    return in_ ? (*in_)[static_cast<std::size_t>(pos)] : static_cast<std::uint32_t>(pos);
}

std::uint32_t RowSorter::placeAt(std::int64_t k) const {
    return byLine_.empty() ? static_cast<std::uint32_t>(k) : byLine_[static_cast<std::size_t>(k)];
}

bool RowSorter::orderByLine(Clock::time_point until) {
    if (!sort_) {
        entries_.resize(static_cast<std::size_t>(rows_));
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            entries_[k].setKey(numberKey((*in_)[k]));
            entries_[k].pos = static_cast<std::uint32_t>(k);
        }
        sort_ = std::make_unique<Sort>(entries_.data(), entries_.data() + entries_.size());
    }
    if (!sort_->run(until)) {
        return false;
    }
    sort_.reset();
    byLine_.resize(entries_.size());
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        byLine_[k] = entries_[k].pos;
    }
    entries_.clear();
    return true;
}

bool RowSorter::keyRow(std::int64_t k, Reader& r, bool& numbers) {
    Entry& e = entries_[static_cast<std::size_t>(k)];
    const std::uint32_t pos = placeAt(k);
    const std::uint32_t line = lineAt(pos);
    if (order_.field < 0) {
        e.setKey(numberKey(line));
        e.pos = pos;
        return true;
    }
    const std::u16string* c = r.cell(line);
    if (c == nullptr) {
        return false;
    }
    if (line == headLine_ && (headSet_ || (!c->empty() && !cellNumber(*c)))) {
        e.pos = kHeadRow;
        return true;
    }
    if (c->empty()) {
        e.pos = kEmptyCell;
        return true;
    }
    e.pos = pos;
    if (numbers && !sawText_.load(std::memory_order_relaxed)) {
        if (const auto number = cellNumber(*c)) {
            e.setKey(numberKey(*number));
            return true;
        }
        sawText_ = true;  // the rows keyed as numbers are keyed again
    }
    numbers = false;
    e.setKey(r.textKey(*c, 0));
    return true;
}

void RowSorter::keyRows(std::int64_t from, std::int64_t to) {
    const auto threads = static_cast<unsigned>(readers_.size() - 1);
    std::vector<std::vector<std::int64_t>> later(threads);
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> asNumbers(threads);
    inChunks(static_cast<std::size_t>(from), static_cast<std::size_t>(to), threads, kRowsPerChunk,
             [&](unsigned t, std::size_t b, std::size_t e) {
                 bool numbers = true;
                 const auto from = static_cast<std::int64_t>(b), to = static_cast<std::int64_t>(e);
                 std::pair<std::int64_t, std::int64_t> run{from, to};  // keyed as numbers
                 for (auto k = from; k < to; ++k) {
                     const bool before = numbers;
                     if (!keyRow(k, *readers_[t], numbers)) {
                         later[t].push_back(k);
                     }
                     if (before && !numbers) {
                         run.second = k;
                     }
                 }
                 if (run.first < run.second) {
                     asNumbers[t].push_back(run);
                 }
             });
    for (unsigned t = 0; t < threads; ++t) {
        asNumbers_.insert(asNumbers_.end(), asNumbers[t].begin(), asNumbers[t].end());
        for (const std::int64_t k : later[t]) {
            bool numbers = true;
            keyRow(k, *readers_.back(), numbers);
            if (numbers) {
                asNumbers_.push_back({k, k + 1});
            }
        }
    }
}

bool RowSorter::scan(Clock::time_point until) {
    if (next_ == 0) {
        entries_.resize(static_cast<std::size_t>(rows_));
    }
    while (next_ < rows_) {
        const std::int64_t to = std::min(rows_, next_ + kRowsPerStep);
        keyRows(next_, to);
        passed_ = next_ = to;
        if (next_ < rows_ && Clock::now() >= until) {
            return false;
        }
    }
    numeric_ = !sawText_;
    return true;
}

bool RowSorter::rekeyText(Clock::time_point until) {
    // The entries are in file order still; next_ counts the runs done.
    while (static_cast<std::size_t>(next_) < asNumbers_.size()) {
        const auto [from, to] = asNumbers_[static_cast<std::size_t>(next_)];
        const auto parts = static_cast<unsigned>(readers_.size() - 1);
        std::vector<std::vector<std::int64_t>> later(parts);
        auto rekey = [this](std::int64_t k, Reader& r) {
            Entry& e = entries_[static_cast<std::size_t>(k)];
            if (e.pos == kEmptyCell || e.pos == kHeadRow) {
                return true;
            }
            const std::u16string* c = r.cell(lineAt(e.pos));
            if (c != nullptr) {
                e.setKey(r.textKey(*c, 0));
            }
            return c != nullptr;
        };
        inChunks(static_cast<std::size_t>(from), static_cast<std::size_t>(to), parts, kRowsPerChunk,
                 [&](unsigned p, std::size_t b, std::size_t e) {
                     for (auto k = static_cast<std::int64_t>(b); k < static_cast<std::int64_t>(e);
                          ++k) {
                         if (!rekey(k, *readers_[p])) {
                             later[p].push_back(k);
                         }
                     }
                 });
        for (const auto& ks : later) {
            for (const std::int64_t k : ks) {
                rekey(k, *readers_.back());
            }
        }
        ++next_;
        if (Clock::now() >= until) {
            return static_cast<std::size_t>(next_) >= asNumbers_.size();
        }
    }
    return true;
}

void RowSorter::compact() {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const Entry& e = entries_[k];
        if (e.pos == kEmptyCell) {
            empties_.push_back(placeAt(static_cast<std::int64_t>(k)));
        } else if (e.pos == kHeadRow) {
            headPos_ = placeAt(static_cast<std::int64_t>(k));
        } else {
            entries_[kept++] = e;
        }
    }
    entries_.resize(kept);
    asNumbers_ = {};
    if (headPos_ != kNone && !headSet_ && !numeric_) {
        // Above a column of texts the first line is one of them.
        Reader& r = *readers_.back();
        Entry e;
        e.pos = headPos_;
        e.setKey(r.textKey(*r.cell(lineAt(headPos_)), 0));
        entries_.push_back(e);
        headPos_ = kNone;
    }
}

// Needs entries_ sorted, so that equal keys are neighbours. The bitmap has one bit more than there
// are entries: 64 entries take two words, with the end mark in bit 0 of the second. slot_ has room
// for every row because it is indexed by place, and places of empty cells count too.
void RowSorter::startGroups() {
    starts_.assign(entries_.size() / 64 + 1, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i == 0 || !entries_[i].sameKey(entries_[i - 1])) {
            markStart(i);
        }
    }
    starts_[entries_.size() / 64] |= std::uint64_t{1} << (entries_.size() % 64);  // the end
    slot_.assign(static_cast<std::size_t>(rows_), kNone);
}

// Finds the next start mark after `group`. The mark startGroups sets past the last entry stops the
// loop, so it needs no bounds test. With marks at 0 and 3, groupEnd(0) shifts the first word by 1,
// finds bit 2 and returns 3.
std::size_t RowSorter::groupEnd(std::size_t group) const {
    std::size_t i = group + 1;
    std::uint64_t word = starts_[i / 64] >> (i % 64);
    while (word == 0) {
        i = (i / 64 + 1) * 64;
        word = starts_[i / 64];
    }
    return i + static_cast<std::size_t>(std::countr_zero(word));
}

bool RowSorter::active(std::size_t group, std::size_t end) const {
    // A key whose last unit (or sort key byte) is 0 holds the end of its text: the texts
    // are equal.
    const Entry& e = entries_[group];
    const std::uint32_t last = order_.descending ? ~e.k.back() : e.k.back();
    return end - group > 1 && (last & (collates_ ? 0xFFu : 0xFFFFu)) != 0;
}

bool RowSorter::collect(Clock::time_point until) {
    for (std::size_t seen = 0; static_cast<std::size_t>(next_) < entries_.size();) {
        if (seen >= kEntriesPerLook) {
            if (Clock::now() >= until) {
                return false;
            }
            seen = 0;
        }
        const auto b = static_cast<std::size_t>(next_);
        const std::size_t e = groupEnd(b);
        if (active(b, e)) {
            for (std::size_t i = b; i < e; ++i) {
                // Recorded by place, so that rekeyGroups can go through the rows in file order and
                // still find the entry to change.
                slot_[entries_[i].pos] = static_cast<std::uint32_t>(i);
            }
            keyed_ += e - b;
        }
        seen += e - b;
        next_ = static_cast<std::int64_t>(e);
    }
    return true;
}

bool RowSorter::rekeyGroups(Clock::time_point until) {
    const auto parts = static_cast<unsigned>(readers_.size() - 1);
    std::vector<std::vector<std::int64_t>> later(parts);
    auto rekey = [this](std::int64_t k, Reader& r) {
        const std::uint32_t place = placeAt(k);
        const std::uint32_t i = slot_[place];
        if (i == kNone) {
            return true;
        }
        const std::u16string* c = r.cell(lineAt(place));
        if (c == nullptr) {
            return false;
        }
        Entry& e = entries_[i];
        e.setKey(r.textKey(*c, level_));
        if (order_.descending) {
            e.invert();
        }
        return true;
    };
    while (next_ < rows_) {
        // Rows enough to key for a step; few of them are done on this thread alone.
        std::int64_t to = next_, keyed = 0;
        while (to < rows_ && keyed < kRowsPerStep && to - next_ < 16 * kRowsPerStep) {
            keyed += slot_[placeAt(to++)] != kNone;
        }
        inChunks(static_cast<std::size_t>(next_), static_cast<std::size_t>(to),
                 keyed < static_cast<std::int64_t>(kRowsPerChunk) ? 1u : parts,
                 static_cast<std::size_t>(to - next_) * kRowsPerChunk /
                     static_cast<std::size_t>(std::max<std::int64_t>(keyed, 1)),
                 [&](unsigned p, std::size_t b, std::size_t e) {
                     for (auto k = static_cast<std::int64_t>(b); k < static_cast<std::int64_t>(e);
                          ++k) {
                         if (!rekey(k, *readers_[p])) {
                             later[p].push_back(k);
                         }
                     }
                 });
        for (auto& ks : later) {
            for (const std::int64_t k : ks) {
                rekey(k, *readers_.back());
            }
            ks.clear();
        }
        next_ = to;
        if (next_ < rows_ && Clock::now() >= until) {
            return false;
        }
    }
    return true;
}

bool RowSorter::regroup(Clock::time_point until) {
    const std::size_t size = entries_.size();
    // Only groups keyed again at this level are sorted; the others were done before.
    auto keyed = [this](std::size_t group) { return slot_[entries_[group].pos] == group; };
    auto markNew = [this](std::size_t b, std::size_t e, std::vector<std::size_t>* into) {
        for (std::size_t i = b + 1; i < e; ++i) {
            if (!entries_[i].sameKey(entries_[i - 1])) {
                if (into) {
                    into->push_back(i);
                } else {
                    markStart(i);
                }
            }
        }
    };
    std::vector<std::vector<std::size_t>> starts(passThreads());
    std::vector<std::size_t> cuts(passThreads() + 1);
    while (static_cast<std::size_t>(next_) < size) {
        const auto b = static_cast<std::size_t>(next_);
        if (!sort_) {
            sortEnd_ = groupEnd(b);
            if (sortEnd_ - b > static_cast<std::size_t>(kSortedAtOnce) && keyed(b)) {
                sort_ = std::make_unique<Sort>(&entries_[b], entries_.data() + sortEnd_);
            }
        }
        if (sort_) {  // a large group, on all threads
            if (!sort_->run(until)) {
                return false;
            }
            sort_.reset();
            markNew(b, sortEnd_, nullptr);
            next_ = static_cast<std::int64_t>(sortEnd_);
            continue;
        }
        // A run of small groups, cut among the threads where groups begin.
        std::size_t end = b, work = 0;
        while (end < size && work < static_cast<std::size_t>(kRowsPerStep) &&
               end - b < 16 * static_cast<std::size_t>(kRowsPerStep)) {
            const std::size_t g = groupEnd(end);
            if (g - end > 1 && keyed(end)) {
                if (g - end > static_cast<std::size_t>(kSortedAtOnce) && end > b) {
                    break;
                }
                work += g - end;
            }
            end = g;
        }
        const unsigned threads = work < kRowsPerChunk ? 1u : passThreads();
        cuts[0] = b;
        for (unsigned p = 1; p < threads; ++p) {
            const std::size_t target = b + (end - b) * p / threads;
            cuts[p] = std::max(cuts[p - 1], target <= b ? b : std::min(end, groupEnd(target - 1)));
        }
        cuts[threads] = end;
        inParts(0, threads, threads, [&](unsigned, std::size_t p, std::size_t) {
            for (std::size_t g = cuts[p]; g < cuts[p + 1];) {
                const std::size_t ge = groupEnd(g);
                if (ge - g > 1 && keyed(g)) {
                    std::sort(entries_.data() + g, entries_.data() + ge);
                    markNew(g, ge, &starts[p]);
                }
                g = ge;
            }
        });
        for (auto& marks : starts) {
            for (const std::size_t i : marks) {
                markStart(i);
            }
            marks.clear();
        }
        next_ = static_cast<std::int64_t>(end);
        if (Clock::now() >= until) {
            return static_cast<std::size_t>(next_) >= size;
        }
    }
    return true;
}

bool RowSorter::run(Clock::time_point until) {
    for (;;) {
        switch (phase_) {
            case Phase::OrderByLine:
                if (!orderByLine(until))
                    return false;
                phase_ = Phase::Scan;
                break;
            case Phase::Scan:
                if (!scan(until))
                    return false;
                next_ = 0;
                phase_ = Phase::RekeyText;
                break;
            case Phase::RekeyText:
                if (!numeric_ && !rekeyText(until))
                    return false;
                compact();
                next_ = 0;
                phase_ = Phase::StartSort;
                break;
            case Phase::StartSort:
                if (order_.descending) {
                    for (Entry& e : entries_) {
                        e.invert();
                    }
                }
                sort_ = std::make_unique<Sort>(entries_.data(), entries_.data() + entries_.size());
                phase_ = Phase::Sorting;
                break;
            case Phase::Sorting:
                if (!sort_->run(until))
                    return false;
                sort_.reset();
                if (numeric_ || order_.field < 0 || entries_.empty()) {
                    phase_ = Phase::Finish;
                    break;
                }
                // Texts with the same first units are told apart by the next ones.
                startGroups();
                phase_ = Phase::CollectLevel;
                break;
            case Phase::CollectLevel:  // a level begins: the entries of unresolved groups
                if (!collect(until))
                    return false;
                if (keyed_ == 0) {
                    phase_ = Phase::Finish;
                    break;
                }
                ++level_;
                next_ = 0;
                phase_ = Phase::RekeyGroups;
                break;
            case Phase::RekeyGroups:
                if (!rekeyGroups(until))
                    return false;
                next_ = 0;
                phase_ = Phase::Regroup;
                break;
            case Phase::Regroup:
                if (!regroup(until))
                    return false;
                std::fill(slot_.begin(), slot_.end(), kNone);
                keyed_ = 0;
                next_ = 0;
                phase_ = Phase::CollectLevel;
                break;
            case Phase::Finish:
                finish();
                phase_ = Phase::Done;
                return true;
            case Phase::Done:
                return true;
        }
    }
}

void RowSorter::finish() {
    starts_ = {};
    // The slots become the result: no third array.
    out_ = std::move(slot_);
    out_.resize(static_cast<std::size_t>(rows_));
    const std::size_t top = headPos_ != kNone ? 1 : 0;
    if (top != 0) {
        out_[0] = lineAt(headPos_);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        out_[top + i] = lineAt(entries_[i].pos);
    }
    entries_ = {};
    // Read in file order: the given order of the empty cells is their places' order.
    std::sort(empties_.begin(), empties_.end());
    for (std::size_t i = 0; i < empties_.size(); ++i) {
        out_[out_.size() - empties_.size() + i] = lineAt(empties_[i]);
    }
    empties_ = {};
    byLine_ = {};
}

}  // namespace vorn
