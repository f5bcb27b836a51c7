#include "table/column_fit.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "loading/line_decoder.h"
#include "loading/line_splitter.h"
#include "loading/line_store.h"
#include "table/page_builder.h"

namespace vorn {

AdvanceWidths::AdvanceWidths(Measure measure) : measure_(std::move(measure)), bmp_(65536, -1) {}

int AdvanceWidths::of(char32_t c) {
    if (c < 0x10000) {
        std::int32_t& w = bmp_[c];
        if (w < 0) {
            w = measure_(c);
        }
        return w;
    }
    const auto found = beyondBmp_.find(c);
    if (found != beyondBmp_.end()) {
        return found->second;
    }
    const int w = measure_(c);
    beyondBmp_.emplace(c, w);
    return w;
}

int AdvanceWidths::textWidth(std::u16string_view text) {
    int width = 0;
    const auto n = static_cast<std::int32_t>(text.size());
    const char16_t* s = text.data();
    for (std::int32_t i = 0; i < n;) {
        UChar32 cp;
        U16_NEXT(s, i, n, cp);
        width += of(static_cast<char32_t>(cp));
    }
    return width;
}

WidestCells::WidestCells(int columns, int keep)
    : keep_(keep), columns_(static_cast<std::size_t>(columns)) {}

void WidestCells::merge(const WidestCells& other) {
    for (std::size_t c = 0; c < other.columns_.size(); ++c) {
        for (const Entry& e : other.columns_[c]) {
            offer(static_cast<int>(c), e.row, e.estimate);
        }
    }
}

std::vector<std::int64_t> WidestCells::rows(int column) const {
    std::vector<std::int64_t> out;
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size()) {
        return out;
    }
    for (const auto& e : columns_[static_cast<std::size_t>(column)]) {
        out.push_back(e.row);
    }
    return out;
}

namespace {

// Lines are read in blocks of about this size.
constexpr std::uint64_t kScanBlock = std::uint64_t{4} << 20;

// The cells of one line, estimated as the list shows them.
class LineEstimator {
  public:
    LineEstimator(int csvIndex, std::u16string_view returnMark, AdvanceWidths& advance,
                  const Cp932Table* sjis)
        : csvIndex_(csvIndex), returnMark_(returnMark), advance_(advance), sjis_(sjis) {
        if (sjis_ != nullptr) {
            for (int b = 0; b < 128; ++b) {
                ascii_[static_cast<std::size_t>(b)] = advance_.of(static_cast<char32_t>(b));
            }
            pairWidth_.assign(65536, -1);
            aloneWidth_.fill(-1);
        }
    }

    void text(std::int64_t row, std::u16string_view line, WidestCells& widest) {
        cells(line, scratch16_, row, widest, [this](std::u16string_view f) {
            return f.find(u'\n') == std::u16string_view::npos
                       ? advance_.textWidth(f)
                       : advance_.textWidth(cellText(f, returnMark_));
        });
    }

    // A Shift_JIS line from its bytes: separators and line feeds are single bytes there,
    // so the fields cut from the bytes hold the characters of the fields cut from the text.
    void sjisBytes(std::int64_t row, const std::uint8_t* p, std::size_t n, WidestCells& widest) {
        if (n == 0) {
            return;
        }
        if (csvIndex_ != 1 && p[0] != '"' && std::memchr(p, '\t', n) == nullptr) {
            commaCut(row, p, n, widest);
            return;
        }
        const std::string_view line(reinterpret_cast<const char*>(p), n);
        cells(line, scratch8_, row, widest, [this](std::string_view f) {
            const auto* q = reinterpret_cast<const std::uint8_t*>(f.data());
            return f.find('\n') == std::string_view::npos ? sjisWidth(q, f.size())
                                                          : sjisCellWidth(q, f.size());
        });
    }

  private:
    template <class Char, class Width>
    void cells(std::basic_string_view<Char> line, SplitScratch<Char>& scratch, std::int64_t row,
               WidestCells& widest, const Width& width) {
        if (line.empty()) {
            return;  // an empty line has no fields
        }
        int column = 0;
        auto field = [&](std::basic_string_view<Char> f) {
            if (column < kFieldColumns) {
                ++column;
                widest.offer(column, row, width(f));
            }
        };
        if (csvIndex_ == 1) {
            splitCommaQuoted(line, kFieldColumns, scratch, field);
        } else {
            splitAuto(line, kFieldColumns, field);
        }
    }

