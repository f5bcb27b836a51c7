/*
 * Holds the on-demand line store to simple references: lines decoded one at a time must equal one
 * pass over the whole text, and lines cut block by block must equal those cut at once. A load
 * through a ViewerState builds the index, and text is fetched from the file later, so much of the
 * testing concerns files that change between the two steps. The remaining tests load unusual
 * paths, a very long line, offsets beyond 32 bits and the cleaned copy that a load writes, and
 * check what a refused load leaves in place.
 */
#include "logic/loading/line_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "logic/common/utf.h"
#include "logic/loading/decoded_lines.h"
#include "logic/loading/file_loader.h"
#include "logic/loading/line_splitter.h"
#include "support/temp_home.h"

namespace {

using vorntest::bytesOf;
using vorntest::TempHome;
using Outcome = vorn::LoadReport::Outcome;

struct Tricky {
    const char* name;
    std::string bytes;
};

// Low byte first and without a byte order mark, so u"a," becomes 61 00 2C 00.
std::string utf16le(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// Shared by the decoding and the cutting test. Where the text holds zero bytes its length is
// passed too, since a string built from the bare literal would stop at the first of them.
std::vector<Tricky> trickyInputs() {
    return {
        {"JIS escape left open at a line end",
         bytesOf({0x1B, 0x24, 0x42, 0x24, 0x22, 0x0D, 0x0A, 0x24, 0x24, 0x1B, 0x28, 0x42}) +
             "x\r\n"},
        {"UTF-7 run over a line end", "a+MEIwRA\r\nMEY-b\r\n+AGE-\r\n"},
        {"odd UTF-16", utf16le(u"a,b\r\nc") + "x"},
        {"UTF-16 BE with mark", bytesOf({0xFE, 0xFF, 0, 'a', 0, 0x0D, 0, 0x0A, 0x30, 0x42})},
        {"UTF-8 mark", bytesOf({0xEF, 0xBB, 0xBF}) + "a\r\nb"},
        {"CR only", "a\rb\r\rc"},
        {"mixed line ends", "a\r\nb\nc\rd\r\n\n\r\n"},
        {"zero bytes inside lines", std::string("ab\0cd\r\nef\0\r\n", 12)},
        {"Shift_JIS with a cut pair", bytesOf({0x82, 0xA0, 0x0D, 0x0A, 0x82})},
        {"empty", ""},
    };
}

// Every line that the store decodes on demand equals the one-pass decode of the
// whole file, in every code the user can force.
TEST(LineStore, LazyDecodingAgreesWithWholeFile) {
    TempHome home;
    for (const auto& t : trickyInputs()) {
        const auto path = home.write("t.txt", t.bytes);
        const auto* data = reinterpret_cast<const std::uint8_t*>(t.bytes.data());
        // The codes are forced whether or not they suit the bytes. A wrong choice may give odd
        // text, but it must be the same odd text both ways.
        for (int code = 0; code <= 10; ++code) {
            SCOPED_TRACE(std::string(t.name) + ", forced code " + std::to_string(code));
            vorn::ViewerState st;
            st.StrLoadFileName = path.u16string();
            st.IntLoadCharIndex = static_cast<vorn::CharCode>(code);
            ASSERT_EQ(vorn::LoadFile(st).outcome, Outcome::Loaded);
            vorn::DecodedLines whole;
            // Decoded with the code and line ending that the load settled on, not the ones asked
            // for, so that both sides start from the same decision.
            ASSERT_FALSE(vorn::decodeLines({data, t.bytes.size()}, st.IntReadEncode1,
                                           st.IntReadReturn1, whole));
            // Checked before the loops, which use one count to index both stores.
            ASSERT_EQ(st.StrListLoadFile.size(), whole.size());
            // Backwards, then forwards: the cache must not change what comes back.
            for (std::size_t i = whole.size(); i-- > 0;) {
                EXPECT_EQ(st.StrListLoadFile.line(i), whole.line(i)) << "line " << i;
            }
            for (std::size_t i = 0; i < whole.size(); ++i) {
                EXPECT_EQ(st.StrListLoadFile.line(i), whole.line(i)) << "line " << i;
            }
            // A head decoded from the first bytes alone: no stand-in of a cut character.
            std::u16string head;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                // A limit of 0 must give an empty head, and a limit beyond the end of the line
                // gives the whole line, as substr does.
                for (std::uint64_t units : {0, 1, 2, 3, 7}) {
                    st.StrListLoadFile.head(i, units, head);
                    EXPECT_EQ(head, whole.line(i).substr(0, units))
                        << "line " << i << ", " << units << " units";
                }
            }
        }
    }
}

// Lines cut from a file read in small blocks are the lines cut from the whole.
TEST(LineCutter, BlocksOfAnySizeCutTheSameLines) {
    using Cuts = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    for (const auto& t : trickyInputs()) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(t.bytes.data());
        const std::size_t s = t.bytes.size();
        for (auto code : {vorn::CharCode::ShiftJis, vorn::CharCode::Utf8Bom,
                          vorn::CharCode::Utf16BeBom, vorn::CharCode::Utf16LeBom}) {
            // Each ending is paired with each code even if the text does not use it, so the case
            // of no line end found is covered as well.
            for (auto ret : {vorn::LineEnding::CrLf, vorn::LineEnding::Cr, vorn::LineEnding::Lf,
                             vorn::LineEnding::None}) {
                Cuts whole;
                // The reference is one pass over the whole text, with each line noted as its
                // offset and length.
                vorn::forEachLine({b, s}, code, ret, [&](const std::uint8_t* p, std::size_t n) {
                    whole.emplace_back(p - b, n);
                });
                for (std::size_t block : {1, 2, 3, 5}) {
                    SCOPED_TRACE(std::string(t.name) + " code " +
                                 std::to_string(static_cast<int>(code)) + " ret " +
                                 std::to_string(static_cast<int>(ret)) + " block " +
                                 std::to_string(block));
                    Cuts parts;
                    auto add = [&](std::uint64_t a, std::uint64_t n) { parts.emplace_back(a, n); };
                    // The total size is given up front; one cutter then goes through all the
                    // blocks of a text in order, and a line begun in one block may be reported in
                    // a later one.
                    vorn::LineCutter cut(code, ret, s);
                    for (std::size_t from = 0; from < s; from += block) {
                        const std::size_t to = std::min(s, from + block);
                        // The window takes in one byte before the block and up to three after it,
                        // within the bounds of the text, so that a line end split by a block's
                        // edge can be seen whole. With blocks of 2 over 10 bytes, the third turn
                        // has from = 4 and to = 6, and its window holds bytes 3 to 8.
                        const std::size_t w0 = from == 0 ? 0 : from - 1;
                        // A copy of just the window's bytes, so that a memory checker can report a
                        // read outside what the cutter was handed.
                        std::vector<std::uint8_t> w(b + w0, b + std::min(s, to + 3));
                        cut.scan(w.data(), w0, w.size(), from, to, add);
                    }
                    // The finish gets the last four bytes, or the whole text if it is shorter. For
                    // the empty text the loop above does not run at all, and finish alone must
                    // report what forEachLine does.
                    const std::size_t k = std::min<std::size_t>(s, 4);
                    std::vector<std::uint8_t> tail(b + s - k, b + s);
                    cut.finish(tail.data(), s - k, add);
                    EXPECT_EQ(parts, whole);
                }
            }
        }
    }
}

