#include <gtest/gtest.h>

#include <string>

#include "logic/common/utf.h"
#include "logic/loading/shown_name.h"

namespace {

// File names that are not UTF-8 come back as the same bytes, and show with U+FFFD; in
// captions a part of the path that reads as Shift_JIS shows as such.
TEST(NameBytes, RoundTripAndShownForm) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string shown;
        std::u16string captioned;
    };
    const Case cases[] = {
        {"UTF-8", "/d/データ.csv", u"/d/データ.csv", u"/d/データ.csv"},
        {"Shift_JIS", "/d/\x83\x66\x81\x5B\x83\x5E.csv", u"/d/\uFFFDf\uFFFD[\uFFFD^.csv",
         u"/d/データ.csv"},
        // Some of its pairs are UTF-8 too (DA 8B, EA 97 97): the whole part is read again.
        {"Shift_JIS below a UTF-8 folder", "/ドキュメント/\x8C\xDA\x8B\x71\x88\xEA\x97\x97.csv",
         u"/ドキュメント/\uFFFD\u068Bq\uFFFD\uA5D7.csv", u"/ドキュメント/顧客一覧.csv"},
        {"a trail byte that is a backslash", "\x95\x5C.csv", u"\uFFFD\\.csv", u"表.csv"},
        {"half-width katakana", "\xB1\xB2.csv", u"\uFFFD\uFFFD.csv", u"ｱｲ.csv"},
        {"Latin-1", "caf\xE9.csv", u"caf\uFFFD.csv", u"caf\uFFFD.csv"},
        {"a byte code page 932 leaves unassigned", "\xFD.csv", u"\uFFFD.csv", u"\uFFFD.csv"},
        {"UTF-8 cut inside a character reads as a kanji", "\xE3\x83.csv", u"\uFFFD\uFFFD.csv",
         u"繝.csv"},
        {"an encoded surrogate is no character", "\xED\xB2\x80", u"\uFFFD\uFFFD\uFFFD",
         u"\uFFFD\uFFFD\uFFFD"},
        {"outside the BMP", "\xF0\x9F\x98\x80.txt", u"\U0001F600.txt", u"\U0001F600.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string kept = vorn::nameFromBytes(c.bytes);
        EXPECT_EQ(vorn::nameBytes(kept), c.bytes);
        EXPECT_EQ(vorn::namePath(kept).native(), c.bytes);
        EXPECT_EQ(vorn::shownName(kept), c.shown);
        EXPECT_EQ(vorn::shownFileName(kept), c.captioned);
    }
}

}  // namespace
