#include <gtest/gtest.h>

#include <string>

#include "logic/common/utf.h"

namespace {

// File names that are not UTF-8 come back as the same bytes, and show with U+FFFD.
TEST(NameBytes, RoundTripAndShownForm) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string shown;
    };
    const Case cases[] = {
        {"UTF-8", "/d/データ.csv", u"/d/データ.csv"},
        {"Shift_JIS", "/d/\x83\x66\x81\x5B\x83\x5E.csv", u"/d/\uFFFDf\uFFFD[\uFFFD^.csv"},
        {"Latin-1", "caf\xE9.csv", u"caf\uFFFD.csv"},
        {"UTF-8 cut inside a character", "\xE3\x83.csv", u"\uFFFD\uFFFD.csv"},
        {"an encoded surrogate is no character", "\xED\xB2\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"outside the BMP", "\xF0\x9F\x98\x80.txt", u"\U0001F600.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string kept = vorn::nameFromBytes(c.bytes);
        EXPECT_EQ(vorn::nameBytes(kept), c.bytes);
        EXPECT_EQ(vorn::namePath(kept).native(), c.bytes);
        EXPECT_EQ(vorn::shownName(kept), c.shown);
    }
}

}  // namespace
