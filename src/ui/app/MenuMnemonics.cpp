#include "ui/app/MenuMnemonics.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace vornui {

namespace {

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
}

bool MenuMnemonics::eventFilter(QObject* watched, QEvent* e) {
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
