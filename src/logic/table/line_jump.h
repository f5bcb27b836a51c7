#pragma once
// Turning the text of the go-to-line dialog into a row of the file.

#include <optional>
#include <string_view>

namespace vorn {

// The go-to-line number as the settings file gives it back and the platform's integer
// conversion reads it: blanks around it are dropped; an optional sign, then decimal
// digits within signed 32 bits, or after "$", "x", "X", "0x" or "0X" hexadecimal digits
// within 32 bits taken as a signed pattern ("$FFFFFFFF" is -1). Empty text, a missing
// digit, any other character or a value out of range give nullopt.
std::optional<int> parseLineNumber(std::u16string_view text);

// The 0-based index of a 1-based line number: below the first line gives 0, beyond
// the last gives lineCount - 1; with no lines it is 0.
int jumpIndex(int lineNumber, int lineCount);

}  // namespace vorn