TEST(LineStore, FiftyMegabyteLineAmongShortOnes) {
    TempHome home;
    std::string big = "head\r\n" + std::string(50 * 1000 * 1000, 'x') + "\r\ntail\r\n";
    // The first line takes 6 bytes with its line end, so offset 10 is unit 4 of the long line.
    // Finding the comma there shows that the line starts at the right byte.
    big[10] = ',';
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("big.csv", big).u16string();
    ASSERT_EQ(vorn::LoadFile(st).outcome, Outcome::Loaded);
    ASSERT_EQ(st.StrListLoadFile.size(), 3u);
    const std::u16string line = st.StrListLoadFile.line(1);
    EXPECT_EQ(line.size(), 50u * 1000 * 1000);
    EXPECT_EQ(line[4], u',');
    EXPECT_EQ(st.StrListLoadFile.line(2), u"tail");
}

// The file on display changes behind the viewer's back. Lines read before the change
// come back as they were; a line that would now be read from changed bytes is told
// unreadable, never made of two versions nor blank text; what the change was is told.
// A new time, or the same bytes written again, changes nothing.
struct Change {
    const char* name;
    // Makes the change, given the folder for further files and the path of the file on display.
    std::function<void(const TempHome&, const std::filesystem::path&)> apply;
    // What checkChange must report once the change is made and the lines have been read.
    vorn::FileChange seen;
    bool farLineAsIndexed;  // an unread line far away still reads as indexed
};

