// The well-formedness check of UTF-8 against ICU's own reading, one sequence at a time,
// over inputs that put every kind of sequence at every offset of the wide blocks.
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <random>
#include <vector>

#include "logic/common/utf.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

vorn::Utf8Check reference(const Bytes& b) {
    vorn::Utf8Check r;
    const auto n = static_cast<int32_t>(b.size());
    for (int32_t i = 0; i < n;) {
        if (b[static_cast<std::size_t>(i)] >= 0x80) {
            r.hasHighByte = true;
        }
        UChar32 c;
        U8_NEXT(b.data(), i, n, c);
        if (c < 0) {
            r.wellFormed = false;
            break;
        }
    }
    return r;
}

// Every edge of the table: overlong forms, surrogates, beyond U+10FFFF, stray
// continuations, leads with no follower, and the good neighbours of each.
const std::vector<Bytes> kPieces = {
    {'a'},
    {0x0A},
    {0xC2, 0x80},
    {0xDF, 0xBF},
    {0xC0, 0x80},
    {0xC1, 0xBF},
    {0xE0, 0xA0, 0x80},
    {0xE0, 0x9F, 0xBF},
    {0xE3, 0x81, 0x82},
    {0xED, 0x9F, 0xBF},
    {0xED, 0xA0, 0x80},
    {0xEF, 0xBF, 0xBF},
    {0xF0, 0x90, 0x80, 0x80},
    {0xF0, 0x8F, 0xBF, 0xBF},
    {0xF4, 0x8F, 0xBF, 0xBF},
    {0xF4, 0x90, 0x80, 0x80},
    {0xF5, 0x80, 0x80, 0x80},
    {0xFF},
    {0x80},
    {0xBF, 0xBF},
    {0xE3, 0x81},
    {0xF0, 0x90, 0x80},
    {0xC2},
};

bool wellFormedPiece(const Bytes& piece) {
    return reference(piece).wellFormed;
}

TEST(Utf8Check, AgreesWithOneSequenceAtATime) {
    std::mt19937 rng(20261231);
    std::vector<std::size_t> good;
    for (std::size_t k = 0; k < kPieces.size(); ++k) {
        if (wellFormedPiece(kPieces[k])) {
            good.push_back(k);
        }
    }
    for (int round = 0; round < 4000; ++round) {
        // Mostly well-formed text of varying length, with at most one bad piece in it,
        // so that a fault anywhere in a long block is what decides.
        Bytes b;
        const std::size_t pieces = 1 + rng() % 120;
        const std::size_t bad = rng() % 3 == 0 ? rng() % pieces : pieces;
        for (std::size_t k = 0; k < pieces; ++k) {
            const Bytes& p =
                k == bad ? kPieces[rng() % kPieces.size()] : kPieces[good[rng() % good.size()]];
            b.insert(b.end(), p.begin(), p.end());
        }
        const vorn::Utf8Check want = reference(b);
        const vorn::Utf8Check got = vorn::checkUtf8(b);
        ASSERT_EQ(got.wellFormed, want.wellFormed) << "round " << round;
        if (want.wellFormed) {
            ASSERT_EQ(got.hasHighByte, want.hasHighByte) << "round " << round;
        }

        // The same bytes in two parts, split anywhere, as a file's blocks arrive.
        const std::size_t cut = b.empty() ? 0 : rng() % b.size();
        vorn::Utf8Check parts;
        std::size_t i = 0;
        vorn::checkUtf8Part(b.data(), cut + std::min<std::size_t>(3, b.size() - cut), i, cut,
                            parts);
        vorn::checkUtf8Part(b.data(), b.size(), i, b.size(), parts);
        ASSERT_EQ(parts.wellFormed, want.wellFormed) << "round " << round << " cut " << cut;
    }
}

}  // namespace
