/*
 * Keeps the heads of recently used lines in memory and has missing ones read in the background.
 * head() and want() look a line up through kept() and, when it is missing, ask() posts one read
 * for it and its neighbours. The job puts its answer into the shared Arrived list, the only state
 * both threads change here, under its lock. collect() then decodes on the caller's thread and
 * either keeps each line or asks for it again.
 */
#include "logic/loading/line_reads.h"

#include <algorithm>
#include <utility>

#include "logic/loading/shown_file.h"

namespace vorn {

namespace {

// Lines near the one asked for come in the same read: a screen of rows costs one
// answer of the share, not one per row.
constexpr std::uint64_t kReadTogether = 128 << 10;
constexpr std::size_t kLinesTogether = 256;
// No code here takes more bytes per unit of a head than this, but for escapes and
// shifts; those heads are read again with more.
constexpr std::uint64_t kBytesPerUnit = 4;

}  // namespace

LineReads::LineReads(std::uint64_t headUnits, std::function<void()> arrived)
    : headUnits_(headUnits), thread_(std::move(arrived)) {}

// Line numbers mean something only for one file and one line count, so a change of either drops
// everything.
void LineReads::serve(const LineStore& store) {
    if (store.file().get() == file_ && store.size() == lines_) {
        return;
    }
    file_ = store.file().get();
    lines_ = store.size();
    forget();
}

// Jobs hold the Arrived list they were posted with, so a late answer goes to the old list and is
// freed with it.
void LineReads::forget() {
    kept_.clear();
    ages_.clear();
    asked_.clear();
    thread_.dropWaiting();
    // Reads still under way answer into a list nobody looks at any more.
    arrived_ = std::make_shared<Arrived>();
}

bool LineReads::idle() const {
    return asked_.empty();
}

// Null has two meanings, told apart by `hand`: Waiting for a line not in hand, Ready for a store
// in memory or an index past the end.
const LineReads::Kept* LineReads::kept(const LineStore& store, std::size_t i, Hand& hand) {
    hand = Hand::Ready;
    if (!store.inFile()) {
        return nullptr;  // in memory: nothing to wait for
    }
    serve(store);
    if (i >= store.size()) {
        return nullptr;
    }
    const auto k = kept_.find(i);
    if (k == kept_.end()) {
        hand = Hand::Waiting;
        return nullptr;
    }
    // Moves the line to the young end. splice() keeps the stored iterator valid, and the front
    // stays the line unused for longest.
    ages_.splice(ages_.end(), ages_, k->second.age);
    hand = k->second.readable ? Hand::Ready : Hand::Unreadable;
    return &k->second;
}

LineReads::Hand LineReads::want(const LineStore& store, std::size_t i) {
    Hand hand;
    kept(store, i, hand);
    // A line already asked for is not read twice, however often it is painted.
    if (hand == Hand::Waiting && !asked_.contains(i)) {
        ask(store, i, kBytesPerUnit, false);
    }
    return hand;
}

LineReads::Hand LineReads::head(const LineStore& store, std::size_t i, std::u16string& out) {
    const Hand hand = inHand(store, i, out);
    if (hand == Hand::Waiting && !asked_.contains(i)) {
        ask(store, i, kBytesPerUnit, false);
    }
    return hand;
}

LineReads::Hand LineReads::inHand(const LineStore& store, std::size_t i, std::u16string& out) {
    // Leaves `out` empty for Waiting, Unreadable and lines past the end.
    out.clear();
    Hand hand;
    if (const Kept* k = kept(store, i, hand); k != nullptr) {
        if (hand == Hand::Ready) {
            out = k->text;
        }
    } else if (hand == Hand::Ready && !store.inFile()) {
        store.head(i, headUnits_, out);
    }
    return hand;
}

bool LineReads::waitForAnswer(std::chrono::steady_clock::time_point until) {
    const std::shared_ptr<Arrived> arrived = arrived_;
    std::unique_lock hold(arrived->lock);
    // Returns at once if an answer is already there. Answers stay listed until collect() takes
    // them; with no read under way this waits out the full time.
    return arrived->came.wait_until(hold, until, [&] { return !arrived->answers.empty(); });
}

void LineReads::ask(const LineStore& store, std::size_t i, std::uint64_t bytesPerUnit,
                    bool retried) {
    auto a = std::make_shared<Answer>();
    a->first = i;
    a->bytesPerUnit = bytesPerUnit;
    a->retried = retried;
    a->reads.push_back(store.headRead(i, headUnits_, bytesPerUnit));
    asked_.insert(i);
    const std::uint64_t begin = a->reads.front().offset;
    std::uint64_t end = begin + a->reads.front().length;
    // Takes following lines along while they join without a gap and stay within both limits. With
    // a first read at 1000 of 80 bytes, the next must start at 1080. The first line itself is not
    // held to kReadTogether.
    for (std::size_t j = i + 1;
         a->reads.back().whole && j < store.size() && a->reads.size() < kLinesTogether &&
         !asked_.contains(j) && !kept_.contains(j);
         ++j) {
        const LineStore::HeadRead r = store.headRead(j, headUnits_, bytesPerUnit);
        if (!r.whole || r.offset != end || r.offset + r.length - begin > kReadTogether) {
            break;
        }
        a->reads.push_back(r);
        asked_.insert(j);
        end = r.offset + r.length;
    }
    // The job captures the file, the answer and the list, but neither the store nor this object.
    // It reads without the lock, so a slow share cannot block collect().
    thread_.post([file = store.file(), a, arrived = arrived_, begin, end] {
        a->bytes.resize(static_cast<std::size_t>(end - begin));
        a->got = file->readDirect(begin, end - begin, a->bytes.data());
        {
            std::lock_guard hold(arrived->lock);
            arrived->answers.push_back(a);
        }
        arrived->came.notify_all();
    });
}

void LineReads::keep(std::size_t i, std::u16string text, bool readable) {
    asked_.erase(i);
    if (kept_.size() >= kKeptLines) {
        // Erased from the map first, because the list node holds the key.
        kept_.erase(ages_.front());
        ages_.pop_front();
    }
    ages_.push_back(i);
    kept_[i] = Kept{std::move(text), readable, std::prev(ages_.end())};
}

bool LineReads::collect(const LineStore& store) {
    std::vector<std::shared_ptr<Answer>> answers;
    {
        std::lock_guard hold(arrived_->lock);
        // Swapped out so that decoding runs without the lock.
        answers.swap(arrived_->answers);
    }
    if (answers.empty() || store.file().get() != file_ || store.size() != lines_) {
        return false;
    }
    bool came = false;
    std::u16string text;
    for (const auto& a : answers) {
        const std::uint64_t begin = a->reads.front().offset;
        for (std::size_t k = 0; k < a->reads.size(); ++k) {
            const std::size_t line = a->first + k;
            const LineStore::HeadRead& r = a->reads[k];
            const std::uint64_t at = r.offset - begin;
            // The part of this line that really arrived. With 100 bytes got and a line of 50 at
            // 80, that is 20; a line starting beyond what was got has 0.
            const std::uint64_t got = a->got > at ? std::min(a->got - at, r.length) : 0;
            switch (store.decodeHead(line, r, a->bytes.data() + at, got, headUnits_, text)) {
                case LineStore::HeadDecode::Done:
                    keep(line, std::move(text), true);
                    came = true;
                    break;
                case LineStore::HeadDecode::Short:
                    asked_.erase(line);
                    // Four times the bytes per unit: 4, then 16, then 64. Later lines of this
                    // answer are still in asked_, so the new read does not take them along.
                    ask(store, line, a->bytesPerUnit * 4, a->retried);
                    break;
                case LineStore::HeadDecode::Unreadable:
                    asked_.erase(line);
                    if (!a->retried) {
                        // Bytes that were not as indexed make every later read a checked
                        // one: once more so.
                        store.file()->distrust();
                        ask(store, line, a->bytesPerUnit, true);
                    } else {
                        // Failed twice: kept as unreadable, so that it is not read again on every
                        // paint.
                        keep(line, {}, false);
                        came = true;
                    }
                    break;
            }
        }
    }
    return came;
}

}  // namespace vorn
