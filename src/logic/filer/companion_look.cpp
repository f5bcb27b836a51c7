#include "filer/companion_look.h"

#include "settings/ini_file.h"
#include "settings/side_files.h"

namespace vorn {

namespace {
constexpr char16_t kSection[] = u"olviView";
}

std::filesystem::path companionSettingsPath(std::u16string_view companionFolder) {
    const std::filesystem::path folder =
        companionFolder.empty() ? sideFileFolder() : std::filesystem::path(companionFolder);
    return folder / "olviFM.ini";
}

std::optional<Colour> companionColour(std::u16string_view text) {
    std::u16string hex = u"$";
    hex.append(text);
    const auto value = parseIniInteger(hex);
    // Bits above 00FFFFFF would name a system colour, not one of RGB.
    if (!value || static_cast<std::uint32_t>(*value) > 0xFFFFFFu) {
        return std::nullopt;
    }
    return static_cast<Colour>(*value);
}

CompanionLook readCompanionLook(const std::filesystem::path& iniPath) {
    const IniFile ini(iniPath);
    CompanionLook look;
    look.fontName = ini.readString(kSection, u"olviViewFontName", u"ＭＳ ゴシック");
    look.fontSize = ini.readInteger(kSection, u"olviViewFontHeight", 14);
    for (auto [key, def, target] :
         {std::tuple{u"olviViewColorText", u"FFFFFF", &look.textColour},
          std::tuple{u"olviViewColorBack", u"400000", &look.backColour}}) {
        const std::u16string text = ini.readString(kSection, key, def);
        *target = companionColour(text);
        if (!*target) {
            std::u16string message = u"'$";
            message.append(text).append(u"' は有効な整数ではありません");
            look.error = std::move(message);
            break;
        }
    }
    return look;
}

}  // namespace vorn
