#include "logic/loading/shown_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
// Debian's library picks the widest vector unit the processor has at run time.
#if defined(__x86_64__) || defined(_M_X64)
#include <xxh_x86dispatch.h>
#else
#include <xxhash.h>
#endif
#else
#include <cstdio>
#endif

#include "logic/common/utf.h"

namespace vorn {
namespace {

constexpr std::uint64_t kAhead = std::uint64_t{1} << 20;
// Units checked between the first and the last when the file's stamp changes.
constexpr std::uint64_t kSampleUnits = 14;
constexpr std::uint64_t kMaxUnits = std::uint64_t{1} << 22;

Error readError(int err) {
    return Error{u"ファイルを読み込めません: " + fromUtf8(std::strerror(err))};
}

const char16_t kNoMemory[] = u"メモリが足りないため、ファイルを読み込めません";

#ifndef _WIN32
template <class Stamp>
Stamp stampOf(const struct stat& st) {
    Stamp s;
    s.dev = static_cast<std::uint64_t>(st.st_dev);
    s.ino = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtime = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    s.ctime = std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Whole reads at `offset`: short when the file ends sooner.
std::uint64_t preadAll(int fd, std::uint8_t* dst, std::uint64_t n, std::uint64_t offset) {
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t step = std::min<std::uint64_t>(n - done, std::uint64_t{1} << 30);
        const ssize_t got = ::pread(fd, dst + done, static_cast<std::size_t>(step),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // end of file (it shrank) or an error: what was read stands
        }
        done += static_cast<std::uint64_t>(got);
    }
    return done;
}
#endif

}  // namespace

ShownFile::~ShownFile() {
#ifndef _WIN32
    if (fd_ >= 0) {
        ::close(fd_);
    }
#endif
}

std::shared_ptr<ShownFile> ShownFile::fromBytes(std::span<const std::uint8_t> bytes) {
    std::shared_ptr<ShownFile> f(new ShownFile());
    f->memory_.assign(bytes.begin(), bytes.end());
    f->inMemory_ = true;
    f->size_ = bytes.size();
    return f;
}

Result<std::shared_ptr<ShownFile>> ShownFile::open(const std::filesystem::path& path) {
    std::shared_ptr<ShownFile> f(new ShownFile());
#ifndef _WIN32
    // Non-blocking, so that a FIFO cannot hold the open; it is refused just below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return readError(errno);
    }
    f->fd_ = fd;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return readError(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return Error{u"通常のファイルではないため開けません"};
    }
    f->mark_ =
        ShownFileMark(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
    f->size_ = static_cast<std::uint64_t>(st.st_size);
    if (f->size_ > 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        f->opened_ = stampOf<Stamp>(st);
        f->seen_ = f->opened_;
        while ((f->size_ >> f->unitShift_) >= kMaxUnits) {
            ++f->unitShift_;
        }
        try {
            const auto units =
                static_cast<std::size_t>((f->size_ + f->unitSize() - 1) >> f->unitShift_);
            f->unitHash_.resize(units);
            f->unitChanged_ = std::make_unique<std::atomic<std::uint64_t>[]>(units);
            f->unitState_ = std::make_unique<std::atomic<std::uint8_t>[]>(units);
        } catch (const std::bad_alloc&) {
            return Error{kNoMemory};
        }
        return f;
    }
    // A size of 0 may hide data: read what there is. Still non-blocking: a pseudo-file
    // that waits for more (as /proc/kmsg) ends here with what it had.
    try {
        std::uint8_t chunk[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    break;
                }
                return readError(errno);
            }
            if (n == 0) {
                break;
            }
            f->memory_.insert(f->memory_.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        return Error{kNoMemory};
    }
#else
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return readError(errno);
    }
    try {
        std::uint8_t chunk[1 << 16];
        for (;;) {
            const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
            f->memory_.insert(f->memory_.end(), chunk, chunk + n);
            if (n < sizeof chunk) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return Error{kNoMemory};
    }
    std::fclose(file);
#endif
    f->inMemory_ = true;
    f->size_ = f->memory_.size();
    return f;
}

std::uint64_t ShownFile::readDirect(std::uint64_t offset, std::uint64_t n,
                                    std::uint8_t* dst) const {
    if (inMemory_) {
        if (offset >= memory_.size()) {
            return 0;
        }
        n = std::min<std::uint64_t>(n, memory_.size() - offset);
        if (n != 0) {
            std::memcpy(dst, memory_.data() + offset, static_cast<std::size_t>(n));
        }
        return n;
    }
#ifndef _WIN32
    if (!changed()) {
        const std::uint64_t done = preadAll(fd_, dst, n, offset);
        // One stat per read: bytes read from a file that changed meanwhile may mix
        // versions, and are read again, checked.
        if (stampKept()) {
            return done;
        }
    }
    return readChecked(offset, n, dst);
#else
    (void)offset;
    (void)n;
    (void)dst;
    return 0;
#endif
}

bool ShownFile::shrunk() const {
#ifndef _WIN32
    struct stat st {};
    return !inMemory_ && fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) < size_;
#else
    return false;
#endif
}

