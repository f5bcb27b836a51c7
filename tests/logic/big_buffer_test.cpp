#include "logic/common/big_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Blocks cross the size from which they are mapped on their own, both ways: what they
// held stays.
TEST(BigBuffer, BlocksKeepTheirBytesAcrossTheMappedSize) {
    vorn::BigVector<std::uint32_t> keys;
    for (std::uint32_t i = 0; i < (3u << 20); ++i) {  // 12 MiB, grown from a few bytes
        keys.push_back(i * 7u);
    }
    std::uint32_t wrong = 0;
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        wrong += keys[i] != i * 7u;
    }
    EXPECT_EQ(wrong, 0u);
    keys.resize(1000);
    keys.shrink_to_fit();
    EXPECT_EQ(keys.back(), 999u * 7u);

    constexpr std::size_t kSmall = 1000, kLarge = std::size_t{16} << 20;
    auto* p = static_cast<unsigned char*>(vorn::bigmem::allocate(kSmall));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, kSmall);
    p = static_cast<unsigned char*>(vorn::bigmem::resize(p, kSmall, kLarge));
    ASSERT_NE(p, nullptr);
    p[kLarge - 1] = 0xCD;
    p = static_cast<unsigned char*>(vorn::bigmem::resize(p, kLarge, kSmall));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0xAB);
    EXPECT_EQ(p[kSmall - 1], 0xAB);
    vorn::bigmem::release(p, kSmall);
}

}  // namespace
