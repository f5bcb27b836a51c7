/*
 * Decides which window system the callers talk to and builds two small operations on it. A pointer
 * given to setWindowSystem takes precedence; without one, the platform's own backend is made on
 * first use and kept from then on. foundWindows and bringToFront both go through windowSystem(),
 * so a replacement reaches them on their next call. The state is plain globals with no locking.
 */
#include "ui/filer/WindowSystemAccess.h"

#include <QGuiApplication>
#include <memory>

#include "platform/x11/x11_window_system.h"

namespace vornui {

namespace {

// Where no backend exists: nothing can be found, activated or sent.
class NoWindowSystem final : public vorn::platform::WindowSystem {
  public:
    std::optional<std::vector<vorn::platform::TopLevelWindow>> topLevelWindows() override {
        return std::nullopt;
    }
    std::optional<bool> exists(vorn::platform::WindowId) override { return std::nullopt; }
    void activate(vorn::platform::WindowId) override {}
    bool isMinimised(vorn::platform::WindowId) override { return false; }
    void restore(vorn::platform::WindowId) override {}
    bool sendData(vorn::platform::WindowId, vorn::platform::WindowId, std::uint32_t,
                  std::span<const std::uint8_t>) override {
        return false;
    }
    void awaitDataTaken(vorn::platform::WindowId, std::chrono::milliseconds) override {}
};

vorn::platform::WindowSystem* current = nullptr;
// Set only while platformOwn() builds its backend, so it says nothing before that has run once.
bool ownIsReal = false;

vorn::platform::WindowSystem& platformOwn() {
    // The choice is made once and kept: a first call before the QGuiApplication exists would
    // settle on NoWindowSystem for good.
    static const std::unique_ptr<vorn::platform::WindowSystem> own =
        []() -> std::unique_ptr<vorn::platform::WindowSystem> {
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
            // Qt's connection: one of our own would cost the start its set-up.
            const auto* qt = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (auto x11 = vorn::platform::X11WindowSystem::over(qt ? qt->connection() : nullptr)) {
                ownIsReal = true;
                return x11;
            }
        }
        return std::make_unique<NoWindowSystem>();
    }();
    return *own;
}

}  // namespace

vorn::platform::WindowSystem& windowSystem() {
    return current != nullptr ? *current : platformOwn();
}

void setWindowSystem(vorn::platform::WindowSystem* ws) {
    current = ws;
}

bool windowSystemReachable() {
    if (current != nullptr) {
        return true;
    }
    (void)platformOwn();
    // Building the backend is what sets the flag, hence the call above whose result is dropped.
    return ownIsReal;
}

std::optional<std::vector<vorn::FoundWindow>> foundWindows() {
    auto windows = windowSystem().topLevelWindows();
    if (!windows) {
        return std::nullopt;
    }
    std::vector<vorn::FoundWindow> out;
    out.reserve(windows->size());
    for (auto& w : *windows) {
        // The titles are moved out of the local list, which is why the loop takes its elements by
        // non-const reference.
        out.push_back({w.id, std::move(w.title)});
    }
    return out;
}

void bringToFront(std::uint32_t window) {
    auto& ws = windowSystem();
    ws.activate(window);
    if (ws.isMinimised(window)) {
        ws.restore(window);
    }
}

}  // namespace vornui
