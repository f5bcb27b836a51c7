#pragma once
// Every key of VornCsv.ini, declared once with its type and default, so that no
// caller spells a section or key out: ini.read(keys::CsvList::DispNum).

#include <array>
#include <filesystem>

#include "logic/settings/colour_text.h"
#include "logic/settings/ini_file.h"

namespace vorn {

// VornCsv.ini in the side-file folder.
std::filesystem::path settingsFilePath();

// Bounds of the values read (see IntKey, StringKey).
inline constexpr int kDispNumLastIndex = 45;   // 100 rows
inline constexpr int kColWidthLastIndex = 11;  // 300 pixels
inline constexpr int kFieldColumnsDefault = 96;
inline constexpr int kFieldColumnsLimit = 1024;
// The sizes the font dialog accepts, in points.
inline constexpr int kFontSizeMin = 1;
inline constexpr int kFontSizeMax = 512;
// Longer than any font family's name.
inline constexpr std::size_t kFontNameMaxLength = 255;
// A path of the system holds at most 4096 bytes, so at most as many UTF-16 units.
inline constexpr std::size_t kPathMaxLength = 4096;
// Window coordinates and sizes are 16 bits wide on X11.
inline constexpr int kScreenMin = -32768;
inline constexpr int kScreenMax = 32767;

namespace keys {

// A key states when it is written (WriteWhen): unmarked keys wait for the end of the
// run, those marked Now are written as they change.
inline constexpr WriteWhen Now = WriteWhen::Now;

namespace CsvList {
inline constexpr char16_t kSection[] = u"CsvList";
// A negative index selects the first item, one beyond the last the default.
inline constexpr IntKey DispNum{kSection,        u"DispNum",     5, 0, kDispNumLastIndex,
                                Beyond::Nearest, Beyond::Default};
inline constexpr IntKey ColWidth{kSection,        u"ColWidth",    2, 0, kColWidthLastIndex,
                                 Beyond::Nearest, Beyond::Default};
inline constexpr BoolKey SameAsOlviView{kSection, u"SameAsOlviView", false};
// The parameter dialog's field columns, 96 (as the list had them) up to 1024.
inline constexpr IntKey FieldColumns{
    kSection,           u"FieldColumns", kFieldColumnsDefault, kFieldColumnsDefault,
    kFieldColumnsLimit, Beyond::Nearest, Beyond::Nearest,      Now};
inline constexpr BoolKey ReadAuto{kSection, u"ReadAuto", true};
inline constexpr BoolKey ReadSJIS{kSection, u"ReadSJIS", false};
inline constexpr BoolKey ReadJIS{kSection, u"ReadJIS", false};
inline constexpr BoolKey ReadEUCJP{kSection, u"ReadEUCJP", false};
inline constexpr BoolKey ReadUTF7{kSection, u"ReadUTF7", false};
inline constexpr BoolKey ReadUTF8Bom{kSection, u"ReadUTF8Bom", false};
inline constexpr BoolKey ReadUTF8{kSection, u"ReadUTF8", false};
inline constexpr BoolKey ReadUTF16BomBe{kSection, u"ReadUTF16BomBe", false};
inline constexpr BoolKey ReadUTF16Be{kSection, u"ReadUTF16Be", false};
inline constexpr BoolKey ReadUTF16BomLe{kSection, u"ReadUTF16BomLe", false};
inline constexpr BoolKey ReadUTF16Le{kSection, u"ReadUTF16Le", false};
inline constexpr BoolKey CloseESCkey{kSection, u"CloseESCkey", true, Now};
inline constexpr BoolKey CloseENTERkey{kSection, u"CloseENTERkey", true, Now};
inline constexpr BoolKey CloseQkey{kSection, u"CloseQkey", true, Now};
inline constexpr BoolKey CloseXkey{kSection, u"CloseXkey", true, Now};
inline constexpr BoolKey TopToFiler{kSection, u"TopToFiler", true};
inline constexpr BoolKey CloseWithFiler{kSection, u"CloseWithFiler", true};
inline constexpr BoolKey ShowFileNameOnly{kSection, u"ShowFileNameOnly", true};
inline constexpr BoolKey ShowFileNameFull{kSection, u"ShowFileNameFull", false};
inline constexpr BoolKey RetMarkRet{kSection, u"RetMarkRet", false};
inline constexpr BoolKey RetMarkLf{kSection, u"RetMarkLf", false};
inline constexpr BoolKey RetMarkNone{kSection, u"RetMarkNone", true};

// The eleven character-code items, in the order of the character-code index 0 ... 10.
inline constexpr std::array<BoolKey, 11> ReadCharCode{
    ReadAuto, ReadSJIS,       ReadJIS,     ReadEUCJP,      ReadUTF7,   ReadUTF8Bom,
    ReadUTF8, ReadUTF16BomBe, ReadUTF16Be, ReadUTF16BomLe, ReadUTF16Le};
}  // namespace CsvList

namespace CsvListColor {
inline constexpr char16_t kSection[] = u"CsvListColor";
inline constexpr StringKey FontName{kSection, u"FontName", u"ＭＳ ゴシック", kFontNameMaxLength};
// Stored as decimal text. No size at all (0 or less) is the default, a larger one than
// the dialog accepts its largest.
inline constexpr IntKey FontSize{kSection,        u"FontSize",    14, kFontSizeMin, kFontSizeMax,
                                 Beyond::Default, Beyond::Nearest};
inline constexpr ColourKey FontColor{kSection, u"FontColor", clBlack};
inline constexpr ColourKey BackColor{kSection, u"BackColor", clWhite};
}  // namespace CsvListColor

namespace CsvListColorHighLight {
inline constexpr ColourKey Color{u"CsvListColorHighLight", u"Color", clRed};
}  // namespace CsvListColorHighLight

namespace CsvListHighLight {
inline constexpr char16_t kSection[] = u"CsvListHighLight";
inline constexpr BoolKey None{kSection, u"None", true};
inline constexpr BoolKey Row{kSection, u"Row", false};
inline constexpr BoolKey Col{kSection, u"Col", false};
inline constexpr StringKey FileName{kSection, u"FileName", u"", kPathMaxLength};
}  // namespace CsvListHighLight

namespace StatusBar {
inline constexpr BoolKey PositionTop{u"StatusBar", u"PositionTop", true, Now};
inline constexpr BoolKey PositionBottom{u"StatusBar", u"PositionBottom", true, Now};
}  // namespace StatusBar

// Bounds and state of a window. Left ... Height are written only while State is "NORMAL".
struct FormKeys {
    IntKey Left;
    IntKey Top;
    IntKey Width;
    IntKey Height;
    StringKey State;
};

constexpr FormKeys formKeys(const char16_t* section, int width, int height, WriteWhen when) {
    const Beyond n = Beyond::Nearest;
    return {{section, u"Left", 0, kScreenMin, kScreenMax, n, n, when},
            {section, u"Top", 0, kScreenMin, kScreenMax, n, n, when},
            {section, u"Width", width, 0, kScreenMax, n, n, when},
            {section, u"Height", height, 0, kScreenMax, n, n, when},
            {section, u"State", u"NORMAL", 6, when}};
}

// A dialog's bounds are written as it goes away, the main window's at the end.
inline constexpr FormKeys FormMain = formKeys(u"FormMain", 800, 480, WriteWhen::AtClose);
inline constexpr FormKeys FormFind = formKeys(u"FormFind", 520, 235, Now);
inline constexpr FormKeys FormSetting = formKeys(u"FormSetting", 800, 480, Now);

namespace Options {
inline constexpr StringKey SearchWord{u"Options", u"SearchWord", u"", kLineEditMaxLength, Now};
inline constexpr BoolKey SearchBeyondPage{u"Options", u"SearchBeyondPage", false, Now};
// Texts sort in the order of their UTF-16 units, not the Japanese one.
inline constexpr BoolKey SortCodePoint{u"Options", u"SortCodePoint", false, Now};
// The search dialog's options; off, the search is the plain one.
inline constexpr BoolKey SearchRegex{u"Options", u"SearchRegex", false, Now};
inline constexpr BoolKey SearchMatchCase{u"Options", u"SearchMatchCase", false, Now};
inline constexpr BoolKey SearchIgnoreWidth{u"Options", u"SearchIgnoreWidth", false, Now};
inline constexpr BoolKey SearchIgnoreKana{u"Options", u"SearchIgnoreKana", false, Now};
}  // namespace Options

namespace Editor {
inline constexpr StringKey Jump{u"Editor", u"Jump", u"1", kLineEditMaxLength, Now};
}  // namespace Editor

// Launcher slot n (1 ... 5) is entry n - 1.
struct LauncherKeys {
    StringKey FolderFile;
    StringKey Options;
};

inline constexpr std::array<LauncherKeys, 5> Launcher{{
    {{u"Launcher1", u"FolderFile", u"", kPathMaxLength, Now},
     {u"Launcher1", u"Options", u"", kLineEditMaxLength, Now}},
    {{u"Launcher2", u"FolderFile", u"", kPathMaxLength, Now},
     {u"Launcher2", u"Options", u"", kLineEditMaxLength, Now}},
    {{u"Launcher3", u"FolderFile", u"", kPathMaxLength, Now},
     {u"Launcher3", u"Options", u"", kLineEditMaxLength, Now}},
    {{u"Launcher4", u"FolderFile", u"", kPathMaxLength, Now},
     {u"Launcher4", u"Options", u"", kLineEditMaxLength, Now}},
    {{u"Launcher5", u"FolderFile", u"", kPathMaxLength, Now},
     {u"Launcher5", u"Options", u"", kLineEditMaxLength, Now}},
}};

namespace Load {
inline constexpr StringKey FolderFile{u"Load", u"FolderFile", u"", kPathMaxLength, Now};
}  // namespace Load

namespace OlviFMFolder {
inline constexpr StringKey Name{u"OlviFMFolder", u"Name", u"", kPathMaxLength, Now};
}  // namespace OlviFMFolder

namespace OlviFMText {
inline constexpr IntKey Index{.section = u"OlviFMText", .key = u"Index", .def = 0, .when = Now};
}  // namespace OlviFMText

namespace ShowKeyMapItem {
inline constexpr BoolKey All{u"ShowKeyMapItem", u"All", true, Now};
}  // namespace ShowKeyMapItem

// Written each time the companion look is applied; nothing reads it back.
namespace Csv {
inline constexpr BoolKey SameAsOlviView{u"Csv", u"SameAsOlviView", false, Now};
}  // namespace Csv

}  // namespace keys

}  // namespace vorn
