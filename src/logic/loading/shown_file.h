#pragma once
// The file on display, open for reading only. It is read in blocks when it is indexed
// and by line when a line is asked for; nothing of it is kept in memory but a small
// read-ahead block. Reading is preferred to mapping: on the machines we measured, a
// scan of a mapped file cost three times a scan by read(), and a file that shrinks
// under a mapping kills the program, while a short read is only a short read.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "logic/common/result.h"
#include "logic/common/side_file_guard.h"

namespace vorn {

// What became of the file on display since it was opened, worst first.
enum class FileChange {
    None,
    Grown,      // bytes were added at its end; the ones it had are as they were
    Replaced,   // its name now names another file; the one we hold is as it was
    Rewritten,  // its bytes changed under us: lines can no longer be read as indexed
};

class ShownFile;

// A read-ahead block of a reader's own over a shown file: consecutive small reads are
// served from one block of 1 MiB, read from the first byte asked for on, or reaching
// back from the last when the reads go up the file. One thread at a time.
class ReadAhead {
  public:
    // As ShownFile::readDirect, through the block.
    std::uint64_t read(const ShownFile& file, std::uint64_t offset, std::uint64_t n,
                       std::uint8_t* dst);
    // Bytes [offset, offset + n) where the block holds them as read() would give them,
    // `got` of them (fewer where the file shrank); null where read() must copy them (a
    // file held in memory, a read of a block or more, a changed file's short block).
    const std::uint8_t* view(const ShownFile& file, std::uint64_t offset, std::uint64_t n,
                             std::uint64_t& got);
    // The block in hand holds bytes [offset, offset + n): no read would be made.
    bool holds(std::uint64_t offset, std::uint64_t n) const {
        return offset >= at_ && offset + n <= at_ + len_;
    }

  private:
    // Brings the block holding [offset, offset + n) as far as the file goes; the bytes
    // of them it holds.
    std::uint64_t fill(const ShownFile& file, std::uint64_t offset, std::uint64_t n);

    std::vector<std::uint8_t> block_;
    std::uint64_t at_ = 0;
    std::uint64_t len_ = 0;
};

class ShownFile {
  public:
    // Refuses anything that is not a regular file (a FIFO would block the open, a
    // device could be endless). A reported size of 0 is only a hint: such a file
    // (as under /proc) is read to its end, into memory.
    static Result<std::shared_ptr<ShownFile>> open(const std::filesystem::path& path);
    // Bytes already in memory.
    static std::shared_ptr<ShownFile> fromBytes(std::span<const std::uint8_t> bytes);

    ~ShownFile();
    ShownFile(const ShownFile&) = delete;
    ShownFile& operator=(const ShownFile&) = delete;

    // The size when the file was opened.
    std::uint64_t size() const { return size_; }

    // Looks at the open file and at the one `path` names now. Once its size or times
    // differ from those it was opened with, a few units of it are checked against
    // their hashes (again each time they change): a touch or a rewrite with the same
    // bytes is no change, and Rewritten means bytes were found changed.
    FileChange checkChange(const std::filesystem::path& path) const;
    // True once the file's stamp changed since it was opened (or a reader found bytes
    // that cannot be the ones indexed): from then on every read from disk is checked
    // against the hashes of the units it touches.
    bool changed() const { return changed_.load(std::memory_order_relaxed); }
    // A reader found bytes that cannot be the ones indexed (a line end that is not one).
    void distrust() const { changed_.store(true, std::memory_order_relaxed); }
    // The file on disk is now shorter than it was opened.
    bool shrunk() const;
    // False when a unit that bytes [begin, end) lie in was last found changed by a read.
    bool heldAsIndexed(std::uint64_t begin, std::uint64_t end) const;

    // The bytes indexed, as the index is built: the hash of each unit is kept from
    // them. `bytes` null stands for zeros (a hole). Pieces may come in any order and
    // from any number of threads at once; a unit keeps the hash of the first bytes
    // recorded for it, and a piece that overlaps one recorded before is ignored.
    void record(std::uint64_t offset, const std::uint8_t* bytes, std::uint64_t n) const;
    // The bytes a unit holds: the last one is shorter. A whole unit is hashed where it
    // is read, without a copy.
    std::uint64_t unitSize() const { return std::uint64_t{1} << unitShift_; }
    // The hash kept for the unit at `offset`, when it was recorded whole.
    std::optional<std::uint64_t> recordedHash(std::uint64_t offset) const;

    // Copies bytes [offset, offset + n) to dst; returns how many could be read, fewer
    // when the file has shrunk, or when it changed and a unit they reach no longer
    // holds the bytes indexed: the count then stops where that unit starts. Such reads
    // are widened to whole units, checked, then served, so that no read is made of two
    // versions of the file. Consecutive small reads are served from one read-ahead
    // block. Any thread, one at a time.
    std::uint64_t read(std::uint64_t offset, std::uint64_t n, std::uint8_t* dst) const;
    // The same without the read-ahead block, for reads of whole blocks; from any number
    // of threads at once.
    std::uint64_t readDirect(std::uint64_t offset, std::uint64_t n, std::uint8_t* dst) const;

