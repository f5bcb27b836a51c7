#include "ui/app/MenuMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace vornui {

namespace {

// Sets focus only when it returns a key from a button or a label with a buddy; other widgets give
// an empty sequence, which the constructor skips.
QKeySequence mnemonicOf(const QWidget* w, QWidget** focus) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        *focus = const_cast<QWidget*>(w);
        return QKeySequence::mnemonic(b->text());
    }
    if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) {
        *focus = l->buddy();
        return QKeySequence::mnemonic(l->text());
    }
    return {};
}

}  // namespace

MenuMnemonics::MenuMnemonics(QMenuBar& bar, const std::vector<QWidget*>& controls)
    : QObject(&bar), bar_(bar) {
    for (QWidget* control : controls) {
        QWidget* focus = nullptr;
        const QKeySequence keys = mnemonicOf(control, &focus);
        if (keys.isEmpty())
            continue;
        for (QAction* a : bar.actions()) {
            if (a->menu() && QKeySequence::mnemonic(a->text()) == keys) {
                shared_.push_back({keys, a->menu(), control, focus});
                control->installEventFilter(this);
                a->menu()->installEventFilter(this);
            }
        }
    }
    // Before any widget of the window sees a key: the focus can be anywhere in it.
    qApp->installEventFilter(this);
}

MenuMnemonics::~MenuMnemonics() {
    qApp->removeEventFilter(this);
}

QAction* MenuMnemonics::boundItem(const QKeySequence& keys) const {
    for (QAction* m : bar_.actions()) {
        if (m->menu() == nullptr)
            continue;
        for (QAction* a : m->menu()->actions()) {
            if (a->isEnabled() && a->shortcuts().contains(keys))
                return a;
        }
    }
    return nullptr;
}

// Alt and a letter that the menu bar or a button also claims would be an ambiguous
// shortcut, which Qt settles for the access key. Taking the keys in the shortcut
// override makes them a plain key press, which runs the bound item.
bool MenuMnemonics::takeBoundKey(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->modifiers() & Qt::AltModifier) == 0 || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != bar_.window()) {
        return false;
    }
    QAction* item = boundItem(QKeySequence(k->keyCombination()));
    if (item == nullptr)
        return false;
    e->accept();
    if (e->type() == QEvent::KeyPress)
        item->trigger();
    return true;
}

bool MenuMnemonics::eventFilter(QObject* watched, QEvent* e) {
    if (takeBoundKey(watched, e))
        return true;
    const auto matches = [e](const Shared& s) {
        const auto* k = static_cast<QKeyEvent*>(e);
        return QKeySequence(k->keyCombination()) == s.keys;
    };
    for (const Shared& s : shared_) {
        if (watched == s.control && e->type() == QEvent::Shortcut) {
            bar_.setActiveAction(s.menu->menuAction());
            return true;
        }
        if (watched != s.menu)
            continue;
        if (e->type() == QEvent::ShortcutOverride && matches(s)) {
            e->accept();  // the open menu takes the keys, not the window's shortcuts
            return true;
        }
        if (e->type() == QEvent::KeyPress && matches(s)) {
            s.menu->close();
            s.focus->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace vornui
