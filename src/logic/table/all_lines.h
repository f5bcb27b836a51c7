#pragma once
// The questions asked before long work on big files.

#include <cstdint>
#include <string>

namespace vorn {

inline constexpr std::int64_t kLongWorkLines = 500;

// More than 500 lines ask first.
inline bool asksBeforeLongWork(std::int64_t lines) {
    return lines > kLongWorkLines;
}

std::u16string allLinesQuestion(std::int64_t lines);
std::u16string fitColumnsQuestion(std::int64_t lines);

}  // namespace vorn
