#include "logic/table/row_sort.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <memory>

#include "logic/loading/file_loader.h"
#include "logic/loading/line_decoder.h"
#include "logic/loading/line_store.h"
#include "logic/table/page_builder.h"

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

// Order-keeping: a larger number gives a larger key.
std::uint64_t numberKey(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d + 0.0);  // -0 is 0
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Units [offset, offset + 4) of the text, missing ones as 0: keys compare as the texts.
std::uint64_t codePointKey(std::u16string_view text, std::size_t offset) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = offset + i;
        k = (k << 16) | (at < text.size() ? text[at] : 0u);
    }
    return k;
}

// Bytes [offset, offset + 8) of a sort key, missing ones as 0. A key ends in its only
// zero byte, so keys compare as their texts collate.
std::uint64_t sortKeyPart(const std::vector<std::uint8_t>& key, std::size_t offset) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t at = offset + i;
        k = (k << 8) | (at < key.size() ? key[at] : 0u);
    }
    return k;
}

constexpr std::int64_t kRowsPerLook = 64;
constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::size_t kEntriesPerLook = 4096;
constexpr std::ptrdiff_t kSortedAtOnce = 1 << 16;

}  // namespace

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
            if (!point) {
                ++(sinceComma >= 0 ? sinceComma : leading);
            }
            text += c;
        } else if ((c == '+' || c == '-') && i == b) {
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
    if (!digits || (sinceComma >= 0 && sinceComma != 3) || text.back() == '.') {
        return std::nullopt;
    }
    double d = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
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
    // Bytes [offset, offset + 8) of the text's sort key.
    std::uint64_t key(std::u16string_view text, std::size_t offset) {
        const std::size_t h = std::hash<std::u16string_view>()(text) % kSlots;
        Slot& slot = slots_[h];
        if (!slot.used || slot.text != text) {
            slot.used = true;
            slot.text.assign(text);
            make(text, slot.key);
        }
        return sortKeyPart(slot.key, offset);
    }

  private:
    static constexpr std::size_t kSlots = 4096;
    struct Slot {
        bool used = false;
        std::u16string text;
        std::vector<std::uint8_t> key;
    };
    void make(std::u16string_view text, std::vector<std::uint8_t>& out) {
        out.resize(std::max<std::size_t>(out.capacity(), 64));
        const auto n = static_cast<std::int32_t>(text.size());
        auto got = collator_->getSortKey(text.data(), n, out.data(),
                                         static_cast<std::int32_t>(out.size()));
        if (static_cast<std::size_t>(got) > out.size()) {
            out.resize(static_cast<std::size_t>(got));
            got = collator_->getSortKey(text.data(), n, out.data(), got);
        }
        out.resize(static_cast<std::size_t>(got));
    }
    std::unique_ptr<icu::Collator> collator_;
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

struct RowSorter::Entry {
    std::uint32_t hi = 0, lo = 0;  // the key in two halves: 12 bytes an entry
    std::uint32_t pos = 0;         // the row's place in the order given

    void setKey(std::uint64_t k) {
        hi = static_cast<std::uint32_t>(k >> 32);
        lo = static_cast<std::uint32_t>(k);
    }
    bool sameKey(const Entry& o) const { return hi == o.hi && lo == o.lo; }
    friend bool operator<(const Entry& a, const Entry& b) {
        return a.hi != b.hi ? a.hi < b.hi : a.lo != b.lo ? a.lo < b.lo : a.pos < b.pos;
    }
};

// A quicksort in steps: a range at a time, small ranges sorted at once.
class RowSorter::Sort {
  public:
    Sort(Entry* b, Entry* e) { ranges_.push_back({b, e}); }
    bool run(Clock::time_point until) {
        while (!ranges_.empty()) {
            const auto [b, e] = ranges_.back();
            ranges_.pop_back();
            if (e - b <= kSortedAtOnce) {
                std::sort(b, e);
            } else {
                // Keys are unique (the place breaks ties): the median of three leaves at
                // least one entry on each side.
                Entry a = *b, m = b[(e - b) / 2], z = *(e - 1);
                const Entry pivot = std::max(std::min(a, m), std::min(std::max(a, m), z));
                Entry* mid = std::partition(b, e, [&](const Entry& x) { return x < pivot; });
                ranges_.push_back({mid, e});
                ranges_.push_back({b, mid});
            }
            if (Clock::now() >= until) {
                return ranges_.empty();
            }
        }
        return true;
    }

  private:
    std::vector<std::pair<Entry*, Entry*>> ranges_;
};

RowSorter::RowSorter(const ViewerState& state, const std::vector<std::uint32_t>* lines,
                     RowSortOrder order)
    : state_(state),
      in_(lines && !lines->empty() ? lines : nullptr),
      order_(order),
      blocks_(state.StrListLoadFile),
      rows_(in_ ? static_cast<std::int64_t>(in_->size())
                : static_cast<std::int64_t>(state.StrListLoadFile.size())) {
    static_assert(sizeof(Entry) == 12);
    if (!order_.codePoint && order_.field >= 0) {
        collation_ = std::make_unique<Collation>();
        if (!collation_->ok()) {
            collation_.reset();  // without ICU's data the units' order stays
        }
    }
    const LineStore& store = state.StrListLoadFile;
    if (store.inFile() && ownByteLimit(store.charCode()) > u',' && order_.field >= 0) {
        if (auto d = LineDecoder::create(store.charCode())) {
            decoder_ = std::move(d.value());
        }
    }
    if (order_.field >= 0) {
        headSet_ = state.headerLine >= 0;
        headLine_ = headSet_ ? state.headerLine : 0;
    }
    // Rows given in another order than the file's are read in the file's.
    phase_ = in_ && !std::is_sorted(in_->begin(), in_->end()) ? Phase::OrderByLine : Phase::Scan;
}

RowSorter::~RowSorter() = default;

std::uint64_t RowSorter::textKey(std::u16string_view text, std::size_t level) {
    return collation_ ? collation_->key(text, level * 8) : codePointKey(text, level * 4);
}

std::uint32_t RowSorter::lineAt(std::int64_t pos) const {
    return in_ ? (*in_)[static_cast<std::size_t>(pos)] : static_cast<std::uint32_t>(pos);
}

std::uint32_t RowSorter::placeAt(std::int64_t k) const {
    return byLine_.empty() ? static_cast<std::uint32_t>(k) : byLine_[static_cast<std::size_t>(k)];
}

const std::u16string& RowSorter::cell(std::uint32_t line) {
    static const std::u16string none;
    const auto f = static_cast<std::size_t>(order_.field);
    // Where the bytes cut at one separator, only the field's bytes are decoded.
    if (decoder_) {
        const auto l = blocks_.text(line);
        const auto sep = l ? oneSeparator(*l, state_.IntStrToCsvIndex) : std::nullopt;
        if (sep) {
            std::size_t from = 0;
            for (std::size_t k = 0; k < f; ++k) {
                const std::size_t at = l->find(*sep, from);
                if (at == std::string_view::npos) {
                    return none;
                }
                from = at + 1;
            }
            const std::string_view field = l->substr(from, l->find(*sep, from) - from);
            StringSink sink(field_);
            decoder_->decodeLine(reinterpret_cast<const std::uint8_t*>(field.data()), field.size(),
                                 sink);
            return field_;
        }
    }
    GetLine(state_, line, line_);
    splitLine(line_, state_.IntStrToCsvIndex, fields_, f + 1);
    return f < fields_.size() ? fields_[f] : none;
}

bool RowSorter::orderByLine(Clock::time_point until) {
    if (!sort_) {
        entries_.resize(static_cast<std::size_t>(rows_));
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            entries_[k] = {(*in_)[k], 0, static_cast<std::uint32_t>(k)};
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

bool RowSorter::scan(Clock::time_point until) {
    if (next_ == 0) {
        entries_.reserve(static_cast<std::size_t>(rows_));
    }
    for (std::int64_t n = 1; next_ < rows_; ++next_, ++n) {
        if (n % kRowsPerLook == 0 && Clock::now() >= until) {
            passed_ = next_;
            return false;
        }
        Entry e;
        e.pos = placeAt(next_);
        const std::uint32_t line = lineAt(e.pos);
        if (order_.field < 0) {
            e.setKey(numberKey(line));
        } else {
            const std::u16string& c = cell(line);
            if (line == headLine_ && (headSet_ || (!c.empty() && !cellNumber(c)))) {
                headPos_ = e.pos;
                continue;
            }
            if (c.empty()) {
                empties_.push_back(e.pos);
                continue;
            }
            std::optional<double> number;
            if (numeric_ && (number = cellNumber(c))) {
                e.setKey(numberKey(*number));
            } else {
                if (numeric_) {
                    numeric_ = false;  // the rows keyed as numbers so far are keyed again
                    textFrom_ = static_cast<std::int64_t>(entries_.size());
                }
                e.setKey(textKey(c, 0));
            }
        }
        entries_.push_back(e);
    }
    if (headPos_ != kNone && !headSet_ && !numeric_) {
        // Above a column of texts the first line is one of them.
        Entry e;
        e.pos = headPos_;
        e.setKey(textKey(cell(lineAt(headPos_)), 0));
        entries_.push_back(e);
        headPos_ = kNone;
    }
    passed_ = rows_;
    return true;
}

bool RowSorter::rekeyText(Clock::time_point until) {
    // The entries are in file order still.
    for (std::int64_t n = 1; next_ < textFrom_; ++next_, ++n) {
        if (n % kRowsPerLook == 0 && Clock::now() >= until) {
            return false;
        }
        Entry& e = entries_[static_cast<std::size_t>(next_)];
        e.setKey(textKey(cell(lineAt(e.pos)), 0));
    }
    return true;
}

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
    const std::uint32_t lo = order_.descending ? ~e.lo : e.lo;
    return end - group > 1 && (lo & (collation_ ? 0xFFu : 0xFFFFu)) != 0;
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
    for (std::int64_t n = 1; next_ < rows_; ++next_, ++n) {
        if (n % 4096 == 0 && Clock::now() >= until) {
            return false;
        }
        const std::uint32_t place = placeAt(next_);
        const std::uint32_t i = slot_[place];
        if (i == kNone) {
            continue;
        }
        const std::uint64_t k = textKey(cell(lineAt(place)), level_);
        entries_[i].setKey(order_.descending ? ~k : k);
    }
    return true;
}

bool RowSorter::regroup(Clock::time_point until) {
    for (std::size_t seen = 0; static_cast<std::size_t>(next_) < entries_.size();) {
        if (seen >= kEntriesPerLook) {
            if (Clock::now() >= until) {
                return false;
            }
            seen = 0;
        }
        const auto b = static_cast<std::size_t>(next_);
        if (!sort_) {
            sortEnd_ = groupEnd(b);
            if (slot_[entries_[b].pos] != b) {  // not keyed again: done before
                seen += sortEnd_ - b;
                next_ = static_cast<std::int64_t>(sortEnd_);
                continue;
            }
            if (sortEnd_ - b <= static_cast<std::size_t>(kSortedAtOnce)) {
                std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(b),
                          entries_.begin() + static_cast<std::ptrdiff_t>(sortEnd_));
            } else {
                sort_ = std::make_unique<Sort>(&entries_[b], entries_.data() + sortEnd_);
            }
        }
        if (sort_) {
            if (!sort_->run(until)) {
                return false;
            }
            sort_.reset();
        }
        for (std::size_t i = b + 1; i < sortEnd_; ++i) {
            if (!entries_[i].sameKey(entries_[i - 1])) {
                markStart(i);
            }
        }
        seen += sortEnd_ - b;
        next_ = static_cast<std::int64_t>(sortEnd_);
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
                phase_ = numeric_ || textFrom_ == 0 ? Phase::StartSort : Phase::RekeyText;
                break;
            case Phase::RekeyText:
                if (!rekeyText(until))
                    return false;
                phase_ = Phase::StartSort;
                break;
            case Phase::StartSort:
                if (order_.descending) {
                    for (Entry& e : entries_) {
                        e.hi = ~e.hi;
                        e.lo = ~e.lo;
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
