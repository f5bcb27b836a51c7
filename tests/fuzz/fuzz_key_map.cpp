// The key map file and key texts: any bytes as the file, each line's key text both
// ways, and binding the menu items from the file.

#include "fuzz_support.h"
#include "logic/keys/key_map_file.h"
#include "logic/keys/key_map_line.h"
#include "logic/keys/key_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vorn::StringList lines = vorn::decodeKeyMapBytes({data, size});
    for (const auto& line : lines) {
        const auto fields = vorn::splitKeyMapLine(line);
        const int value = vorn::shortCutFromKeyText(fields.keyText);
        const std::u16string text = vorn::keyTextFromShortCut(value);
        if (!text.empty() && vorn::shortCutFromKeyText(text) != value) {
            vornfuzz::fail("a key text does not give back its shortcut");
        }
    }
    // Each look-up walks the lines: one per input, for the id of a line the input picks,
    // or the target would be quadratic in the lines.
    const std::size_t pick = size == 0 ? 0 : data[0] | std::size_t{data[size - 1]} << 8;
    const std::u16string_view pickedId = lines.empty()
                                             ? std::u16string_view{}
                                             : vorn::splitKeyMapLine(lines[pick % lines.size()]).id;
    const int pickedShortCut = vorn::shortCutForCommand(lines, pickedId);
    (void)vorn::GetFunctionList(lines);

    const auto path = vornfuzz::home().write("VornCsv-KeyMap.txt", vornfuzz::bytes(data, size));
    vorn::StringList keyMap;
    const vorn::KeyBinding binding = vorn::SetShortCutKey(keyMap, path);
    if (binding.error) {
        vornfuzz::fail("a readable key map file was not read");
    }
    if (keyMap != lines) {
        vornfuzz::fail("the key map read from the file differs from its decoded lines");
    }
    // The binding looks all commands up in one walk of the lines: it must give what a
    // look-up of one command gives.
    for (const vorn::MenuShortCut& c : binding.shortCuts) {
        if (c.id == pickedId && c.shortCut != pickedShortCut) {
            vornfuzz::fail("a command is bound to another key than its first line gives");
        }
    }
    return 0;
}
