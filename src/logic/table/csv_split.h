#pragma once
// The two ways a line is cut into fields. Both append to `CsvList` and never clear it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using FieldList = std::vector<std::u16string>;

// Automatic: tabs first, then a line of quoted fields, then commas, else one field.
void StringToCsvList(std::u16string_view SrcString, FieldList& CsvList);

// Comma-separated fields, each maybe in double quotes; "" stands for one quote.
void StringToCsvListEx1(std::u16string_view SrcString, FieldList& CsvList);

// The automatic splitter lets pending window events run before each line, so long
// builds stay responsive. The window layer sets this; by default it does nothing.
void setPendingEventsHook(std::function<void()> hook);

}  // namespace vorn
