/*
 * Cuts tab-separated key map lines into views, joins them back and collects their command ids.
 * Splitting takes one field after another off the front of a shrinking view, and whatever remains
 * becomes the id. The id list is built on that split and kept sorted during the build, so each
 * lookup can be a binary search.
 */
#include "logic/keys/key_map_line.h"

#include <algorithm>

namespace vorn {

namespace {

// Splits off the text before the next tab; without a tab the field is empty and
// the rest stays whole.
std::u16string_view takeField(std::u16string_view& rest) {
    const auto tab = rest.find(u'\t');
    if (tab == std::u16string_view::npos) {
        // `rest` must stay untouched here: for "A<tab>B" the category is "A", caption and key text
        // are empty, and "B" still reaches the id.
        return {};
    }
    const std::u16string_view field = rest.substr(0, tab);
    rest.remove_prefix(tab + 1);
    return field;
}

char16_t foldAscii(char16_t c) {
    // Only a to z fold; other characters, full-width letters included, compare by their code unit.
    return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c;
}

int compareText(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = foldAscii(a[i]);
        const char16_t y = foldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

std::u16string joinKeyMapLine(const KeyMapLineFields& fields, std::u16string_view keyText) {
    std::u16string line(fields.category);
    line += u'\t';
    line += fields.caption;
    line += u'\t';
    line += keyText;
    line += u'\t';
    line += fields.id;
    return line;
}

KeyMapLineFields splitKeyMapLine(std::u16string_view line) {
    KeyMapLineFields f;
    std::u16string_view rest = line;
    f.category = takeField(rest);
    f.caption = takeField(rest);
    f.keyText = takeField(rest);
    f.id = rest;
    return f;
}

StringList GetFunctionList(const StringList& srcList) {
    StringList ids;
    for (const auto& line : srcList) {
        const std::u16string_view id = splitKeyMapLine(line).id;
        // The search and the equality test must share compareText, or the list would lose its
        // order and let duplicates in.
        const auto at = std::lower_bound(ids.begin(), ids.end(), id,
                                         [](const std::u16string& have, std::u16string_view want) {
                                             return compareText(have, want) < 0;
                                         });
        if (at == ids.end() || compareText(*at, id) != 0) {
            // The first spelling met is the one kept. An empty line contributes an empty id.
            ids.emplace(at, id);
        }
    }
    return ids;
}

}  // namespace vorn
