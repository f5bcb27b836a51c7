/*
 * Holds the fixed tables of menu commands and their categories, and answers lookups in them. A
 * command is found by its id or its menu item name, a category by the start of an id, and
 * InitKeyMap turns the whole command table into tab-separated lines, with defaultKeyText choosing
 * which of the two default keys goes in. Both tables are constants, so nothing has to be set up
 * first, the functions can be called in any order, and the spans and pointers they return stay
 * valid for the life of the program.
 */
#include "logic/keys/command_catalogue.h"

#include <array>

namespace vorn {

namespace {

// Each prefix is the first two digits of the ids of its commands, and the second text is repeated
// in those commands as their category. Nothing ties the two tables together at compile time, so a
// category renamed here must be renamed in kCommands too. kCategoryCount has to follow the number
// of rows: too many rows do not compile, too few leave default rows at the end.
constexpr std::array<CommandCategory, kCategoryCount> kCategories{{
    {u"10", u"ファイル", u"ファイル(&F)"},
    {u"11", u"検索", u"検索(&S)"},
    {u"12", u"移動", u"移動(&M)"},
    {u"13", u"文字コード", u"文字コード(&C)"},
    {u"14", u"表示", u"表示(&V)"},
    {u"15", u"設定", u"設定(&T)"},
    {u"16", u"CSV設定", u"CSV設定(&Z)"},
    {u"17", u"拡張", u"拡張(&W)"},
    {u"18", u"ヘルプ", u"ヘルプ(&H)"},
}};

// Captions are byte for byte what the menus are built with, trailing blanks included.
constexpr std::array<CatalogueCommand, kCatalogueSize> kCommands{{
    {u"1001", u"ファイル", u"MenuOpen", u"開く(&O)... ", u"", u""},
    {u"1011", u"ファイル", u"MenuLauncherAuto1", u"外部プログラム １ 起動(&U)", u"", u""},
    {u"1012", u"ファイル", u"MenuLauncherAuto2", u"外部プログラム ２ 起動(&V)", u"", u""},
    {u"1013", u"ファイル", u"MenuLauncherAuto3", u"外部プログラム ３ 起動(&W)", u"", u""},
    {u"1014", u"ファイル", u"MenuLauncherAuto4", u"外部プログラム ４ 起動(&Y)", u"", u""},
    {u"1015", u"ファイル", u"MenuLauncherAuto5", u"外部プログラム ５ 起動(&Z)", u"", u""},
    {u"1021", u"ファイル", u"MenuCsvListLoadAll", u"全て表示(&A)", u"", u""},
    {u"1022", u"ファイル", u"MenuCsvListFitColumnWidth", u"カラム幅の自動調整(&C)", u"", u""},
    {u"1023", u"ファイル", u"MenuAddHeader", u"ヘッダーに現在行を設定(&H)", u"", u""},
    {u"1024", u"ファイル", u"MenuInitHeader", u"ヘッダーを初期化(&I)", u"", u""},
    {u"1025", u"ファイル", u"MenuCsvListFitThisColumn", u"現在の列の幅を自動調整(&D)", u"", u""},
    {u"1031", u"ファイル", u"MenuCsvListClose", u"終了(&Q && &X)", u"", u""},
    {u"1041", u"ファイル", u"MenuFileReload", u"再読み込み(&R)", u"R", u"F5"},
    {u"1042", u"ファイル", u"MenuFileFollow", u"追加された行を追って表示(&G)", u"", u""},
    {u"1051", u"ファイル", u"MenuCsvListCopyLine", u"行をコピー(&L)", u"Ctrl+C", u"Ctrl+C"},
    {u"1052", u"ファイル", u"MenuCsvListCopyCell", u"セルをコピー(&T)", u"", u""},
    {u"1053", u"ファイル", u"MenuCsvListCopyAll", u"表示中の行を全てコピー(&P)", u"", u""},
    {u"1054", u"ファイル", u"MenuCsvListCopySelection", u"選択範囲をタブ区切りでコピー(&S)", u"",
     u""},
    {u"1101", u"検索", u"MenuCsvListSearchWord", u"検索(&F)", u"F", u"Ctrl+F"},
    {u"1102", u"検索", u"MenuCsvListSearchNext", u"次を検索(&N)", u"V", u"F3"},
    {u"1103", u"検索", u"MenuCsvListSearchPrev", u"前を検索(&P)", u"T", u"Shift+F3"},
    {u"1111", u"検索", u"MenuCsvListFilter", u"検索語を含む行だけ表示(&R)", u"", u""},
    {u"1112", u"検索", u"MenuCsvListFilterColumn", u"現在の列に検索語を含む行だけ表示(&L)", u"",
     u""},
    {u"1113", u"検索", u"MenuCsvListFilterNot", u"検索語を含まない行だけ表示(&X)", u"", u""},
    {u"1121", u"検索", u"MenuCsvListSearchBeyondPage", u"ページを越えて検索(&B)", u"", u""},
    {u"1131", u"検索", u"MenuCsvListFilterByCell", u"現在のセルの値で絞り込み(&V)", u"", u""},
    {u"1201", u"移動", u"MenuCsvListJump", u"行へ移動(&G)...", u"", u""},
    {u"1203", u"移動", u"MenuCsvListTop", u"先頭(&T)", u"", u""},
    {u"1204", u"移動", u"MenuCsvListPrev", u"前ページ(&P)", u"", u""},
    {u"1205", u"移動", u"MenuCsvListNext", u"次ページ(&N)", u"", u""},
    {u"1206", u"移動", u"MenuCsvListEnd", u"最後(&E)", u"", u""},
    {u"1301", u"文字コード", u"MenuReadSJIS", u"Shift_JIS(&S)", u"3", u""},
    {u"1302", u"文字コード", u"MenuReadJIS", u"JIS(&J)", u"4", u""},
    {u"1303", u"文字コード", u"MenuReadEUCJP", u"EUC-JP(&E)", u"5", u""},
    {u"1304", u"文字コード", u"MenuReadUTF7", u"UTF-7(&7)", u"7", u""},
    {u"1305", u"文字コード", u"MenuReadUTF8Bom", u"UTF-8 [BOM有](&8)", u"8", u""},
    {u"1306", u"文字コード", u"MenuReadUTF8", u"UTF-8 [BOM無](&V)", u"9", u""},
    {u"1307", u"文字コード", u"MenuReadUTF16BomBe", u"UTF-16 [BOM有 ビッグエンディアン](&B)", u"6",
     u""},
    {u"1308", u"文字コード", u"MenuReadUTF16Be", u"UTF-16 [BOM無 ビッグエンディアン](&C)", u"0",
     u""},
    {u"1309", u"文字コード", u"MenuReadUTF16BomLe", u"UTF-16 [BOM有 リトルエンディアン](&L)", u"1",
     u""},
    {u"1310", u"文字コード", u"MenuReadUTF16Le", u"UTF-16 [BOM無 リトルエンディアン](&M)", u"2",
     u""},
    {u"1321", u"文字コード", u"MenuReadAuto", u"自動検出(&A)", u"A", u""},
    {u"1401", u"表示", u"MenuCsvListHiLightNone", u"強調表示を無効(&N)", u"", u""},
    {u"1402", u"表示", u"MenuCsvListHiLightRow", u"強調表示を有効 行単位(&R)", u"", u""},
    {u"1403", u"表示", u"MenuCsvListHiLightCol", u"強調表示を有効 カラム単位(&C)", u"", u""},
    {u"1411", u"表示", u"MenuStatusBarTopVisible", u"上部ステータスバーを表示(&P)", u"", u""},
    {u"1412", u"表示", u"MenuStatusBarBottomVisible", u"下部ステータスバーを表示(&M)", u"", u""},
    {u"1421", u"表示", u"MenuShowFileNameOnly", u"ファイル名は名前のみ表示(&N)", u"", u""},
    {u"1422", u"表示", u"MenuShowFileNameFull", u"ファイル名はフルパス表示(&F)", u"", u""},
    {u"1431", u"表示", u"MenuCsvListSortAsc", u"現在の列で昇順に並べ替え(&A)", u"", u""},
    {u"1432", u"表示", u"MenuCsvListSortDesc", u"現在の列で降順に並べ替え(&D)", u"", u""},
    {u"1433", u"表示", u"MenuCsvListSortOff", u"元の順序に戻す(&O)", u"", u""},
    {u"1434", u"表示", u"MenuCsvListSortCodePoint", u"文字列は文字コード順に並べ替え(&U)", u"",
     u""},
    {u"1501", u"設定", u"MenuCsvListFontColor", u"文字色(&F)...", u"", u""},
    {u"1502", u"設定", u"MenuCsvListBackColor", u"背景色(&B)...", u"", u""},
    {u"1511", u"設定", u"MenuCsvListHiligtFile", u"強調表示のファイル名(&G)...", u"", u""},
    {u"1512", u"設定", u"MenuCsvListFontColorHilightRow", u"強調表示の文字色 行単位(&H)...", u"",
     u""},
    {u"1513", u"設定", u"MenuCsvListFontColorHilightCol", u"強調表示の文字色 カラム単位(&I)...",
     u"", u""},
    {u"1514", u"設定", u"MenuCsvListHiligtFileShow", u"強調表示のファイル表示(&D)...", u"", u""},
    {u"1521", u"設定", u"MenuLauncherSetting", u"外部プログラムの設定(&L)...", u"", u""},
    {u"1531", u"設定", u"MenuCloseESCkey", u"ESCキーで終了(&E)", u"", u""},
    {u"1532", u"設定", u"MenuCloseENTERkey", u"Enterキーで終了(&R)", u"", u""},
    {u"1533", u"設定", u"MenuCloseQkey", u"Qキーで終了(&Q)", u"", u""},
    {u"1534", u"設定", u"MenuCloseXkey", u"Xキーで終了(&X)", u"", u""},
    {u"1541", u"設定", u"MenuCsvListKeyBoard", u"キーボード設定(&K)...", u"", u""},
    {u"1601", u"CSV設定", u"MenuCsvAuto", u"自動検出(&A)", u"", u""},
    {u"1602", u"CSV設定", u"MenuCsvEx1", u"カンマ区切り 11,\"22,22\",33 (&M)", u"", u""},
    {u"1701", u"拡張", u"MenuTextSetFocus", u"テキストを選択(&E)...", u"", u""},
    {u"1711", u"拡張", u"MenuFilerSetFocus", u"ファイラーを選択(&I)...", u"", u""},
    {u"1721", u"拡張", u"MenuParentShow", u"ファイラーを前面に表示(&G)", u"", u""},
    {u"1722", u"拡張", u"MenuSendMessageToFiler", u"ファイラーにファイル名を送信(&F)", u"", u""},
    {u"1731", u"拡張", u"MenuShowLog", u"ログ表示(&L)..", u"", u""},
    {u"1741", u"拡張", u"MenuSendTopToFiler",
     u"ファイラーと連携時：終了時にファイラーを前面に表示(&T)", u"", u""},
    {u"1742", u"拡張", u"MenuCloseWithFiler",
     u"ファイラーと連携時：ファイラーの終了を検知して終了(&F)", u"", u""},
    {u"1801", u"ヘルプ", u"MenuCsvListShowHelp", u"ヘルプ表示(&C)...", u"", u""},
    {u"1811", u"ヘルプ", u"MenuAbout", u"バージョン情報(&A)...", u"", u""},
}};

}  // namespace

// The rows are in ascending order of id, and InitKeyMap writes its lines in this same order, so an
// index into one fits the other.
std::span<const CatalogueCommand> commandCatalogue() {
    return kCommands;
}

std::span<const CommandCategory> commandCategories() {
    return kCategories;
}

// The whole id is compared: "1041" finds MenuFileReload, "104" finds nothing. Test the result for
// nullptr before use.
const CatalogueCommand* findCommandById(std::u16string_view id) {
    for (const auto& c : kCommands) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

// The name must match character for character, capitals included. A row spelt
// MenuCsvListHiligtFile is found only by that spelling, so changing a name here makes the lookup
// return nullptr for callers that still use the old one.
const CatalogueCommand* findCommandByMenuItem(std::u16string_view menuItemName) {
    for (const auto& c : kCommands) {
        if (c.menuItem == menuItemName)
            return &c;
    }
    return nullptr;
}

// Looks at the prefix alone: "1041" gives the category of prefix 10, and so does "1099", which no
// command has. A text of fewer than two characters gives nullptr. Whether the command itself
// exists is a question for findCommandById.
const CommandCategory* findCategoryOfId(std::u16string_view id) {
    for (const auto& c : kCategories) {
        if (id.starts_with(c.idPrefix))
            return &c;
    }
    return nullptr;
}

std::u16string_view defaultKeyText(const CatalogueCommand& command, int ExeType) {
    // Any value but 0, negative ones included, takes the second key. Command 1041 has "R" for 0
    // and "F5" otherwise; 1301 has "3" for 0 and an empty text, no key, otherwise.
    return ExeType == 0 ? command.olviFMKey : command.notepadKey;
}

// With ExeType 0 and no lookup, command 1101 gives the fields "検索", "検索(&F)", "F" and "1101". A
// command without a key keeps its empty field, so two tabs stand side by side and the id stays the
// fourth field. That holds as long as no caption from the lookup contains a tab.
StringList InitKeyMap(int ExeType, const CaptionLookup& currentCaption) {
    StringList lines;
    lines.reserve(kCommands.size());
    for (const auto& c : kCommands) {
        std::u16string line(c.category);
        line += u'\t';
        // The lookup may be empty and must not be called then; the table's caption stands in. When
        // it is set, it is asked for every row and its answer is taken as it is, even an empty
        // one, so it has to cope with each menu item name in the table.
        if (currentCaption) {
            line += currentCaption(c.menuItem);
        } else {
            line += c.caption;
        }
        line += u'\t';
        // The default key goes in even when the caption comes from the lookup; no key set
        // elsewhere is considered.
        line += defaultKeyText(c, ExeType);
        line += u'\t';
        line += c.id;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace vorn
