#pragma once
// The window system on X11, through libxcb and its EWMH/ICCCM helpers, on a connection
// of its own or on the toolkit's.

#include <memory>

#include "platform/window_system.h"

#include <xcb/xcb.h>

namespace vorn::platform {

class X11WindowSystem final : public WindowSystem {
  public:
    // nullptr when the display cannot be opened; `display` nullptr means $DISPLAY.
    static std::unique_ptr<X11WindowSystem> open(const char* display = nullptr);
    // On a connection that another owns, reads the events of and closes (the toolkit's,
    // opened on $DISPLAY): this one only sends requests and takes their replies.
    static std::unique_ptr<X11WindowSystem> over(xcb_connection_t* connection);
    ~X11WindowSystem() override;

    // Top-level windows: _NET_CLIENT_LIST_STACKING when a window manager keeps it,
    // else the root's children, each replaced by the client window inside it that
    // carries WM_STATE when there is one.
    std::optional<std::vector<TopLevelWindow>> topLevelWindows() override;
    std::optional<bool> exists(WindowId window) override;
    // _NET_ACTIVE_WINDOW when the window manager supports it, else raise and focus.
    void activate(WindowId window) override;
    // WM_STATE Iconic, or _NET_WM_STATE_HIDDEN.
    bool isMinimised(WindowId window) override;
    void restore(WindowId window) override;
    // The file-name message of x11_data_message.h.
    bool sendData(WindowId target, WindowId from, std::uint32_t tag,
                  std::span<const std::uint8_t> payload) override;
    // Until the receiver has deleted the property.
    void awaitDataTaken(WindowId from, std::chrono::milliseconds limit) override;

    // The title of one window: _NET_WM_NAME, else WM_NAME; at most kTitleUnits units.
    std::u16string title(WindowId window);

  private:
    struct Impl;
    static std::unique_ptr<X11WindowSystem> start(std::unique_ptr<Impl> d);
    // Titles of many windows, their requests sent together.
    std::vector<TopLevelWindow> titlesOf(const std::vector<std::uint32_t>& ids);
    std::u16string titleFromReplies(xcb_get_property_cookie_t netName,
                                    xcb_get_property_cookie_t name);
    xcb_get_property_cookie_t netNameRequest(WindowId window);
    xcb_get_property_cookie_t nameRequest(WindowId window);
    explicit X11WindowSystem(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

}  // namespace vorn::platform
