#pragma once
// UTF-8 <-> UTF-16 at the edges of the logic library (paths, messages, output).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
// Invalid sequences become U+FFFD.
std::u16string fromUtf8(std::string_view text);

// File names are bytes on Linux, not always UTF-8 (a Shift_JIS name from an old archive,
// Latin-1, a name cut inside a character). Each byte of an ill-formed sequence is kept
// in the text as the lone surrogate U+DC00 + byte, which no well-formed UTF-8 decodes
// to, so that nameBytes gives the very bytes back.
std::u16string nameFromBytes(std::string_view bytes);
std::string nameBytes(std::u16string_view name);
std::filesystem::path namePath(std::u16string_view name);
// The name made absolute against the current folder, "." and ".." taken out as text
// (links are not followed); kept bytes stay kept, in the folder's name too.
std::u16string absoluteName(std::u16string_view name);
// The name as it is shown: each kept byte as U+FFFD.
std::u16string shownName(std::u16string_view name);

struct Utf8Check {
    bool wellFormed = true;    // Unicode's table, strictly, from the first byte to the last
    bool hasHighByte = false;  // some byte is 80 or above
};
// Stops at the first ill-formed sequence.
Utf8Check checkUtf8(std::span<const std::uint8_t> bytes);
// The same over a file in pieces: checks the sequences that start at i < startEnd,
// reading up to p[n - 1], and leaves i where the next sequence starts. Nothing is
// checked once r.wellFormed is false.
void checkUtf8Part(const std::uint8_t* p, std::size_t n, std::size_t& i, std::size_t startEnd,
                   Utf8Check& r);

}  // namespace vorn
