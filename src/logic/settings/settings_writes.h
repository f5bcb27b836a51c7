#pragma once
// The one way the settings file is written. A key marked WriteWhen::Now is written as
// its feature changes it; the others only in the end-of-run write, which merges what
// this viewer changed with what other viewers wrote meanwhile (see IniBatch). While the
// start runs, its writes are held and go out as one.

#include <cassert>
#include <filesystem>
#include <functional>

#include "logic/common/result.h"
#include "logic/settings/ini_file.h"

namespace vorn {

class SettingsWrites {
  public:
    // The file is named at each write: the side-file folder is looked up anew.
    using FilePath = std::filesystem::path (*)();
    explicit SettingsWrites(FilePath path);

    template <class K, class V>
    Status now(const K& k, const V& v) {
        assert(k.when == WriteWhen::Now);
        IniBatch batch;
        batch.set(k, v);
        return now(batch);
    }
    // Several keys in one write (a dialog's bounds as it goes away).
    Status now(const IniBatch& batch);

    // Until release, writes are gathered rather than made; release writes them at once,
    // making the file where it is missing, or writes nothing when nothing changes.
    void hold();
    Status release();
    bool holding() const { return holding_; }

    // The end-of-run write: `fill` adds the keys this viewer keeps to a batch that
    // knows what it read at its start.
    Status atClose(const IniSeen& seen, const std::function<void(IniBatch&)>& fill) const;

  private:
    IniFile file() const { return IniFile(path_()); }
    FilePath path_;
    bool holding_ = false;
    IniBatch held_;
};

}  // namespace vorn
