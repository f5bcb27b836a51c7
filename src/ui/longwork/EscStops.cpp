#include "ui/longwork/EscStops.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

namespace vornui {

namespace {

// Alt alone and Alt with a letter: the keys of the menu bar.
bool menuKey(const QKeyEvent& k) {
    return k.key() == Qt::Key_Alt || (k.modifiers() & Qt::AltModifier);
}

}  // namespace

EscStops::EscStops(QWidget* window, std::function<void()> onEsc)
    : window_(window), dialog_(QApplication::activeModalWidget()), onEsc_(std::move(onEsc)) {
    qApp->installEventFilter(this);
}

EscStops::~EscStops() {
    qApp->removeEventFilter(this);
}

bool EscStops::held(QObject* watched) const {
    // Events for the window's QWindow come to its widgets next: they are judged there.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || (w->window() != window_ && w->window() != dialog_)) {
        return false;
    }
    for (; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<QMenuBar*>(w) != nullptr) {
            return false;
        }
    }
    return true;
}

bool EscStops::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            if (!held(watched)) {
                return false;
            }
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) {
                if (e->type() == QEvent::KeyPress) {
                    stopped_ = true;
                    if (onEsc_) {
                        onEsc_();
                    }
                }
                return true;
            }
            // A shortcut is matched on its override: its command runs or says why not.
            return e->type() != QEvent::ShortcutOverride && !menuKey(*k);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return held(watched);
        default:
            return false;
    }
}

}  // namespace vornui