bool ShownFile::heldAsIndexed(std::uint64_t begin, std::uint64_t end) const {
    if (inMemory_ || !unitChanged_ || begin >= size_ || end <= begin) {
        return true;
    }
    const std::uint64_t last = (std::min(end, size_) - 1) >> unitShift_;
    for (std::uint64_t u = begin >> unitShift_; u <= last; ++u) {
        if (unitChanged_[static_cast<std::size_t>(u)].load(std::memory_order_relaxed) != 0) {
            return false;
        }
    }
    return true;
}

bool ShownFile::stampKept() const {
#ifndef _WIN32
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        return true;  // nothing known against it
    }
    if (stampOf<Stamp>(st) == opened_) {
        return true;
    }
    changed_.store(true, std::memory_order_relaxed);
#endif
    return false;
}

std::uint64_t ShownFile::readChecked(std::uint64_t offset, std::uint64_t n,
                                     std::uint8_t* dst) const {
#ifndef _WIN32
    if (offset >= size_ || n == 0) {
        return 0;
    }
    n = std::min(n, size_ - offset);
    const std::uint64_t unit = unitSize();
    const std::uint64_t a = offset & ~(unit - 1);
    std::uint64_t b = std::min(size_, (offset + n + unit - 1) & ~(unit - 1));
    // A unit found changed under the stamp the file has now is not read again: the
    // lines of a rewritten file are told unreadable without a read each.
    struct stat st {};
    const Stamp now = fstat(fd_, &st) == 0 ? stampOf<Stamp>(st) : Stamp{};
    const std::uint64_t key = XXH3_64bits(&now, sizeof now) | 1;
    for (std::uint64_t u = a >> unitShift_; (u << unitShift_) < b; ++u) {
        if (unitChanged_[static_cast<std::size_t>(u)].load(std::memory_order_relaxed) == key) {
            foundChanged_.store(true, std::memory_order_relaxed);
            b = u << unitShift_;
            break;
        }
    }
    if (b <= offset) {
        return 0;
    }
    // A read per thread at a time: its buffer is kept for the next one.
    thread_local std::vector<std::uint8_t> whole;
    try {
        whole.resize(static_cast<std::size_t>(b - a));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const std::uint64_t got = preadAll(fd_, whole.data(), b - a, a);
    // Every unit read is checked, so that those found changed are known for the next
    // reads; the bytes are served up to the first of them.
    std::uint64_t good = a;
    bool allSame = true;
    for (std::uint64_t u = a >> unitShift_; (u << unitShift_) < b; ++u) {
        const std::uint64_t from = u << unitShift_;
        const std::uint64_t to = std::min(size_, from + unit);
        const bool same =
            to <= a + got && (!recorded(u) || XXH3_64bits(whole.data() + (from - a),
                                                          static_cast<std::size_t>(to - from)) ==
                                                  unitHash_[static_cast<std::size_t>(u)]);
        unitChanged_[static_cast<std::size_t>(u)].store(same ? 0 : key, std::memory_order_relaxed);
        allSame = allSame && same;
        if (allSame) {
            good = to;
        }
    }
    if (!allSame) {
        foundChanged_.store(true, std::memory_order_relaxed);
    }
    const std::uint64_t served = good > offset ? std::min(n, good - offset) : 0;
    if (served != 0) {
        std::memcpy(dst, whole.data() + (offset - a), static_cast<std::size_t>(served));
    }
    if (whole.size() > (std::size_t{16} << 20)) {
        whole = {};
    }
    return served;
#else
    (void)offset;
    (void)n;
    (void)dst;
    return 0;
#endif
}

void ShownFile::record(std::uint64_t offset, const std::uint8_t* bytes, std::uint64_t n) const {
#ifndef _WIN32
    if (inMemory_ || !unitState_ || offset >= size_) {
        return;
    }
    const std::uint64_t end = offset + std::min(n, size_ - offset);
    while (offset < end) {
        const std::uint64_t u = offset >> unitShift_;
        const std::uint64_t from = u << unitShift_;
        const std::uint64_t to = std::min(size_, from + unitSize());
        const std::uint64_t k = std::min(end, to) - offset;
        if (offset == from && k == to - from) {
            keepHash(u, bytes, k);
        } else {
            recordPiece(u, offset - from, bytes, k);
        }
        offset += k;
        if (bytes != nullptr) {
            bytes += k;
        }
    }
#else
    (void)offset;
    (void)bytes;
    (void)n;
#endif
}

void ShownFile::keepHash(std::uint64_t u, const std::uint8_t* bytes, std::uint64_t n) const {
#ifndef _WIN32
    auto& state = unitState_[static_cast<std::size_t>(u)];
    std::uint8_t none = 0;
    if (state.load(std::memory_order_relaxed) != 0 ||
        !state.compare_exchange_strong(none, 1, std::memory_order_acq_rel)) {
        return;
    }
    std::uint64_t hash = 0;
    if (bytes != nullptr) {
        hash = XXH3_64bits(bytes, static_cast<std::size_t>(n));
    } else {
        // A hole of gigabytes is not hashed unit by unit.
        const std::lock_guard<std::mutex> hold(recordLock_);
        const bool whole = n == unitSize();
        if (whole && zeroUnitHashed_) {
            hash = zeroUnitHash_;
        } else {
            static const std::uint8_t kZeros[1 << 16] = {};
            XXH3_state_t* zeros = XXH3_createState();
            if (zeros == nullptr) {
                state.store(0, std::memory_order_release);  // unchecked, as if not read yet
                return;
            }
            XXH3_64bits_reset(zeros);
            for (std::uint64_t left = n; left > 0;) {
                const std::uint64_t step = std::min<std::uint64_t>(left, sizeof kZeros);
                XXH3_64bits_update(zeros, kZeros, static_cast<std::size_t>(step));
                left -= step;
            }
            hash = XXH3_64bits_digest(zeros);
            XXH3_freeState(zeros);
            if (whole) {
                zeroUnitHash_ = hash;
                zeroUnitHashed_ = true;
            }
        }
    }
    unitHash_[static_cast<std::size_t>(u)] = hash;
    state.store(2, std::memory_order_release);
#else
    (void)u;
    (void)bytes;
    (void)n;
#endif
}

// Rare: only blocks whose edges do not fall on units (around holes, and in the tests)
// cut a unit in pieces, so its bytes are gathered until they cover it.
void ShownFile::recordPiece(std::uint64_t u, std::uint64_t at, const std::uint8_t* bytes,
                            std::uint64_t n) const {
    const std::uint64_t len = std::min(size_ - (u << unitShift_), unitSize());
    std::vector<std::uint8_t> whole;
    {
        const std::lock_guard<std::mutex> hold(recordLock_);
        if (unitState_[static_cast<std::size_t>(u)].load(std::memory_order_relaxed) != 0) {
            return;
        }
        try {
            PartUnit& part = partUnits_[u];
            for (const auto& [a, b] : part.pieces) {
                if (at < b && a < at + n) {
                    return;
                }
            }
            part.bytes.resize(static_cast<std::size_t>(len));
            part.pieces.emplace_back(at, at + n);
            if (bytes != nullptr) {
                std::memcpy(part.bytes.data() + at, bytes, static_cast<std::size_t>(n));
            } else {
                std::memset(part.bytes.data() + at, 0, static_cast<std::size_t>(n));
            }
            part.held += n;
            if (part.held < len) {
                return;
            }
            whole = std::move(part.bytes);
            partUnits_.erase(u);
        } catch (const std::bad_alloc&) {
            partUnits_.erase(u);  // left unchecked, as a unit not read yet
            return;
        }
    }
    keepHash(u, whole.data(), len);
}

std::optional<std::uint64_t> ShownFile::recordedHash(std::uint64_t offset) const {
    if (inMemory_ || !unitState_ || offset >= size_ || !recorded(offset >> unitShift_)) {
        return std::nullopt;
    }
    return unitHash_[static_cast<std::size_t>(offset >> unitShift_)];
}

std::uint64_t ShownFile::holeFrom(std::uint64_t offset) const {
    if (inMemory_ || offset >= size_) {
        return size_;
    }
#if defined(SEEK_HOLE)
    // Only where a block read stops: the file is looked at when the bytes are read.
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), SEEK_HOLE);
    if (at >= 0) {
        return std::clamp<std::uint64_t>(static_cast<std::uint64_t>(at), offset, size_);
    }
