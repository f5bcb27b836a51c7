#include "logic/loading/file_loader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "logic/common/big_buffer.h"
#include "logic/common/utf.h"
#include "logic/loading/block_threads.h"
#include "logic/loading/char_code_detect.h"
#include "logic/loading/file_bytes.h"
#include "logic/loading/line_decoder.h"
#include "logic/loading/line_splitter.h"
#include "logic/loading/shown_file.h"
#include "logic/settings/side_files.h"

namespace vorn {
namespace fs = std::filesystem;

std::u16string charCodeText(CharCode charCode) {
    switch (charCode) {
        case CharCode::ShiftJis:
            return u"Shift_JIS";
        case CharCode::Jis:
            return u"JIS";
        case CharCode::EucJp:
            return u"EUC-JP";
        case CharCode::Utf7:
            return u"UTF7";
        case CharCode::Utf8Bom:
            return u"UTF8  [BOM有]";
        case CharCode::Utf8:
            return u"UTF8  [BOM無]";
        case CharCode::Utf16BeBom:
            return u"UTF16 [BOM有 BigEndian]";
        case CharCode::Utf16Be:
            return u"UTF16 [BOM無 BigEndian]";
        case CharCode::Utf16LeBom:
            return u"UTF16 [BOM有 LittleEndian]";
        case CharCode::Utf16Le:
            return u"UTF16 [BOM無 LittleEndian]";
        default:
            return u"不明";
    }
}

std::u16string returnCodeText(LineEnding retCode) {
    switch (retCode) {
        case LineEnding::Cr:
            return u"Cr(OS9)";
        case LineEnding::Lf:
            return u"Lf(OSX,Android)";
        case LineEnding::None:
            return u"無し";
        default:
            return u"Cr+Lf(Windows) ";
    }
}

namespace {

const char16_t kShrunkText[] = u"ファイルを読み込めません: 読み込み中にファイルが短くなりました";
const char16_t kChangedText[] = u"ファイルを読み込めません: 読み込み中にファイルが変更されました";

// False when the user asked to stop.
bool reportProgress(IndexProgress* progress, std::uint64_t done, bool& cancelled) {
    if (progress != nullptr) {
        progress->done.store(done, std::memory_order_relaxed);
        if (progress->stepped) {
            progress->stepped(done);
        }
        if (progress->cancel.load(std::memory_order_relaxed)) {
            cancelled = true;
            return false;
        }
    }
    return true;
}

// The cleaned copy of the file just examined. Never the file on display itself: a
// viewer of VornCsv-UnKnown.txt must not replace what it shows. A copy stopped by the
// user, or cut short, leaves the one there before.
Status writeCleanedCopy(const ShownFile& file, const CharCodeDetection& d, const fs::path& shown,
                        IndexProgress* progress, bool& cancelled) {
    if (!d.writesCleanedCopy) {
        return std::nullopt;
    }
    const fs::path target = sideFilePath(u"VornCsv-UnKnown.txt");
    std::error_code ec;
    if (!shown.empty() && fs::equivalent(target, shown, ec)) {
        return std::nullopt;
    }
    // The empty copy of a clean file already there: a write would change nothing but cost
    // a disk flush on nearly every open.
    if (!d.unknownCharCode && fs::is_regular_file(fs::symlink_status(target, ec)) &&
        fs::file_size(target, ec) == 0) {
        return std::nullopt;
    }
    Status e = writeFileAtomically(
        target,
        [&](const ByteSink& put) {
            if (!d.unknownCharCode) {
                return true;  // an empty file
            }
            ReadBlock block;
            std::vector<std::uint8_t> cleaned;
            bool written = true;
            const bool read = forEachBlock(
                file, block,
                [&](const std::uint8_t* w, std::uint64_t w0, std::size_t, std::uint64_t from,
                    std::uint64_t to) {
                    cleaned.clear();
                    appendCleaned({w + (from - w0), static_cast<std::size_t>(to - from)}, cleaned);
                    written = put(cleaned);
                    return written && reportProgress(progress, to, cancelled);
                },
                // Zeros are left out.
                [&](std::uint64_t, std::uint64_t to) {
                    return reportProgress(progress, to, cancelled);
                });
            return read && written && !cancelled;
        },
        // A stop asked for while the copy went to disk still leaves the old one.
        [&] { return reportProgress(progress, file.size(), cancelled); },
        // As large as the file it cleans, and never read back.
        std::numeric_limits<std::uint64_t>::max());
    return cancelled ? std::nullopt : std::move(e);
}

// Detection in one pass over the file. While it reads, the lines are cut as if LF
// ended them: for 8-bit text with LF or CR LF endings (nearly every file) that is
// already the index, and no second pass is needed.
struct FirstPass {
    CharCodeDetection detection;
    bool read = false;  // false: the file shrank while it was read
    bool cancelled = false;
    std::optional<LineStore> lfLines;    // the LF index, when it could be made
    CharCode lfCode = CharCode::Detect;  // the code it was cut for
    bool lfAtStart = false;              // an LF right after the skipped mark
    bool lastEndedByLf = false;          // the last line is followed by its separator
    // A UTF-16 index cut as the first CR or LF units turn up, for the ending they
    // stand for: it serves when detection ends with that code and ending.
    struct Wide {
        Wide(const std::shared_ptr<ShownFile>& file, CharCode c, LineEnding e)
            : code(c), ending(e), cutter(c, e, file->size()), lines(LineStore::indexOver(file)) {}
        CharCode code;
        LineEnding ending;
        LineCutter cutter;
        LineStore lines;
        bool full = false;  // no memory for a line: a second pass says so
    };
    std::optional<Wide> wide;
    Status error;
    std::optional<LineCutter> cutter;  // the LF index's

