#include "logic/common/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "logic/common/system_error_text.h"

namespace vorn {

Result<std::optional<std::string>> readFileToEnd(const std::filesystem::path& path,
                                                 std::uint64_t limit) {
    auto failed = [&path](int err) {
        return Error{u"ファイルを読み込めません: " + path.u16string() + u"\r\n" +
                     systemErrorText(err)};
    };
    auto ignored = [&path](LeftAlone why) {
        noteLeftAlone(path, path, why);
        return std::optional<std::string>{};
    };
    if (auto kept = keptSideFile(path)) {
        return std::optional<std::string>{std::move(kept)};
    }
#ifdef _WIN32
    std::FILE* f = _wfopen(path.c_str(), L"rb");
    if (f == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::optional<std::string>{};
        }
        return failed(errno);
    }
    std::string bytes;
    char block[65536];
    std::size_t n;
    while (bytes.size() <= limit && (n = std::fread(block, 1, sizeof block, f)) > 0) {
        bytes.append(block, n);
    }
    const bool bad = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (bad) {
        return failed(err == 0 ? EIO : err);
    }
    if (bytes.size() > limit) {
        return ignored(LeftAlone::TooLarge);
    }
#else
    // Opened first, then asked about: the answers describe this file, not its name.
    // Non-blocking, so that a FIFO cannot hold the open (nor a read of a pseudo-file).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::optional<std::string>{};
        }
        return failed(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failed(EISDIR);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ignored(LeftAlone::NotRegular);
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > limit) {
        ::close(fd);
        return ignored(LeftAlone::TooLarge);
    }
    std::string bytes;
    // Room for one byte more than its size: the read that finds the end is the second.
    // A size of 0 may hide data (as under /proc).
    bytes.resize(
        static_cast<std::size_t>(size > 0 ? size + 1 : std::min<std::uint64_t>(limit + 1, 4096)));
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit) {
                ::close(fd);
                return ignored(LeftAlone::TooLarge);  // it grew since, or never ends
            }
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit + 1, have * 2)));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;  // a pseudo-file with nothing more for now
        }
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return failed(err);
        }
        if (n == 0) {
            break;
        }
        const bool shortRead = static_cast<std::size_t>(n) < bytes.size() - have;
        have += static_cast<std::size_t>(n);
        // A regular file reads short only at its end (a file of size 0 may be a
        // pseudo-file, which may read short anywhere).
        if (shortRead && size > 0) {
            break;
        }
    }
    ::close(fd);
    if (have > limit) {
        return ignored(LeftAlone::TooLarge);
    }
    bytes.resize(have);
#endif
    return std::optional<std::string>{std::move(bytes)};
}

}  // namespace vorn
