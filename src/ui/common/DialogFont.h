#pragma once
// The fixed-pitch font of the key windows: the Japanese Windows font where it is
// installed, else a CJK monospace font that Linux has.

#include <QFont>
#include <QStringList>

namespace vornui {

inline QFont dialogFont() {
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(19);
    return f;
}

}  // namespace vornui
