/*
 * Finds, on worker threads, the rows whose cells are estimated widest in each column of a file.
 * The constructor divides the lines into runs and starts one thread for each. In run, a Shift_JIS
 * line is estimated straight from its bytes, while a line in another code is decoded to UTF-16
 * first; LineEstimator cuts it into fields and offers their widths to the part's own WidestCells.
 * Once no worker is left running, waitFor joins the threads and merges the parts in line order, so
 * results may be read only after it returns true.
 */
#include "logic/table/column_fit.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "logic/loading/line_decoder.h"
#include "logic/loading/line_splitter.h"
#include "logic/loading/line_store.h"
#include "logic/table/line_bytes.h"
#include "logic/table/page_builder.h"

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
        // A surrogate pair is joined into one code point and i moves past both units; a lone
        // surrogate comes back as itself and is measured alone.
        U16_NEXT(s, i, n, cp);
        width += of(static_cast<char32_t>(cp));
    }
    return width;
}

WidestCells::WidestCells(int columns, int keep)
    : keep_(keep), columns_(static_cast<std::size_t>(columns)) {}

// Parts may drop cells before the merge, because a cell beaten by `keep` others in its part cannot
// rank overall. With 2 kept and estimates 90, 80 and 70, the 70 is out whatever other parts hold.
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