    // The automatic split of a line with no tab that does not open with a quote: cut at
    // every comma, or one field. Cut and estimated in one walk over the bytes.
    void commaCut(std::int64_t row, const std::uint8_t* p, std::size_t n, WidestCells& widest) {
        int column = 0;
        int width = 0;
        bool lineFeed = false;
        std::size_t from = 0;
        std::size_t i = 0;
        const auto field = [&] {
            ++column;
            widest.offer(column, row, lineFeed ? sjisCellWidth(p + from, i - from) : width);
            width = 0;
            lineFeed = false;
            from = i + 1;
        };
        while (i < n) {
            const std::uint8_t b = p[i];
            if (b == ',') {
                field();
                if (column == kFieldColumns) {
                    return;
                }
                ++i;
                continue;
            }
            lineFeed = lineFeed || b == '\n';
            width += charWidth(p + i, n - i, i);
        }
        field();
    }

    // The width of the character at p (n bytes left); moves `at` past it.
    int charWidth(const std::uint8_t* p, std::size_t n, std::size_t& at) {
        const std::uint8_t b = p[0];
        if (b < 0x80) {
            ++at;
            return ascii_[b];
        }
        const int pair = sjis_->pairAt(p, n);
        if (pair >= 0) {
            at += 2;
            int& w = pairWidth_[static_cast<std::size_t>(pair)];
            if (w < 0) {
                w = advance_.of(sjis_->pair[static_cast<std::size_t>(pair)]);
            }
            return w;
        }
        ++at;
        int& w = aloneWidth_[b];
        if (w < 0) {
            w = advance_.of(sjis_->alone(b));
        }
        return w;
    }

    int sjisWidth(const std::uint8_t* p, std::size_t n) {
        int width = 0;
        for (std::size_t i = 0; i < n;) {
            width += charWidth(p + i, n - i, i);
        }
        return width;
    }

    // A field with line feeds, shown with return marks.
    int sjisCellWidth(const std::uint8_t* p, std::size_t n) {
        field16_.clear();
        for (std::size_t i = 0; i < n;) {
            const int at = sjis_->pairAt(p + i, n - i);
            if (at >= 0) {
                field16_.push_back(sjis_->pair[static_cast<std::size_t>(at)]);
                i += 2;
            } else {
                field16_.push_back(sjis_->alone(p[i]));
                ++i;
            }
        }
        return advance_.textWidth(cellText(field16_, returnMark_));
    }

    int csvIndex_;
    std::u16string_view returnMark_;
    AdvanceWidths& advance_;
    const Cp932Table* sjis_;
    SplitScratch<char16_t> scratch16_;
    SplitScratch<char> scratch8_;
    std::u16string field16_;
    // Widths by byte (below 80), by pair index and by byte read alone: -1 until asked.
    std::array<int, 128> ascii_{};
    std::vector<int> pairWidth_;
    std::array<int, 256> aloneWidth_{};
};

// Codes the decoder reads as Shift_JIS.
bool isSjisCode(int charCode) {
    return charCode < 2 || charCode > 10;
}

}  // namespace

struct WidestCellsScan::Part {
    Part(std::int64_t from, std::int64_t to, int columns, int keep)
        : first(from), last(to), widest(columns, keep) {}
    std::int64_t first;
    std::int64_t last;
    WidestCells widest;
    std::vector<std::int64_t> left;
    bool failed = false;
};

