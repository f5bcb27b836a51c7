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

// A pass's read block goes back to the process when the pass ends, and the next pass
// reads into that very memory; passes at the same time each have a block of their own.
TEST(BigBuffer, ReadBlocksAreLentAgainAndNeverShared) {
    constexpr std::size_t kBlock = (std::size_t{4} << 20) + 4;
    std::uint8_t* first = nullptr;
    {
        vorn::ReadBlock pass;
        pass.resize(kBlock);
        first = pass.data();
        first[kBlock - 1] = 0x5A;
    }
    vorn::ReadBlock next;
    next.resize(kBlock);
    EXPECT_EQ(next.data(), first);
    EXPECT_EQ(next.data()[kBlock - 1], 0x5A);
    next.resize(1000);  // a smaller file's pass keeps it, and a larger one's again
    next.resize(kBlock);
    EXPECT_EQ(next.data(), first);
    EXPECT_EQ(next.size(), kBlock);

    vorn::ReadBlock beside;
    beside.resize(kBlock);
    EXPECT_NE(beside.data(), next.data());
    beside.data()[0] = 1;
    beside.data()[kBlock - 1] = 2;
}

}  // namespace