    // Begins the LF index of an 8-bit read: `head` holds the first bytes, as far as the
    // file goes.
    void beginLf(const std::shared_ptr<ShownFile>& file, CharCode forcedCode,
                 const std::uint8_t* head, std::size_t n) {
        const bool mark = n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
        lfCode = forcedCode != CharCode::Detect ? forcedCode
                 : mark                         ? CharCode::Utf8Bom
                                                : CharCode::ShiftJis;
        const std::size_t at = startOffsetFor(lfCode);
        lfAtStart = at < n && head[at] == 0x0A;
        lfLines = LineStore::indexOver(file);
        cutter.emplace(lfCode, LineEnding::Lf, file->size());
    }
    void addLf(std::uint64_t start, std::uint64_t n) {
        if (lfLines && !lfLines->addLine(start, n)) {
            lfLines.reset();
            error = Error{u"メモリが足りないため、ファイルの途中までしか表示できません"};
        }
    }
    void addWide(std::uint64_t start, std::uint64_t n) {
        if (wide && !wide->full && !wide->lines.addLine(start, n)) {
            wide->full = true;
        }
    }
    // The last line of each index still cut, from the file's last bytes.
    void finishCuts(const ShownFile& file) {
        const bool lfOpen = cutter && lfLines;
        const bool wideOpen = wide && !wide->full;
        if (!read || cancelled || (!lfOpen && !wideOpen)) {
            return;
        }
        std::uint8_t tail[4];
        const std::uint64_t k = std::min<std::uint64_t>(file.size(), 4);
        if (file.readDirect(file.size() - k, k, tail) != k) {
            read = false;
            return;
        }
        if (lfOpen) {
            const std::size_t before = lfLines->size();
            cutter->finish(tail, file.size() - k, [&](auto a, auto n) { addLf(a, n); });
            lastEndedByLf = lfLines && before > 0 && lfLines->size() == before;
        }
        if (wideOpen) {
            wide->cutter.finish(tail, file.size() - k, [&](auto a, auto n) { addWide(a, n); });
        }
    }
};

// A UTF-16 mark decides the code when detection runs: no 8-bit index could serve.
// Detect: none, or the code is forced.
CharCode wideMark(CharCode forcedCode, const std::uint8_t* head, std::size_t n,
                  std::uint64_t size) {
    if (forcedCode == CharCode::Detect && n >= 2 && size >= 2) {
        if (head[0] == 0xFF && head[1] == 0xFE) {
            return CharCode::Utf16LeBom;
        }
        if (head[0] == 0xFE && head[1] == 0xFF) {
            return CharCode::Utf16BeBom;
        }
    }
    return CharCode::Detect;
}

FirstPass firstPass(const std::shared_ptr<ShownFile>& file, CharCode forcedCode,
                    IndexProgress* progress) {
    FirstPass r;
    CharCodeScanner scanner(file->size());
    std::optional<LineCutter>& cutter = r.cutter;
    ReadBlock block;
    auto add = [&](std::uint64_t start, std::uint64_t n) { r.addLf(start, n); };
    // The code a UTF-16 index is cut for: forced, or the file's mark, or what the units
    // found say. Detect: the file is not read as UTF-16 whatever is found.
    CharCode wideCode = isUtf16Code(forcedCode) ? forcedCode : CharCode::Detect;
    bool wideWanted = forcedCode == CharCode::Detect || isUtf16Code(forcedCode);
    // At the first visit: `head` holds the first bytes, as far as the file goes.
    auto start = [&](const std::uint8_t* head, std::size_t n) {
        if (isUtf16Code(forcedCode)) {
            return;
        }
        if (const CharCode m = wideMark(forcedCode, head, n, file->size()); m != CharCode::Detect) {
            wideCode = m;
            return;
        }
        r.beginLf(file, forcedCode, head, n);
    };
    // CR LF units decide the ending wherever they are, so a single-unit index is
    // dropped once they turn up.
    bool wideCrLf = false;
    auto addWide = [&](std::uint64_t start, std::uint64_t n) { r.addWide(start, n); };
    auto cutWide = [&](const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t a,
                       std::uint64_t b) {
        if (!wideWanted) {
            return;
        }
        const bool found = scanner.crLfUnitCode() != CharCode::Detect ||
                           scanner.singleUnitCode() != CharCode::Detect;
        if (found && forcedCode == CharCode::Detect && r.lfLines) {
            // Detection ends in UTF-16 now, which no 8-bit index serves.
            r.lfLines.reset();
            cutter.reset();
        }
        if (!wideCrLf && scanner.crLfUnitCode() != CharCode::Detect) {
            wideCrLf = true;
            const CharCode c = wideCode != CharCode::Detect ? wideCode : scanner.crLfUnitCode();
            r.wide.emplace(file, c, LineEnding::CrLf);
        } else if (!wideCrLf && !r.wide && scanner.singleUnitCode() != CharCode::Detect) {
            const CharCode c = wideCode != CharCode::Detect ? wideCode : scanner.singleUnitCode();
            r.wide.emplace(file, c, scanner.singleUnitEnding());
        }
        if (r.wide && !r.wide->full) {
            r.wide->cutter.scan(w, w0, n, a, b, addWide);
        }
    };
    auto advanced = [&](std::uint64_t to) { return reportProgress(progress, to, r.cancelled); };
    r.read = forEachBlock(
        *file, block,
        [&](const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
            std::uint64_t to) {
            if (from == 0) {
                start(w, n);
            }
            // In pieces that stay in the processor's cache from the hash to the cut.
            constexpr std::uint64_t kPiece = std::uint64_t{128} << 10;
            for (std::uint64_t a = from; a < to;) {
                const std::uint64_t b = std::min(to, a + kPiece);
                // The hashes that later reads are checked against come from these very bytes.
                file->record(a, w + (a - w0), b - a);
                scanner.scan(w, w0, n, a, b);
                if (cutter && r.lfLines) {
                    cutter->scan(w, w0, n, a, b, add);
                }
                cutWide(w, w0, n, a, b);
                a = b;
            }
            return advanced(to);
        },
        [&](std::uint64_t from, std::uint64_t to) {
            if (from == 0) {
                const std::uint8_t zeros[4] = {};
                start(zeros,
                      static_cast<std::size_t>(std::min<std::uint64_t>({to + 3, file->size(), 4})));
            }
            file->record(from, nullptr, to - from);
            scanner.zeros(from, to);
            return advanced(to);  // zeros end no line
        });
    r.finishCuts(*file);
    r.detection = scanner.finish();
    return r;
}

// The separators of one block found on a worker, by their place in its window, and
// what was found of the code there.
struct BlockPart {
    std::optional<CharCodeScanner> scanner;
    std::vector<std::uint32_t> separators;
    bool full = false;  // no memory for them
};

// Looks for the separators of `cut` in [from, to) of a block's window.
void findSeparators(const LineCutter& cut, const std::uint8_t* w, std::uint64_t w0,
                    std::uint64_t from, std::uint64_t to, BlockPart& part) {
    try {
        cut.separators(w, w0, from, to, [&](std::uint64_t pos) {
            part.separators.push_back(static_cast<std::uint32_t>(pos - w0));
        });
    } catch (const std::bad_alloc&) {
        part.separators = {};
        part.full = true;
    }
}

// The first pass on several threads. The first block is read here first: what it
// holds decides which index the others cut (8-bit lines at LF, or UTF-16 lines of the
// code and ending its units say), as the one-thread pass would begin it. A file whose
// first block says otherwise than its whole (UTF-16 line ends found only later, CR LF
// units after single ones) gets its index from a second pass. JIS and UTF-7 need no
// state from the blocks before: detection looks at byte pairs wherever they are, and
// lines are cut at separator bytes.
FirstPass firstPassOnThreads(const std::shared_ptr<ShownFile>& file, CharCode forcedCode,
                             IndexProgress* progress, const BlockSplit& split) {
    FirstPass r;
    const std::uint64_t s = file->size();
    const std::uint64_t first = std::min(s, split.first);
    const std::uint64_t n0 = std::min(s, first + 3);
    ReadBlock head;
    head.resize(static_cast<std::size_t>(n0));
    if (file->readDirect(0, n0, head.data()) != n0) {
        return r;
    }
    const std::uint8_t* h = head.data();
    CharCodeScanner scanner(s);
    constexpr std::uint64_t kPiece = std::uint64_t{128} << 10;
    for (std::uint64_t a = 0; a < first;) {
        const std::uint64_t b = std::min(first, a + kPiece);
        file->record(a, h + a, b - a);
        scanner.scan(h, 0, static_cast<std::size_t>(n0), a, b);
        a = b;
    }
    const bool found16 =
        scanner.crLfUnitCode() != CharCode::Detect || scanner.singleUnitCode() != CharCode::Detect;
    const CharCode mark = wideMark(forcedCode, h, static_cast<std::size_t>(n0), s);
    if (!isUtf16Code(forcedCode) && mark == CharCode::Detect &&
        !(found16 && forcedCode == CharCode::Detect)) {
        r.beginLf(file, forcedCode, h, static_cast<std::size_t>(n0));
    } else if ((forcedCode == CharCode::Detect || isUtf16Code(forcedCode)) && found16) {
        const CharCode wideCode = isUtf16Code(forcedCode) ? forcedCode : mark;
        const bool crLf = scanner.crLfUnitCode() != CharCode::Detect;
        const CharCode found = crLf ? scanner.crLfUnitCode() : scanner.singleUnitCode();
        r.wide.emplace(file, wideCode != CharCode::Detect ? wideCode : found,
                       crLf ? LineEnding::CrLf : scanner.singleUnitEnding());
    }
    LineCutter* cutter = r.cutter ? &*r.cutter : r.wide ? &r.wide->cutter : nullptr;
    auto add = [&](std::uint64_t start, std::uint64_t n) {
        if (r.cutter) {
            r.addLf(start, n);
        } else {
            r.addWide(start, n);
        }
    };
    if (cutter != nullptr) {
        cutter->scan(h, 0, static_cast<std::size_t>(n0), 0, first, add);
    }
    r.read = true;
    if (!reportProgress(progress, first, r.cancelled)) {
        r.detection = scanner.finish();
        return r;
    }

    const std::optional<LineCutter> look =
        cutter != nullptr ? std::optional<LineCutter>(*cutter) : std::nullopt;
    std::uint8_t markBytes[3] = {};
    const std::size_t markCount = static_cast<std::size_t>(std::min<std::uint64_t>(n0, 3));
    std::copy(h, h + markCount, markBytes);
    const std::span<const std::uint8_t> marks(markBytes, markCount);
    head.giveBack();  // for a worker to read into
    const CharCodeScanner start = scanner;
    const BlockSplit rest{split.threads, split.block, split.block};
    r.read = forBlocksOnThreads<BlockPart>(
        *file, first, rest,
        [&](const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
            std::uint64_t to, BlockPart& part) {
            CharCodeScanner& sc = part.scanner.emplace(s, from, marks);
            sc.knowFound(start);
            for (std::uint64_t a = from; a < to;) {
                const std::uint64_t b = std::min(to, a + kPiece);
                file->record(a, w + (a - w0), b - a);
                sc.scan(w, w0, n, a, b);
                if (look) {
                    findSeparators(*look, w, w0, a, b, part);
                }
                a = b;
            }
        },
        [&](BlockPart& part, std::uint64_t from, std::uint64_t to) {
            scanner.merge(*part.scanner);
            if (part.full) {
                if (r.cutter) {
                    r.lfLines.reset();
                    r.error = Error{u"メモリが足りないため、ファイルの途中までしか表示できません"};
                } else if (r.wide) {
                    r.wide->full = true;
                }
            }
            const bool open = r.cutter ? r.lfLines.has_value() : r.wide && !r.wide->full;
            for (std::size_t k = 0; open && k < part.separators.size(); ++k) {
                cutter->separatorAt(from - 1 + part.separators[k], add);
            }
            return reportProgress(progress, to, r.cancelled);
        });
    r.finishCuts(*file);
    // A block read after the file changed may hold another version than the one
    // before it. Each is checked against the hashes of its neighbours' bytes, as a
    // block read after the one before it in the one-thread pass is.
    if (r.read && !r.cancelled && file->changed()) {
        std::uint8_t around[4];
        for (std::uint64_t e = first; e < s && r.read; e += split.block) {
            const std::uint64_t want = std::min(s, e + 3) - (e - 1);
            r.read = file->readDirect(e - 1, want, around) == want;
        }
    }
    r.detection = scanner.finish();
    return r;
}

// The number of threads a load may take: the processors it may run on, at most eight.
unsigned loadThreads() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::clamp(CPU_COUNT(&set), 1, 8));
    }
