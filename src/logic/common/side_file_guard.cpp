/*
 * Keeps a process-wide record, behind one mutex, of files on display, side files left alone and
 * contents that could not be written. A ShownFileMark adds its device and inode on construction
 * and takes them out on release, and isShownFile looks for that pair. noteLeftAlone queues a
 * message that takeSideFileNotes hands over and clears. keepSideFile stores bytes by file name for
 * keptSideFile to return.
 */
#include "logic/common/side_file_guard.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "logic/common/utf.h"

namespace vorn {
namespace fs = std::filesystem;

namespace {

// One lock for all: readers and writers of side files run on any thread.
struct Guard {
    std::mutex lock;
    // A multiset, because two marks may name the same file: it stays shown until both are gone.
    std::multiset<std::pair<std::uint64_t, std::uint64_t>> shown;
    std::set<std::tuple<int, fs::path, fs::path>> noted;
    std::vector<std::u16string> notes;
    std::map<fs::path, std::string> kept;
    std::atomic<bool> anyKept{false};
};

Guard& guard() {
    static Guard g;
    return g;
}

fs::path keyOf(const fs::path& path) {
    std::error_code ec;
    // Follows links for as much of the path as exists, unlike nameKey.
    fs::path k = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : k;
}

// A side file by its own name: two links to one file are two side files.
fs::path nameKey(const fs::path& path) {
    std::error_code ec;
    const fs::path a = fs::absolute(path, ec);
    return (ec ? path : a).lexically_normal();
}

std::u16string pathText(const fs::path& p) {
    const auto u8 = p.u8string();
    return fromUtf8(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()));
}

}  // namespace

ShownFileMark::ShownFileMark(std::uint64_t dev, std::uint64_t ino)
    : held_(true), dev_(dev), ino_(ino) {
    Guard& g = guard();
    const std::lock_guard<std::mutex> l(g.lock);
    g.shown.emplace(dev, ino);
}

ShownFileMark ShownFileMark::of(const fs::path& path) {
#ifndef _WIN32
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        return ShownFileMark(static_cast<std::uint64_t>(st.st_dev),
                             static_cast<std::uint64_t>(st.st_ino));
    }
#else
    (void)path;
#endif
    return {};
}

// The entry in the set stays put; only the duty to remove it moves, so no lock is needed.
ShownFileMark::ShownFileMark(ShownFileMark&& o) noexcept
    : held_(std::exchange(o.held_, false)), dev_(o.dev_), ino_(o.ino_) {}

ShownFileMark& ShownFileMark::operator=(ShownFileMark&& o) noexcept {
    // Without this check, self-assignment would release the mark and lose it.
    if (this != &o) {
        release();
        held_ = std::exchange(o.held_, false);
        dev_ = o.dev_;
        ino_ = o.ino_;
    }
    return *this;
}

ShownFileMark::~ShownFileMark() {
    release();
}

void ShownFileMark::release() {
    if (!held_) {
        return;
    }
    held_ = false;
    Guard& g = guard();
    const std::lock_guard<std::mutex> l(g.lock);
    // Erasing by iterator removes one entry; erasing by value would drop every mark on this file.
    if (const auto it = g.shown.find({dev_, ino_}); it != g.shown.end()) {
        g.shown.erase(it);
    }
}

bool isShownFile(std::uint64_t dev, std::uint64_t ino) {
    Guard& g = guard();
    const std::lock_guard<std::mutex> l(g.lock);
    return g.shown.count({dev, ino}) != 0;
}

void noteLeftAlone(const fs::path& name, const fs::path& real, LeftAlone why) {
    Guard& g = guard();
    // Resolved before locking, as this goes to the file system.
    const fs::path key = keyOf(real);
    const std::lock_guard<std::mutex> l(g.lock);
    // takeSideFileNotes does not clear noted, so the same reason, name and target are queued once
    // a run.
    if (!g.noted.emplace(static_cast<int>(why), nameKey(name), key).second) {
        return;
    }
    std::u16string m = pathText(name.filename());
    switch (why) {
        case LeftAlone::NotRegular:
            m += u" を使いません: 通常のファイルではありません";
            break;
        case LeftAlone::TooLarge:
            m += u" を使いません: 64 MiB より大きなファイルです";
            break;
        case LeftAlone::OnDisplay:
            m += u" を保存しません: 表示中のファイルです";
            break;
    }
    m += u"\r\nファイル: " + pathText(key);
    if (why == LeftAlone::OnDisplay) {
        m += u"\r\nこの実行の間、内容はメモリに保ちます";
    }
    g.notes.push_back(std::move(m));
}

std::vector<std::u16string> takeSideFileNotes() {
    Guard& g = guard();
    const std::lock_guard<std::mutex> l(g.lock);
    return std::exchange(g.notes, {});
}

void keepSideFile(const fs::path& name, std::string bytes) {
    Guard& g = guard();
    const fs::path key = nameKey(name);
    const std::lock_guard<std::mutex> l(g.lock);
    g.kept[key] = std::move(bytes);
    // Set after the content is stored and never cleared: a reader that sees true then takes the
    // lock and finds the map filled.
    g.anyKept.store(true, std::memory_order_release);
}

std::optional<std::string> keptSideFile(const fs::path& path) {
    Guard& g = guard();
    // Nearly always nothing is kept: no look at the name then.
    if (!g.anyKept.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    const fs::path key = nameKey(path);
    const std::lock_guard<std::mutex> l(g.lock);
    const auto it = g.kept.find(key);
    if (it == g.kept.end()) {
        return std::nullopt;
    }
    // Copied while locked, since a later keepSideFile may replace the stored string.
    return it->second;
}

}  // namespace vorn
