#include "platform/fake/fake_window_system.h"

#include <algorithm>

namespace vorn::platform {

void FakeWindowSystem::open(WindowId id, std::u16string title, bool minimised) {
    stack.insert(stack.begin(), Window{id, std::move(title), minimised});
}

void FakeWindowSystem::close(WindowId id) {
    // Removes every entry with this id; open() does not check for duplicates, and find() sees only
    // the topmost.
    std::erase_if(stack, [id](const Window& w) { return w.id == id; });
}

void FakeWindowSystem::raise(WindowId id) {
    const auto it =
        std::find_if(stack.begin(), stack.end(), [id](const Window& w) { return w.id == id; });
    if (it != stack.end()) {
        // Moves one window to the front and keeps the order of the rest: raising C in A, B, C
        // gives C, A, B.
        std::rotate(stack.begin(), it, it + 1);
    }
}

FakeWindowSystem::Window* FakeWindowSystem::find(WindowId id) {
    const auto it =
        std::find_if(stack.begin(), stack.end(), [id](const Window& w) { return w.id == id; });
    // The pointer goes into the vector, so do not keep it across open(), close() or raise().
    return it == stack.end() ? nullptr : &*it;
}

std::optional<std::vector<TopLevelWindow>> FakeWindowSystem::topLevelWindows() {
    if (!connected) {
        return std::nullopt;
    }
    ++listed;
    std::vector<TopLevelWindow> out;
    for (const Window& w : stack) {
        if (w.hidden) {
            continue;  // a window manager lists only the windows it manages
        }
        out.push_back({w.id, w.title.substr(0, kTitleUnits)});
    }
    return out;
}

std::optional<bool> FakeWindowSystem::exists(WindowId window) {
    ++existsAsked;
    if (!connected) {
        return std::nullopt;
    }
    // Hidden windows count as existing, though topLevelWindows() leaves them out.
    return find(window) != nullptr;
}

void FakeWindowSystem::activate(WindowId window) {
    // Logged even for an unknown id; a minimised window is raised but stays minimised.
    activated.push_back(window);
    raise(window);
}

bool FakeWindowSystem::isMinimised(WindowId window) {
    const Window* w = find(window);
    return w != nullptr && w->minimised;
}

void FakeWindowSystem::restore(WindowId window) {
    restored.push_back(window);
    if (Window* w = find(window)) {
        w->minimised = false;
    }
}

bool FakeWindowSystem::sendData(WindowId target, WindowId from, std::uint32_t tag,
                                std::span<const std::uint8_t> payload) {
    // A refused send leaves no record in `sent`.
    if (find(target) == nullptr) {
        return false;
    }
    sent.push_back({target, from, tag, {payload.begin(), payload.end()}});
    return true;
}

void FakeWindowSystem::awaitDataTaken(WindowId from, std::chrono::milliseconds) {
    awaited.push_back(from);
}

}  // namespace vorn::platform