#endif
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

BlockSplit splitFor(const ShownFile& file, const LoadSplit& asked) {
    constexpr std::uint64_t kBlock = std::uint64_t{4} << 20;
    BlockSplit b;
    // Whole units in every block but the last: each is hashed where it was read.
    b.block = asked.block != 0 ? asked.block : std::max(kBlock, file.unitSize());
    b.block = std::min<std::uint64_t>(b.block, std::uint64_t{1} << 30);
    b.first = asked.first != 0 ? std::min<std::uint64_t>(asked.first, b.block) : b.block;
    b.threads = file.size() == 0             ? 1
                : asked.threads != 0         ? asked.threads
                : file.size() >= 2 * b.block ? loadThreads()
                                             : 1;
    // Holes are skipped in one pass, not read.
    if (b.threads > 1 && file.size() > 0 && file.holeFrom(0) < file.size()) {
        b.threads = 1;
    }
    return b;
}

// A second pass that cuts the lines by the line ending found.
Status secondPass(LineStore& lines, const ShownFile& file, CharCode charCode, LineEnding retCode,
                  IndexProgress* progress, bool& cancelled, bool& read, const BlockSplit& split) {
    LineCutter cutter(charCode, retCode, file.size());
    ReadBlock block;
    Status error;
    auto add = [&](std::uint64_t start, std::uint64_t n) {
        if (!error && !lines.addLine(start, n)) {
            error = Error{u"メモリが足りないため、ファイルの途中までしか表示できません"};
        }
    };
    auto advanced = [&](std::uint64_t to) {
        return reportProgress(progress, to, cancelled) && !error;
    };
    if (split.threads > 1) {
        const LineCutter look = cutter;
        read = forBlocksOnThreads<BlockPart>(
            file, 0, split,
            [&](const std::uint8_t* w, std::uint64_t w0, std::size_t, std::uint64_t from,
                std::uint64_t to, BlockPart& part) { findSeparators(look, w, w0, from, to, part); },
            [&](BlockPart& part, std::uint64_t from, std::uint64_t to) {
                if (part.full) {
                    error = Error{u"メモリが足りないため、ファイルの途中までしか表示できません"};
                }
                const std::uint64_t w0 = from == 0 ? 0 : from - 1;
                for (std::size_t k = 0; !error && k < part.separators.size(); ++k) {
                    cutter.separatorAt(w0 + part.separators[k], add);
                }
                return advanced(to);
            });
    } else {
        read = forEachBlock(
            file, block,
            [&](const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
                std::uint64_t to) {
                cutter.scan(w, w0, n, from, to, add);
                return advanced(to);
            },
            [&](std::uint64_t, std::uint64_t to) { return advanced(to); });  // zeros end no line
    }
    if (read && !cancelled && !error) {
        std::uint8_t tail[4];
        const std::uint64_t k = std::min<std::uint64_t>(file.size(), 4);
        if (file.readDirect(file.size() - k, k, tail) == k) {
            cutter.finish(tail, file.size() - k, add);
        } else {
            read = false;
        }
    }
    return error;
}

}  // namespace

