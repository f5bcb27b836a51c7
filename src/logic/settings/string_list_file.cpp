/*
 * Turns files that hold one entry per line into lists of strings and back. Reading sends the bytes
 * through decodeTextFile, which settles the character code, and then through splitEntries, which
 * walks the text with EntryViews. Writing goes through stringListFileBytes, which gives one fixed
 * form whatever code the file was in before. updateStringListFile does both under the lock of
 * updateFileLocked; a separate read and write would leave a gap in which another writer's change
 * is lost.
 */
#include "logic/settings/string_list_file.h"

#include <cstring>

#include "logic/common/utf.h"
#include "logic/common/whole_file.h"
#include "logic/loading/decoded_lines.h"
#include "logic/loading/line_decoder.h"
#include "logic/settings/side_files.h"

namespace vorn {

namespace {

std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The caller cuts off the mark first. The content is decoded as one piece and split afterwards,
// because in UTF-16 a byte 0x0A may be half of another character. Without a decoder the text is
// empty.
std::u16string decodeWhole(std::span<const std::uint8_t> bytes, CharCode charCode) {
    auto dec = LineDecoder::create(charCode);
    if (!dec) {
        return {};
    }
    std::u16string text;
    StringSink sink(text);
    dec.value()->decodeLine(bytes.data(), bytes.size(), sink);
    return text;
}

}  // namespace

std::u16string decodeTextFile(std::span<const std::uint8_t> b, Unmarked unmarked) {
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        return decodeWhole(b.subspan(2), CharCode::Utf16LeBom);
    }
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        return decodeWhole(b.subspan(2), CharCode::Utf16BeBom);
    }
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        return decodeWhole(b.subspan(3), CharCode::Utf8Bom);
    }
    if (unmarked == Unmarked::Utf16LittleEndian) {
        return decodeWhole(b, CharCode::Utf16Le);
    }
    // Plain ASCII is well-formed UTF-8 too, so Shift_JIS is reached only by bytes that break the
    // UTF-8 rules.
    return decodeWhole(b, checkUtf8(b).wellFormed ? CharCode::Utf8 : CharCode::ShiftJis);
}

// Measures the entry at at_: length_ leaves the line end out, next_ lies behind it. For "a", CR,
// LF, LF, "b" the entries start at 0, 3 and 4 with lengths 1, 0 and 1.
void EntryViews::iterator::measure() {
    // Iterators compare by at_ alone, so stopping exactly at the size is what makes this one equal
    // to end().
    if (at_ >= text_.size()) {
        at_ = text_.size();
        return;
    }
    std::size_t i = at_;
    while (i < text_.size() && text_[i] != u'\r' && text_[i] != u'\n') {
        ++i;
    }
    length_ = i - at_;
    if (i < text_.size()) {
        i += (text_[i] == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n') ? 2 : 1;
    }
    next_ = i;
}

StringList splitEntries(std::u16string_view text) {
    StringList out;
    for (std::u16string_view entry : EntryViews(text)) {
        out.emplace_back(entry);
    }
    return out;
}

std::optional<StringList> readStringListFile(const std::filesystem::path& path, Unmarked unmarked) {
    auto bytes = readFileToEnd(path);
    if (!bytes || !bytes.value()) {
        return std::nullopt;
    }
    return splitEntries(decodeTextFile(asBytes(*bytes.value()), unmarked));
}

Result<StringList> updateStringListFile(const std::filesystem::path& path,
                                        const std::function<void(StringList&)>& change,
                                        Unmarked unmarked) {
    StringList result;
    Status written = updateFileLocked(path, [&](const std::optional<std::string>& now) {
        result = now ? splitEntries(decodeTextFile(asBytes(*now), unmarked)) : StringList{};
        change(result);
        // Bytes are handed back even for an empty list, so a missing file is created, holding just
        // the mark.
        return std::optional<std::string>{stringListFileBytes(result)};
    });
    // A Status that tests true holds an error; the edited list is then dropped.
    if (written) {
        return *written;
    }
    return result;
}

std::string stringListFileBytes(std::span<const std::u16string> entries) {
    // Two extra units per entry are for CR LF. `put` checks no bounds, so this sum must match the
    // loop below: the single entry "ab" makes 4 units, 10 bytes with the mark.
    std::size_t units = 0;
    for (const auto& e : entries)
        units += e.size() + 2;
    // Sized once: a settings file may hold a million lines.
    std::string out(2 + 2 * units, '\0');
    out[0] = '\xFF';
    out[1] = '\xFE';
    char* at = out.data() + 2;
    auto put = [&at](char16_t u) {
        *at++ = static_cast<char>(u & 0xFF);
        *at++ = static_cast<char>(u >> 8);
    };
    // An entry must hold no CR or LF of its own, or it would be read back as two.
    for (const auto& e : entries) {
        for (char16_t u : e)
            put(u);
        put(u'\r');
        put(u'\n');
    }
    return out;
}

Status writeStringListFile(const std::filesystem::path& path,
                           std::span<const std::u16string> entries) {
    const std::string bytes = stringListFileBytes(entries);
    return writeFileAtomically(path,
                               {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace vorn
