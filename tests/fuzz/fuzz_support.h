#pragma once
// Shared by the fuzz targets: one private side-file folder per process, and the
// ways raw input becomes text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "support/temp_home.h"

namespace vornfuzz {

// Created on first use and kept for the life of the process (VORNCSV_HOME). In
// memory where the system has a memory file system: every load writes the cleaned
// copy and every side file is synced to disk, which on a disk costs milliseconds
// per input and held the loading target near a hundred inputs a second.
inline vorntest::TempHome& home() {
    static vorntest::TempHome* h = [] {
#if defined(__linux__)
        if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")) {
            setenv("TMPDIR", "/dev/shm", 1);
        }
#endif
        return new vorntest::TempHome;
    }();
    return *h;
}

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Pairs of bytes as UTF-16 units, little-endian; an odd last byte is dropped.
inline std::u16string units(const std::uint8_t* data, std::size_t size) {
    std::u16string s(size / 2, u'\0');
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    return s;
}

// Holds one run of bytes at a time in a buffer made once, with the bytes around the run
// poisoned under AddressSanitizer: a read past either end is caught as in an allocation
// of the run's size, without an allocation per run.
class Window {
  public:
    explicit Window(std::size_t capacity) : buffer_(kFront + capacity) {
        ASAN_POISON_MEMORY_REGION(buffer_.data(), buffer_.size());
    }
    ~Window() { ASAN_UNPOISON_MEMORY_REGION(buffer_.data(), buffer_.size()); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Valid until the next call; n is at most the capacity.
    const std::uint8_t* hold(const std::uint8_t* bytes, std::size_t n) {
        std::uint8_t* at = buffer_.data() + kFront;  // 8-aligned: the poison is exact
        ASAN_UNPOISON_MEMORY_REGION(buffer_.data(), buffer_.size());
        if (n != 0) {
            std::memcpy(at, bytes, n);
        }
        ASAN_POISON_MEMORY_REGION(buffer_.data(), kFront);
        ASAN_POISON_MEMORY_REGION(at + n, buffer_.size() - kFront - n);
        return at;
    }

  private:
    static constexpr std::size_t kFront = 16;
    std::vector<std::uint8_t> buffer_;
};

// A broken invariant: reported by libFuzzer as a crash with this input.
[[noreturn]] inline void fail(const char* what) {
    // To stderr: unbuffered, so that the text reaches a log even though abort follows.
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace vornfuzz
