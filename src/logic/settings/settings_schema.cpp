#include "logic/settings/settings_schema.h"

#include "logic/settings/side_files.h"

namespace vorn {

std::filesystem::path settingsFilePath() {
    return sideFilePath(u"VornCsv.ini");
}

}  // namespace vorn
