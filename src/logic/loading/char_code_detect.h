#pragma once
// Decides a file's character code and line ending from its raw bytes.

#include <cstdint>
#include <span>
#include <vector>

namespace vorn {

struct CharCodeDetection {
    int charCode = 1;  // character-code index, 1 ... 10
    int retCode = 0;   // line-ending code, 0 ... 3
    bool unknownCharCode = false;
    bool lfInLine = false;
    // The cleaned copy is written (or emptied) only for 8-bit results of a non-empty file.
    bool writesCleanedCopy = false;
};

// The bytes of a file of any size. Pure: writes nothing.
CharCodeDetection detectCharCodeRetCode(std::span<const std::uint8_t> bytes);

// Control bytes that mark a file as binary (TAB, LF, CR and ESC are not).
bool isControlByte(std::uint8_t b);

// The cleaned copy's content: every byte but 00-08, 0B, 0C and 0E-1F (ESC included).
std::vector<std::uint8_t> cleanedCopyBytes(std::span<const std::uint8_t> bytes);

// The control-byte window holds the first min(size, 4095) bytes.
inline constexpr std::size_t kControlByteWindow = 4095;

}  // namespace vorn
