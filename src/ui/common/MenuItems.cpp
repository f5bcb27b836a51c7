/*
 * Describes the main window's menus in one constant table, a row for each item, and answers
 * lookups in it. Small constexpr helpers fill in the columns that rows of one kind have in common.
 * A row either names a command, whose item name and caption are then looked up in the catalogue,
 * or has an empty command and carries its own. A row's position equals its item's id, which is
 * checked when compiling, so menuRow() can index directly; readItem() and choiceItems() go by the
 * code and choice columns instead.
 */
#include "ui/common/MenuItems.h"

#include <array>
#include <map>

#include "logic/keys/command_catalogue.h"
#include "logic/settings/settings_schema.h"

namespace vornui {

namespace {

namespace k = vorn::keys::CsvList;
using M = MenuId;

// The values go into MenuRow::menu as category indexes, so the order here is not free to change.
// The enum is unscoped, so they convert to std::uint8_t without a cast.
enum Menu : std::uint8_t { File, Search, Move, Code, View, Set, Csv, Ext, Help };

constexpr MenuRow cmd(MenuId id, std::u16string_view command, Menu menu, std::uint8_t group,
                      Check check, Choice choice = Choice::None,
                      const vorn::BoolKey* setting = nullptr, int code = -1) {
    // Positional: the values must follow the field order of MenuRow. Name and caption stay empty
    // because menuItemName() and menuItemCaption() ask the catalogue when a command is given.
    return {id, command, {}, {}, menu, group, check, choice, setting, code, false};
}

constexpr MenuRow own(MenuId id, std::u16string_view name, std::u16string_view caption, Menu menu,
                      std::uint8_t group, Check check = Check::None, Choice choice = Choice::None,
                      const vorn::BoolKey* setting = nullptr) {
    // The empty command is what sends menuItemName() and menuItemCaption() to the texts given
    // here.
    return {id, {}, name, caption, menu, group, check, choice, setting, -1, false};
}

// A command on the file manager that started the viewer.
constexpr MenuRow linked(MenuId id, std::u16string_view command, std::uint8_t group) {
    // The final true is needsFiler; the other helpers leave it false.
    return {id, command, {}, {}, Ext, group, Check::None, Choice::None, nullptr, -1, true};
}

// A check item whose check the settings file keeps.
constexpr MenuRow kept(MenuId id, std::u16string_view command, Menu menu, std::uint8_t group,
                       const vorn::BoolKey& setting) {
    // The row stores the key's address, so the key must have static storage, which a constexpr
    // table requires anyway.
    return cmd(id, command, menu, group, Check::Toggle, Choice::None, &setting);
}

// The code is the index readItem() looks for, so it must differ in each of these rows.
constexpr MenuRow read(MenuId id, std::u16string_view command, std::uint8_t group,
                       const vorn::BoolKey& setting, int code) {
    return cmd(id, command, Code, group, Check::OneOf, Choice::CharCode, &setting, code);
}

constexpr auto T = Check::Toggle;
constexpr auto O = Check::OneOf;
constexpr auto N = Check::None;

// A new item needs its enumerator in MenuId and its row here at the same position. A row too many
// does not compile; a row too few leaves a zero-filled last row whose id reads as Open, which the
// check below catches. Rows of one group must stand together, since a separator stands between two
// groups.
constexpr std::array<MenuRow, kMenuItemCount> kRows{{
    cmd(M::Open, u"1001", File, 0, N),
    cmd(M::FileReload, u"1041", File, 0, N),
    cmd(M::FileFollow, u"1042", File, 0, T),
    cmd(M::LauncherAuto1, u"1011", File, 1, N),
    cmd(M::LauncherAuto2, u"1012", File, 1, N),
    cmd(M::LauncherAuto3, u"1013", File, 1, N),
    cmd(M::LauncherAuto4, u"1014", File, 1, N),
    cmd(M::LauncherAuto5, u"1015", File, 1, N),
    own(M::Recent1, u"MenuRecent1", u"", File, 2, N),
    own(M::Recent2, u"MenuRecent2", u"", File, 2, N),
    own(M::Recent3, u"MenuRecent3", u"", File, 2, N),
    own(M::Recent4, u"MenuRecent4", u"", File, 2, N),
    own(M::Recent5, u"MenuRecent5", u"", File, 2, N),
    own(M::Recent6, u"MenuRecent6", u"", File, 2, N),
    cmd(M::CsvListLoadAll, u"1021", File, 3, T),
    cmd(M::CsvListFitColumnWidth, u"1022", File, 3, N),
    cmd(M::AddHeader, u"1023", File, 3, N),
    cmd(M::InitHeader, u"1024", File, 3, N),
    cmd(M::CsvListFitThisColumn, u"1025", File, 3, N),
    cmd(M::CsvListCopyLine, u"1051", File, 4, N),
    cmd(M::CsvListCopyCell, u"1052", File, 4, N),
    cmd(M::CsvListCopyAll, u"1053", File, 4, N),
    cmd(M::CsvListCopySelection, u"1054", File, 4, N),
    cmd(M::CsvListClose, u"1031", File, 5, N),

    cmd(M::CsvListSearchWord, u"1101", Search, 0, N),
    cmd(M::CsvListSearchNext, u"1102", Search, 0, N),
    cmd(M::CsvListSearchPrev, u"1103", Search, 0, N),
    cmd(M::CsvListFilter, u"1111", Search, 1, T),
    cmd(M::CsvListFilterColumn, u"1112", Search, 1, T),
    cmd(M::CsvListFilterNot, u"1113", Search, 1, T),
    cmd(M::CsvListFilterByCell, u"1131", Search, 1, N),
    cmd(M::CsvListSearchBeyondPage, u"1121", Search, 1, T),

    cmd(M::CsvListJump, u"1201", Move, 0, N),
    cmd(M::CsvListTop, u"1203", Move, 1, N),
    cmd(M::CsvListPrev, u"1204", Move, 1, N),
    cmd(M::CsvListNext, u"1205", Move, 1, N),
    cmd(M::CsvListEnd, u"1206", Move, 1, N),

    read(M::ReadSJIS, u"1301", 0, k::ReadSJIS, 1),
    read(M::ReadJIS, u"1302", 0, k::ReadJIS, 2),
    read(M::ReadEUCJP, u"1303", 0, k::ReadEUCJP, 3),
    read(M::ReadUTF7, u"1304", 0, k::ReadUTF7, 4),
    read(M::ReadUTF8Bom, u"1305", 0, k::ReadUTF8Bom, 5),
    read(M::ReadUTF8, u"1306", 0, k::ReadUTF8, 6),
    read(M::ReadUTF16BomBe, u"1307", 0, k::ReadUTF16BomBe, 7),
    read(M::ReadUTF16Be, u"1308", 0, k::ReadUTF16Be, 8),
    read(M::ReadUTF16BomLe, u"1309", 0, k::ReadUTF16BomLe, 9),
    read(M::ReadUTF16Le, u"1310", 0, k::ReadUTF16Le, 10),
    read(M::ReadAuto, u"1321", 1, k::ReadAuto, 0),

    cmd(M::CsvListHiLightNone, u"1401", View, 0, O, Choice::HighLight,
        &vorn::keys::CsvListHighLight::None),
    cmd(M::CsvListHiLightRow, u"1402", View, 0, O, Choice::HighLight,
        &vorn::keys::CsvListHighLight::Row),
    cmd(M::CsvListHiLightCol, u"1403", View, 0, O, Choice::HighLight,
        &vorn::keys::CsvListHighLight::Col),
    kept(M::StatusBarTopVisible, u"1411", View, 1, vorn::keys::StatusBar::PositionTop),
    kept(M::StatusBarBottomVisible, u"1412", View, 1, vorn::keys::StatusBar::PositionBottom),
    cmd(M::ShowFileNameOnly, u"1421", View, 2, O, Choice::FileName, &k::ShowFileNameOnly),
    cmd(M::ShowFileNameFull, u"1422", View, 2, O, Choice::FileName, &k::ShowFileNameFull),
    cmd(M::CsvListSortAsc, u"1431", View, 3, T),
    cmd(M::CsvListSortDesc, u"1432", View, 3, T),
    cmd(M::CsvListSortOff, u"1433", View, 3, N),
    kept(M::CsvListSortCodePoint, u"1434", View, 3, vorn::keys::Options::SortCodePoint),
    own(M::CsvListRetMarkRet, u"MenuCsvListRetMarkRet", u"改行文字 <Ret> (&T)", View, 4, O,
        Choice::RetMark, &k::RetMarkRet),
    own(M::CsvListRetMarkLf, u"MenuCsvListRetMarkLf", u"改行文字 <Lf> (&F)", View, 4, O,
        Choice::RetMark, &k::RetMarkLf),
    own(M::CsvListRetMarkNone, u"MenuCsvListRetMarkNone", u"改行文字 空白 (&E)", View, 4, O,
        Choice::RetMark, &k::RetMarkNone),

    cmd(M::CsvListFontColor, u"1501", Set, 0, N),
    cmd(M::CsvListBackColor, u"1502", Set, 0, N),
    cmd(M::CsvListHiligtFile, u"1511", Set, 1, N),
    cmd(M::CsvListFontColorHilightRow, u"1512", Set, 1, N),
    cmd(M::CsvListFontColorHilightCol, u"1513", Set, 1, N),
    cmd(M::CsvListHiligtFileShow, u"1514", Set, 1, N),
    cmd(M::LauncherSetting, u"1521", Set, 2, N),
    kept(M::CloseESCkey, u"1531", Set, 3, k::CloseESCkey),
    kept(M::CloseENTERkey, u"1532", Set, 3, k::CloseENTERkey),
    kept(M::CloseQkey, u"1533", Set, 3, k::CloseQkey),
    kept(M::CloseXkey, u"1534", Set, 3, k::CloseXkey),
    cmd(M::CsvListKeyBoard, u"1541", Set, 4, N),
    own(M::SameAsOlviView, u"MenuSameAsOlviView",
        u"文字色(サイズ)と背景色、記号表示色はolviViewと同じ(&A)", Set, 5, T, Choice::None,
        &k::SameAsOlviView),
    own(M::Parameter, u"MenuParameter", u"パラメータ設定(&I)...", Set, 5, N),

    cmd(M::CsvAuto, u"1601", Csv, 0, O, Choice::CsvMode),
    cmd(M::CsvEx1, u"1602", Csv, 0, O, Choice::CsvMode),

    cmd(M::TextSetFocus, u"1701", Ext, 0, N),
    cmd(M::FilerSetFocus, u"1711", Ext, 0, N),
    linked(M::ParentShow, u"1721", 1),
    linked(M::SendMessageToFiler, u"1722", 1),
    cmd(M::ShowLog, u"1731", Ext, 2, N),
    kept(M::SendTopToFiler, u"1741", Ext, 3, k::TopToFiler),
    kept(M::CloseWithFiler, u"1742", Ext, 3, k::CloseWithFiler),

    cmd(M::CsvListShowHelp, u"1801", Help, 0, N),
    cmd(M::About, u"1811", Help, 1, N),
}};

constexpr bool rowsInIdOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        // With FileReload (1) and FileFollow (2) swapped, row 1 would hold id 2 and the check
        // would fail there.
        if (static_cast<std::size_t>(kRows[i].id) != i)
            return false;
    }
    return true;
}
// menuRow() rests on this: without it a misplaced row would silently give one item the command and
// setting of another.
static_assert(rowsInIdOrder());

}  // namespace

