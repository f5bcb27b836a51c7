/*
 * Chooses between saved bounds and a fallback by edge tests: with the screen's top at 0, a saved
 * top of -9 is kept and -10 falls back, while a right edge one pixel past the screen's falls back.
 */
#include "state/window_placement.h"

namespace vorn {

bool boundsOffScreen(const WindowBounds& s, const WindowBounds& v) {
    const int right = s.left + s.width;
    const int bottom = s.top + s.height;
    const int vRight = v.left + v.width;
    const int vBottom = v.top + v.height;
    return s.top + 9 < v.top || s.top > vBottom || bottom < v.top || bottom > vBottom ||
           s.left + 9 < v.left || s.left > vRight || right < v.left || right > vRight;
}

WindowBounds placeWindow(const WindowBounds& saved, const WindowBounds& virtualScreen,
                         const WindowBounds& fallback) {
    return boundsOffScreen(saved, virtualScreen) ? fallback : saved;
}

}  // namespace vorn
