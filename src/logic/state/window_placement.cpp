#include "logic/state/window_placement.h"

namespace vorn {

bool boundsOffScreen(const WindowBounds& s, const WindowBounds& v) {
    // In 64 bits: a hand-edited position plus its size may pass the range of int.
    using Wide = long long;
    const Wide left = s.left;
    const Wide top = s.top;
    const Wide right = left + s.width;
    const Wide bottom = top + s.height;
    const Wide vRight = Wide{v.left} + v.width;
    const Wide vBottom = Wide{v.top} + v.height;
    return top + 9 < v.top || top > vBottom || bottom < v.top || bottom > vBottom ||
           left + 9 < v.left || left > vRight || right < v.left || right > vRight;
}

WindowBounds placeWindow(const WindowBounds& saved, const WindowBounds& virtualScreen,
                         const WindowBounds& fallback) {
    return boundsOffScreen(saved, virtualScreen) ? fallback : saved;
}

}  // namespace vorn
