// Detection, line cutting, loading and decoding of any bytes. Block-wise detection and
// cutting must agree with the whole-buffer forms, the load on threads with the load on
// one, and lazily decoded lines with the one-pass decode, within the length their
// bytes bound. Each input is loaded as
// detected and again under one code the user can force, rather than under all of
// them: the input picks the code, so every code is still reached, at a few times the
// inputs a second.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "logic/loading/char_code_detect.h"
#include "logic/loading/decoded_lines.h"
#include "logic/loading/file_loader.h"
#include "logic/loading/line_splitter.h"
#include "logic/loading/shown_file.h"

namespace {

bool sameDetection(const vorn::CharCodeDetection& a, const vorn::CharCodeDetection& b) {
    return a.charCode == b.charCode && a.retCode == b.retCode &&
           a.unknownCharCode == b.unknownCharCode && a.lfInLine == b.lfInLine &&
           a.writesCleanedCopy == b.writesCleanedCopy && a.everyLfAfterCr == b.everyLfAfterCr;
}

// Visits [0, s) in blocks of `block` bytes as the loader's file reader does, each
// window of bytes held alone.
template <class Visit>
void inBlocks(const std::uint8_t* b, std::size_t s, std::size_t block, Visit&& visit) {
    vornfuzz::Window window(block + 4);
    for (std::size_t from = 0; from < s; from += block) {
        const std::size_t to = std::min(s, from + block);
        const std::size_t w0 = from == 0 ? 0 : from - 1;
        const std::size_t n = std::min(s, to + 3) - w0;
        visit(window.hold(b + w0, n), w0, n, from, to);
    }
}

void checkCutInBlocks(const std::uint8_t* data, std::size_t size, std::size_t block,
                      vorn::CharCode code, vorn::LineEnding ret) {
    using Cuts = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    Cuts all;
    vorn::forEachLine({data, size}, code, ret, [&](const std::uint8_t* p, std::size_t n) {
        all.emplace_back(static_cast<std::uint64_t>(p - data), n);
    });
    Cuts parts;
    auto add = [&](std::uint64_t a, std::uint64_t n) { parts.emplace_back(a, n); };
    vorn::LineCutter cut(code, ret, size);
    inBlocks(data, size, block,
             [&](const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
                 std::uint64_t to) { cut.scan(w, w0, n, from, to, add); });
    vornfuzz::Window tail(4);
    const std::size_t k = std::min<std::size_t>(size, 4);
    cut.finish(tail.hold(data + size - k, k), size - k, add);
    if (parts != all) {
        vornfuzz::fail("block-wise line cutting differs from whole-buffer cutting");
    }
}

void checkLoaded(const vorn::LoadReport& report, const vorn::ViewerState& st,
                 const std::uint8_t* data, std::size_t size) {
    if (report.outcome != vorn::LoadReport::Outcome::Loaded) {
        vornfuzz::fail("a readable file was not loaded");
    }
    vorn::DecodedLines reference;
    if (vorn::decodeLines({data, size}, st.IntReadEncode1, st.IntReadReturn1, reference)) {
        vornfuzz::fail("one-pass decoding failed");
    }
    const auto count = static_cast<std::int64_t>(st.StrListLoadFile.size());
    if (static_cast<std::size_t>(count) != reference.size()) {
        vornfuzz::fail("line count differs from the one-pass decode");
    }
    std::u16string line;
    for (std::int64_t i = count; i-- > 0;) {
        vorn::GetLine(st, i, line);
        if (line != reference.line(static_cast<std::size_t>(i))) {
            vornfuzz::fail("a lazily decoded line differs from the one-pass decode");
        }
        if (st.StrListLoadFile.unitsAtMost(static_cast<std::size_t>(i)) < line.size()) {
            vornfuzz::fail("a line decodes to more units than its bytes allow");
        }
        // A head is decoded from the first bytes alone.
        const std::uint64_t units = static_cast<std::uint64_t>(i) % 9;
        std::u16string head;
        vorn::GetLineHead(st, i, units, head);
        if (head != std::u16string_view(line).substr(0, units)) {
            vornfuzz::fail("a line's head differs from the start of the whole line");
        }
    }
    vorn::GetLine(st, count, line);
    if (!line.empty()) {
        vornfuzz::fail("a line past the end is not empty");
    }
}

// The load on threads, its block edges where the input says, against the one-thread
// load: the same decisions, every line where it was, the same hash for every unit.
void checkOnThreads(const std::uint8_t* data, std::size_t size, const std::u16string& path,
                    vorn::CharCode code, const vorn::LoadSplit& split) {
    struct Load {
        vorn::OpenedForLoad opened;
        vorn::PreparedLoad prepared;
    };
    auto load = [&](const vorn::LoadSplit& s) {
        Load l;
        if (!path.empty()) {
            l.opened = vorn::openForLoad(path);
        } else {
            l.opened.file = vorn::ShownFile::fromBytes({data, size});
        }
        l.opened.cleanedCopyWritten = true;
        l.prepared = vorn::prepareLoad(l.opened, code, nullptr, s);
        return l;
    };
    const Load one = load({1, 0, 0});
    const Load many = load(split);
    const vorn::PreparedLoad& a = one.prepared;
    const vorn::PreparedLoad& b = many.prepared;
    if (a.report.outcome != b.report.outcome || a.charCode != b.charCode ||
        a.retCode != b.retCode || a.unknownCharCode != b.unknownCharCode ||
        a.lfInLine != b.lfInLine || a.report.warnings != b.report.warnings) {
        vornfuzz::fail("the load on threads decides otherwise than on one thread");
    }
    if (a.lines.size() != b.lines.size()) {
        vornfuzz::fail("the load on threads finds another number of lines");
    }
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const auto x = a.lines.lineBytes(i);
        const auto y = b.lines.lineBytes(i);
        if (x.begin != y.begin || x.end != y.end) {
            vornfuzz::fail("the load on threads cuts a line elsewhere");
        }
    }
    if (one.opened.file && many.opened.file) {
        const vorn::ShownFile& f = *one.opened.file;
        for (std::uint64_t at = 0; at < f.size(); at += f.unitSize()) {
            if (f.recordedHash(at) != many.opened.file->recordedHash(at)) {
                vornfuzz::fail("the load on threads keeps another hash of a unit");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // All bytes are the file, and the last two also pick what is done with it: the
    // block size of the piecewise passes, the code forced on the reload and the line
    // ending cut under it, whether the file is read from disk or from memory, whether
    // the cleaned copy is written, and which of the checks run. Each check alone costs
    // as much as a load, so an input runs one of them; the input picks which, so each
    // is still reached with any bytes.
    const unsigned pick = size == 0   ? 0
                          : size == 1 ? data[0]
                                      : data[size - 1] | data[size - 2] << 8;
    const std::size_t block = 1 + (pick & 0x0F);
    const auto forced = static_cast<vorn::CharCode>(1 + static_cast<int>((pick >> 4) & 0x0F) % 10);
    const auto forcedRet = static_cast<vorn::LineEnding>(static_cast<int>(pick >> 8) & 3);
    const bool fromDisk = (pick & 0x400) != 0;
    const bool cleanedCopy = (pick & 0x800) != 0;
    // 0 and 1 load, as text ending in a line end does; 1 also loads on threads.
    const unsigned check = (pick >> 12) & 3;

    const vorn::CharCodeDetection whole = vorn::detectCharCodeRetCode({data, size});
    if (check == 2) {
        vorn::CharCodeScanner scanner(size);
        inBlocks(data, size, block,
                 [&](const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
                     std::uint64_t to) { scanner.scan(w, w0, n, from, to); });
        if (!sameDetection(scanner.finish(), whole)) {
            vornfuzz::fail("block-wise detection differs from whole-buffer detection");
        }
        return 0;
    }
    if (check == 3) {
        checkCutInBlocks(data, size, block, whole.charCode, whole.retCode);
        checkCutInBlocks(data, size, block, forced, forcedRet);
        return 0;
    }

    // One state for both loads on one open of the file, as the viewer reloads a file
    // under another code. From memory, as a file whose size was reported as 0 is read.
    vorn::ViewerState st;
    vorn::OpenedForLoad opened;
    if (fromDisk) {
        st.StrLoadFileName =
            vornfuzz::home().write("shown.txt", vornfuzz::bytes(data, size)).u16string();
        opened = vorn::openForLoad(st.StrLoadFileName);
    } else {
        opened.file = vorn::ShownFile::fromBytes({data, size});
    }
    opened.cleanedCopyWritten = !cleanedCopy;
    st.IntLoadCharIndex = vorn::CharCode::Detect;
    vorn::LoadReport report =
        vorn::applyLoad(st, vorn::prepareLoad(opened, vorn::CharCode::Detect));
    checkLoaded(report, st, data, size);
    if (st.IntReadEncode1 != whole.charCode || st.IntReadReturn1 != whole.retCode ||
        st.BoolUnKnownCharCode != whole.unknownCharCode || st.BoolLfInLine != whole.lfInLine) {
        vornfuzz::fail("the load detects otherwise than the whole-buffer detection");
    }
    st.IntLoadCharIndex = forced;
    report = vorn::applyLoad(st, vorn::prepareLoad(opened, forced));
    checkLoaded(report, st, data, size);
    if (check == 1) {
        const std::u16string path = fromDisk ? st.StrLoadFileName : std::u16string();
        const vorn::LoadSplit split{2, 1 + size % block, block};
        checkOnThreads(data, size, path, vorn::CharCode::Detect, split);
        checkOnThreads(data, size, path, forced, split);
    }
    return 0;
}
