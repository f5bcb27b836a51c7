/*
 * Runs the two splitter templates on UTF-16 lines, copying each field into the caller's list
 * because a view may lie in temporary scratch.
 */
#include "logic/table/csv_split.h"

namespace vorn {

void StringToCsvList(std::u16string_view s, FieldList& out, std::size_t maxFields) {
    splitAuto(s, maxFields, [&out](std::u16string_view f) { out.emplace_back(f); });
}

void StringToCsvListEx1(std::u16string_view s, FieldList& out, std::size_t maxFields) {
    SplitScratch<char16_t> scratch;
    splitCommaQuoted(s, maxFields, scratch, [&out](std::u16string_view f) { out.emplace_back(f); });
}

}  // namespace vorn
