#pragma once
// File names as the viewer keeps them: UTF-16 text in which bytes that are not UTF-8
// are kept as such (see vorn::nameFromBytes), so that they open by their bytes.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "logic/common/utf.h"
#include "logic/loading/shown_name.h"
#include "ui/common/QtText.h"

namespace vornui {

// The size of a regular file (links followed); nullopt for anything else.
inline std::optional<std::uint64_t> regularFileSize(const QString& name) {
    std::error_code ec;
    const std::filesystem::path p = vorn::namePath(u16(name));
    if (!std::filesystem::is_regular_file(p, ec)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(p, ec);
    return ec ? 0 : size;
}

inline bool isRegularFile(const QString& name) {
    return regularFileSize(name).has_value();
}

// Every caption of the main window ends so.
inline QString captionSuffix() {
    return QStringLiteral(" - VornCsv");
}

// For captions and menus: a part of the path that is not UTF-8 shows as Shift_JIS
// where it reads as such, else its kept bytes as the replacement character.
inline QString shownName(const QString& name) {
    return qs(vorn::shownFileName(u16(name)));
}

}  // namespace vornui
