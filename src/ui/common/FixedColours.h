#pragma once
// The colours the program keeps whatever the desktop's palette: a fixed text colour
// goes with a fixed fill, so that it stays readable on a dark palette too.

#include <QColor>
#include <QPalette>

namespace vornui {

// A marked row of a list whose focus is elsewhere (keyboard, launcher and picker
// dialogs): aqua, with dark text.
inline QColor markedRowFill() {
    return QColor(0, 255, 255);
}
inline QColor markedRowText() {
    return QColor(0, 0, 0);
}

// The search-hit position box: blue on white.
inline QColor positionBoxText() {
    return QColor(0, 0, 255);
}
inline QColor positionBoxFill() {
    return QColor(255, 255, 255);
}

// Gives the widget's palette the fixed text colour on the fixed fill in every group.
inline void fixTextColours(QPalette& pal, const QColor& text, const QColor& fill) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::Base, fill);
        pal.setColor(group, QPalette::Window, fill);
        pal.setColor(group, QPalette::WindowText, text);
    }
}

}  // namespace vornui
