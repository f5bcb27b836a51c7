#pragma once
// The window system in force: the X11 backend when Qt runs on X11, else one that
// cannot be asked; tests set a fake. Used on the UI thread only.
// Private to its folder: the other features reach the file manager through the filer
// commands.

#include <optional>
#include <vector>

#include "logic/filer/window_list.h"
#include "platform/window_system.h"

namespace vornui {

vorn::platform::WindowSystem& windowSystem();
// Takes no ownership; nullptr goes back to the platform's own.
void setWindowSystem(vorn::platform::WindowSystem* ws);

// False where the link to a file manager cannot work: no X11 (a Wayland client sees
// no other program's windows) and no window system set by a test.
bool windowSystemReachable();

// Every top-level window, top first, as the logic's rules take them; nullopt when
// the window system cannot be asked.
std::optional<std::vector<vorn::FoundWindow>> foundWindows();

// Activates a window and restores it when it is minimised.
void bringToFront(std::uint32_t window);

}  // namespace vornui