#endif
    return size_;
}

std::uint64_t ShownFile::dataFrom(std::uint64_t offset) const {
    if (inMemory_ || offset >= size_) {
        return std::min(offset, size_);
    }
#if defined(SEEK_DATA)
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
    if (at >= 0) {
        return std::clamp<std::uint64_t>(static_cast<std::uint64_t>(at), offset, size_);
    }
    // No data after `offset` is ENXIO, also past the end of a file that shrank: then
    // the bytes are read, and found missing. On any other failure they are read too.
    struct stat st {};
    if (errno == ENXIO && fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= size_) {
        return size_;
    }
#endif
    return offset;
}

bool ShownFile::samplesMatch() const {
#ifndef _WIN32
    const std::uint64_t units = unitHash_.size();
    if (units == 0) {
        return true;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(size_, unitSize())));
    const std::uint64_t between = std::min<std::uint64_t>(kSampleUnits, units);
    for (std::uint64_t k = 0; k <= between + 1; ++k) {
        // The first unit, some spread between, and the last.
        const std::uint64_t u = k == between + 1 ? units - 1 : k * units / (between + 1);
        const std::uint64_t from = u << unitShift_;
        const std::uint64_t len = std::min(size_ - from, unitSize());
        if (readChecked(from, len, buffer.data()) != len) {
            return false;
        }
    }
