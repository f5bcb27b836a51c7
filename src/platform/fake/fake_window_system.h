#pragma once
// An in-memory desktop for tests: a stack of windows with titles and a minimised
// flag, and a record of what the viewer asked of it.

#include <vector>

#include "platform/window_system.h"

namespace vorn::platform {

class FakeWindowSystem final : public WindowSystem {
  public:
    struct Window {
        WindowId id = 0;
        std::u16string title;
        bool minimised = false;
        // Withdrawn (unmapped by its client, as into a tray): it exists but is not
        // among the top-level windows.
        bool hidden = false;
    };
    struct SentData {
        WindowId target = 0;
        WindowId from = 0;
        std::uint32_t tag = 0;
        std::vector<std::uint8_t> payload;
    };

    // Adds a window on top of the stack.
    void open(WindowId id, std::u16string title, bool minimised = false);
    void close(WindowId id);
    // Puts a window on top of the stack, as activating it does.
    void raise(WindowId id);
    Window* find(WindowId id);

    std::optional<std::vector<TopLevelWindow>> topLevelWindows() override;
    std::optional<bool> exists(WindowId window) override;
    void activate(WindowId window) override;
    bool isMinimised(WindowId window) override;
    void restore(WindowId window) override;
    bool sendData(WindowId target, WindowId from, std::uint32_t tag,
                  std::span<const std::uint8_t> payload) override;
    void awaitDataTaken(WindowId from, std::chrono::milliseconds limit) override;

    bool connected = true;            // false: the window system cannot be asked
    std::vector<Window> stack;        // top first
    std::vector<WindowId> activated;  // every activate() in order
    std::vector<WindowId> restored;   // every restore() in order
    std::vector<SentData> sent;
    int listed = 0;                 // calls of topLevelWindows()
    int existsAsked = 0;            // calls of exists()
    std::vector<WindowId> awaited;  // every awaitDataTaken() in order
};

}  // namespace vorn::platform
