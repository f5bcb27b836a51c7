#pragma once
// Small X11 windows standing in for file managers and other viewers, on a display
// of their own connection (the Xvfb of the test run, VORNCSV_TEST_DISPLAY).

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/x11/x11_data_message.h"

namespace vorntest {

// The display of the test run; nullptr when there is none (tests then skip).
const char* testDisplay();

class X11Connection {
  public:
    // Opens testDisplay(); check ok().
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool ok() const { return c_ != nullptr; }
    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(const char* name) const;
    void sync() const;
    // Whether a window manager announces itself on the root window.
    bool windowManagerRuns() const;

  private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
};

class StandInWindow {
  public:
    // A mapped top-level window titled through _NET_WM_NAME (UTF-8) and WM_STATE
    // Normal, as a window manager would have left it.
    StandInWindow(const X11Connection& x, const std::string& utf8Title);
    ~StandInWindow();
    StandInWindow(const StandInWindow&) = delete;
    StandInWindow& operator=(const StandInWindow&) = delete;

    xcb_window_t id() const { return id_; }
    void destroy();
    // Only WM_NAME, as Latin-1 STRING: the title of a client that knows no EWMH.
    void setLatin1Name(const std::string& latin1);
    // Iconified: through the window manager when one runs and has framed the window
    // (WM_CHANGE_STATE, then waits for WM_STATE Iconic), else as a window manager does
    // it: unmapped, WM_STATE Iconic.
    void minimise();
    // Hidden by its client, as into a tray: unmapped and withdrawn (ICCCM), but alive.
    void withdraw();
    void raise();
    bool mapped() const;
    std::optional<std::uint32_t> wmState() const;
    // Waits for a file-name message; nullopt on timeout.
    std::optional<vorn::platform::x11::ReceivedData> receive(std::chrono::milliseconds timeout);

  private:
    const X11Connection& x_;
    xcb_window_t id_ = XCB_NONE;
};

}  // namespace vorntest