WidestCellsScan::WidestCellsScan(const LineStore& lines, int csvIndex, std::u16string returnMark,
                                 int columns, int keep, MeasureForThread measure, int threads)
    : lines_(lines),
      csvIndex_(csvIndex),
      returnMark_(std::move(returnMark)),
      columns_(columns),
      keep_(keep),
      measure_(std::move(measure)),
      widest_(columns, keep) {
    const auto count = static_cast<std::int64_t>(lines.size());
    // Each thread takes one run of lines: by default a split worth making only for many.
    const std::int64_t parts =
        threads > 0
            ? std::clamp<std::int64_t>(count, 1, threads)
            : std::clamp<std::int64_t>(count / 10000, 1,
                                       std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    for (std::int64_t k = 0; k < parts; ++k) {
        parts_.push_back(
            std::make_unique<Part>(count * k / parts, count * (k + 1) / parts, columns, keep));
    }
    running_ = static_cast<int>(parts_.size());
    for (auto& part : parts_) {
        threads_.emplace_back([this, p = part.get()] {
            try {
                run(*p);
            } catch (...) {
                p->failed = true;
            }
            partDone();
        });
    }
}

WidestCellsScan::~WidestCellsScan() {
    stop();
    for (auto& t : threads_) {
        if (t.joinable()) {
            t.join();
        }
    }
}

void WidestCellsScan::partDone() {
    const std::lock_guard<std::mutex> hold(lock_);
    --running_;
    ended_.notify_all();
}

bool WidestCellsScan::waitFor(std::chrono::milliseconds most) {
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (!ended_.wait_for(hold, most, [this] { return running_ == 0; })) {
            return false;
        }
    }
    if (!collected_) {
        collected_ = true;
        for (auto& t : threads_) {
            t.join();
        }
        for (const auto& part : parts_) {
            failed_ = failed_ || part->failed;
            widest_.merge(part->widest);
            left_.insert(left_.end(), part->left.begin(), part->left.end());
        }
    }
    return true;
}

void WidestCellsScan::run(Part& part) {
    AdvanceWidths advance(measure_());
    const int code = lines_.charCode();
    const Cp932Table* sjis = isSjisCode(code) ? cp932Table() : nullptr;
    std::unique_ptr<LineDecoder> decoder;
    if (sjis == nullptr) {
        auto made = LineDecoder::create(code);
        if (!made) {
            part.failed = true;
            return;
        }
        decoder = std::move(made.value());
    }
    LineEstimator estimate(csvIndex_, returnMark_, advance, sjis);
    const bool wide = isUtf16Code(code);
    const std::size_t count = lines_.size();
    // Where line i's bytes end with its separator: the separator is read too, and must
    // still be a line end, as when a line is decoded for the list.
    const auto endWithSeparator = [&](std::size_t i) {
        return i + 1 < count ? lines_.lineBytes(i + 1).begin : lines_.lineBytes(i).end;
    };
    const auto shownWhole = [&](std::int64_t i) {
        return lines_.unitsAtMost(static_cast<std::size_t>(i)) <= kShownLineUnits;
    };
    std::unique_ptr<std::uint8_t[]> block;
    std::uint64_t blockSize = 0;
    std::u16string text;
    std::int64_t i = part.first;
    while (i < part.last && !stopped()) {
        if (!shownWhole(i)) {
            part.left.push_back(i);
            ++i;
            done_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        const std::uint64_t lo = lines_.lineBytes(static_cast<std::size_t>(i)).begin;
        std::uint64_t hi = lo;
        std::int64_t j = i;
        while (j < part.last && shownWhole(j)) {
            const std::uint64_t to = endWithSeparator(static_cast<std::size_t>(j));
            if (to - lo > kScanBlock && j > i) {
                break;
            }
            hi = to;
            ++j;
        }
        if (blockSize < hi - lo) {
            blockSize = std::max(hi - lo, kScanBlock);
            block = std::make_unique_for_overwrite<std::uint8_t[]>(blockSize);
        }
        const std::uint64_t got = lines_.readBytes(lo, hi - lo, block.get());
        for (std::int64_t k = i; k < j; ++k) {
            const auto span = lines_.lineBytes(static_cast<std::size_t>(k));
            const std::uint64_t to = endWithSeparator(static_cast<std::size_t>(k));
            if (to > lo + got ||
                (to > span.end && !lines_.isLineEnd(block.get() + (span.end - lo)))) {
                part.left.push_back(k);  // not as indexed: the list's own reading decides
                continue;
            }
            const std::uint8_t* p = block.get() + (span.begin - lo);
            const std::size_t n =
                textLength(p, static_cast<std::size_t>(span.end - span.begin), wide);
            if (sjis != nullptr) {
                estimate.sjisBytes(k, p, n, part.widest);
            } else {
                StringSink sink(text);
                decoder->decodeLine(p, n, sink);
                estimate.text(k, text, part.widest);
            }
        }
        done_.fetch_add(j - i, std::memory_order_relaxed);
        i = j;
    }
}

}  // namespace vorn
