#pragma once
// Key map lines: category, caption, key text and command id separated by tabs.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using StringList = std::vector<std::u16string>;

// Views into the line that was split; they live as long as it does.
struct KeyMapLineFields {
    std::u16string_view category;  // field 1
    std::u16string_view caption;   // field 2
    std::u16string_view keyText;   // field 3
    std::u16string_view id;        // field 4, further tabs included
};

// Fields 1 to 3 are split off at the next tab each; when no tab is left the field
// is empty and the rest carries on whole, so a line without tabs is all field 4.
KeyMapLineFields splitKeyMapLine(std::u16string_view line);

// The line of `fields` with `keyText` as its key text.
std::u16string joinKeyMapLine(const KeyMapLineFields& fields, std::u16string_view keyText);

// The command ids (field 4) of `srcList`, sorted ascending in case-insensitive text
// order; an id already present (ignoring case) is not added again.
StringList GetFunctionList(const StringList& srcList);

}  // namespace vorn
