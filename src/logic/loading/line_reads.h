#pragma once
// The heads of lines shown, read on a thread of their own: the caller (the UI thread)
// is answered at once from what is in hand, and a line not in hand is read meanwhile
// and is in hand once collect() has taken in what arrived. The file's bytes are read
// on the thread, decoded by the caller, so that the store is only ever touched by it.
// A share that stops answering holds up the reads, never the caller.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "logic/loading/line_store.h"
#include "logic/loading/read_thread.h"

namespace vorn {

class LineReads {
  public:
    // Lines are served cut to their first `headUnits` units. `arrived` runs on the
    // reader's thread when a read is answered: it should only post a call of collect().
    LineReads(std::uint64_t headUnits, std::function<void()> arrived);

    enum class Hand {
        Ready,       // `out` holds the head
        Waiting,     // being read: paint a stand-in
        Unreadable,  // the file no longer holds the bytes indexed
    };
    // Line i of `store`. A store over another file than the last one asked about
    // drops all that was in hand or asked for.
    Hand head(const LineStore& store, std::size_t i, std::u16string& out);
    // As head(), but a line not in hand is not asked for: Waiting.
    Hand inHand(const LineStore& store, std::size_t i, std::u16string& out);
    // As head(), without the copy of the head.
    Hand want(const LineStore& store, std::size_t i);
    // Waits until a read has answered or `until` has come; true when one answered.
    bool waitForAnswer(std::chrono::steady_clock::time_point until);
    // Takes in the reads that arrived: decodes them with `store` (the one asked
    // about). True when a line came in.
    bool collect(const LineStore& store);

    // How long the read under way has gone without an answer.
    std::chrono::steady_clock::duration waiting() const { return thread_.waiting(); }
    bool idle() const;
    // Forgets every line in hand (the next ask reads again).
    void forget();

  private:
    // One read of the bytes of lines [first, first + reads.size()), which lie one
    // after the other in the file.
    struct Answer {
        std::size_t first = 0;
        std::vector<LineStore::HeadRead> reads;
        std::uint64_t bytesPerUnit = 0;
        bool retried = false;
        std::vector<std::uint8_t> bytes;
        std::uint64_t got = 0;
    };
    struct Arrived {
        std::mutex lock;
        std::condition_variable came;
        std::vector<std::shared_ptr<Answer>> answers;
    };
    struct Kept {
        std::u16string text;
        bool readable = true;
        std::list<std::size_t>::iterator age;
    };

    void ask(const LineStore& store, std::size_t i, std::uint64_t bytesPerUnit, bool retried);
    // Line i kept, null when it is not; Ready for a line that needs no read at all.
    const Kept* kept(const LineStore& store, std::size_t i, Hand& hand);
    void keep(std::size_t i, std::u16string text, bool readable);
    void serve(const LineStore& store);

    std::uint64_t headUnits_;
    const ShownFile* file_ = nullptr;  // the file the lines in hand come from
    std::size_t lines_ = 0;
    std::uint64_t generation_ = 0;
    std::shared_ptr<Arrived> arrived_ = std::make_shared<Arrived>();
    std::unordered_map<std::size_t, Kept> kept_;
    std::list<std::size_t> ages_;  // oldest first
    std::unordered_set<std::size_t> asked_;
    static constexpr std::size_t kKeptLines = 4096;
    ReadThread thread_;  // last: it goes first, before what its answers reach
};

}  // namespace vorn
