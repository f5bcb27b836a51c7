/*
 * Builds the shared settings writer at the first call and keeps it.
 */
#include "ui/common/SettingsWrites.h"

#include "logic/settings/settings_schema.h"

namespace vornui {

vorn::SettingsWrites& settingsWrites() {
    static vorn::SettingsWrites writes(vorn::settingsFilePath);
    return writes;
}

}  // namespace vornui
