// vorncsv-keys-table: prints the default keys of both key sets as a Markdown table,
// straight from the command table, for the README.

#include <cstdio>
#include <string>

#include "logic/common/utf.h"
#include "logic/keys/command_catalogue.h"

namespace {

// A menu caption as a reader sees it: "検索(&F)" -> "検索", "終了(&Q && &X)" -> "終了(Q & X)".
std::u16string plainCaption(std::u16string_view caption) {
    std::u16string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'(' && i + 3 < caption.size() && caption[i + 1] == u'&' &&
            caption[i + 3] == u')') {
            i += 3;  // a mnemonic in brackets goes whole
        } else if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
        } else if (caption[i] == u'|') {
            out += u"\\|";
        } else {
            out += caption[i];
        }
    }
    while (!out.empty() && out.back() == u' ')
        out.pop_back();
    return out;
}

std::string cell(std::u16string_view keyText) {
    return keyText.empty() ? std::string() : "`" + vorn::toUtf8(keyText) + "`";
}

}  // namespace

int main() {
    std::string out =
        "| メニュー Menu | コマンド Command | ID | olviFM 型 | メモ帳型 Notepad |\n"
        "|---|---|---|---|---|\n";
    for (const vorn::CatalogueCommand& c : vorn::commandCatalogue()) {
        if (vorn::defaultKeyText(c, 0).empty() && vorn::defaultKeyText(c, 1).empty())
            continue;  // no key in either set: the table would only grow
        out += "| " + vorn::toUtf8(c.category) + " | " + vorn::toUtf8(plainCaption(c.caption)) +
               " | " + vorn::toUtf8(c.id) + " | " + cell(vorn::defaultKeyText(c, 0)) + " | " +
               cell(vorn::defaultKeyText(c, 1)) + " |\n";
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}
