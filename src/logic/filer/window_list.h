#pragma once
// The main window's view of the other top-level windows: the full and the filtered
// window lists, the file manager's handle and the file-name message. The window
// system itself is asked by the ui layer, which hands the windows it found to these
// rules.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "logic/state/viewer_state.h"

namespace vorn {

// One top-level window as the window system gave it, top of the stack first.
struct FoundWindow {
    std::uint32_t handle = 0;
    std::u16string title;
};

inline constexpr std::size_t kWindowTitleMax = 255;   // UTF-16 units read of a title
inline constexpr std::uint32_t kFileNameTag = 32816;  // dwData of the file-name message

// A handle as the window lists hold it: signed 32-bit decimal text.
std::u16string handleText(std::uint32_t handle);
// Decimal text of a 32-bit handle, signed or not; nullopt for anything else.
std::optional<std::uint32_t> parseHandleText(std::u16string_view text);
// The text after "hwnd=" on the command line: decimal digits of a handle from 1 to
// 2147483647; 0 (no file manager) for "%h" and for anything else.
WindowHandle handleFromArgument(std::u16string_view text);

// One window of an enumeration: always into the full list, into the filtered list
// when the mode (`BoolSelectOlviFMcsv`) selects it, once per passing test.
void EnumWindowsProcMain(FilerLink& state, const FoundWindow& window);
// Clears both lists, sets the mode and runs the callback for every window.
void enumerateMain(FilerLink& state, std::span<const FoundWindow> windows, bool viewerWindows);

// The lines of the start-up log that list the filtered windows.
void appendWindowLog(Logs& log, const FilerLink& state);

// The file-name message's data: the path as UTF-16 little-endian units and one zero
// unit; its size is cbData.
std::vector<std::uint8_t> fileNamePayload(std::u16string_view path);

}  // namespace vorn