#endif
    return true;
}

FileChange ShownFile::checkChange(const std::filesystem::path& path) const {
    if (inMemory_) {
        return FileChange::None;
    }
#ifndef _WIN32
    struct stat st {};
    Stamp now = opened_;
    if (fstat(fd_, &st) == 0) {
        now = stampOf<Stamp>(st);
    }
    bool grown = false;
    {
        const std::lock_guard<std::mutex> hold(seenLock_);
        if (now != opened_) {
            changed_.store(true, std::memory_order_relaxed);
        }
        if (now != seen_) {
            seen_ = now;
            samplesKept_ = samplesMatch();
        }
        if (!samplesKept_ || foundChanged_.load(std::memory_order_relaxed)) {
            return FileChange::Rewritten;
        }
        grown = now.size > opened_.size;
    }
    if (::stat(path.c_str(), &st) == 0) {
        const Stamp named = stampOf<Stamp>(st);
        if (named.dev != opened_.dev || named.ino != opened_.ino) {
            return FileChange::Replaced;
        }
    }
    return grown ? FileChange::Grown : FileChange::None;
#else
    (void)path;
    return FileChange::None;
#endif
}

std::uint64_t ShownFile::read(std::uint64_t offset, std::uint64_t n, std::uint8_t* dst) const {
    return ahead_.read(*this, offset, n, dst);
}

std::uint64_t ReadAhead::read(const ShownFile& file, std::uint64_t offset, std::uint64_t n,
                              std::uint8_t* dst) {
    if (n >= kAhead || file.inMemory_) {
        return file.readDirect(offset, n, dst);
    }
    const std::uint64_t avail = fill(file, offset, n);
    if (avail < n && file.changed()) {
        // The block may have stopped at a changed unit before these bytes.
        return file.readDirect(offset, n, dst);
    }
    // An empty line may come with no buffer at all: memcpy must not see a null pointer.
    if (avail != 0) {
        std::memcpy(dst, block_.data() + (offset - at_), static_cast<std::size_t>(avail));
    }
    return avail;
}

const std::uint8_t* ReadAhead::view(const ShownFile& file, std::uint64_t offset, std::uint64_t n,
                                    std::uint64_t& got) {
    got = 0;
    if (n >= kAhead || file.inMemory_) {
        return nullptr;
    }
    const std::uint64_t avail = fill(file, offset, n);
    if ((avail < n && file.changed()) || block_.empty()) {
        return nullptr;
    }
    got = avail;
    return block_.data() + std::min(offset - std::min(offset, at_), len_);
}

std::uint64_t ReadAhead::fill(const ShownFile& file, std::uint64_t offset, std::uint64_t n) {
    const std::uint64_t size = file.size();
    // The block in hand was read as indexed: it serves what it holds.
    if (offset < at_ || offset + n > at_ + len_) {
        // Lines asked for going up (scrolling back, reading from the end) find the
        // block reaching back from them; a small file is read whole at once.
        const std::uint64_t at = size <= kAhead               ? 0
                                 : offset >= at_ || len_ == 0 ? offset
                                 : offset + n > kAhead        ? offset + n - kAhead
                                                              : 0;
        // A small file needs no block of full size.
        const std::uint64_t want =
            std::max(offset + n - at, std::min(kAhead, size > at ? size - at : 0));
        if (block_.size() < want) {
            block_.resize(static_cast<std::size_t>(want));
        }
        at_ = at;
        len_ = file.readDirect(at, want, block_.data());
    }
    return offset >= at_ && offset < at_ + len_ ? std::min(n, at_ + len_ - offset) : 0;
}

}  // namespace vorn