Status GetCharCodeRetCode(std::span<const std::uint8_t> bytes, CharCode& CharCode,
                          LineEnding& RetCode, FileOnDisplay& state) {
    const CharCodeDetection d = detectCharCodeRetCode(bytes);
    CharCode = d.charCode;
    RetCode = d.retCode;
    state.BoolUnKnownCharCode = d.unknownCharCode;
    state.BoolLfInLine = d.lfInLine;
    bool cancelled = false;
    return writeCleanedCopy(*ShownFile::fromBytes(bytes), d, {}, nullptr, cancelled);
}

CharCodeOutcome GetCharCodeRetCode(const std::u16string& FileName, CharCode& CharCode,
                                   LineEnding& RetCode, FileOnDisplay& state) {
    CharCodeOutcome out;
    const fs::path path = namePath(FileName);
    const FileLookUp look = lookUpFile(path);
    if (!look.exists) {
        return out;
    }
    out.found = true;
    // An unreadable file is examined as zero bytes of its size.
    std::shared_ptr<ShownFile> file;
    if (auto opened = look.isDirectory ? Result<std::shared_ptr<ShownFile>>(Error{})
                                       : ShownFile::open(path)) {
        file = std::move(opened.value());
    }
    FirstPass pass;
    if (file) {
        pass = firstPass(file, vorn::CharCode::Detect, nullptr);
    }
    if (!file || !pass.read) {
        std::vector<std::uint8_t> zeros;
        try {
            zeros.assign(static_cast<std::size_t>(look.size), 0);
        } catch (const std::bad_alloc&) {
            zeros.clear();
        }
        file = ShownFile::fromBytes(zeros);
        pass.detection = detectCharCodeRetCode(zeros);
    }
    const CharCodeDetection& d = pass.detection;
    CharCode = d.charCode;
    RetCode = d.retCode;
    state.BoolUnKnownCharCode = d.unknownCharCode;
    state.BoolLfInLine = d.lfInLine;
    bool cancelled = false;
    out.cleanedCopyError = writeCleanedCopy(*file, d, path, nullptr, cancelled);
    return out;
}

