#pragma once
// The lines of the file on display: an index of line starts over the file's bytes,
// each line decoded when it is asked for, with a small cache. Memory grows with the
// number of lines, not with the text. Lines are reached by index only; callers keep
// copies, never references.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logic/common/result.h"
#include "logic/loading/decoded_lines.h"
#include "logic/loading/packed_starts.h"
#include "logic/loading/shown_file.h"
#include "logic/loading/text_codes.h"

namespace vorn {

class LineDecoder;

class LineStore {
  public:
    LineStore();
    ~LineStore();
    LineStore(LineStore&& o) noexcept;
    LineStore& operator=(LineStore&& o) noexcept;
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    // An empty index over `file`, whose lines decode in `charCode` and are parted by
    // separators of `separatorBytes` bytes. Runs on any thread.
    static Result<LineStore> overFile(std::shared_ptr<const ShownFile> file, CharCode charCode,
                                      std::uint32_t separatorBytes);
    // An index over `file` that cannot decode: it is built, then given to a store
    // made by overFile (takeIndex). Runs on any thread.
    static LineStore indexOver(std::shared_ptr<const ShownFile> file);
    // The next line of the index, by its file position. False: no memory for it.
    bool addLine(std::uint64_t start, std::uint64_t length);
    // Takes the line positions of another index over the same file; the last line
    // ends `shorter` bytes earlier.
    void takeIndex(LineStore&& other, std::uint64_t shorter);

    std::size_t size() const { return file_ ? starts_.size() : memory_.size(); }
    bool empty() const { return size() == 0; }

    // Line i (< size()), ended at its first zero byte or unit. False, with `out`
    // empty, when the line cannot be read as it was indexed: the file changed under
    // the index and the bytes it was cut from are no longer there (a line kept or read
    // before still comes back as it was). Such a line is then `unreadable` until a
    // read finds its bytes again. UI thread only (the cache).
    bool line(std::size_t i, std::u16string& out) const;
    std::u16string line(std::size_t i) const {
        std::u16string s;
        line(i, s);
        return s;
    }
    // The first `maxUnits` units of line i (< size()), or all of a shorter line. Only
    // the bytes they come from are read and decoded: a line of gigabytes costs what
    // its head holds. False as for line().
    bool head(std::size_t i, std::uint64_t maxUnits, std::u16string& out) const;
    // Line i cannot be read now: it is not in hand, and a read found bytes it lies in
    // changed. Kept per unit of the file, not per line.
    bool unreadable(std::size_t i) const;
    // At least the number of units line i (< size()) decodes to, without decoding it:
    // no code here gives more than one unit per byte (two per pair of UTF-16 bytes).
    std::uint64_t unitsAtMost(std::size_t i) const;
    // The first line of [from, to) whose unitsAtMost is above `units`, or `to`: a walk
    // over the index alone.
    std::size_t firstMaybeLongerThan(std::uint64_t units, std::size_t from, std::size_t to) const;

    // What became of the file since it was indexed (None for lines held in memory).
    FileChange checkChange(const std::filesystem::path& path) const;
    // Where line i's bytes lie in the file, its separator left out: for scans that test
    // the bytes before any decoding. Both 0 when the lines are held in memory.
    struct ByteSpan {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };
    ByteSpan lineBytes(std::size_t i) const {
        if (!file_ || i >= starts_.size()) {
            return {};
        }
        if (i + 1 == starts_.size()) {
            return {starts_[i], lastEnd_};
        }
        ByteSpan s;
        starts_.pair(i, s.begin, s.end);
        s.end -= sepBytes_;
        return s;
    }
    // Copies bytes [offset, offset + n) of the file; fewer when it has shrunk.
    std::uint64_t readBytes(std::uint64_t offset, std::uint64_t n, std::uint8_t* dst) const;
    bool inFile() const { return file_ != nullptr; }
    // The memory the index of line starts holds.
    std::size_t indexBytes() const { return starts_.bytesHeld(); }
    // The file the lines are read from (null for lines held in memory): a reader on
    // another thread keeps it open while its read is under way.
    const std::shared_ptr<const ShownFile>& file() const { return file_; }

    // A read of line i's head made elsewhere (on a reader's thread): the bytes to read
    // for its first `maxUnits` units when each takes at most `bytesPerUnit` bytes, its
    // line end included when they reach the line's end.
    struct HeadRead {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        bool whole = false;  // the read reaches the line's end
    };
    HeadRead headRead(std::size_t i, std::uint64_t maxUnits, std::uint64_t bytesPerUnit) const;
    // Decodes line i's head from the bytes of `read` (`got` of them arrived).
    enum class HeadDecode {
        Done,
        Unreadable,  // not the bytes indexed: the file changed under the index
        Short,       // the bytes hold fewer units than asked for: read more of them
    };
    HeadDecode decodeHead(std::size_t i, const HeadRead& read, const std::uint8_t* bytes,
                          std::uint64_t got, std::uint64_t maxUnits, std::u16string& out) const;
    // The same with a decoder of the caller's (made for charCode()): for a worker, which
    // must not share the store's.
    HeadDecode decodeHead(std::size_t i, const HeadRead& read, const std::uint8_t* bytes,
                          std::uint64_t got, std::uint64_t maxUnits, std::u16string& out,
                          LineDecoder& decoder) const;
    CharCode charCode() const { return charCode_; }

    void clear();
    // Lines held in memory instead of a file (built text, tests).
    void append(std::u16string_view text) { memory_.append(text); }

  private:
    std::shared_ptr<const ShownFile> file_;
    std::unique_ptr<LineDecoder> decoder_;
    CharCode charCode_ = CharCode::ShiftJis;
    PackedStarts starts_;        // byte offset of each line
    std::uint64_t lastEnd_ = 0;  // end of the last line (the others end at the next start)
    std::uint32_t sepBytes_ = 0;
    DecodedLines memory_;

    struct CacheEntry {
        std::size_t index = SIZE_MAX;
        std::u16string text;
    };
    static constexpr std::size_t kCacheSlots = 512;
    static constexpr std::size_t kCachedUnits = 1 << 16;  // longer lines are not kept
    // Made on first use, no larger than the file has lines.
    mutable std::vector<CacheEntry> cache_;
    mutable std::unique_ptr<std::uint8_t[]> bytes_;  // a line's bytes, not zero-filled first
    mutable std::size_t bytesCapacity_ = 0;

    std::uint64_t byteLength(std::size_t i) const;
    // False when the bytes read were not those indexed. Decodes no more than the
    // first `maxUnits` units.
    bool decode(std::size_t i, std::u16string& out, std::uint64_t maxUnits = UINT64_MAX) const;
    bool decodeOnce(std::size_t i, std::u16string& out, std::uint64_t maxUnits) const;
    bool isLineEnd(const std::uint8_t* bytes) const;  // sepBytes_ of them
    void releaseLongBytes() const;
};

}  // namespace vorn
