/*
 * Sorts found windows into a full and a filtered list held in FilerLink, converts handles to and
 * from decimal text, and builds the bytes of the file-name message. enumerateMain empties the
 * lists and sets the mode before EnumWindowsProcMain runs for each window. Titles and handles go
 * in as pairs, and appendWindowLog relies on that when it reads both filtered lists by one index.
 */
#include "logic/filer/window_list.h"

#include <algorithm>
#include <charconv>

#include "logic/common/ascii_case.h"

namespace vorn {

std::u16string handleText(std::uint32_t handle) {
    // The cast makes a handle with the top bit set negative: 4294967295 becomes "-1", which
    // parseHandleText turns back into 4294967295.
    const std::string s = std::to_string(static_cast<std::int32_t>(handle));
    return std::u16string(s.begin(), s.end());
}

std::optional<std::uint32_t> parseHandleText(std::u16string_view text) {
    // Eleven characters hold the longest valid text, "-2147483648", and keep the value well inside
    // 64 bits.
    if (text.empty() || text.size() > 11) {
        return std::nullopt;
    }
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    std::int64_t value = 0;
    const char* end = ascii.data() + ascii.size();
    const auto [ptr, ec] = std::from_chars(ascii.data(), end, value, 10);
    // Without the test of ptr, "12x" would pass as 12.
    if (ec != std::errc() || ptr != end || value < INT32_MIN || value > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

WindowHandle handleFromArgument(std::u16string_view text) {
    // Digits only, and no more than a window id can be: a sign, a wrap past 32 bits or
    // the top bit set would name a window that is not there, and the close-with-filer
    // watcher would then close the viewer at its first tick.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return 0;
    }
    // Ten digits can still be too large: 9999999999 fails in parseHandleText, 2147483648 at the
    // bound here.
    const auto value = parseHandleText(text);
    return value && *value <= static_cast<std::uint32_t>(INT32_MAX) ? *value : 0;
}

void EnumWindowsProcMain(FilerLink& state, const FoundWindow& window) {
    const std::u16string_view title = std::u16string_view(window.title).substr(0, kWindowTitleMax);
    const std::u16string hwnd = handleText(window.handle);
    state.StrListWindowName3.emplace_back(title);
    state.StrListWindowHwnd3.push_back(hwnd);
    auto list = [&] {
        state.StrListWindowName2.emplace_back(title);
        state.StrListWindowHwnd2.push_back(hwnd);
    };
    const bool viewer = containsIgnoreAsciiCase(title, u" - VornCsv");
    if (state.BoolSelectOlviFMcsv) {
        if (viewer)
            list();
        return;
    }
    // The tests are independent, so a title with both " - VornFMmini" and " - VornCsv" is listed
    // twice.
    if (containsIgnoreAsciiCase(title, u" - olviFM") && !viewer)
        list();
    if (containsIgnoreAsciiCase(title, u" - VornFMmini"))
        list();
    if (viewer)
        list();
}

void enumerateMain(FilerLink& state, std::span<const FoundWindow> windows, bool viewerWindows) {
    state.StrListWindowName3.clear();
    state.StrListWindowHwnd3.clear();
    state.StrListWindowName2.clear();
    state.StrListWindowHwnd2.clear();
    state.BoolSelectOlviFMcsv = viewerWindows;
    for (const FoundWindow& w : windows) {
        EnumWindowsProcMain(state, w);
    }
}

void appendWindowLog(Logs& log, const FilerLink& state) {
    log.StrListLog.insert(log.StrListLog.end(), {u"Name", u"Handle", u""});
    for (std::size_t i = 0; i < state.StrListWindowName2.size(); ++i) {
        log.StrListLog.push_back(state.StrListWindowName2[i]);
        log.StrListLog.push_back(state.StrListWindowHwnd2[i]);
        log.StrListLog.push_back(u"");
    }
}

std::vector<std::uint8_t> fileNamePayload(std::u16string_view path) {
    std::vector<std::uint8_t> out;
    out.reserve((path.size() + 1) * 2);
    // Low byte first whatever the machine's own order: "A" gives 41 00, then 00 00 as the end,
    // four bytes in all.
    for (char16_t c : path) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

}  // namespace vorn
