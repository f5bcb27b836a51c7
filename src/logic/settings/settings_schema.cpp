/*
 * Names the settings file's path and stops the build when the two pairs of field-column bounds
 * differ.
 */
#include "logic/settings/settings_schema.h"

#include "logic/settings/side_files.h"
#include "logic/table/page_builder.h"

namespace vorn {

static_assert(kFieldColumnsDefault == kFieldColumns && kFieldColumnsLimit == kFieldColumnsMax);

std::filesystem::path settingsFilePath() {
    return sideFilePath(u"VornCsv.ini");
}

}  // namespace vorn
