#pragma once
// What features call to keep a setting: every write of VornCsv.ini goes through the
// one vorn::SettingsWrites of the process.

#include "logic/settings/settings_writes.h"

namespace vornui {

vorn::SettingsWrites& settingsWrites();

}  // namespace vornui
