#pragma once
// Turning the text of the go-to-line dialog into a row of the file.

#include <optional>
#include <string_view>

namespace vorn {

// An optional leading minus, then decimal digits only, within signed 32 bits.
// Empty text, any other character or a value out of range give nullopt.
std::optional<int> parseLineNumber(std::u16string_view text);

// The 0-based index of a 1-based line number: below the first line gives 0, beyond
// the last gives lineCount - 1; with no lines it is 0.
int jumpIndex(int lineNumber, int lineCount);

}  // namespace vorn