    // Holes of a sparse file: zero bytes the file system keeps no blocks for, so they
    // need not be read. Where the next hole starts at or after `offset` (the size when
    // none does), and where the stored bytes start again at or after `offset` (the size
    // when the hole runs to the end). A file system that keeps no holes reports none.
    std::uint64_t holeFrom(std::uint64_t offset) const;
    std::uint64_t dataFrom(std::uint64_t offset) const;

  private:
    friend class ReadAhead;
    ShownFile() = default;

    std::uint64_t size_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::vector<std::uint8_t> memory_;  // the whole file, when it is not read from disk
    bool inMemory_ = false;
    ShownFileMark mark_;  // no side file is written over it while it is shown

    // What the file looked like when it was opened, and when it was last looked at.
    struct Stamp {
        std::uint64_t dev = 0, ino = 0, size = 0;
        std::int64_t mtime = 0, ctime = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    Stamp opened_;
    mutable std::atomic<bool> changed_{false};

    // A hash of every unit of the file as it was indexed: a unit is 64 KiB, more in a
    // file so large that its hashes would take more than 32 MiB.
    unsigned unitShift_ = 16;
    mutable std::vector<std::uint64_t> unitHash_;
    // Units whose last checked read found other bytes than those indexed: a key of the
    // file's stamp then, 0 for the others.
    std::unique_ptr<std::atomic<std::uint64_t>[]> unitChanged_;
    // Per unit: 0 not recorded, 1 being hashed, 2 its hash is kept. A read treats the
    // units not kept yet as being indexed now: the bytes read are the ones indexed.
    std::unique_ptr<std::atomic<std::uint8_t>[]> unitState_;
    mutable std::atomic<bool> foundChanged_{false};  // a unit read did not match
    mutable std::mutex recordLock_;                  // the units begun and the zero hash
    mutable std::uint64_t zeroUnitHash_ = 0;         // of a whole unit of zeros, once one was seen
    mutable bool zeroUnitHashed_ = false;
    // Units recorded in pieces that do not yet cover them: their bytes so far.
    struct PartUnit {
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;  // [from, to) in it
        std::uint64_t held = 0;
    };
    mutable std::map<std::uint64_t, PartUnit> partUnits_;

    mutable std::mutex seenLock_;  // what checkChange last saw, and what it found
    mutable Stamp seen_;
    mutable bool samplesKept_ = true;

    // Keeps `hash` for unit u unless one was kept or is being made.
    void keepHash(std::uint64_t u, const std::uint8_t* bytes, std::uint64_t n) const;
    void recordPiece(std::uint64_t u, std::uint64_t at, const std::uint8_t* bytes,
                     std::uint64_t n) const;
    bool recorded(std::uint64_t u) const {
        return unitState_[static_cast<std::size_t>(u)].load(std::memory_order_acquire) == 2;
    }
    // After a read from disk: false when the file's stamp differs from the opened one.
    bool stampKept() const;
    // A read checked unit by unit against the hashes.
    std::uint64_t readChecked(std::uint64_t offset, std::uint64_t n, std::uint8_t* dst) const;
    // The first, the last and a few units between hold the bytes indexed.
    bool samplesMatch() const;
    mutable ReadAhead ahead_;
};

// Visits a file in blocks: visit(w, w0, n, from, to) where w holds the bytes
// [w0, w0 + n), which cover the positions [from, to) plus one byte before them and
// three after them as far as the file goes. Holes are not read: zeros(from, to) stands
// for a visit of [from, to) whose bytes, and the three after them as far as the file
// goes, are all zero. Together the calls cover the file once, in order. Stops early when
// a call returns false. Returns false when the file could not be read to its end (it
// shrank).
// `buffer` is any with resize() and data() of bytes: a ReadBlock, a vector.
template <class Buffer, class Visit, class Zeros>
bool forEachBlock(const ShownFile& file, Buffer& buffer, Visit&& visit, Zeros&& zeros) {
    constexpr std::uint64_t kBlock = std::uint64_t{4} << 20;
    const std::uint64_t s = file.size();
    // A small file needs no block of full size.
    buffer.resize(static_cast<std::size_t>(std::min(s, kBlock) + 4));
    std::uint64_t from = 0;
    std::uint64_t hole = s == 0 ? 0 : file.holeFrom(0);
    while (from < s) {
        if (hole <= from) {
            const std::uint64_t data = file.dataFrom(from);
            // The last three zeros before stored bytes go with them: a pattern that
            // starts there reaches into those bytes.
            const std::uint64_t end = data >= s ? s : data > from + 3 ? data - 3 : from;
            if (end > from) {
                if (!zeros(from, end)) {
                    return true;
                }
                from = end;
            }
            if (from >= s) {
                break;
            }
            hole = file.holeFrom(std::max(data, from + 1));
        }
        const std::uint64_t to = std::min({s, from + kBlock, std::max(hole, from + 1)});
        const std::uint64_t w0 = from == 0 ? 0 : from - 1;
        const std::uint64_t want = std::min(s, to + 3) - w0;
        const std::uint64_t got = file.readDirect(w0, want, buffer.data());
        if (got != want) {
            return false;
        }
        if (!visit(buffer.data(), w0, static_cast<std::size_t>(got), from, to)) {
            return true;
        }
        from = to;
    }
    return true;
}

}  // namespace vorn
