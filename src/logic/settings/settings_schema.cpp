/*
 * Names the settings file and reads three numeric settings, replacing values out of range.
 */
#include "settings/settings_schema.h"

#include "settings/side_files.h"

namespace vorn {

namespace {

int readIndex(const IniReader& ini, const IntKey& key, int last) {
    const int v = ini.read(key);
    // With last 45 and default 5, -3 gives 0, 45 stays and 46 gives 5.
    if (v < 0)
        return 0;
    return v > last ? key.def : v;
}

}  // namespace

std::filesystem::path settingsFilePath() {
    return sideFilePath(u"VornCsv.ini");
}

int readDispNumIndex(const IniReader& ini) {
    return readIndex(ini, keys::CsvList::DispNum, kDispNumLastIndex);
}

int readColWidthIndex(const IniReader& ini) {
    return readIndex(ini, keys::CsvList::ColWidth, kColWidthLastIndex);
}

int readFontSize(const IniReader& ini) {
    const auto& key = keys::CsvListColor::FontSize;
    // Dereferenced without a check, so the default text must remain a valid integer.
    const int def = *parseIniInteger(key.def);
    const auto v = parseIniInteger(ini.read(key));
    return v && *v > 0 ? *v : def;
}

}  // namespace vorn
