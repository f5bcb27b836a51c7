#pragma once
// Switching to the next of the other viewer windows: a rotation of handles that
// persists in VornCsv-Sel.txt, and its position in [OlviFMText] Index.

#include <filesystem>
#include <optional>

#include "logic/state/viewer_state.h"

namespace vorn {

std::filesystem::path rotationFilePath();

struct RotationStep {
    StringList rotation;  // to be saved
    int index = 0;        // to be saved as the position of the window chosen
    std::u16string chosen;
};

// `current`: the handles of the viewer windows now open, top first; entry 0 is the
// viewer that asks and is never chosen. `saved` and `savedIndex` as stored. nullopt
// with fewer than two viewer windows: nothing is to be activated or written.
std::optional<RotationStep> nextViewerWindow(StringList saved, const StringList& current,
                                             int savedIndex);

}  // namespace vorn
