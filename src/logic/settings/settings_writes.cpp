#include "logic/settings/settings_writes.h"

namespace vorn {

SettingsWrites::SettingsWrites(FilePath path) : path_(path) {}

Status SettingsWrites::now(const IniBatch& batch) {
    if (holding_) {
        held_.append(batch);
        return std::nullopt;
    }
    return batch.commit(file());
}

void SettingsWrites::hold() {
    holding_ = true;
}

Status SettingsWrites::release() {
    if (!holding_)
        return std::nullopt;
    holding_ = false;
    IniBatch held = std::move(held_);
    held_ = IniBatch();
    const IniFile f = file();
    // A batch makes a missing file as it writes, in the same rename; with nothing to
    // write only the mark is made, and a folder in its place is reported as such.
    std::error_code ec;
    if (held.empty() || std::filesystem::is_directory(f.path(), ec))
        return f.createIfMissing();
    return held.commit(f);
}

Status SettingsWrites::atClose(const IniSeen& seen,
                               const std::function<void(IniBatch&)>& fill) const {
    IniBatch batch(&seen);
    fill(batch);
    return batch.commit(file());
}

}  // namespace vorn
