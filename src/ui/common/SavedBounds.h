#pragma once
// The saved bounds of a window ([FormMain], [FormFind], [FormSetting]): Left and Top
// are the outer corner of its frame, where the user sees the window; Width and Height
// are those of its inside. Reading, placing and writing them is done here only, so
// that what one start writes is where the next start puts the window.

#include <QObject>
#include <QPoint>
#include <QSize>

#include "logic/common/result.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/state/viewer_state.h"
#include "logic/state/window_placement.h"

class QWidget;

namespace vornui {

vorn::WindowBounds readBounds(const vorn::IniReader& ini, const vorn::keys::FormKeys& keys);

// The virtual screen as the placement rule sees it.
vorn::WindowBounds virtualScreen();

// Gives a window the saved bounds, or `fallback` when they lie off the virtual screen.
// Call it before the window is first made visible: only then does Qt hand the point
// to the window manager as the frame's corner. A window already made on the screen
// would take it for the corner of its inside, as it knows no frame yet.
void placeAtBounds(QWidget& window, const vorn::WindowBounds& saved,
                   const vorn::WindowBounds& fallback);

// The main window's saved bounds and state ([FormMain]) into the viewer state, at the
// start.
void readMainWindowBounds(const vorn::IniReader& ini, vorn::MainWindowPlacement& st);
// The main window's first show, before it is made on the screen: at the bounds read,
// maximised when it was closed so. `menusWidth`: the width its menu bar asks for.
void placeMainWindowAtFirstShow(QWidget& window, vorn::MainWindowPlacement& st, int menusWidth);

// Follows a window's bounds while it is shown in the normal state, so that they can
// still be written once it is closed and no longer framed.
class BoundsKeeper : public QObject {
  public:
    explicit BoundsKeeper(QWidget& window);
    // State "MAX", "MIN" or "NORMAL", and with "NORMAL" the four bounds: a window's own
    // place, so the window closed last wins.
    void write(vorn::IniBatch& batch, const vorn::keys::FormKeys& keys);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void take();

    QWidget& window_;
    bool taken_ = false;
    QPoint frameCorner_;
    QSize inside_;
};

}  // namespace vornui
