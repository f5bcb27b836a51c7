/*
 * Looks up what a path leads to, and reads a file of a size the caller gives into one block of
 * memory. readWholeFile() allocates a ByteBuffer of that size and fills it in order, so its caller
 * gets either all the bytes asked for or an Error. The buffer is the block's one owner and hands
 * it on by moving.
 */
#include "logic/loading/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "logic/common/big_buffer.h"
#include "logic/common/utf.h"

namespace vorn {
namespace fs = std::filesystem;

FileLookUp lookUpFile(const fs::path& path) {
    FileLookUp r;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        // Not missing: the user may not look into a folder on its way.
        r.exists = true;
        r.error = fromUtf8(std::strerror(ec.value()));
        return r;
    }
    // A missing file may show as an error code or as a not_found status; both leave exists false.
    if (ec || !fs::exists(st)) {
        return r;
    }
    r.exists = true;
    r.isDirectory = fs::is_directory(st);
    r.readOnly = (st.permissions() & fs::perms::owner_write) == fs::perms::none;
    if (!r.isDirectory) {
        // On failure file_size() returns the largest value of its type, which must not pass for a
        // size.
        const auto size = fs::file_size(path, ec);
        r.size = ec ? 0 : size;
    }
    return r;
}

ByteBuffer::ByteBuffer(std::uint64_t size) : size_(size) {
    if (size > 0) {
        if (size > SIZE_MAX) {
            throw std::bad_alloc();
        }
        data_ = static_cast<std::uint8_t*>(bigmem::allocate(static_cast<std::size_t>(size)));
        if (data_ == nullptr) {
            throw std::bad_alloc();
        }
    }
}

ByteBuffer::~ByteBuffer() {
    bigmem::release(data_, static_cast<std::size_t>(size_));
}

ByteBuffer::ByteBuffer(ByteBuffer&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& o) noexcept {
    if (this != &o) {
        bigmem::release(data_, static_cast<std::size_t>(size_));
        data_ = std::exchange(o.data_, nullptr);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

Result<ByteBuffer> readWholeFile(const fs::path& path, std::uint64_t size) {
    ByteBuffer buffer;
    try {
        buffer = ByteBuffer(size);
    } catch (const std::bad_alloc&) {
        return Error{u"メモリが足りないため、ファイルを読み込めません"};
    }
#ifdef _WIN32
    std::FILE* f = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
    if (f == nullptr) {
        return Error{u"ファイルを読み込めません: " + fromUtf8(std::strerror(errno))};
    }
    // Unbuffered, so large reads need no extra copy through a stdio buffer. This must come before
    // the first read.
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::uint64_t done = 0;
    while (done < size) {
        // At most 1 GiB a call: 2.5 GiB is read as 1, 1 and 0.5.
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - done, 1u << 30));
        const std::size_t n = std::fread(buffer.data() + done, 1, chunk, f);
        done += n;
        // A short count means the end or an error; ferror() below tells which.
        if (n < chunk) {
            break;
        }
    }
    const bool failed = std::ferror(f) != 0;
    // Saved first, since fclose() may overwrite errno.
    const int err = errno;
    std::fclose(f);
    if (failed) {
        return Error{u"ファイルを読み込めません: " + fromUtf8(std::strerror(err))};
    }
    if (done < size) {
        return Error{u"ファイルを読み込めません: 読み込み中にファイルが短くなりました"};
    }
    return buffer;
}

}  // namespace vorn
