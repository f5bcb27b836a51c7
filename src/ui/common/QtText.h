#pragma once
// The logic library speaks UTF-16; these convert at the window edge only.

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

#include "logic/settings/colour_text.h"

namespace vornui {

inline QString qs(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

inline std::u16string u16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<std::size_t>(s.size()));
}

// Settings colours are 00BBGGRR.
inline QColor toQColor(vorn::Colour c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

inline vorn::Colour fromQColor(const QColor& c) {
    return static_cast<vorn::Colour>(c.red()) | (static_cast<vorn::Colour>(c.green()) << 8) |
           (static_cast<vorn::Colour>(c.blue()) << 16);
}

}  // namespace vornui
