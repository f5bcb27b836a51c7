#include "common/SettingsWrites.h"

#include "settings/settings_schema.h"

namespace vornui {

vorn::SettingsWrites& settingsWrites() {
    static vorn::SettingsWrites writes(vorn::settingsFilePath);
    return writes;
}

}  // namespace vornui
