/*
 * Turns a colour into settings text and back. Both directions search one name table first and fall
 * back to a number, so a listed colour is written by name and other values as hexadecimal.
 */
#include "logic/settings/colour_text.h"

#include "logic/common/ascii_case.h"

#include <array>

#include "logic/settings/ini_file.h"

namespace vorn {

namespace {

struct Named {
    Colour value;
    std::u16string_view name;
};

// Writing takes the first name of a value.
constexpr std::array<Named, 20> kNames{{
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
}};

}  // namespace

std::u16string colourToText(Colour colour) {
    for (const auto& n : kNames) {
        if (n.value == colour)
            return std::u16string(n.name);
    }
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    // Index 0 keeps the `$`; the loop fills the eight digits from the right, lowest first, so
    // 0x123456 gives "$00123456".
    std::u16string out(9, u'$');
    for (int i = 8; i >= 1; --i) {
        out[static_cast<std::size_t>(i)] = kHex[colour & 0xF];
        colour >>= 4;
    }
    return out;
}

std::optional<Colour> textToColour(std::u16string_view text) {
    for (const auto& n : kNames) {
        if (equalsIgnoreAsciiCase(n.name, text))
            return n.value;
    }
    const auto v = parseIniInteger(text);
    // Zero and 0xFFFFFF still pass; -1, 0x1000000 and text that is no number give no colour.
    if (!v || *v < 0 || *v > 0xFFFFFF)
        return std::nullopt;
    return static_cast<Colour>(*v);
}

// `def` stands in for unreadable and out-of-range text alike.
Colour textToColour(std::u16string_view text, Colour def) {
    return textToColour(text).value_or(def);
}

}  // namespace vorn
