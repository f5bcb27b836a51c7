// The settings file: reading any bytes, then writing a value into them and reading
// it back.

#include "fuzz_support.h"
#include "settings/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = vornfuzz::home().write("VornCsv.ini", vornfuzz::bytes(data, size));
    const vorn::IniFile ini(path);
    for (const char16_t* section : {u"Setting", u"OlviFMText", u""}) {
        for (const char16_t* key : {u"FontSize", u"Index", u"Color", u""}) {
            (void)ini.readValue(section, key);
            (void)ini.readInteger(section, key, 7);
            (void)ini.readBool(section, key, true);
            (void)ini.readColour(section, key, vorn::Colour{});
        }
    }
    (void)vorn::parseIniInteger(vornfuzz::units(data, size));

    if (ini.writeString(u"Fuzz", u"Key", u"value 1")) {
        vornfuzz::fail("writing a value failed");
    }
    if (ini.readString(u"fuzz", u"KEY", u"") != u"value 1") {
        vornfuzz::fail("a value written is not read back");
    }
    if (ini.writeInteger(u"Setting", u"FontSize", -12)) {
        vornfuzz::fail("writing an integer failed");
    }
    if (ini.readInteger(u"Setting", u"FontSize", 0) != -12 ||
        ini.readString(u"Fuzz", u"Key", u"") != u"value 1") {
        vornfuzz::fail("a second write lost a value");
    }
    return 0;
}