std::span<const MenuRow> menuRows() {
    return kRows;
}

// There is no range check, so id must be an enumerator. recentItem(2) is 8 + 2 - 1 = 9, the row of
// Recent2, but recentItem(0) would be 7, the last launcher item.
const MenuRow& menuRow(MenuId id) {
    return kRows[static_cast<std::size_t>(id)];
}

std::u16string_view menuItemName(const MenuRow& row) {
    if (row.command.empty())
        return row.name;
    const auto* c = vorn::findCommandById(row.command);
    // A command id that the catalogue does not know gives an empty name, not an error.
    return c ? c->menuItem : std::u16string_view();
}

std::u16string_view menuItemCaption(const MenuRow& row) {
    // The recent-file rows carry an empty caption, so an empty result is normal for them.
    if (row.command.empty())
        return row.caption;
    const auto* c = vorn::findCommandById(row.command);
    return c ? c->caption : std::u16string_view();
}

// Expects 0 to 10: 6 finds ReadUTF8 and 0 finds ReadAuto by its own row, while 11 matches no row
// and falls back to ReadAuto. -1 marks the rows without a code and is not a value to look up.
MenuId readItem(int code) {
    for (const MenuRow& r : kRows) {
        if (r.code == code)
            return r.id;
    }
    return MenuId::ReadAuto;
}

// The lists are built from the table at the first call and then kept, so the returned reference
// stays valid. CsvMode, for example, gives CsvAuto and CsvEx1.
const std::vector<MenuId>& choiceItems(Choice choice) {
    static const std::map<Choice, std::vector<MenuId>> all = [] {
        std::map<Choice, std::vector<MenuId>> m;
        for (const MenuRow& r : kRows) {
            if (r.choice != Choice::None)
                m[r.choice].push_back(r.id);
        }
        return m;
    }();
    // Choice::None ends here, as its rows are left out of the map. Static because a reference to
    // it is returned.
    static const std::vector<MenuId> none;
    const auto it = all.find(choice);
    return it == all.end() ? none : it->second;
}

}  // namespace vornui