// The cells of one line, estimated as the list shows them.
class LineEstimator {
  public:
    LineEstimator(CsvMode csvMode, int fields, std::u16string_view returnMark,
                  AdvanceWidths& advance, const Cp932Table* sjis)
        : csvMode_(csvMode),
          fields_(fields),
          returnMark_(returnMark),
          advance_(advance),
          sjis_(sjis) {
        // Only the byte path uses these tables. The 128 single-byte widths are asked up front, so
        // charWidth returns them without a test for -1.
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
        const std::string_view line(reinterpret_cast<const char*>(p), n);
        if (const auto sep = oneSeparator(line, csvMode_)) {
            cutAtOne(row, p, n, static_cast<std::uint8_t>(*sep), widest);
            return;
        }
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
            // Counting before the offer leaves column 0 without cells. The test matters when
            // fields_ is 0: a line without separators still comes from splitAuto as one field.
            if (column < fields_) {
                ++column;
                widest.offer(column, row, width(f));
            }
        };
        if (csvMode_ == CsvMode::CommaQuoted) {
            splitCommaQuoted(line, static_cast<std::size_t>(fields_), scratch, field);
        } else {
            splitAuto(line, static_cast<std::size_t>(fields_), field);
        }
    }

    // A line the automatic splitter cuts at one separator only: cut and estimated in
    // one walk over the bytes.
    void cutAtOne(std::int64_t row, const std::uint8_t* p, std::size_t n, std::uint8_t sep,
                  WidestCells& widest) {
        int column = 0;
        int width = 0;
        bool lineFeed = false;
        std::size_t from = 0;
        std::size_t i = 0;
        const auto field = [&] {
            ++column;
            // Here i still stands on the separator, or at the end of the line: "ab,c" gives bytes
            // 0 to 2, then 3 to 4. The running sum counts a line feed as itself, not as the return
            // mark, so such a field is measured again.
            widest.offer(column, row, lineFeed ? sjisCellWidth(p + from, i - from) : width);
            width = 0;
            lineFeed = false;
            from = i + 1;
        };
        while (i < n) {
            // This is the first byte of a character, since charWidth steps over both bytes of a
            // pair, so a second byte is never compared with the separator.
            const std::uint8_t b = p[i];
            if (b == sep) {
                field();
                if (column == fields_) {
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
        // cellText works on UTF-16, so the field is decoded first, with the same choice between
        // pair and single byte as in charWidth.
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

    CsvMode csvMode_;
    int fields_;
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
bool isSjisCode(CharCode charCode) {
    // Rests on the order of the enumerators: Jis through Utf16Le go to a LineDecoder, and a code
    // added outside that run is read as Shift_JIS.
    return charCode < CharCode::Jis || charCode > CharCode::Utf16Le;
}

}  // namespace

// One worker's lines, from first up to but not including last, and its results. They need no lock:
// waitFor reads them only after joining the threads.
struct WidestCellsScan::Part {
    Part(std::int64_t from, std::int64_t to, int columns, int keep)
        : first(from), last(to), widest(columns, keep) {}
    std::int64_t first;
    std::int64_t last;
    WidestCells widest;
    std::vector<std::int64_t> left;
    bool failed = false;
};

WidestCellsScan::WidestCellsScan(const LineStore& lines, CsvMode csvMode, std::u16string returnMark,
                                 int columns, int keep, MeasureForThread measure, int threads,
                                 std::shared_ptr<StoreGate> gate)
    : lines_(lines),
      gate_(std::move(gate)),
      code_(lines.charCode()),
      csvMode_(csvMode),
      returnMark_(std::move(returnMark)),
      columns_(columns),
      keep_(keep),
      measure_(std::move(measure)),
      widest_(columns, keep) {
    // hardware_concurrency may return 0, hence the lower bound of 1. With `threads` 0 and four
    // cores, 25,000 lines make 2 parts; an empty store still gets one part, with no lines.
    const auto count = static_cast<std::int64_t>(lines.size());
    // Each thread takes one run of lines: by default a split worth making only for many.
    const std::int64_t parts =
        threads > 0
            ? std::clamp<std::int64_t>(count, 1, threads)
            : std::clamp<std::int64_t>(count / 10000, 1,
                                       std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // Neighbouring parts share a bound, so no line is skipped or read twice: 10 lines in 3 parts
    // give 0 to 3, 3 to 6 and 6 to 10.
    for (std::int64_t k = 0; k < parts; ++k) {
        parts_.push_back(
            std::make_unique<Part>(count * k / parts, count * (k + 1) / parts, columns, keep));
    }
    // Set before the first thread starts, since a short part may reach partDone while others are
    // still being started.
    running_ = static_cast<int>(parts_.size());
    for (auto& part : parts_) {
        threads_.emplace_back([this, p = part.get()] {
            // An exception leaving a thread's function would end the program. Caught here, it
            // marks the part failed, and partDone still runs, so waitFor is not left waiting.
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
    // Workers use this object's members and must end before it does. Threads that waitFor has
    // already joined are no longer joinable and are passed over.
    stop();
    for (auto& t : threads_) {
        if (t.joinable()) {
            t.join();
        }
    }
}

void WidestCellsScan::partDone() {
    const std::lock_guard<std::mutex> hold(lock_);
    // Changed under the lock waitFor holds while testing the count, so the last notice cannot fall
    // between that test and its wait.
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
    // Joining and merging happen once, however often this is called; the flag has no lock, so
    // calls must not overlap. A stopped scan also returns true, with results only for the lines
    // reached.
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
    // Made on the worker itself and kept to this thread, because AdvanceWidths fills its tables
    // without a lock.
    AdvanceWidths advance(measure_());
    const CharCode code = code_;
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
    // Column 0 is the line number's.
    LineEstimator estimate(csvMode_, columns_ - 1, returnMark_, advance, sjis);
    const bool wide = isUtf16Code(code);
    LineBytes bytes(lines_, gate_);
    std::u16string text;
    constexpr std::int64_t kReportEvery = 4096;
    for (std::int64_t i = part.first; i < part.last && !stopped(); ++i) {
        if ((i - part.first) % kReportEvery == kReportEvery - 1) {
            // Only full blocks are counted, so linesDone can end below the line count: a part of
            // 10,000 lines reports 8,192.
            done_.fetch_add(kReportEvery, std::memory_order_relaxed);
        }
        std::size_t n = 0;
        const std::uint8_t* p = bytes.bytes(static_cast<std::size_t>(i), n);
        // Lines longer than a block, of which the list shows only the head, and lines
        // not read as indexed are read by the list's own way.
        if (p == nullptr) {
            part.left.push_back(i);
            continue;
        }
        n = textLength(p, n, wide);
        if (sjis != nullptr) {
            estimate.sjisBytes(i, p, n, part.widest);
        } else {
            StringSink sink(text);
            decoder->decodeLine(p, n, sink);
            estimate.text(i, text, part.widest);
        }
    }
}

}  // namespace vorn
