/*
 * Compares a compact table of line starts with a plain vector of the same numbers. Patterns
 * describe the gaps between lines, startsOf adds them up into offsets, and the table filled from
 * these is read by index, by pairs and by a search for the first gap above a limit. Further tests
 * bound the memory held, reuse a table after a move and a clear, and set the index of loaded files
 * against a direct cut of their bytes.
 */
#include "logic/loading/packed_starts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "logic/loading/file_loader.h"
#include "logic/loading/line_splitter.h"
#include "logic/state/viewer_state.h"
#include "support/temp_home.h"

namespace {

using vorn::PackedStarts;
using Gaps = std::function<std::uint64_t(std::size_t, std::mt19937_64&)>;

struct Pattern {
    const char* name;
    std::size_t lines;
    Gaps gap;  // from line i to line i + 1
};

std::vector<Pattern> patterns() {
    // Line counts are given in blocks, so that a block not quite full, exactly full and just begun
    // all occur.
    constexpr std::size_t K = PackedStarts::kBlock;
    auto pick = [](std::initializer_list<std::uint64_t> v) {
        // The values are copied into the returned function, since the array behind the
        // initializer_list is gone by the time gaps are drawn.
        return [v = std::vector<std::uint64_t>(v)](std::size_t, std::mt19937_64& r) {
            return v[r() % v.size()];
        };
    };
    return {
        {"no lines", 0, pick({1})},
        {"one line", 1, pick({1})},
        {"a block short of a line", K - 1, pick({1})},
        {"a block", K, pick({2})},
        {"a block and a line", K + 1, pick({2})},
        {"empty lines, LF", 5 * K + 3, pick({1})},
        {"empty lines, CR LF", 3 * K, pick({2})},
        {"one-letter lines", 4 * K + 7, pick({2})},
        {"lines around the widths' escapes", 20 * K,
         pick({3, 4, 5, 16, 17, 18, 256, 257, 258, 65536, 65537, 65538})},
        {"255-, 256- and 65536-byte lines", 9 * K + 1, pick({256, 257, 258, 65537, 65538})},
        {"short lines, a long one now and then", 30 * K,
         [](std::size_t i, std::mt19937_64& r) -> std::uint64_t {
             return i % 97 == 5 ? 1 + r() % 5'000'000'000 : 1 + r() % 40;
         }},
        {"every gap a width of its own", 16 * K,
         [](std::size_t i, std::mt19937_64& r) -> std::uint64_t { return (r() >> (i % 64)) | 1; }},
        {"equal lines longer than the smallest gap is kept", 3 * K + 2,
         pick({std::uint64_t{3} << 30})},
        {"long lines of two lengths", 3 * K,
         pick({std::uint64_t{1} << 33, (std::uint64_t{1} << 33) + 1})},
        {"gaps of any size", 10 * K, [](std::size_t, std::mt19937_64& r) { return r() >> 2; }},
        {"repeated starts", 2 * K + 9, pick({0, 0, 0, 7})},
    };
}

std::vector<std::uint64_t> startsOf(const Pattern& p, std::uint64_t first) {
    // Seeded anew on each call, so a pattern gives the same gaps whatever its first offset is.
    std::mt19937_64 r(7);
    std::vector<std::uint64_t> s;
    std::uint64_t at = first;
    for (std::size_t i = 0; i < p.lines; ++i) {
        s.push_back(at);
        // Unsigned addition wraps, so with the largest gaps a start can be smaller than the one
        // before it. The table must take such a start too, and the gap is then the difference
        // modulo 2^64.
        at += p.gap(i, r);
    }
    return s;
}

// Every start comes back as pushed, read forwards, backwards and at random, and the
// first line whose gap is above a limit is the one a walk over a plain table finds.
TEST(PackedStarts, EveryStartAsPushed) {
    for (const auto& p : patterns()) {
        // The first start need not be 0, and the last of these does not fit in 32 bits.
        for (std::uint64_t first : {std::uint64_t{0}, std::uint64_t{3}, std::uint64_t{1} << 40}) {
            SCOPED_TRACE(std::string(p.name) + ", first at " + std::to_string(first));
            const auto want = startsOf(p, first);
            PackedStarts got;
            for (auto s : want) {
                ASSERT_TRUE(got.push(s));
            }
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i) {
                ASSERT_EQ(got[i], want[i]) << "line " << i;
            }
            for (std::size_t i = want.size(); i-- > 0;) {
                ASSERT_EQ(got[i], want[i]) << "line " << i;
                // A pair needs a following start, so the last line has none.
                if (i + 1 < want.size()) {
                    std::uint64_t start = 0, next = 0;
                    got.pair(i, start, next);
                    ASSERT_EQ(start, want[i]) << "line " << i;
                    ASSERT_EQ(next, want[i + 1]) << "line " << i;
                }
            }
            std::mt19937_64 r(3);
            // The check for an empty vector comes first because the remainder by a size of 0 is
            // undefined.
            for (std::size_t n = 0; n < 2000 && !want.empty(); ++n) {
                const std::size_t i = r() % want.size();
                ASSERT_EQ(got[i], want[i]) << "line " << i;
            }
            // Fewer than two starts have no gap between them, and size() - 2 below would wrap
            // round.
            if (want.size() < 2) {
                continue;
            }
            for (std::uint64_t limit : {0, 1, 2, 17, 256, 65537, 1'000'000}) {
                for (std::size_t from : {std::size_t{0}, want.size() / 3, want.size() - 2}) {
                    const std::size_t to = want.size() - 1;
                    std::size_t plain = from;
                    // The walk gives the line before the first large gap, or the end of the range
                    // if there is none. For starts 0, 2, 4, 260 and a limit of 17 it stops at 2,
                    // as 260 - 4 = 256.
                    while (plain < to && want[plain + 1] - want[plain] <= limit) {
                        ++plain;
                    }
                    EXPECT_EQ(got.firstGapAbove(limit, from, to), plain)
                        << "gap above " << limit << " from " << from;
                }
            }
        }
    }
}

