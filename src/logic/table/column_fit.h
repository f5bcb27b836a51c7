#pragma once
// Fitting column widths without measuring every cell with the font: a cheap width
// estimate picks, per column, the few texts that can be the widest; only those are
// measured by the window.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "logic/loading/store_gate.h"
#include "logic/loading/text_codes.h"
#include "logic/table/csv_split.h"

namespace vorn {

// Text widths as the sum of the characters' advance widths in the list's font, each
// asked of the font once: with a proportional font twelve "W" are wider than sixteen
// "i", which counting characters gets wrong.
class AdvanceWidths {
  public:
    using Measure = std::function<int(char32_t)>;
    explicit AdvanceWidths(Measure measure);
    int textWidth(std::u16string_view text);
    int of(char32_t c);

  private:
    Measure measure_;
    std::vector<std::int32_t> bmp_;  // -1: not asked yet
    std::unordered_map<char32_t, int> beyondBmp_;
};

class WidestCells {
  public:
    WidestCells(int columns, int keep);
    // Offers the cell of `row` in `column` with its estimated width. Of equal
    // estimates the earlier row is kept, in whatever order the rows come.
    void offer(int column, std::int64_t row, int estimate);
    // Offers every cell another keeps: the same as offering its rows here.
    void merge(const WidestCells& other);
    // The rows of the kept cells of a column, widest estimate first.
    std::vector<std::int64_t> rows(int column) const;

  private:
    struct Entry {
        int estimate;
        std::int64_t row;
    };
    int keep_;
    std::vector<std::vector<Entry>> columns_;
};

inline void WidestCells::offer(int column, std::int64_t row, int estimate) {
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size() || estimate <= 0 ||
        keep_ <= 0) {
        return;
    }
    auto& kept = columns_[static_cast<std::size_t>(column)];
    // Kept widest first, the earlier row first among equals: the last is the one to beat.
    const auto ranksBefore = [&](const Entry& x) {
        return x.estimate > estimate || (x.estimate == estimate && x.row < row);
    };
    if (static_cast<int>(kept.size()) == keep_) {
        if (ranksBefore(kept.back())) {
            return;
        }
        kept.pop_back();
    }
    kept.insert(std::partition_point(kept.begin(), kept.end(), ranksBefore), Entry{estimate, row});
}

class LineStore;

// The estimate pass of a fit over every line of a file (row r shows line r): lines are
// read in large blocks and estimated on worker threads, each with its own advance
// widths; the result is that of offering row after row the cells the list shows (split
// by `csvMode`, at most `columns` - 1, line feeds as `returnMark`) with
// AdvanceWidths::textWidth.
// Lines whose head is all the list shows, and lines not read as they were indexed, are
// left to the caller (leftRows). The store must stay as it is until the scan is over.
class WidestCellsScan {
  public:
    // Called once on each worker thread: the measure that thread asks. `threads` 0: as
    // many as the machine has cores, up to four, for files of many lines.
    using MeasureForThread = std::function<AdvanceWidths::Measure()>;

    // With a gate, the store is looked at only through it (the scan then runs on a
    // worker) and the scan stops once it is shut.
    WidestCellsScan(const LineStore& lines, CsvMode csvMode, std::u16string returnMark, int columns,
                    int keep, MeasureForThread measure, int threads = 0,
                    std::shared_ptr<StoreGate> gate = {});
    ~WidestCellsScan();  // stops and waits
    WidestCellsScan(const WidestCellsScan&) = delete;
    WidestCellsScan& operator=(const WidestCellsScan&) = delete;

    // Waits up to `most` for the scan to end; true once it has.
    bool waitFor(std::chrono::milliseconds most);
    std::int64_t linesDone() const { return done_.load(std::memory_order_relaxed); }
    void stop() { stop_.store(true, std::memory_order_relaxed); }
    bool stopped() const {
        return stop_.load(std::memory_order_relaxed) || (gate_ && gate_->isShut());
    }

    // After the scan: the widest cells of the lines scanned, and the rows left out,
    // in order.
    const WidestCells& widest() const { return widest_; }
    const std::vector<std::int64_t>& leftRows() const { return left_; }
    // A worker could not finish its lines (no decoder, no memory): the scan tells nothing.
    bool failed() const { return failed_; }

  private:
    struct Part;
    void run(Part& part);
    void partDone();

    const LineStore& lines_;
    std::shared_ptr<StoreGate> gate_;
    CharCode code_;
    CsvMode csvMode_;
    std::u16string returnMark_;
    int columns_;
    int keep_;
    MeasureForThread measure_;
    std::vector<std::unique_ptr<Part>> parts_;
    std::vector<std::thread> threads_;
    std::atomic<std::int64_t> done_{0};
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::condition_variable ended_;
    int running_ = 0;
    bool collected_ = false;
    bool failed_ = false;
    WidestCells widest_;
    std::vector<std::int64_t> left_;
};

}  // namespace vorn
