#pragma once
// Reading a whole file into memory, once, for reading only.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>

#include "common/result.h"

namespace vorn {

struct FileLookUp {
    bool exists = false;
    bool isDirectory = false;
    bool readOnly = false;  // no write permission for the owner (the read-only attribute)
    std::uint64_t size = 0;
};

FileLookUp lookUpFile(const std::filesystem::path& path);

// A block of bytes that is not zero-filled first: it is read over at once.
class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::uint64_t size);
    std::uint8_t* data() { return data_.get(); }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    std::uint64_t size() const { return size_; }
    void release() {
        data_.reset();
        size_ = 0;
    }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> data_;
    std::uint64_t size_ = 0;
};

// Opens the file for reading only. A short read (the file shrank) is an error.
Result<ByteBuffer> readWholeFile(const std::filesystem::path& path, std::uint64_t size);

}  // namespace vorn
