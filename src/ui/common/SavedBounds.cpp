/*
 * Moves window bounds between the settings and the screen. At the start the main window's bounds
 * are read into the placement state, and its first show takes them from there, so the reading has
 * to come first. While a window lives, an event filter remembers its last normal bounds, which are
 * what gets written when it closes in that state.
 */
#include "ui/common/SavedBounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vornui {

vorn::WindowBounds readBounds(const vorn::IniReader& ini, const vorn::keys::FormKeys& keys) {
    return {ini.read(keys.Left), ini.read(keys.Top), ini.read(keys.Width), ini.read(keys.Height)};
}

vorn::WindowBounds virtualScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen there is no geometry to ask for, so an area of 800 by 480 stands
    // in.
    const QRect v = screen ? screen->virtualGeometry() : QRect(0, 0, 800, 480);
    return {v.left(), v.top(), v.width(), v.height()};
}

void readMainWindowBounds(const vorn::IniReader& ini, vorn::MainWindowPlacement& st) {
    const vorn::WindowBounds saved = readBounds(ini, vorn::keys::FormMain);
    st.FormPosLeft = saved.left;
    st.FormPosTop = saved.top;
    st.FormPosWidth = saved.width;
    st.FormPosHeight = saved.height;
    st.StrFormState = ini.read(vorn::keys::FormMain.State);
    st.FormPosRight = st.FormPosLeft + st.FormPosWidth;
    st.FormPosButtom = st.FormPosTop + st.FormPosHeight;
}

void placeMainWindowAtFirstShow(QWidget& window, vorn::MainWindowPlacement& st, int menusWidth) {
    const vorn::WindowBounds virt = virtualScreen();
    st.MonitorTop = virt.top;
    st.MonitorLeft = virt.left;
    st.MonitorWidth = virt.width;
    st.MonitorHeight = virt.height;
    st.MonitorRight = st.MonitorLeft + st.MonitorWidth;
    st.MonitorButtom = st.MonitorTop + st.MonitorHeight;
    placeAtBounds(window, {st.FormPosLeft, st.FormPosTop, st.FormPosWidth, st.FormPosHeight},
                  {0, 0, 800, 480});
    // At the default width a large font's menus would go behind the menu bar's "»":
    // the window then opens as wide as they need, as far as the screen allows.
    if (window.width() == 800 && menusWidth > window.width()) {
        // With menus 1000 wide, a 1920 screen gives 1000 and a 900 screen gives 900; on a 640
        // screen the width stays 800.
        window.resize(std::min(menusWidth, std::max(virt.width, 800)), window.height());
    }
    // Maximised before it is mapped: the window manager then keeps the bounds just given
    // as the ones to restore to. A saved "MIN" is not applied; a viewer started hidden
    // would look like one that failed to start.
    if (st.StrFormState == u"MAX") {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
}

void placeAtBounds(QWidget& window, const vorn::WindowBounds& saved,
                   const vorn::WindowBounds& fallback) {
    const vorn::WindowBounds b = vorn::placeWindow(saved, virtualScreen(), fallback);
    window.resize(b.width, b.height);
    window.move(b.left, b.top);
}

// The window is also the parent, so it deletes the keeper along with itself.
BoundsKeeper::BoundsKeeper(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
}

// Outside the normal state nothing is taken, so the bounds from before maximising or closing stay.
void BoundsKeeper::take() {
    const Qt::WindowStates s = window_.windowState();
    if (!window_.isVisible() ||
        (s & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        return;
    }
    taken_ = true;
    frameCorner_ = window_.frameGeometry().topLeft();
    inside_ = window_.size();
}

bool BoundsKeeper::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &window_) {
        switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            // The filter gets this before the window does, so a shown window still has its frame
            // when the bounds are taken.
            case QEvent::Close:
            case QEvent::WindowStateChange:
                take();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, e);
}

void BoundsKeeper::write(vorn::IniBatch& batch, const vorn::keys::FormKeys& keys) {
    // Brings the bounds up to date if the window is still shown; after closing, the last ones
    // taken are used.
    take();
    if (window_.isMaximized()) {
        // Only the state is set here, so this batch leaves the four saved normal bounds alone.
        batch.set(keys.State, u"MAX");
    } else if (window_.isMinimized()) {
        batch.set(keys.State, u"MIN");
    } else {
        if (!taken_) {
            frameCorner_ = window_.pos();
            inside_ = window_.size();
        }
        // A window that is only in full screen also gets here, with the normal bounds taken
        // before, if any.
        batch.set(keys.State, u"NORMAL");
        batch.set(keys.Left, frameCorner_.x());
        batch.set(keys.Top, frameCorner_.y());
        batch.set(keys.Width, inside_.width());
        batch.set(keys.Height, inside_.height());
    }
}

}  // namespace vornui
