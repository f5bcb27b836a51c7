/*
 * Picks the viewer window to switch to by walking a stored list of handles in a circle. The list
 * is merged with the handles open now, then searched from the place after the last choice; the
 * result carries list and place for the next call.
 */
#include "logic/filer/viewer_rotation.h"

#include <algorithm>

#include "logic/settings/side_files.h"

namespace vorn {

std::filesystem::path rotationFilePath() {
    return sideFilePath(u"VornCsv-Sel.txt");
}

std::optional<RotationStep> nextViewerWindow(StringList saved, const StringList& current,
                                             int savedIndex) {
    if (current.size() < 2) {
        return std::nullopt;
    }
    StringList& r = saved;
    // Saved 10, 20, 30 with current 20, 40, 10 becomes 10, 20, 40: new windows go last, the closed
    // 30 drops out. With savedIndex 0 the search starts at 1, passes over the asking 20 and
    // chooses 40 at 2.
    r.insert(r.end(), current.begin(), current.end());
    // Keep the first occurrence of each handle, and only the windows open now.
    for (std::size_t i = r.size(); i-- > 0;) {
        const bool repeat = std::find(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(i),
                                      r[i]) != r.begin() + static_cast<std::ptrdiff_t>(i);
        if (repeat) {
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::erase_if(r, [&](const std::u16string& h) {
        return std::find(current.begin(), current.end(), h) == current.end();
    });

    const int last = static_cast<int>(r.size()) - 1;
    // A position past the end, or one a hand-edited file made negative, starts at 0.
    const long long next = static_cast<long long>(savedIndex) + 1;
    const int start = (next > last || next < 0) ? 0 : static_cast<int>(next);
    const std::u16string& self = current.front();
    int found = -1;
    for (int i = start; i <= last && found < 0; ++i) {
        if (r[static_cast<std::size_t>(i)] != self)
            found = i;
    }
    for (int i = 0; i < start && found < 0; ++i) {
        if (r[static_cast<std::size_t>(i)] != self)
            found = i;
    }
    // Reached when current repeats one single handle.
    if (found < 0) {
        return std::nullopt;
    }
    RotationStep step;
    // Copied here, before r is moved from.
    step.chosen = r[static_cast<std::size_t>(found)];
    step.index = found;
    step.rotation = std::move(r);
    return step;
}

}  // namespace vorn
