#include "common/whole_file.h"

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
#else
    // Opened first, then asked about: the answers describe this file, not its name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (fd >= 0 && f == nullptr) {
        ::close(fd);
    }
#endif
    if (f == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::optional<std::string>{};
        }
        return failed(errno);
    }
    std::string bytes;
#ifndef _WIN32
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::fclose(f);
            return failed(EISDIR);
        }
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
#endif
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
    return std::optional<std::string>{std::move(bytes)};
}

}  // namespace vorn
