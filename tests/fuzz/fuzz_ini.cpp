// The settings file: reading any bytes, value by value and parsed once, then writing a
// value into them and reading it back when the input asks.

#include <iterator>

#include "fuzz_support.h"
#include "logic/settings/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = vornfuzz::home().write("VornCsv.ini", vornfuzz::bytes(data, size));
    const vorn::IniFile ini(path);
    // The typed reads on the file parsed once. Each read of the file parses it whole
    // again, so the file is asked for one key in one section, both picked by the input,
    // and must agree with the parsed copy.
    const vorn::IniSnapshot snapshot(path);
    const char16_t* const sections[] = {u"Setting", u"OlviFMText", u""};
    const char16_t* const keys[] = {u"FontSize", u"Index", u"Color", u""};
    const unsigned pick = size == 0 ? 0 : data[size - 1];
    const char16_t* pickedSection = sections[pick % std::size(sections)];
    const char16_t* pickedKey = keys[pick / std::size(sections) % std::size(keys)];
    if (ini.readValue(pickedSection, pickedKey) != snapshot.readValue(pickedSection, pickedKey)) {
        vornfuzz::fail("the file and its parsed copy give different values");
    }
    for (const char16_t* section : sections) {
        for (const char16_t* key : keys) {
            (void)snapshot.readInteger(section, key, 7);
            (void)snapshot.readBool(section, key, true);
            (void)snapshot.readColour(section, key, vorn::Colour{});
        }
    }
    (void)vorn::parseIniInteger(vornfuzz::units(data, size));

    // The writes cost as much as all the reads above: the input picks whether they run.
    if ((pick & 0x80) == 0) {
        return 0;
    }
    if (ini.writeString(u"Fuzz", u"Key", u"value 1")) {
        vornfuzz::fail("writing a value failed");
    }
    if (ini.readString(u"fuzz", u"KEY", u"") != u"value 1") {
        vornfuzz::fail("a value written is not read back");
    }
    if (ini.writeInteger(u"Setting", u"FontSize", -12)) {
        vornfuzz::fail("writing an integer failed");
    }
    // Read back from one parse of the file: the parsed copy reads as the file does.
    const vorn::IniSnapshot written(path);
    if (written.readInteger(u"Setting", u"FontSize", 0) != -12 ||
        written.readString(u"Fuzz", u"Key", u"") != u"value 1") {
        vornfuzz::fail("a second write lost a value");
    }
    return 0;
}
