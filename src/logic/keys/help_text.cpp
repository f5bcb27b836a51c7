#include "logic/keys/help_text.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "logic/keys/command_catalogue.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"

namespace vorn {

namespace {

// Text wider than the column is kept whole and gets no blanks. Without the max, a negative
// difference would become a huge count in the cast.
std::u16string padded(std::u16string_view text, int width) {
    std::u16string out(text);
    out.append(static_cast<std::size_t>(std::max(0, width - displayWidth(text))), u' ');
    return out;
}

std::u16string_view shownKey(std::u16string_view keyText) {
    return keyText.empty() ? std::u16string_view(u"-") : keyText;
}

}  // namespace

std::filesystem::path helpFilePathFor(const std::filesystem::path& programFolder) {
    namespace fs = std::filesystem;
    const fs::path name(std::u16string{kHelpFileName});
    const fs::path beside = programFolder / name;
    const fs::path installed = programFolder.parent_path() / "share" / "vorncsv" / name;
    std::error_code ec;
    if (!fs::exists(beside, ec) && fs::exists(installed, ec)) {
        return installed;
    }
    return beside;
}

std::filesystem::path helpFilePath() {
    return helpFilePathFor(programFolder());
}

int displayWidth(std::u16string_view text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        UChar32 c = text[i];
        // A surrogate pair is one character and must be measured once. A surrogate without its
        // partner is looked up by itself.
        if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            c = U16_GET_SUPPLEMENTARY(c, text[i + 1]);
            ++i;
        }
        const auto w =
            static_cast<UEastAsianWidth>(u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH));
        // Ambiguous-width characters count as one column. "検索(&F)" gives 2 + 2 + 4 = 8.
        width += (w == U_EA_WIDE || w == U_EA_FULLWIDTH) ? 2 : 1;
    }
    return width;
}

std::u16string helpCommandTable() {
    int captionWidth = displayWidth(u"コマンド");
    for (const auto& c : commandCatalogue()) {
        captionWidth = std::max(captionWidth, displayWidth(c.caption));
    }
    // Leaves at least two blanks after the widest caption.
    captionWidth += 2;
    constexpr int kKeyWidth = 12;

    std::u16string out;
    auto row = [&](std::u16string_view caption, std::u16string_view olviFM,
                   std::u16string_view notepad, std::u16string_view id) {
        out += u"  ";
        out += padded(caption, captionWidth);
        out += padded(olviFM, kKeyWidth);
        out += padded(notepad, kKeyWidth);
        out += id;
        out += u'\n';
    };
    row(u"コマンド", u"olviFM", u"メモ帳", u"機能");
    for (const auto& category : commandCategories()) {
        out += u"\n【";
        out += category.name;
        out += u"】 メニュー「";
        out += category.menuCaption;
        out += u"」\n";
        for (const auto& c : commandCatalogue()) {
            // A command whose category text equals no category name would be missing from the
            // table without any error.
            if (c.category == category.name) {
                row(c.caption, shownKey(c.olviFMKey), shownKey(c.notepadKey), c.id);
            }
        }
    }
    return out;
}

std::u16string mergeHelpTemplate(std::u16string_view templateText, std::u16string_view table) {
    const StringList tableLines = splitEntries(table);
    std::u16string out;
    for (const auto& line : splitEntries(templateText)) {
        // The whole line must equal the marker; with a blank beside it, it is copied as ordinary
        // text.
        if (line == kHelpCommandTableMarker) {
            for (const auto& t : tableLines) {
                out += t;
                out += u"\r\n";
            }
        } else {
            out += line;
            out += u"\r\n";
        }
    }
    return out;
}

}  // namespace vorn
