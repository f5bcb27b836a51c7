#pragma once
// The other top-level windows of the desktop, as the viewer needs them to cooperate
// with the file manager that started it. One backend per window system (x11 today),
// and an in-memory fake for tests. Qt-free; every call runs on the UI thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn::platform {

// A window id of the window system (an X window id; a window handle on Windows).
using WindowId = std::uint32_t;

struct TopLevelWindow {
    WindowId id = 0;
    std::u16string title;  // empty for a window without one
};

// At most this many UTF-16 units of a title are read.
inline constexpr std::size_t kTitleUnits = 255;

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // Every top-level window, visible or not, titled or not, from the top of the stack
    // down. nullopt when the window system cannot be asked (no connection): callers
    // then cannot tell that a window has gone and must not act as if it had.
    virtual std::optional<std::vector<TopLevelWindow>> topLevelWindows() = 0;
    // Whether the window still exists, mapped, hidden or minimised alike; nullopt when
    // the window system cannot be asked. One request, whatever the number of windows.
    virtual std::optional<bool> exists(WindowId window) = 0;
    // Makes the window the active one. A minimised window may stay minimised.
    virtual void activate(WindowId window) = 0;
    virtual bool isMinimised(WindowId window) = 0;
    // Brings a minimised window back to its normal state.
    virtual void restore(WindowId window) = 0;
    // Delivers `payload` tagged `tag` to `target`, sent by the window `from`. Returns
    // once the message has left; false when it could not be sent. Nothing is awaited.
    virtual bool sendData(WindowId target, WindowId from, std::uint32_t tag,
                          std::span<const std::uint8_t> payload) = 0;
    // Before the window `from` goes away, which takes data not yet read with it: waits
    // until the receiver has taken what `from` sent, or `limit` has passed.
    virtual void awaitDataTaken(WindowId from, std::chrono::milliseconds limit) = 0;
};

}  // namespace vorn::platform