Status decodeLines(std::span<const std::uint8_t> bytes, CharCode charCode, LineEnding retCode,
                   DecodedLines& lines) {
    lines.clear();
    auto decoder = LineDecoder::create(charCode);
    if (!decoder) {
        return decoder.error();
    }
    LineDecoder& dec = *decoder.value();
    const bool wide = isUtf16Code(charCode);
    try {
        // Decoded text never has more units than the file has bytes.
        lines.reserve(wide ? bytes.size() / 2 + 1 : bytes.size() + 1, 0);
        forEachLine(bytes, charCode, retCode, [&](const std::uint8_t* p, std::size_t n) {
            dec.decodeLine(p, textLength(p, n, wide), lines);
        });
    } catch (const std::bad_alloc&) {
        lines.shrink();
        return Error{u"メモリが足りないため、ファイルの途中までしか表示できません"};
    }
    lines.shrink();
    return std::nullopt;
}

// The file pointer is set only on success; prepareLoad relies on that and passes this report on
// when it is null.
OpenedForLoad openForLoad(const std::u16string& fileName) {
    OpenedForLoad o;
    LoadReport& report = o.report;
    o.path = namePath(fileName);
    const FileLookUp look = lookUpFile(o.path);
    if (!look.exists) {
        report.outcome = LoadReport::Outcome::Missing;
        report.message = kFileMissingText;
        return o;
    }
    // Stays Refused even when the file opens, as prepareLoad then fills in a report of its own.
    report.outcome = LoadReport::Outcome::Refused;
    if (!look.error.empty()) {
        report.message = u"ファイルを読み込めません: " + look.error;
        return o;
    }
    if (look.isDirectory) {
        report.message = u"フォルダは開けません";
        return o;
    }
    // Opened first, so that a file that cannot be read leaves the previous one on display.
    auto opened = ShownFile::open(o.path);
    if (!opened) {
        report.message = opened.error().message;
        return o;
    }
    o.file = std::move(opened.value());
    o.readOnlyAttribute = look.readOnly;
    return o;
}