TEST(LineStore, FileChangedWhileShown) {
    namespace fs = std::filesystem;
    // More than one read-ahead block, so that the far line is read from disk anew.
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "line " + std::to_string(i) + ",abcdefghij\r\n";
    }
    std::string newer;
    for (int i = 0; i < 50000; ++i) {
        newer += "NEWDATA" + std::to_string(i) + "\n";
    }
    std::string sameSize = text;
    sameSize[sameSize.size() - 3] = 'J';  // in the last line: same size, same line ends
    // The far line stays readable where the indexed bytes are still there: after an append, after
    // a change of time or mode, and after a rename over the path, since a file already open keeps
    // its old contents.
    const Change changes[] = {
        {"rewritten in place", [&](const TempHome& h, const fs::path&) { h.write("a.csv", newer); },
         vorn::FileChange::Rewritten, false},
        {"truncated to nothing", [](const TempHome&, const fs::path& p) { fs::resize_file(p, 0); },
         vorn::FileChange::Rewritten, false},
        {"cut short", [](const TempHome&, const fs::path& p) { fs::resize_file(p, 1 << 20); },
         vorn::FileChange::Rewritten, false},
        {"same size, one byte other, times put back",
         [&](const TempHome& h, const fs::path& p) {
             // The size stays the same and the modification time is put back, so these two alone
             // cannot tell that a byte differs.
             const auto t = fs::last_write_time(p);
             h.write("a.csv", sameSize);
             fs::last_write_time(p, t);
         },
         vorn::FileChange::Rewritten, false},
        {"lines appended",
         [](const TempHome&, const fs::path& p) {
             std::ofstream(p, std::ios::binary | std::ios::app) << "more,lines\r\n";
         },
         vorn::FileChange::Grown, true},
        {"replaced by another file",
         [&](const TempHome& h, const fs::path& p) { fs::rename(h.write("b.csv", newer), p); },
         vorn::FileChange::Replaced, true},
        {"touched only",
         [](const TempHome&, const fs::path& p) {
             fs::last_write_time(p, fs::file_time_type::clock::now());
         },
         vorn::FileChange::None, true},
        {"the same bytes written again in place",
         [&](const TempHome&, const fs::path& p) {
             // Opening for both reading and writing does not empty the file first, so the bytes
             // are laid over themselves.
             std::fstream(p, std::ios::binary | std::ios::in | std::ios::out) << text;
         },
         vorn::FileChange::None, true},
        {"mode changed only",
         [](const TempHome&, const fs::path& p) {
             // Leaves the owner with the right to read and nobody with the right to write. The
             // rights are given back at the end of the round.
             fs::permissions(p, fs::perms::owner_read, fs::perm_options::replace);
         },
         vorn::FileChange::None, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const auto path = home.write("a.csv", text);
        // Written long ago: a rewrite now cannot fall in the same clock tick.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
        vorn::ViewerState st;
        st.StrLoadFileName = path.u16string();
        ASSERT_EQ(vorn::LoadFile(st).outcome, Outcome::Loaded);
        const auto& lines = st.StrListLoadFile;
        ASSERT_EQ(lines.size(), 100000u);
        ASSERT_EQ(lines.line(1), u"line 1,abcdefghij");
        // An untouched file must report no change, or the answer after the change would prove
        // little.
        EXPECT_EQ(lines.checkChange(path), vorn::FileChange::None);

        c.apply(home, path);
        std::u16string s;
        EXPECT_EQ(vorn::GetLine(st, 1, s), 17);
        EXPECT_EQ(s, u"line 1,abcdefghij");
        // Here the length is 11 + 10 = 21 when the line can still be read, and 0 with empty text
        // when it cannot.
        EXPECT_EQ(vorn::GetLine(st, 99999, s), c.farLineAsIndexed ? 21 : 0);
        EXPECT_EQ(s, c.farLineAsIndexed ? u"line 99999,abcdefghij" : u"");
        // Empty text could also be a blank line, so the store has to say separately that the line
        // could not be read.
        EXPECT_EQ(lines.unreadable(99999), !c.farLineAsIndexed);
        EXPECT_EQ(lines.unreadable(1), false);
        EXPECT_EQ(lines.checkChange(path), c.seen);
        // Nothing of the other version shows on any line.
        for (std::size_t i = 0; i < lines.size(); i += 997) {
            EXPECT_TRUE(lines.line(i).empty() ||
                        lines.line(i) ==
                            vorn::fromUtf8("line " + std::to_string(i) + ",abcdefghij"))
                << i;
        }
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
}

struct Kind {
    const char* name;
    // Gives the path to open, first creating what is needed in the test's folder; the cases with
    // fixed system paths leave the folder alone.
    std::function<std::filesystem::path(const TempHome&)> make;
    Outcome outcome;
    const char16_t* messageStart;  // nullptr: loads
};

TEST(LoadFile, FileKinds) {
    // Root can enter a folder without any rights, so the last case expects a load for root and a
    // refusal for other users.
    const bool root = geteuid() == 0;
    const Kind kinds[] = {
        {"FIFO is refused, not waited on",
         [](const TempHome& h) {
             const auto p = h.path() / "fifo";
             // Nothing opens this FIFO for writing, so a plain blocking open for reading would
             // hang the test.
             mkfifo(p.c_str(), 0600);
             return p;
         },
         Outcome::Refused, u"通常のファイルではないため開けません"},
        {"device is refused", [](const TempHome&) { return std::filesystem::path("/dev/zero"); },
         Outcome::Refused, u"通常のファイルではないため開けません"},
        {"size 0 that holds data is read to its end",
         [](const TempHome&) { return std::filesystem::path("/proc/self/status"); },
         Outcome::Loaded, nullptr},
        {"folder", [](const TempHome& h) { return h.path(); }, Outcome::Refused,
         u"フォルダは開けません"},
        {"inside a closed folder",
         [](const TempHome& h) {
             const auto dir = h.path() / "closed";
             std::filesystem::create_directory(dir);
             h.write("closed/a.csv", "a\r\n");
             // The rights are taken away last, because the file could not be written into the
             // folder afterwards.
             std::filesystem::permissions(dir, std::filesystem::perms::none);
             return dir / "a.csv";
         },
         root ? Outcome::Loaded : Outcome::Refused, root ? nullptr : u"ファイルを読み込めません"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        TempHome home;
        vorn::ViewerState st;
        // Stands for a file shown before. A refused load must leave this line in place, and a
        // successful one must replace it.
        st.StrListLoadFile.append(u"previous");
        st.StrLoadFileName = k.make(home).u16string();
        const auto r = vorn::LoadFile(st);
        EXPECT_EQ(r.outcome, k.outcome);
        if (k.messageStart != nullptr) {
            // A search backwards from position 0 can match at the start alone, so the message may
            // go on after the expected words.
            EXPECT_EQ(r.message.rfind(k.messageStart, 0), 0u) << vorn::toUtf8(r.message);
            EXPECT_EQ(st.StrListLoadFile.line(0), u"previous");
        } else {
            ASSERT_GE(st.StrListLoadFile.size(), 1u);
            EXPECT_NE(st.StrListLoadFile.line(0), u"previous");
        }
        std::error_code ec;  // let the folder be removed again
        std::filesystem::permissions(home.path() / "closed", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
}

// Showing the cleaned copy itself must leave it as it is.
TEST(LoadFile, CleanedCopyIsNotRewrittenWhileShown) {
    TempHome home;
    // The byte 01 is missing from the copy checked below, so loading this file is what makes the
    // cleaned copy appear.
    const std::string binary = "p\x01q\r\n";
    vorn::ViewerState st;
    st.StrLoadFileName = home.write("a.csv", binary).u16string();
    ASSERT_EQ(vorn::LoadFile(st).outcome, Outcome::Loaded);
    const auto copy = home.path() / "VornCsv-UnKnown.txt";
    ASSERT_EQ(home.read("VornCsv-UnKnown.txt"), "pq\r\n");

    // Now the copy's own file holds a control byte. Cleaning it would write over the file being
    // shown, so the flag must be set while all five bytes stay as they are.
    const std::string again = "r\x02s\r\n";
    home.write("VornCsv-UnKnown.txt", again);
    st.StrLoadFileName = copy.u16string();
    ASSERT_EQ(vorn::LoadFile(st).outcome, Outcome::Loaded);
    EXPECT_TRUE(st.BoolUnKnownCharCode);
    EXPECT_EQ(home.read("VornCsv-UnKnown.txt"), again);
}

}  // namespace

namespace {

// Offsets past 4 GiB: a sparse file whose holes read as zero bytes, then two lines.
TEST(LineStore, FileOverFourGiB) {
    TempHome home;
    const auto path = home.path() / "sparse.csv";
    {
        std::ofstream f(path, std::ios::binary);
        // The second line starts at 4 GiB + 5 + 11. Cut to 32 bits that would be 16, inside the
        // hole, so a narrowed offset could not give the expected text.
        f.seekp((std::int64_t{4} << 30) + 5);
        f << "last,line\r\nreally,last\r\n";
    }
    vorn::ViewerState st;
    st.StrLoadFileName = path.u16string();
    ASSERT_EQ(vorn::LoadFile(st).outcome, Outcome::Loaded);
    ASSERT_EQ(st.StrListLoadFile.size(), 2u);
    EXPECT_EQ(st.StrListLoadFile.line(0), u"");  // the text ends at the first zero byte
    EXPECT_EQ(st.StrListLoadFile.line(1), u"really,last");
    EXPECT_TRUE(st.BoolUnKnownCharCode);
}

}  // namespace
