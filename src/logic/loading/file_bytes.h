#pragma once
// Reading a whole file into memory, once, for reading only.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "logic/common/result.h"

namespace vorn {

struct FileLookUp {
    bool exists = false;
    bool isDirectory = false;
    bool readOnly = false;  // no write permission for the owner (the read-only attribute)
    std::uint64_t size = 0;
    std::u16string error;  // it exists but cannot be looked at (a folder on the way is closed)
};

FileLookUp lookUpFile(const std::filesystem::path& path);

// A block of bytes that is not zero-filled first: it is read over at once.
class ByteBuffer {
  public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::uint64_t size);  // throws std::bad_alloc
    ~ByteBuffer();
    ByteBuffer(ByteBuffer&& o) noexcept;
    ByteBuffer& operator=(ByteBuffer&& o) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    std::uint8_t* data() { return data_; }
    std::span<const std::uint8_t> bytes() const { return {data_, static_cast<std::size_t>(size_)}; }
    std::uint64_t size() const { return size_; }

  private:
    std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
};

// Opens the file for reading only. A short read (the file shrank) is an error.
Result<ByteBuffer> readWholeFile(const std::filesystem::path& path, std::uint64_t size);

}  // namespace vorn
