// Sparse files: holes are skipped, not read, and the load comes out exactly as that
// of the same bytes stored in full.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "logic/loading/file_loader.h"
#include "logic/loading/shown_file.h"
#include "support/temp_home.h"

namespace {

using vorntest::bytesOf;
using vorntest::TempHome;

// Holes are whole blocks of the file system: data is placed on boundaries far apart.
constexpr std::uint64_t kGap = 1 << 16;

// `text` repeated to at least `n` bytes, so that the control-byte window holds no zero.
std::string filled(const std::string& text, std::size_t n = 4096) {
    // Adds whole repetitions only, so a multi-byte character is never cut: the 5 bytes of
    // "a,b\r\n" come out as 820 copies, 4100 bytes.
    std::string s;
    while (s.size() < n) {
        s += text;
    }
    return s;
}

struct Piece {
    std::uint64_t at;
    std::string bytes;
};

// The pieces must lie within size, or the file and its dense copy would grow past it. Bytes that
// no piece covers read as zero.
struct SparseCase {
    const char* name;
    std::uint64_t size;
    std::vector<Piece> pieces;
    int forced = 0;
};

// In the first case 262144 zeros come before 24 bytes of text. Pieces that contain zero bytes go
// through a helper, because a std::string made from a plain literal stops at the first zero.
const SparseCase kCases[] = {
    {"hole first then CR LF lines", 4 * kGap + 24, {{4 * kGap, "last,line\r\nreally,last\r\n"}}},
    {"text, hole, text: no control byte in the window",
     3 * kGap + 5,
     {{0, filled("a,b\r\n") + "x,y"}, {3 * kGap, "\r\nz\r\n"}}},
    {"file ends in a hole", 3 * kGap, {{0, filled("a\r\n")}}},
    {"UTF-8 cut short by a hole",
     2 * kGap + 4,
     {{0, filled("\xE3\x81\x82\n") + "\xE3\x81"}, {2 * kGap, "\xE3\x81\x84\n"}}},
    {"UTF-8 on both sides of a hole",
     2 * kGap + 4,
     {{0, filled("\xE3\x81\x82\n")}, {2 * kGap, "\xE3\x81\x84\n"}}},
    {"CR endings take the second pass",
     3 * kGap + 4,
     {{0, filled("a\rb\r")}, {3 * kGap, "c\rd\r"}}},
    {"CR before a hole and LF after it",
     2 * kGap + 4,
     {{0, filled("p\n") + "q\r"}, {2 * kGap, "\nr\n\n"}}},
    {"EUC-JP pair after a hole", 2 * kGap + 3, {{0, filled("e,f\n")}, {2 * kGap, "\xA4\xA2\n"}}},
    {"UTF-16 LE with BOM around a hole",
     2 * kGap + 6,
     {{0, vorntest::utf16File(u"\u3042\r\n\u3044\r\n")},
      {2 * kGap, bytesOf({0x0D, 0, 0x0A, 0, 'x', 0})}}},
    {"forced UTF-16 BE over a hole",
     2 * kGap + 6,
     {{0, bytesOf({0, 'a', 0, 0x0A, 0, 'b'})}, {2 * kGap, bytesOf({0, 0x0A, 0, 'c', 0, 0x0A})}},
     8},
    {"forced JIS over a hole",
     2 * kGap + 8,
     {{0, filled("\x1B$B$\"\x1B(B\r\n")}, {2 * kGap, "\x1B$B$$\r\n"}},
     2},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SparseCase.
void PrintTo(const SparseCase& c, std::ostream* os) {
    *os << c.name;
}

class SparseLoad : public testing::TestWithParam<SparseCase> {};

std::string denseBytes(const SparseCase& c) {
    std::string all(c.size, '\0');
    for (const Piece& p : c.pieces) {
        // Replaces a range by one of equal length, so the string keeps its size and later offsets
        // stay right.
        all.replace(p.at, p.bytes.size(), p.bytes);
    }
    return all;
}

struct Loaded {
    vorn::LoadReport::Outcome outcome;
    vorn::CharCode code;
    vorn::LineEnding ret;
    bool unknown, lfInLine;
    std::vector<std::u16string> lines;
    std::string cleaned;
};

Loaded load(const TempHome& home, const std::filesystem::path& path, int forced) {
    // Without this, a load that writes no such file would report the text left by the load before
    // it.
    std::filesystem::remove(home.path() / "VornCsv-UnKnown.txt");
    vorn::ViewerState st;
    st.StrLoadFileName = path.u16string();
    st.IntLoadCharIndex = static_cast<vorn::CharCode>(forced);
    // The order matters: a braced list is evaluated left to right, so LoadFile has filled st, and
    // the side file is final, before the later members are read.
    Loaded r{vorn::LoadFile(st).outcome,      st.IntReadEncode1, st.IntReadReturn1,
             st.BoolUnKnownCharCode,          st.BoolLfInLine,   {},
             home.read("VornCsv-UnKnown.txt")};
    for (std::size_t i = 0; i < st.StrListLoadFile.size(); ++i) {
        r.lines.push_back(st.StrListLoadFile.line(i));
    }
    return r;
}

TEST_P(SparseLoad, SkipsHolesAndLoadsAsTheFullFile) {
    const SparseCase& c = GetParam();
    TempHome home;
    const auto sparse = home.path() / "sparse.csv";
    {
        const int fd = ::open(sparse.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Sets the length without storing data, so that the ranges no piece is written to can stay
        // holes.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.size)), 0);
        for (const Piece& p : c.pieces) {
            ASSERT_EQ(::pwrite(fd, p.bytes.data(), p.bytes.size(), static_cast<off_t>(p.at)),
                      static_cast<ssize_t>(p.bytes.size()));
        }
        ::close(fd);
    }
    auto opened = vorn::ShownFile::open(sparse);
    ASSERT_TRUE(opened);
    const vorn::ShownFile& file = *opened.value();
    // Each case has a hole before its end, so a first hole at or past the size means the file is
    // stored in full, and the bound on bytes read could not hold.
    if (file.holeFrom(0) >= c.size) {
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";
    }

    // The visits cover the file once, in order, and read little more than the data.
    std::uint64_t next = 0;
    std::uint64_t read = 0;
    std::vector<std::uint8_t> buffer;
    const bool whole = vorn::forEachBlock(
        file, buffer,
        [&](const std::uint8_t*, std::uint64_t, std::size_t, std::uint64_t from, std::uint64_t to) {
            // Both callbacks move the same next, so a range must start where the previous one
            // ended, be it data or hole. With the final check against size, that rules out gaps
            // and overlaps.
            EXPECT_EQ(from, next);
            next = to;
            read += to - from;
            return true;
        },
        [&](std::uint64_t from, std::uint64_t to) {
            EXPECT_EQ(from, next);
            next = to;
            return true;
        });
    EXPECT_TRUE(whole);
    EXPECT_EQ(next, c.size);
    // For the UTF-8 cut short by a hole, 4098 bytes of text in 4 KiB blocks take 8192, and 4 more
    // follow: 8196, well below the limit of 65538.
    EXPECT_LT(read, c.size / 2);

    const auto dense = home.write("dense.csv", denseBytes(c));
    const Loaded a = load(home, sparse, c.forced);
    const Loaded b = load(home, dense, c.forced);
    // Required first, since two loads that failed alike would pass the comparisons below.
    ASSERT_EQ(a.outcome, vorn::LoadReport::Outcome::Loaded);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.ret, b.ret);
    EXPECT_EQ(a.unknown, b.unknown);
    EXPECT_EQ(a.lfInLine, b.lfInLine);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.cleaned, b.cleaned);

    // A touch changes none of the bytes indexed, the holes' zeros included.
    vorn::ViewerState st;
    st.StrLoadFileName = sparse.u16string();
    st.IntLoadCharIndex = static_cast<vorn::CharCode>(c.forced);
    ASSERT_EQ(vorn::LoadFile(st).outcome, vorn::LoadReport::Outcome::Loaded);
    // A null time argument sets both file times to now and leaves the content alone. The lines are
    // fetched after this, from an index built before it.
    ASSERT_EQ(::utimensat(AT_FDCWD, sparse.c_str(), nullptr, 0), 0);
    std::vector<std::u16string> touched(st.StrListLoadFile.size());
    for (std::size_t i = 0; i < touched.size(); ++i) {
        EXPECT_TRUE(st.StrListLoadFile.line(i, touched[i])) << i;
    }
    EXPECT_EQ(touched, b.lines);
    EXPECT_EQ(st.StrListLoadFile.checkChange(sparse), vorn::FileChange::None);
}

INSTANTIATE_TEST_SUITE_P(Files, SparseLoad, testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    // GoogleTest allows only letters, digits and underscores here, and the names must stay
    // distinct: "hole first then CR LF lines" becomes "hole_first_then_CR_LF_lines". The cast
    // matters because isalnum is undefined for negative char values.
    for (char ch : std::string(info.param.name)) {
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return n;
});

}  // namespace
