// Detection, line cutting, loading and decoding of any bytes, under every code the
// user can force. Block-wise detection and cutting must agree with the whole-buffer
// forms, and lazily decoded lines with the one-pass decode, within the length their
// bytes bound.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "loading/char_code_detect.h"
#include "loading/decoded_lines.h"
#include "loading/file_loader.h"
#include "loading/line_splitter.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the block size of the piecewise passes; all bytes are the file.
    const std::size_t block = size == 0 ? 1 : 1 + data[0] % 7;

    const vorn::CharCodeDetection whole = vorn::detectCharCodeRetCode({data, size});
    vorn::CharCodeScanner scanner(size);
    inBlocks(data, size, block,
             [&](const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
                 std::uint64_t to) { scanner.scan(w, w0, n, from, to); });
    if (!sameDetection(scanner.finish(), whole)) {
        vornfuzz::fail("block-wise detection differs from whole-buffer detection");
    }

    using Cuts = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    vornfuzz::Window tail(4);
    for (int code : {1, 5, 7, 8, 9, 10}) {
        for (int ret = 0; ret <= 3; ++ret) {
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
            const std::size_t k = std::min<std::size_t>(size, 4);
            cut.finish(tail.hold(data + size - k, k), size - k, add);
            if (parts != all) {
                vornfuzz::fail("block-wise line cutting differs from whole-buffer cutting");
            }
        }
    }

    const auto path = vornfuzz::home().write("shown.txt", vornfuzz::bytes(data, size));
    // One state for all codes, as the viewer reloads a file under another code. The
    // detected code loads by name; the forced ones share one open of the file.
    vorn::ViewerState st;
    st.StrLoadFileName = path.u16string();
    vorn::OpenedForLoad opened = vorn::openForLoad(st.StrLoadFileName);
    for (int code = 0; code <= 10; ++code) {
        st.IntLoadCharIndex = code;
        const vorn::LoadReport report =
            code == 0 ? vorn::LoadFile(st) : vorn::applyLoad(st, vorn::prepareLoad(opened, code));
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
    return 0;
}
