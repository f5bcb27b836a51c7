#include "logic/filer/companion_look.h"

#include <algorithm>
#include <limits>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"

namespace vorn {

namespace {
constexpr char16_t kSection[] = u"olviView";
// The list takes this font: the bounds of the viewer's own.
constexpr StringKey kFontName{kSection, u"olviViewFontName", u"ＭＳ ゴシック", kFontNameMaxLength};
// No height at all (0 or less) leaves the list's size as it is.
constexpr IntKey kFontHeight{kSection, u"olviViewFontHeight", 14, std::numeric_limits<int>::min(),
                             kFontSizeMax};
}  // namespace

std::filesystem::path companionSettingsPath(std::u16string_view companionFolder) {
    // olviFM.ini belongs to the file manager, not to the viewer's own files: without a
    // companion folder it is looked for beside the executable, wherever the settings live.
    const std::filesystem::path folder =
        companionFolder.empty() ? programFolder() : std::filesystem::path(companionFolder);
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
    look.fontName = ini.read(kFontName);
    look.fontSize = ini.read(kFontHeight);
    for (auto [key, def, target] :
         {std::tuple{u"olviViewColorText", u"FFFFFF", &look.textColour},
          std::tuple{u"olviViewColorBack", u"400000", &look.backColour}}) {
        const std::u16string text = ini.readString(kSection, key, def);
        *target = companionColour(text);
        if (!*target) {
            // Hexadecimal digits that make no colour are too large, not malformed.
            const bool digits =
                !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) {
                    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                           (c >= u'A' && c <= u'F');
                });
            std::u16string message = u"'$";
            message.append(text).append(digits ? u"' は色の範囲 (000000～FFFFFF) を超えています"
                                               : u"' は有効な整数ではありません");
            look.error = std::move(message);
            break;
        }
    }
    return look;
}

}  // namespace vorn
