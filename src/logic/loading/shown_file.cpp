#include "loading/shown_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <cstdio>
#endif

#include "common/utf.h"

namespace vorn {
namespace {

constexpr std::uint64_t kAhead = std::uint64_t{1} << 20;
constexpr std::uint64_t kSample = 4096;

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
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    f->size_ = static_cast<std::uint64_t>(st.st_size);
    if (f->size_ > 0) {
        f->opened_ = stampOf<Stamp>(st);
        f->seen_ = f->opened_;
        const std::uint64_t k = std::min(kSample, f->size_);
        f->head_.resize(static_cast<std::size_t>(k));
        f->tail_.resize(static_cast<std::size_t>(k));
        if (preadAll(fd, f->head_.data(), k, 0) != k ||
            preadAll(fd, f->tail_.data(), k, f->size_ - k) != k) {
            return Error{u"ファイルを読み込めません: 読み込み中にファイルが短くなりました"};
        }
        return f;
    }
    // A size of 0 may hide data: read what there is.
    try {
        std::uint8_t chunk[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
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
    if (rewritten()) {
        return 0;
    }
    const std::uint64_t done = preadAll(fd_, dst, n, offset);
    // One stat per block: bytes read from a file that changed meanwhile may mix versions.
    if (!stillAsIndexed(false)) {
        return 0;
    }
    return done;
#else
    return 0;
#endif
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
    // No data after `offset` is ENXIO; on any other failure the bytes are read.
    const bool noMore = at < 0 && errno == ENXIO;
    if ((at >= 0 || noMore) && stillAsIndexed(false)) {
        return noMore ? size_
                      : std::clamp<std::uint64_t>(static_cast<std::uint64_t>(at), offset, size_);
    }
#endif
    return offset;
}

bool ShownFile::samplesMatch() const {
#ifndef _WIN32
    std::vector<std::uint8_t> now(head_.size());
    const std::uint64_t k = head_.size();
    return preadAll(fd_, now.data(), k, 0) == k && now == head_ &&
           preadAll(fd_, now.data(), k, size_ - k) == k && now == tail_;
#else
    return true;
#endif
}

bool ShownFile::stillAsIndexed(bool sample) const {
#ifndef _WIN32
    if (inMemory_) {
        return true;
    }
    if (rewritten()) {
        return false;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        return true;  // nothing known against it
    }
    const std::lock_guard<std::mutex> hold(seenLock_);
    const Stamp now = stampOf<Stamp>(st);
    if (now == seen_ && !sample) {
        return true;
    }
    // A change of name, owner or mode touches only the change time; an append leaves
    // the bytes we indexed as they were. Anything else, or a sample that differs, is
    // a rewrite: the size and times cannot tell a rewrite with the same bytes from
    // one with others.
    const bool contentTimesKept = now.size == opened_.size && now.mtime == opened_.mtime;
    const bool grown = now.size > opened_.size;
    if ((contentTimesKept || grown) && samplesMatch()) {
        seen_ = now;
        grown_ = grown_ || grown;
        return true;
    }
    markRewritten();
    return false;
#else
    (void)sample;
    return true;
#endif
}

FileChange ShownFile::checkChange(const std::filesystem::path& path) const {
    if (inMemory_) {
        return FileChange::None;
    }
    if (!stillAsIndexed(true)) {
        return FileChange::Rewritten;
    }
#ifndef _WIN32
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        const Stamp named = stampOf<Stamp>(st);
        if (named.dev != opened_.dev || named.ino != opened_.ino) {
            return FileChange::Replaced;
        }
    }
#else
    (void)path;
#endif
    const std::lock_guard<std::mutex> hold(seenLock_);
    return grown_ ? FileChange::Grown : FileChange::None;
}

std::uint64_t ShownFile::read(std::uint64_t offset, std::uint64_t n, std::uint8_t* dst) const {
    if (n >= kAhead || inMemory_) {
        return readDirect(offset, n, dst);
    }
    if (offset < aheadAt_ || offset + n > aheadAt_ + aheadLen_) {
        if (rewritten()) {
            return 0;  // the block in hand was read while the file was as indexed: keep it
        }
        // Lines asked for going up (scrolling back, reading from the end) find the
        // block reaching back from them; a small file is read whole at once.
        const std::uint64_t at = size_ <= kAhead                        ? 0
                                 : offset >= aheadAt_ || aheadLen_ == 0 ? offset
                                 : offset + n > kAhead                  ? offset + n - kAhead
                                                                        : 0;
        // A small file needs no block of full size.
        const std::uint64_t want =
            std::max(offset + n - at, std::min(kAhead, size_ > at ? size_ - at : 0));
        if (ahead_.size() < want) {
            ahead_.resize(static_cast<std::size_t>(want));
        }
        aheadAt_ = at;
        aheadLen_ = readDirect(at, want, ahead_.data());
    }
    const std::uint64_t avail =
        offset < aheadAt_ + aheadLen_ ? std::min(n, aheadAt_ + aheadLen_ - offset) : 0;
    // An empty line may come with no buffer at all: memcpy must not see a null pointer.
    if (avail != 0) {
        std::memcpy(dst, ahead_.data() + (offset - aheadAt_), static_cast<std::size_t>(avail));
    }
    return avail;
}

}  // namespace vorn
