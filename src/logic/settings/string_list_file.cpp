#include "settings/string_list_file.h"

#include <climits>
#include <cstring>

#include <unicode/utf8.h>

#include "loading/file_bytes.h"
#include "loading/line_decoder.h"
#include "loading/line_store.h"
#include "settings/side_files.h"

namespace vorn {

namespace {

// ICU's own check of well-formed UTF-8, so that no second hand-written validator exists.
// Side files are small; one beyond 2 GiB is simply not taken as UTF-8.
bool validUtf8(std::span<const std::uint8_t> b) {
    if (b.size() > static_cast<std::size_t>(INT32_MAX)) {
        return false;
    }
    const auto n = static_cast<int32_t>(b.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(b.data(), i, n, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::u16string decodeWhole(std::span<const std::uint8_t> bytes, int charCode) {
    auto dec = LineDecoder::create(charCode);
    if (!dec) {
        return {};
    }
    LineStore store;
    dec.value()->decodeLine(bytes.data(), bytes.size(), store);
    return std::u16string(store.line(0));
}

}  // namespace

std::u16string decodeTextFile(std::span<const std::uint8_t> b) {
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        return decodeWhole(b.subspan(2), 9);
    }
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        return decodeWhole(b.subspan(2), 7);
    }
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        return decodeWhole(b.subspan(3), 5);
    }
    return decodeWhole(b, validUtf8(b) ? 6 : 1);
}

StringList splitEntries(std::u16string_view text) {
    StringList out;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            out.emplace_back(text.substr(start, i - start));
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        out.emplace_back(text.substr(start));
    }
    return out;
}

std::optional<StringList> readStringListFile(const std::filesystem::path& path) {
    const FileLookUp look = lookUpFile(path);
    if (!look.exists || look.isDirectory) {
        return std::nullopt;
    }
    auto bytes = readWholeFile(path, look.size);
    if (!bytes) {
        return std::nullopt;
    }
    return splitEntries(decodeTextFile(bytes.value().bytes()));
}

std::string stringListFileBytes(std::span<const std::u16string> entries) {
    std::string out("\xFF\xFE", 2);
    auto put = [&out](char16_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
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