PreparedLoad prepareLoad(const std::u16string& fileName, CharCode forcedCode,
                         IndexProgress* progress, const LoadSplit& asked) {
    OpenedForLoad opened = openForLoad(fileName);
    return prepareLoad(opened, forcedCode, progress, asked);
}

PreparedLoad prepareLoad(OpenedForLoad& opened, CharCode forcedCode, IndexProgress* progress,
                         const LoadSplit& asked) {
    PreparedLoad p;
    LoadReport& report = p.report;
    if (!opened.file) {
        report = opened.report;
        return p;
    }
    const std::shared_ptr<ShownFile>& file = opened.file;
    const fs::path& path = opened.path;
    report.outcome = LoadReport::Outcome::Refused;
    if (progress != nullptr) {
        progress->total.store(file->size(), std::memory_order_relaxed);
    }
    const BlockSplit split = splitFor(*file, asked);
    FirstPass first = split.threads > 1 ? firstPassOnThreads(file, forcedCode, progress, split)
                                        : firstPass(file, forcedCode, progress);
    if (!first.read) {
        // Bytes already indexed were found changed: the index would be of two versions.
        report.message = file->shrunk() ? kShrunkText : kChangedText;
        return p;
    }
    const CharCodeDetection& d = first.detection;
    report.outcome = LoadReport::Outcome::Loaded;
    p.readOnlyAttribute = opened.readOnlyAttribute;
    p.charCode = forcedCode != CharCode::Detect ? forcedCode : d.charCode;
    p.retCode = d.retCode;
    p.unknownCharCode = d.unknownCharCode;
    p.lfInLine = d.lfInLine;
    if (first.cancelled) {
        report.cancelled = true;
        return p;
    }
    // The copy is the same for every code: one per opened file.
    if (!opened.cleanedCopyWritten) {
        bool cancelled = false;
        report.cleanedCopyError = writeCleanedCopy(*file, d, path, progress, cancelled);
        if (cancelled) {
            report.cancelled = true;
            return p;
        }
        opened.cleanedCopyWritten = !report.cleanedCopyError;
    }

    // The LF index serves when the code cuts lines the same way and every separator
    // of the line ending is an LF (CR LF ends a line one byte earlier).
    const bool sameCut = first.lfLines && !isUtf16Code(p.charCode) &&
                         startOffsetFor(p.charCode) == startOffsetFor(first.lfCode);
    const bool lfCuts = p.retCode == LineEnding::Lf || p.retCode == LineEnding::None ||
                        (p.retCode == LineEnding::CrLf && d.everyLfAfterCr && !first.lfAtStart);
    if (sameCut && lfCuts) {
        auto lines = LineStore::overFile(file, p.charCode, p.retCode == LineEnding::CrLf ? 2 : 1);
        if (!lines) {
            report.warnings.push_back(lines.error().message);
            return p;
        }
        // A CR LF separator starts one byte before its LF.
        const bool crBeforeLastLf = p.retCode == LineEnding::CrLf && first.lastEndedByLf;
        lines.value().takeIndex(std::move(*first.lfLines), crBeforeLastLf ? 1 : 0);
        p.lines = std::move(lines.value());
        return p;
    }
    if (first.error) {
        report.warnings.push_back(first.error->message);
    }
    first.lfLines.reset();
    const std::uint32_t sepBytes =
        (p.retCode == LineEnding::CrLf ? 2u : 1u) * (isUtf16Code(p.charCode) ? 2u : 1u);
    auto lines = LineStore::overFile(file, p.charCode, sepBytes);
    if (!lines) {
        report.warnings.push_back(lines.error().message);
        return p;
    }
    if (first.wide && !first.wide->full && first.wide->code == p.charCode &&
        first.wide->ending == p.retCode) {
        lines.value().takeIndex(std::move(first.wide->lines), 0);
        p.lines = std::move(lines.value());
        return p;
    }
    first.wide.reset();
    bool read = true;
    if (Status e = secondPass(lines.value(), *file, p.charCode, p.retCode, progress,
                              report.cancelled, read, split)) {
        report.warnings.push_back(e->message);
    }
    if (!read) {
        report.warnings.push_back(
            file->shrunk() ? u"読み込み中にファイルが短くなったため、途中までしか表示できません"
                           : u"読み込み中にファイルが変更されたため、途中までしか表示できません");
    }
    p.lines = std::move(lines.value());
    return p;
}

