/*
 * Feeds the Shift_JIS line decoder and ICU's converter for code page 932 the same random byte
 * strings and compares the UTF-16 text unit by unit. Both sides must show bytes that cannot be
 * decoded as the same replacement character, so the ICU result is rewritten before the comparison.
 */
#include "logic/loading/line_decoder.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <random>
#include <string>

namespace {

std::u16string decodeWith(vorn::LineDecoder& d, const std::string& bytes) {
    vorn::DecodedLines store;
    d.decodeLine(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), store);
    return std::u16string(store.line(0));
}

// ICU's own windows-932 decoding, with its U+001A substitutions shown as U+FFFD.
std::u16string icuReference(UConverter* c, const std::string& bytes) {
    std::u16string out(bytes.size() * 2 + 4, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    // One converter serves all the rounds, so each string starts from its initial state.
    ucnv_reset(c);
    const int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &err);
    out.resize(static_cast<std::size_t>(n));
    for (auto& u : out) {
        if (u == 0x1A)
            u = 0xFFFD;
    }
    return out;
}

TEST(Cp932Decoder, AgreesWithIcuOnRandomBytes) {
    auto dec = vorn::LineDecoder::create(vorn::CharCode::ShiftJis);
    ASSERT_TRUE(dec.ok());
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(vorn::icuConverterName(932), &err);
    ASSERT_TRUE(U_SUCCESS(err));
    // The fixed seed gives the same strings on each run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        std::string s(1 + rng() % 12, '\0');
        for (auto& ch : s) {
            // A drawn 0x1A is thrown away because icuReference could not tell it from ICU's own
            // substitution.
            int b;
            do {
                // Mostly high bytes, so that pairs and broken pairs are frequent.
                b = rng() % 3 == 0 ? static_cast<int>(rng() % 0x80)
                                   : 0x80 + static_cast<int>(rng() % 0x80);
            } while (b == 0 || b == 0x1A || b == 0x1C || b == 0x7F);
            ch = static_cast<char>(b);
        }
        ASSERT_EQ(decodeWith(*dec.value(), s), icuReference(c, s)) << "round " << round;
    }
    ucnv_close(c);
}

}  // namespace
