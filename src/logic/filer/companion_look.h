#pragma once
// The companion viewer's look, read from the file manager's settings file olviFM.ini
// (section olviView), which the viewer only reads.

#include <filesystem>
#include <optional>
#include <string>

#include "logic/settings/colour_text.h"

namespace vorn {

// olviFM.ini in the companion folder, or in the executable's folder when that is empty.
std::filesystem::path companionSettingsPath(std::u16string_view companionFolder);

// A colour text of olviFM.ini: hexadecimal digits without prefix, 00BBGGRR.
std::optional<Colour> companionColour(std::u16string_view text);

struct CompanionLook {
    std::u16string fontName;
    int fontSize = 14;
    // Applied in this order: name, size, text colour, background. A colour that
    // cannot be converted stops there: it and those after it are nullopt, and
    // `error` says why.
    std::optional<Colour> textColour;
    std::optional<Colour> backColour;
    std::optional<std::u16string> error;
};

// The four keys with their defaults; a missing file gives the defaults.
CompanionLook readCompanionLook(const std::filesystem::path& iniPath);

}  // namespace vorn
