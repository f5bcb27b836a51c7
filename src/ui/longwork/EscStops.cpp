#include "ui/longwork/EscStops.h"

#include <QApplication>
#include <QKeyEvent>

namespace vornui {

EscStops::EscStops(std::function<void()> onEsc) : onEsc_(std::move(onEsc)) {
    qApp->installEventFilter(this);
}

EscStops::~EscStops() {
    qApp->removeEventFilter(this);
}

bool EscStops::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                stopped_ = true;
                if (onEsc_) {
                    onEsc_();
                }
            }
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
        case QEvent::ContextMenu:
            return true;
        default:
            return QObject::eventFilter(watched, e);
    }
}

}  // namespace vornui