// Short lines take a byte or less each; a moved index keeps its starts, and one
// cleared and filled anew gives the new ones, not those a thread unpacked before.
TEST(PackedStarts, SmallAndReusable) {
    PackedStarts a;
    std::mt19937_64 r(1);
    std::uint64_t at = 0;
    std::vector<std::uint64_t> want;
    for (std::size_t i = 0; i < 100'000; ++i) {
        want.push_back(at);
        ASSERT_TRUE(a.push(at));
        at += 1 + r() % 200;  // lines of up to 200 bytes
    }
    // Allows 1.25 bytes a line, 125,000 here, where plain 64-bit starts would need 800,000.
    EXPECT_LE(a.bytesHeld(), want.size() * 5 / 4);
    PackedStarts ones;
    for (std::size_t i = 0; i < 100'000; ++i) {
        ASSERT_TRUE(ones.push(2 * i));
    }
    // Equal gaps must pack much tighter, into a quarter of a byte each.
    EXPECT_LE(ones.bytesHeld(), 100'000u / 4);

    ASSERT_EQ(a[5000], want[5000]);
    PackedStarts b = std::move(a);
    EXPECT_EQ(b[5000], want[5000]);
    EXPECT_EQ(b[want.size() - 1], want.back());
    b.clear();
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(b.push(3 * i));
    }
    // The refilled table has starts three apart, so 3 * 5000 is expected.
    EXPECT_EQ(b[5000], 15000u);
}

// The index of a loaded file holds the starts and ends a cut of the whole file finds,
// for the loads' inputs: short files, and each made long enough to fill blocks.
TEST(PackedStarts, LoadedFilesHoldTheCutLines) {
    namespace fs = std::filesystem;
    vorntest::TempHome home;
    const fs::path fuzz = fs::path(VORNCSV_FIXTURES).parent_path() / "fuzz";
    std::vector<fs::path> inputs;
    for (const char* dir : {"corpus/fuzz_load", "regressions/fuzz_load"}) {
        for (const auto& e : fs::directory_iterator(fuzz / dir)) {
            inputs.push_back(e.path());
        }
    }
    // Without this the test would pass on empty folders without having compared anything.
    ASSERT_FALSE(inputs.empty());
    // Directory order is unspecified, and sorting keeps the order of the cases steady.
    std::sort(inputs.begin(), inputs.end());
    for (const auto& in : inputs) {
        std::ifstream f(in, std::ios::binary);
        const std::string once{std::istreambuf_iterator<char>(f), {}};
        for (std::size_t times : {1, 300}) {
            SCOPED_TRACE(in.filename().string() + " x" + std::to_string(times));
            std::string bytes;
            for (std::size_t k = 0; k < times; ++k) {
                bytes += once;
            }
            vorn::ViewerState st;
            st.StrLoadFileName = home.write("in.txt", bytes).u16string();
            // An input that is not loaded leaves no index to compare, so it is passed over.
            if (vorn::LoadFile(st).outcome != vorn::LoadReport::Outcome::Loaded) {
                continue;
            }
            const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
            std::vector<std::pair<std::uint64_t, std::uint64_t>> want;
            // Cuts with the encoding and line ending that the load found, so a difference lies in
            // the positions and not in the detection. The end is kept as an offset, to match what
            // lineBytes gives.
            vorn::forEachLine(
                {b, bytes.size()}, st.IntReadEncode1, st.IntReadReturn1,
                [&](const std::uint8_t* p, std::size_t n) { want.emplace_back(p - b, p - b + n); });
            const auto& lines = st.StrListLoadFile;
            ASSERT_EQ(lines.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i) {
                const auto s = lines.lineBytes(i);
                ASSERT_EQ(std::make_pair(s.begin, s.end), want[i]) << "line " << i;
            }
        }
    }
}

}  // namespace
