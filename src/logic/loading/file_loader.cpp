#include "loading/file_loader.h"

#include <cstring>
#include <filesystem>
#include <new>

#include "loading/char_code_detect.h"
#include "loading/file_bytes.h"
#include "loading/line_decoder.h"
#include "loading/line_splitter.h"
#include "settings/side_files.h"

namespace vorn {
namespace fs = std::filesystem;

std::u16string charCodeText(int charCode) {
    switch (charCode) {
        case 1:
            return u"Shift_JIS";
        case 2:
            return u"JIS";
        case 3:
            return u"EUC-JP";
        case 4:
            return u"UTF7";
        case 5:
            return u"UTF8  [BOM有]";
        case 6:
            return u"UTF8  [BOM無]";
        case 7:
            return u"UTF16 [BOM有 BigEndian]";
        case 8:
            return u"UTF16 [BOM無 BigEndian]";
        case 9:
            return u"UTF16 [BOM有 LittleEndian]";
        case 10:
            return u"UTF16 [BOM無 LittleEndian]";
        default:
            return u"不明";
    }
}

std::u16string returnCodeText(int retCode) {
    switch (retCode) {
        case 1:
            return u"Cr(OS9)";
        case 2:
            return u"Lf(OSX,Android)";
        case 3:
            return u"無し";
        default:
            return u"Cr+Lf(Windows) ";
    }
}

Status GetCharCodeRetCode(std::span<const std::uint8_t> bytes, int& CharCode, int& RetCode,
                          ViewerState& state) {
    const CharCodeDetection d = detectCharCodeRetCode(bytes);
    CharCode = d.charCode;
    RetCode = d.retCode;
    state.BoolUnKnownCharCode = d.unknownCharCode;
    state.BoolLfInLine = d.lfInLine;
    if (!d.writesCleanedCopy) {
        return std::nullopt;
    }
    const fs::path target = sideFilePath(u"VornCsv-UnKnown.txt");
    Status written = d.unknownCharCode ? writeFileAtomically(target, cleanedCopyBytes(bytes))
                                       : writeFileAtomically(target, {});
    if (written) {
        written->message = u"VornCsv-UnKnown.txt を書き込めません: " + written->message;
    }
    return written;
}

CharCodeOutcome GetCharCodeRetCode(const std::u16string& FileName, int& CharCode, int& RetCode,
                                   ViewerState& state) {
    CharCodeOutcome out;
    const fs::path path(FileName);
    const FileLookUp look = lookUpFile(path);
    if (!look.exists) {
        return out;
    }
    out.found = true;
    // An unreadable file is examined as zero bytes of its size.
    auto read = look.isDirectory ? Result<ByteBuffer>(Error{}) : readWholeFile(path, look.size);
    ByteBuffer zeros;
    if (!read && look.size > 0) {
        try {
            zeros = ByteBuffer(look.size);
            std::memset(zeros.data(), 0, look.size);
        } catch (const std::bad_alloc&) {
            zeros = ByteBuffer();
        }
    }
    const auto bytes = read ? read.value().bytes() : zeros.bytes();
    out.cleanedCopyError = GetCharCodeRetCode(bytes, CharCode, RetCode, state);
    return out;
}

Status decodeLines(std::span<const std::uint8_t> bytes, int charCode, int retCode,
                   LineStore& lines) {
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
            // The text of a line ends at its first zero byte, or zero unit in UTF-16.
            if (!wide) {
                if (const void* z = std::memchr(p, 0, n)) {
                    n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - p);
                }
            } else {
                for (std::size_t k = 0; k + 1 < n; k += 2) {
                    if (p[k] == 0 && p[k + 1] == 0) {
                        n = k;
                        break;
                    }
                }
            }
            dec.decodeLine(p, n, lines);
        });
    } catch (const std::bad_alloc&) {
        lines.shrink();
        return Error{u"メモリが足りないため、ファイルの途中までしか表示できません"};
    }
    lines.shrink();
    return std::nullopt;
}

LoadReport LoadFile(ViewerState& state) {
    LoadReport report;
    const fs::path path(state.StrLoadFileName);
    const FileLookUp look = lookUpFile(path);
    if (!look.exists) {
        report.outcome = LoadReport::Outcome::Missing;
        report.message = kFileMissingText;
        return report;
    }
    if (look.isDirectory) {
        report.outcome = LoadReport::Outcome::Refused;
        report.message = u"フォルダは開けません";
        return report;
    }
    // Read first, so that a file that cannot be read leaves the previous one on display.
    auto read = readWholeFile(path, look.size);
    if (!read) {
        report.outcome = LoadReport::Outcome::Refused;
        report.message = read.error().message;
        return report;
    }
    ByteBuffer buffer = std::move(read.value());
    report.outcome = LoadReport::Outcome::Loaded;

    state.IntReadEncode1 = 1;
    state.IntReadReturn1 = 0;
    if (Status e =
            GetCharCodeRetCode(buffer.bytes(), state.IntReadEncode1, state.IntReadReturn1, state)) {
        report.warnings.push_back(e->message);
    }
    if (state.IntLoadCharIndex != 0) {
        state.IntReadEncode1 = state.IntLoadCharIndex;
    }
    state.IntLoadCharIndex = state.IntReadEncode1;
    state.IntLoadCrLfIndex = state.IntReadReturn1;
    report.lfInLineNotice = state.BoolLfInLine;

    state.StrListLoadFile.clear();
    if (state.BoolUnKnownCharCode) {
        state.StrLoadChar = kBinaryFileText;
        report.unknownCharCodeNotice = true;
    } else {
        state.StrLoadChar = charCodeText(state.IntReadEncode1);
    }
    state.StrLoadReturn = returnCodeText(state.IntReadReturn1);
    state.BoolFileReadOnly = look.readOnly || state.BoolUnKnownCharCode;
    report.readOnlyPanel = state.BoolFileReadOnly ? kReadOnlyText : u"";

    if (Status e = decodeLines(buffer.bytes(), state.IntReadEncode1, state.IntReadReturn1,
                               state.StrListLoadFile)) {
        report.warnings.push_back(e->message);
    }
    return report;
}

std::int64_t GetLine(const ViewerState& state, std::int64_t index, std::u16string& LineString) {
    const auto& lines = state.StrListLoadFile;
    if (index < 0 || static_cast<std::uint64_t>(index) >= lines.size()) {
        LineString.clear();
        return 0;
    }
    const auto view = lines.line(static_cast<std::size_t>(index));
    LineString.assign(view);
    return static_cast<std::int64_t>(view.size());
}

}  // namespace vorn
