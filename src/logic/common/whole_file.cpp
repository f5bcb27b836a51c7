#include "common/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/system_error_text.h"

namespace vorn {

Result<std::optional<std::string>> readFileToEnd(const std::filesystem::path& path) {
    auto failed = [&path](int err) {
        return Error{u"ファイルを読み込めません: " + path.u16string() + u"\r\n" +
                     systemErrorText(err)};
    };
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
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        bytes.append(block, n);
    }
    const bool bad = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (bad) {
        return failed(err == 0 ? EIO : err);
    }
#else
    // Opened first, then asked about: the answers describe this file, not its name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::optional<std::string>{};
        }
        return failed(errno);
    }
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failed(EISDIR);
    }
    // Room for one byte more than its size: the read that finds the end is the second.
    // A size of 0 may hide data (as under /proc).
    bytes.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096);
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            bytes.resize(bytes.size() * 2);  // it grew since
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) {
            continue;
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
        if (shortRead && S_ISREG(st.st_mode) && st.st_size > 0) {
            break;
        }
    }
    ::close(fd);
    bytes.resize(have);
#endif
    return std::optional<std::string>{std::move(bytes)};
}

}  // namespace vorn
