#include "ui/controls/TDecEdit.h"

#include <QKeyEvent>

namespace vornui {
namespace {

// The events QLineEdit may turn into inserted text: text that is no control character,
// typed without Ctrl, and not one of its own shortcuts. Everything else (Backspace, Delete, arrows,
// Enter, Esc, Ctrl+A/C/V ...) keeps QLineEdit's handling.
bool typesText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || text.front().category() == QChar::Other_Control) {
        return false;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    return !(event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
             event->matches(QKeySequence::Cut) || event->matches(QKeySequence::SelectAll) ||
             event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo));
}

}  // namespace

TDecEdit::TDecEdit(QWidget* parent) : QLineEdit(parent) {
    SetAlignment(Qt::AlignLeft);
    // An input method commits its text past the key filter; a number needs none.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TDecEdit::SetAlignment(Qt::Alignment value) {
    const Qt::Alignment horizontal = value & Qt::AlignHorizontal_Mask;
    if (horizontal == Alignment()) {
        return;
    }
    setAlignment(horizontal | (alignment() & Qt::AlignVertical_Mask));
}

void TDecEdit::SetNumericType(TNumericalType value) {
    if (value == numericType_) {
        return;
    }
    numericType_ = value;
}

bool TDecEdit::AcceptsChar(char16_t key, TNumericalType type, int caret, const QString& text) {
    if (key > 255) {
        return false;
    }
    if (key == u'\b' || (key >= u'0' && key <= u'9')) {
        return true;
    }
    const bool isSigned =
        type == TNumericalType::DecimalSigned || type == TNumericalType::DoubleSigned;
    const bool isDouble =
        type == TNumericalType::DoubleUnSigned || type == TNumericalType::DoubleSigned;
    if (key == u'-') {
        return isSigned && caret == 0;
    }
    if (key == u'.') {
        return isDouble && !text.contains(QLatin1Char('.'));
    }
    return false;
}

void TDecEdit::KeyPress(char16_t& Key) const {
    // With a selection the caret counts from its start, where the typed text goes.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    if (!AcceptsChar(Key, numericType_, caret, text())) {
        Key = u'\0';
    }
}

void TDecEdit::keyPressEvent(QKeyEvent* event) {
    if (typesText(event)) {
        const QString typed = event->text();
        bool accepted = true;
        for (const QChar c : typed) {
            char16_t key = c.unicode();
            KeyPress(key);
            accepted = accepted && key != u'\0';
        }
        // Minus and full stop depend on where they land: judge them one at a time only.
        if (typed.size() > 1 &&
            (typed.contains(QLatin1Char('-')) || typed.contains(QLatin1Char('.')))) {
            accepted = false;
        }
        if (!accepted) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace vornui
