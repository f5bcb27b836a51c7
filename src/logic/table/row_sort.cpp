#include "table/row_sort.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <memory>

#include "loading/file_loader.h"
#include "table/page_builder.h"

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
std::uint64_t textKey(std::u16string_view text, std::size_t offset) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = offset + i;
        k = (k << 16) | (at < text.size() ? text[at] : 0u);
    }
    return k;
}

constexpr std::int64_t kRowsPerLook = 64;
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

// Entries whose text keys are equal so far: they are keyed again from `offset`.
struct RowSorter::Run {
    std::size_t begin, end, offset;
    int stage = 0;  // 0 keying, 1 sorting, 2 splitting
    std::size_t next = 0;
    bool longer = false;  // some cell goes on past `offset`
};

// A quicksort in steps: a range at a time, small ranges sorted at once.
class RowSorter::Sort {
  public:
    Sort(Entry* b, Entry* e) { ranges_.push_back({b, e}); }
    bool run(std::chrono::steady_clock::time_point until) {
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
            if (std::chrono::steady_clock::now() >= until) {
                return ranges_.empty();
            }
        }
        return true;
    }

  private:
    std::vector<std::pair<Entry*, Entry*>> ranges_;
};

RowSorter::RowSorter(const ViewerState& state, std::vector<std::uint32_t> lines, RowSortOrder order)
    : state_(state),
      in_(std::move(lines)),
      order_(order),
      rows_(in_.empty() ? static_cast<std::int64_t>(state.StrListLoadFile.size())
                        : static_cast<std::int64_t>(in_.size())) {
    static_assert(sizeof(Entry) == 12);
    entries_.reserve(static_cast<std::size_t>(rows_));
}

RowSorter::~RowSorter() = default;

std::uint32_t RowSorter::lineAt(std::int64_t pos) const {
    return in_.empty() ? static_cast<std::uint32_t>(pos) : in_[static_cast<std::size_t>(pos)];
}

const std::u16string& RowSorter::cell(std::uint32_t line) {
    static const std::u16string none;
    GetLine(state_, line, line_);
    splitLine(line_, state_.IntStrToCsvIndex, fields_);
    const auto f = static_cast<std::size_t>(order_.field);
    return f < fields_.size() ? fields_[f] : none;
}

bool RowSorter::scan(std::chrono::steady_clock::time_point until) {
    for (std::int64_t n = 1; next_ < rows_; ++next_, ++n) {
        if (n % kRowsPerLook == 0 && std::chrono::steady_clock::now() >= until) {
            passed_ = next_;
            return false;
        }
        Entry e;
        e.pos = static_cast<std::uint32_t>(next_);
        const std::uint32_t line = lineAt(next_);
        if (order_.field < 0) {
            e.setKey(numberKey(line));
        } else {
            const std::u16string& c = cell(line);
            if (c.empty()) {
                empties_.push_back(line);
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
    passed_ = rows_;
    return true;
}

bool RowSorter::rekeyText(std::chrono::steady_clock::time_point until) {
    for (std::int64_t n = 1; next_ < textFrom_; ++next_, ++n) {
        if (n % kRowsPerLook == 0 && std::chrono::steady_clock::now() >= until) {
            return false;
        }
        Entry& e = entries_[static_cast<std::size_t>(next_)];
        e.setKey(textKey(cell(lineAt(e.pos)), 0));
    }
    return true;
}

bool RowSorter::refine(std::chrono::steady_clock::time_point until) {
    while (!runs_.empty()) {
        Run& r = runs_.back();
        if (r.stage == 0) {
            for (std::int64_t n = 1; r.next < r.end; ++r.next, ++n) {
                if (n % kRowsPerLook == 0 && std::chrono::steady_clock::now() >= until) {
                    return false;
                }
                Entry& e = entries_[r.next];
                const std::u16string& c = cell(lineAt(e.pos));
                r.longer = r.longer || c.size() > r.offset;
                const std::uint64_t k = textKey(c, r.offset);
                e.setKey(order_.descending ? ~k : k);
            }
            if (!r.longer) {
                runs_.pop_back();  // equal texts: they keep their order
                continue;
            }
            r.stage = 1;
            sort_ = std::make_unique<Sort>(&entries_[r.begin], entries_.data() + r.end);
        }
        if (r.stage == 1) {
            if (!sort_->run(until)) {
                return false;
            }
            sort_.reset();
            r.stage = 2;
        }
        const Run done = r;
        runs_.pop_back();
        for (std::size_t b = done.begin; b < done.end;) {
            std::size_t e = b + 1;
            while (e < done.end && entries_[e].sameKey(entries_[b]))
                ++e;
            if (e - b > 1) {
                runs_.push_back({b, e, done.offset + 4, 0, b, false});
            }
            b = e;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return runs_.empty();
        }
    }
    return true;
}

bool RowSorter::run(std::chrono::steady_clock::time_point until) {
    for (;;) {
        switch (phase_) {
            case 0:
                if (!scan(until))
                    return false;
                next_ = 0;
                phase_ = numeric_ || textFrom_ == 0 ? 2 : 1;
                break;
            case 1:
                if (!rekeyText(until))
                    return false;
                phase_ = 2;
                break;
            case 2:
                if (order_.descending) {
                    for (Entry& e : entries_) {
                        e.hi = ~e.hi;
                        e.lo = ~e.lo;
                    }
                }
                sort_ = std::make_unique<Sort>(entries_.data(), entries_.data() + entries_.size());
                phase_ = 3;
                break;
            case 3:
                if (!sort_->run(until))
                    return false;
                sort_.reset();
                if (!numeric_ && order_.field >= 0) {
                    // Texts with the same first units are told apart by the next ones.
                    runs_.push_back({0, entries_.size(), 0, 2, 0, true});
                }
                phase_ = 4;
                break;
            case 4:
                if (!refine(until))
                    return false;
                finish();
                phase_ = 5;
                return true;
            default:
                return true;
        }
    }
}

void RowSorter::finish() {
    // The lines given are overwritten in place: no third array.
    for (Entry& e : entries_)
        e.pos = lineAt(e.pos);
    out_ = std::move(in_);
    out_.resize(static_cast<std::size_t>(rows_));
    for (std::size_t i = 0; i < entries_.size(); ++i)
        out_[i] = entries_[i].pos;
    std::copy(empties_.begin(), empties_.end(),
              out_.begin() + static_cast<std::ptrdiff_t>(entries_.size()));
    entries_ = {};
    empties_ = {};
}

std::vector<std::uint32_t> sortLines(const ViewerState& state, std::vector<std::uint32_t> lines,
                                     RowSortOrder order) {
    RowSorter s(state, std::move(lines), order);
    s.run(std::chrono::steady_clock::time_point::max());
    return std::move(s.sorted());
}

}  // namespace vorn
