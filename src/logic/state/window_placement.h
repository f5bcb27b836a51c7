#pragma once
// The window placement rule: saved bounds are used unless they lie off the virtual
// screen, with 9 pixels of allowance at the top and left edges.

namespace vorn {

struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

bool boundsOffScreen(const WindowBounds& saved, const WindowBounds& virtualScreen);
// The saved bounds, or `fallback` when they are off screen.
WindowBounds placeWindow(const WindowBounds& saved, const WindowBounds& virtualScreen,
                         const WindowBounds& fallback);

}  // namespace vorn