LoadReport applyLoad(ViewerState& state, PreparedLoad&& p) {
    LoadReport report = std::move(p.report);
    if (report.outcome != LoadReport::Outcome::Loaded) {
        return report;
    }
    state.IntReadEncode1 = p.charCode;
    state.IntReadReturn1 = p.retCode;
    state.BoolUnKnownCharCode = p.unknownCharCode;
    state.BoolLfInLine = p.lfInLine;
    state.IntLoadCharIndex = state.IntReadEncode1;
    report.lfInLineNotice = state.BoolLfInLine;

    if (state.BoolUnKnownCharCode) {
        state.StrLoadChar = kBinaryFileText;
        report.unknownCharCodeNotice = true;
    } else {
        state.StrLoadChar = charCodeText(state.IntReadEncode1);
    }
    state.StrLoadReturn = returnCodeText(state.IntReadReturn1);
    state.BoolFileReadOnly = p.readOnlyAttribute || state.BoolUnKnownCharCode;
    report.readOnlyPanel = state.BoolFileReadOnly ? kReadOnlyText : u"";
    state.StrListLoadFile = std::move(p.lines);
    // Its rows were lines of the file before.
    state.rowView = {};
    state.headerLine = -1;
    return report;
}

// Runs without a progress object, so it cannot be stopped half way.
LoadReport LoadFile(ViewerState& state) {
    return applyLoad(state, prepareLoad(state.StrLoadFileName, state.IntLoadCharIndex));
}

std::int64_t GetLine(const FileOnDisplay& state, std::int64_t index, std::u16string& LineString) {
    const auto& lines = state.StrListLoadFile;
    if (index < 0 || static_cast<std::uint64_t>(index) >= lines.size()) {
        LineString.clear();
        return 0;
    }
    lines.line(static_cast<std::size_t>(index), LineString);
    return static_cast<std::int64_t>(LineString.size());
}

std::int64_t GetLineHead(const FileOnDisplay& state, std::int64_t index, std::uint64_t maxUnits,
                         std::u16string& LineString) {
    const auto& lines = state.StrListLoadFile;
    if (index < 0 || static_cast<std::uint64_t>(index) >= lines.size()) {
        LineString.clear();
        return 0;
    }
    lines.head(static_cast<std::size_t>(index), maxUnits, LineString);
    return static_cast<std::int64_t>(LineString.size());
}

}  // namespace vorn
