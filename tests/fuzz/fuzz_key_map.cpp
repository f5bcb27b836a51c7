// The key map file and key texts: any bytes as the file, each line's key text both
// ways, and binding the menu items from the file.

#include "fuzz_support.h"
#include "keys/key_map_file.h"
#include "keys/key_map_line.h"
#include "keys/key_text.h"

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
    // Each look-up walks the lines: one per input, for an id the input picks, or the
    // target would be quadratic in the lines.
    if (!lines.empty() && size > 0) {
        const std::size_t pick = (data[0] | std::size_t{data[size - 1]} << 8) % lines.size();
        (void)vorn::shortCutForCommand(lines, vorn::splitKeyMapLine(lines[pick]).id);
    }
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
    return 0;
}
