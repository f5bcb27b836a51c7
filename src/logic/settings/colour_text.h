#pragma once
// Colours as the settings file stores them: the value 00BBGGRR, written as its
// identifier where it has one ("clRed"), otherwise as "$" and eight hex digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

using Colour = std::uint32_t;  // 00BBGGRR

inline constexpr Colour clBlack = 0x000000;
inline constexpr Colour clMaroon = 0x000080;
inline constexpr Colour clGreen = 0x008000;
inline constexpr Colour clOlive = 0x008080;
inline constexpr Colour clNavy = 0x800000;
inline constexpr Colour clPurple = 0x800080;
inline constexpr Colour clTeal = 0x808000;
inline constexpr Colour clGray = 0x808080;
inline constexpr Colour clSilver = 0xC0C0C0;
inline constexpr Colour clRed = 0x0000FF;
inline constexpr Colour clLime = 0x00FF00;
inline constexpr Colour clYellow = 0x00FFFF;
inline constexpr Colour clBlue = 0xFF0000;
inline constexpr Colour clFuchsia = 0xFF00FF;
inline constexpr Colour clAqua = 0xFFFF00;
inline constexpr Colour clWhite = 0xFFFFFF;
inline constexpr Colour clMoneyGreen = 0xC0DCC0;
inline constexpr Colour clSkyBlue = 0xF0CAA6;
inline constexpr Colour clCream = 0xF0FBFF;
inline constexpr Colour clMedGray = 0xA4A0A0;

std::u16string colourToText(Colour colour);

// An identifier (any letter case), "$" hex, "0x" hex or a decimal number. Values with
// bits above 00FFFFFF (system or special colours) are not plain colours: nullopt.
std::optional<Colour> textToColour(std::u16string_view text);
Colour textToColour(std::u16string_view text, Colour def);

}  // namespace vorn
