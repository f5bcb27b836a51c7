#pragma once
// Every item of the main window's menus, in menu order, with what the menus are built
// from: the command of the catalogue it runs (which gives its name, caption and key),
// its menu, its group between separators, its check and the settings key that keeps
// the check. The catalogue's own order is the key map file's, not the menus'; items
// no key reaches (recent files, return marks, ...) are not in it at all.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vorn {
struct BoolKey;
}  // namespace vorn

namespace vornui {

enum class MenuId : std::uint8_t {
    // ファイル
    Open,
    FileReload,
    FileFollow,
    LauncherAuto1,
    LauncherAuto2,
    LauncherAuto3,
    LauncherAuto4,
    LauncherAuto5,
    Recent1,
    Recent2,
    Recent3,
    Recent4,
    Recent5,
    Recent6,
    CsvListLoadAll,
    CsvListFitColumnWidth,
    AddHeader,
    InitHeader,
    CsvListFitThisColumn,
    CsvListCopyLine,
    CsvListCopyCell,
    CsvListCopyAll,
    CsvListCopySelection,
    CsvListClose,
    // 検索
    CsvListSearchWord,
    CsvListSearchNext,
    CsvListSearchPrev,
    CsvListFilter,
    CsvListFilterColumn,
    CsvListFilterNot,
    CsvListFilterByCell,
    CsvListSearchBeyondPage,
    // 移動
    CsvListJump,
    CsvListTop,
    CsvListPrev,
    CsvListNext,
    CsvListEnd,
    // 文字コード
    ReadSJIS,
    ReadJIS,
    ReadEUCJP,
    ReadUTF7,
    ReadUTF8Bom,
    ReadUTF8,
    ReadUTF16BomBe,
    ReadUTF16Be,
    ReadUTF16BomLe,
    ReadUTF16Le,
    ReadAuto,
    // 表示
    CsvListHiLightNone,
    CsvListHiLightRow,
    CsvListHiLightCol,
    StatusBarTopVisible,
    StatusBarBottomVisible,
    ShowFileNameOnly,
    ShowFileNameFull,
    CsvListSortAsc,
    CsvListSortDesc,
    CsvListSortOff,
    CsvListSortCodePoint,
    CsvListRetMarkRet,
    CsvListRetMarkLf,
    CsvListRetMarkNone,
    // 設定
    CsvListFontColor,
    CsvListBackColor,
    CsvListHiligtFile,
    CsvListFontColorHilightRow,
    CsvListFontColorHilightCol,
    CsvListHiligtFileShow,
    LauncherSetting,
    CloseESCkey,
    CloseENTERkey,
    CloseQkey,
    CloseXkey,
    CsvListKeyBoard,
    SameAsOlviView,
    Parameter,
    // CSV設定
    CsvAuto,
    CsvEx1,
    // 拡張
    TextSetFocus,
    FilerSetFocus,
    ParentShow,
    SendMessageToFiler,
    ShowLog,
    SendTopToFiler,
    CloseWithFiler,
    // ヘルプ
    CsvListShowHelp,
    About,
};

inline constexpr std::size_t kMenuItemCount = static_cast<std::size_t>(MenuId::About) + 1;

enum class Check : std::uint8_t {
    None,
    Toggle,
    // One of the items of the same choice is checked; the commands keep it so.
    OneOf,
};

// The items of one OneOf choice.
enum class Choice : std::uint8_t { None, CharCode, HighLight, FileName, RetMark, CsvMode };

struct MenuRow {
    MenuId id;
    std::u16string_view command;  // catalogue id; empty for an item no key reaches
    std::u16string_view name;     // only where there is no command
    std::u16string_view caption;  // only where there is no command
    std::uint8_t menu;            // index of the catalogue's categories
    std::uint8_t group;           // a separator stands between two groups of a menu
    Check check;
    Choice choice;
    const vorn::BoolKey* setting;  // keeps the check; nullptr for none
    int code;                      // character-code index of a Read item, else -1
    bool needsFiler;               // off unless a file manager started the viewer
};

// In menu order; row i is the item MenuId(i).
std::span<const MenuRow> menuRows();
const MenuRow& menuRow(MenuId id);
// The item's object name and its caption as the menus are built.
std::u16string_view menuItemName(const MenuRow& row);
std::u16string_view menuItemCaption(const MenuRow& row);

// The character-code item of index 0 (detect) ... 10.
MenuId readItem(int code);
// Launcher item n and recent-file item n, from 1.
inline MenuId launcherItem(int n) {
    return MenuId(static_cast<int>(MenuId::LauncherAuto1) + n - 1);
}
inline MenuId recentItem(int n) {
    return MenuId(static_cast<int>(MenuId::Recent1) + n - 1);
}
// The items of a OneOf choice, in menu order.
const std::vector<MenuId>& choiceItems(Choice choice);

}  // namespace vornui
