/*
 * Checks how the character code and line ending of a file are found from its bytes. A table of
 * small inputs goes through detection twice, once as a whole and once cut into blocks for
 * CharCodeScanner, and both must give the same four results. The later tests write real files into
 * a temporary folder and call GetCharCodeRetCode, which also sets flags in ViewerState and
 * maintains the cleaned copy VornCsv-UnKnown.txt. Flags and copy outlive a call, so the order of
 * calls within those tests is part of what they check.
 */
#include "logic/loading/char_code_detect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "logic/loading/file_loader.h"
#include "support/temp_home.h"

namespace {

using vorntest::bytesOf;
using vorntest::TempHome;

vorn::CharCodeDetection detect(const std::string& s) {
    return vorn::detectCharCodeRetCode({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

struct DetectCase {
    const char* name;
    std::string bytes;
    // Number of the vorn::CharCode: 1 Shift_JIS, 2 JIS, 3 EUC-JP, 5 and 6 UTF-8 with and without a
    // mark, 7 and 8 UTF-16 big-endian with and without, 9 and 10 little-endian likewise.
    int charCode;
    // Number of the vorn::LineEnding: 0 CR LF, 1 CR, 2 LF, 3 when the bytes hold no line ending.
    int retCode;
    bool unknown;
    // True when a lone LF stands in a file whose lines end in CR LF; a file with LF alone has 2 as
    // its line ending and false here.
    bool lfInLine;
};

// Puts the form feed at exactly the given offset, by filling with x up to it. The offset must be
// at least 7, the length of the opening bytes, or resize would cut them off; they settle Shift_JIS
// and CR LF early. The table expects 4094 to set the unknown flag and 4095 not to, so the search
// for control bytes ends between the two.
std::string withFormFeedAt(std::size_t offset) {
    std::string s = bytesOf({0x82, 0xA0}) + "a,b\r\n";
    s.resize(offset, 'x');
    s.push_back('\x0C');
    s += "\r\n";
    return s;
}

// Where the bytes point to no other code, 1 is expected: "abc" gives 1 and, without a line ending,
// 3. A number sign and a digit are also a JIS pair (23 31), so an ASCII line with "#1" gives 2,
// but valid UTF-8 kanji beside the same pair still give 6.
const DetectCase kCases[] = {
    {"empty", "", 1, 3, false, false},
    {"one byte", "a", 1, 3, false, false},
    {"two bytes BOM LE", bytesOf({0xFF, 0xFE}), 9, 3, false, false},
    {"two bytes BOM BE", bytesOf({0xFE, 0xFF}), 7, 3, false, false},
    {"two bytes EUC hiragana", bytesOf({0xA4, 0xA2}), 3, 3, false, false},
    {"two bytes SJIS hiragana", bytesOf({0x82, 0xA0}), 1, 3, false, false},
    {"two bytes JIS digit", "#1", 2, 3, false, false},
    {"two bytes plain", "ab", 1, 3, false, false},
    {"UTF-8 BOM", bytesOf({0xEF, 0xBB, 0xBF}) + "a\r\n", 5, 0, false, false},
    // The only triple starts at S-3 and is not looked at, but the bytes are UTF-8.
    {"lone UTF-8 hiragana", bytesOf({0xE3, 0x81, 0x82}), 6, 3, false, false},
    {"two bytes UTF-8", bytesOf({0xC3, 0xA9}), 6, 3, false, false},
    // EUC-JP kanji can hold a UTF-8-looking triple (EF BC AC) at an odd offset.
    {"EUC-JP with a UTF-8 triple inside", bytesOf({0xBC, 0xEF, 0xBC, 0xAC, 0xA4, 0xA2}) + "\n", 3,
     2, false, false},
    {"kanji-only UTF-8", bytesOf({0xE6, 0x9D, 0xB1, 0xE4, 0xBA, 0xAC}) + "\t1\n", 6, 2, false,
     false},
    {"kanji-only UTF-8 with JIS pair", bytesOf({0xE6, 0x9D, 0xB1}) + "#1\n", 6, 2, false, false},
    {"overlong is no UTF-8", "a" + bytesOf({0xC0, 0xAF}) + "\n", 1, 2, false, false},
    {"surrogate is no UTF-8", "a" + bytesOf({0xED, 0xA0, 0x80}) + "\n", 1, 2, false, false},
    {"beyond U+10FFFF is no UTF-8", "a" + bytesOf({0xF4, 0x90, 0x80, 0x80}) + "\n", 1, 2, false,
     false},
    {"UTF-8 cut short at the end", "a\n" + bytesOf({0xE6, 0x9D}), 1, 2, false, false},
    {"UTF-8 kana and a Shift_JIS pair", bytesOf({0xE3, 0x81, 0x82, 0x82, 0xA0}) + "\n", 1, 2, false,
     false},
    {"UTF-8 hiragana", bytesOf({0xE3, 0x81, 0x82}) + "\r\n", 6, 0, false, false},
    {"UTF-8 full-width digit", "x" + bytesOf({0xEF, 0xBC, 0x91}) + "\n", 6, 2, false, false},
    // After 82 an E3-led triple looks like a Shift_JIS trail.
    {"kana guard after 82", bytesOf({0x82, 0xE3, 0x81, 0x82}) + "\n", 1, 2, false, false},
    // After 81 an EF-led triple is guarded too; no other pattern matches.
    {"kana guard after 81", bytesOf({0x81, 0xEF, 0xBC, 0x91}) + "\n", 1, 2, false, false},
    {"SJIS katakana", bytesOf({0x83, 0x41, 0x83, 0x43}) + "\r\n", 1, 0, false, false},
    {"EUC katakana", bytesOf({0xA5, 0xA2, 0xA5, 0xA4}) + "\r\n", 3, 0, false, false},
    {"JIS hiragana", bytesOf({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42}) + "\r\n", 2, 0,
     false, false},
    {"plain ASCII CR LF", "abc,def\r\nghi\r\n", 1, 0, false, false},
    {"ASCII with number sign and digit", "no #1,x\r\n", 2, 0, false, false},
    {"CR only", "a\rb\r", 1, 1, false, false},
    {"LF only", "a\nb\n", 1, 2, false, false},
    {"no line ending", "abc", 1, 3, false, false},
    {"stray LF", "a\nb\r\nc\r\n", 1, 0, false, true},
    {"UTF-16 LE CR LF", bytesOf({'a', 0, 0x0D, 0, 0x0A, 0, 'b', 0}), 10, 0, false, false},
    {"UTF-16 LE LF", bytesOf({'a', 0, 0x0A, 0, 'b', 0}), 10, 2, false, false},
    {"UTF-16 LE CR", bytesOf({'a', 0, 0x0D, 0, 'b', 0}), 10, 1, false, false},
    {"UTF-16 BE CR LF", bytesOf({0, 'a', 0, 0x0D, 0, 0x0A, 0, 'b'}), 8, 0, false, false},
    {"UTF-16 BE LF", bytesOf({0, 'a', 0, 0x0A, 0, 'b'}), 8, 2, false, false},
    {"UTF-16 BOM LE keeps 9", bytesOf({0xFF, 0xFE, 'a', 0, 0x0A, 0}), 9, 2, false, false},
    {"UTF-16 BOM BE keeps 7", bytesOf({0xFE, 0xFF, 0, 'a', 0, 0x0D, 0, 0x0A}), 7, 0, false, false},
    // A marked file looks for CR LF from offset 2 but single units from offset 0.
    {"UTF-16 BOM LE CR LF right after the mark", bytesOf({0xFF, 0xFE, 0x0D, 0, 0x0A, 0}), 9, 0,
     false, false},
    {"control byte",
     "a\x01"
     "b\r\n",
     1, 0, true, false},
    {"ESC is no control byte",
     "a\x1b"
     "b\r\n",
     1, 0, false, false},
    {"form feed at 4094", withFormFeedAt(4094), 1, 0, true, false},
    {"form feed at 4095", withFormFeedAt(4095), 1, 0, false, false},
    {"UTF-16 control bytes are no binary", bytesOf({0xFF, 0xFE, 0x01, 0x00, 0x0A, 0}), 9, 2, false,
     false},
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the struct
// as raw bytes instead of the case's name.
void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << c.name;
}

class DetectTable : public testing::TestWithParam<DetectCase> {};

// A file read in blocks of `block` bytes, each with one byte before it and three after.
vorn::CharCodeDetection detectInBlocks(const std::string& s, std::size_t block) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(s.data());
    // The scanner learns the whole size first and then gets the blocks in ascending order. For an
    // empty input the loop does not run, and finish alone must give the result.
    vorn::CharCodeScanner scanner(s.size());
    for (std::size_t from = 0; from < s.size(); from += block) {
        const std::size_t to = std::min(s.size(), from + block);
        // With 10 bytes and blocks of 3, the second block is 3 to 6 and its window holds offsets 2
        // to 8. At the file's start and end the window is clipped.
        const std::size_t w0 = from == 0 ? 0 : from - 1;
        const std::size_t end = std::min(s.size(), to + 3);
        std::vector<std::uint8_t> w(b + w0, b + end);  // nothing else is readable
        // The last two arguments are offsets in the file, not in the window; w0 ties the two
        // together.
        scanner.scan(w.data(), w0, w.size(), from, to);
    }
    return scanner.finish();
}

TEST_P(DetectTable, DecidesCodeReturnAndFlags) {
    const DetectCase& c = GetParam();
    // Block 0 stands for the single call on all bytes. The small sizes cut UTF-8 triples, CR LF
    // pairs and UTF-16 units at different places, and no cut may change the result.
    for (std::size_t block :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
        SCOPED_TRACE("block " + std::to_string(block));
        const auto d = block == 0 ? detect(c.bytes) : detectInBlocks(c.bytes, block);
        EXPECT_EQ(static_cast<int>(d.charCode), c.charCode);
        EXPECT_EQ(static_cast<int>(d.retCode), c.retCode);
        EXPECT_EQ(d.unknownCharCode, c.unknown);
        EXPECT_EQ(d.lfInLine, c.lfInLine);
    }
}

// Test names may hold only letters, digits and underscores, so "UTF-16 LE LF" becomes
// UTF_16_LE_LF. They must also be unique: two cases whose names differ only in punctuation would
// clash.
INSTANTIATE_TEST_SUITE_P(Bytes, DetectTable, testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return n;
});

TEST(CleanedCopy, KeepsTabCrLfAndDropsEscAndControls) {
    // The literal is split after \x1b because the c that follows would be read as another hex
    // digit. ESC is dropped here although detection does not count it as a control byte, and 7F is
    // kept.
    const std::string in =
        "a\tb\x01\x1b"
        "c\x0c\x1f\r\nd\x7f\n";
    const auto out =
        vorn::cleanedCopyBytes({reinterpret_cast<const std::uint8_t*>(in.data()), in.size()});
    EXPECT_EQ(std::string(out.begin(), out.end()), "a\tbc\r\nd\x7f\n");
}

// The calls share one folder and one ViewerState, so each step starts from the copy and flags the
// one before it left.
TEST(GetCharCodeRetCode, WritesCleanedCopyOnlyForEightBitFiles) {
    TempHome home;
    vorn::ViewerState st;
    vorn::CharCode code{};
    vorn::LineEnding ret{};

    // Empty file: nothing written.
    auto r = vorn::GetCharCodeRetCode(home.write("empty.csv", "").u16string(), code, ret, st);
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VornCsv-UnKnown.txt"));

    r = vorn::GetCharCodeRetCode(home.write("bin.csv",
                                            "ab\x02"
                                            "c\r\n")
                                     .u16string(),
                                 code, ret, st);
    EXPECT_TRUE(st.BoolUnKnownCharCode);
    EXPECT_FALSE(r.cleanedCopyError);
    EXPECT_EQ(home.read("VornCsv-UnKnown.txt"), "abc\r\n");

    // A UTF-16 file leaves the cleaned copy as it was.
    vorn::GetCharCodeRetCode(home.write("w.txt", bytesOf({0xFF, 0xFE, 'a', 0})).u16string(), code,
                             ret, st);
    // The flag is cleared although the copy still holds the bytes of bin.csv, so the copy's
    // content alone does not tell whether the last file had control bytes.
    EXPECT_FALSE(st.BoolUnKnownCharCode);
    EXPECT_EQ(home.read("VornCsv-UnKnown.txt"), "abc\r\n");

    // A clean 8-bit file empties it.
    vorn::GetCharCodeRetCode(home.write("ok.csv", "a\r\n").u16string(), code, ret, st);
    EXPECT_EQ(home.read("VornCsv-UnKnown.txt"), "");
    // Once empty it is kept, not replaced by a new empty file at every open.
    struct stat before {};
    ASSERT_EQ(stat((home.path() / "VornCsv-UnKnown.txt").c_str(), &before), 0);
    vorn::GetCharCodeRetCode(home.write("ok2.csv", "b\r\n").u16string(), code, ret, st);
    struct stat after {};
    ASSERT_EQ(stat((home.path() / "VornCsv-UnKnown.txt").c_str(), &after), 0);
    // Side files are replaced by renaming a temporary file over them, which would give the path
    // another inode. The same inode therefore shows that no replacement took place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // No temporary files stay behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(home.path())) {
        files += e.path().filename().string().find(".tmp") != std::string::npos;
    }
    EXPECT_EQ(files, 0);
}

// Code, line ending and flag start with values that differ from the zero-initialized ones of the
// other tests, so a reset on the failure path would show.
TEST(GetCharCodeRetCode, MissingFileChangesNothing) {
    TempHome home;
    vorn::ViewerState st;
    st.BoolLfInLine = true;
    vorn::CharCode code = vorn::CharCode::Utf16BeBom;
    vorn::LineEnding ret = vorn::LineEnding::Lf;
    const auto r = vorn::GetCharCodeRetCode((home.path() / "nope.csv").u16string(), code, ret, st);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(code, vorn::CharCode::Utf16BeBom);
    EXPECT_EQ(ret, vorn::LineEnding::Lf);
    EXPECT_TRUE(st.BoolLfInLine);
}

TEST(GetCharCodeRetCode, UnwritableCleanedCopyIsReportedAndDetectionGoesOn) {
    TempHome home;
    // A folder where the cleaned copy should go cannot be replaced by a file.
    std::filesystem::create_directory(home.path() / "VornCsv-UnKnown.txt");
    vorn::ViewerState st;
    vorn::CharCode code{};
    vorn::LineEnding ret{};
    const auto r =
        vorn::GetCharCodeRetCode(home.write("b.csv", "x\x03y\n").u16string(), code, ret, st);
    ASSERT_TRUE(r.cleanedCopyError.has_value());
    // The message has to name the file that could not be written.
    EXPECT_NE(r.cleanedCopyError->message.find(u"VornCsv-UnKnown.txt"), std::u16string::npos);
    EXPECT_EQ(code, vorn::CharCode::ShiftJis);
    EXPECT_EQ(ret, vorn::LineEnding::Lf);
    EXPECT_TRUE(st.BoolUnKnownCharCode);
}

// The first file sets the flag with a lone LF before a CR LF. The second is UTF-16 without a mark,
// so the flag must be cleared for 16-bit text too, not just when 8-bit text is searched again.
TEST(GetCharCodeRetCode, FlagsOfAnEarlierLoadDoNotCarryOver) {
    TempHome home;
    vorn::ViewerState st;
    vorn::CharCode code{};
    vorn::LineEnding ret{};
    vorn::GetCharCodeRetCode(home.write("a.csv", "a\nb\r\n").u16string(), code, ret, st);
    EXPECT_TRUE(st.BoolLfInLine);
    vorn::GetCharCodeRetCode(home.write("w.txt", bytesOf({'a', 0, 0x0D, 0, 0x0A, 0})).u16string(),
                             code, ret, st);
    EXPECT_FALSE(st.BoolLfInLine);
    EXPECT_EQ(code, vorn::CharCode::Utf16Le);
}

}  // namespace
