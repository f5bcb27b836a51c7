#pragma once
// The two ways a line is cut into fields. Both append to `CsvList` and never clear it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using FieldList = std::vector<std::u16string>;

// Both stop after `maxFields` fields: a table shows no more, and a line of 50 MB would
// otherwise be cut into millions of fields nobody sees.
inline constexpr std::size_t kAllFields = static_cast<std::size_t>(-1);

// Automatic: tabs first, then a line of quoted fields, then commas, else one field.
void StringToCsvList(std::u16string_view SrcString, FieldList& CsvList,
                     std::size_t maxFields = kAllFields);

// Comma-separated fields, each maybe in double quotes; "" stands for one quote.
void StringToCsvListEx1(std::u16string_view SrcString, FieldList& CsvList,
                        std::size_t maxFields = kAllFields);

// The automatic splitter lets pending window events run before each line, so long
// builds stay responsive. The window layer sets this; by default it does nothing.
void setPendingEventsHook(std::function<void()> hook);

}  // namespace vorn
