#include "logic/settings/side_files.h"
#include "logic/settings/side_file_fault.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "logic/common/side_file_guard.h"
#include "logic/common/side_file_lock.h"
#include "logic/common/system_error_text.h"
#include "logic/common/utf.h"
#include "logic/common/whole_file.h"

namespace vorn {
namespace fs = std::filesystem;

namespace {

bool folderIsWritable(const fs::path& folder) {
#ifdef _WIN32
    // Try it: the access bits do not tell on Windows.
    static thread_local std::mt19937_64 probeRng{std::random_device{}()};
    const fs::path probe = folder / fs::path(".vorncsv-probe" + std::to_string(probeRng()));
    std::FILE* f = _wfopen(probe.c_str(), L"wbx");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
#else
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

std::u16string pathText(const fs::path& p) {
    const auto u8 = p.u8string();
    return fromUtf8(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()));
}

}  // namespace

fs::path programFolder() {
#ifdef _WIN32
    std::wstring buf(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    buf.resize(n);
    return fs::path(buf).parent_path();
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return fs::current_path(ec);
    }
    return exe.parent_path();
#endif
}

namespace {

std::function<void(const fs::path&)>& beforeRenameHook() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}

}  // namespace

void setBeforeRenameHook(std::function<void(const std::filesystem::path& temp)> hook) {
    beforeRenameHook() = std::move(hook);
}

namespace {

// The folder VORNCSV_HOME names, made when missing; nullopt when it is unset or cannot
// be made (then `problem`, may be null, says why).
std::optional<fs::path> namedHome(const std::string& vornHome, std::u16string* problem) {
    if (vornHome.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    // Nearly always it is there: one look, and nothing is made.
    if (fs::is_directory(vornHome, ec)) {
        return fs::path(vornHome);
    }
    // A folder named but not there yet is made, as the config folder is.
    fs::create_directories(vornHome, ec);
    if (fs::is_directory(vornHome)) {
        return fs::path(vornHome);
    }
    if (problem != nullptr) {
        *problem = u"VORNCSV_HOME のフォルダを作れません\r\nフォルダ: " +
                   pathText(fs::path(vornHome)) + u"\r\n" +
                   (ec ? systemErrorText(ec.value()) : systemErrorText(ENOTDIR));
    }
    return std::nullopt;
}

}  // namespace

fs::path sideFileFolderIn(const SideFolderSurroundings& s, std::u16string* problem) {
    if (auto home = namedHome(s.vornHome, problem)) {
        return *home;
    }
    if (s.exeFolderWritable && !s.exeFolderShared) {
        return s.exeFolder;
    }
    // A relative XDG_CONFIG_HOME is invalid and to be ignored.
    fs::path config;
    if (!s.xdgConfigHome.empty() && fs::path(s.xdgConfigHome).is_absolute()) {
        config = fs::path(s.xdgConfigHome);
    } else if (!s.userHome.empty()) {
        config = fs::path(s.userHome) / ".config";
    } else {
        return s.exeFolder;  // nowhere better to go; writes will report their failure
    }
    config /= "VornCsv";
    std::error_code ec;
    fs::create_directories(config, ec);  // a failure shows when a file is written
    return config;
}

bool isSharedProgramFolder(const fs::path& exeFolder) {
    std::error_code ec;
    return fs::exists(exeFolder / "CMakeCache.txt", ec) ||
           fs::exists(
               exeFolder.parent_path() / "share" / "applications" / "org.vorncsv.VornCsv.desktop",
               ec);
}

fs::path sideFileFolder(std::u16string* problem) {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v != nullptr ? v : "");
    };
    // VORNCSV_HOME first: where it serves, the program's folder is not looked at.
    if (auto home = namedHome(env("VORNCSV_HOME"), problem)) {
        return *home;
    }
    SideFolderSurroundings s;
    s.exeFolder = programFolder();
    s.exeFolderWritable = folderIsWritable(s.exeFolder);
    s.exeFolderShared = isSharedProgramFolder(s.exeFolder);
#ifdef _WIN32
    s.xdgConfigHome = env("APPDATA");
#else
    s.xdgConfigHome = env("XDG_CONFIG_HOME");
    s.userHome = env("HOME");
#endif
    return sideFileFolderIn(s, problem);
}

fs::path sideFilePath(std::u16string_view fileName) {
    return sideFileFolder() / fs::path(std::u16string(fileName));
}

fs::path followLinks(const fs::path& file) {
    fs::path p = file;
    // A bounded walk: a loop of links ends as a name that cannot be written.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) {
            break;
        }
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            break;
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

Status writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(target, [bytes](const ByteSink& put) { return put(bytes); });
}

namespace {

// A temporary file of this program's naming, "<name>.tmp" and digits.
bool isTemporaryOf(const std::string& entry, const std::string& name) {
    if (entry.size() <= name.size() + 4 || entry.compare(0, name.size(), name) != 0 ||
        entry.compare(name.size(), 4, ".tmp") != 0) {
        return false;
    }
    for (std::size_t i = name.size() + 4; i < entry.size(); ++i) {
        if (entry[i] < '0' || entry[i] > '9') {
            return false;
        }
    }
    return true;
}

Error writeError(const fs::path& target, int err) {
    std::u16string m = pathText(target.filename());
    m += u" を保存できません\r\nフォルダ: ";
    m += pathText(target.parent_path());
    m += u"\r\n";
    m += systemErrorText(err, target.parent_path());
    return Error{std::move(m)};
}

std::FILE* createTemporary(const fs::path& temp, int mode) {
#ifdef _WIN32
    (void)mode;
    return _wfopen(temp.c_str(), L"wbx");
#else
    // The replaced file's permissions stay (a private 0600 file must not become 0644);
    // a new file gets what the user's umask allows.
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode >= 0 ? 0600 : 0666);
    if (fd < 0) {
        return nullptr;
    }
    if (mode >= 0) {
        (void)::fchmod(
            fd, static_cast<mode_t>(mode));  // a file system without modes is no reason to fail
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        ::close(fd);
    }
    return f;
#endif
}

}  // namespace

Status writeFileAtomically(const fs::path& target,
                           const std::function<bool(const ByteSink& put)>& produce,
                           const std::function<bool()>& wanted, std::uint64_t replaceableUpTo) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // Through a link to the file it names: the link stays a link.
    const fs::path real = followLinks(target);
    const SideFileLock lock(real);
    // A file left alone once stays in memory for the rest of the run: written later,
    // when it is no longer on display, it would lose what the run kept.
    auto keepInstead = [&] {
        std::string kept;
        const bool whole = produce([&kept](std::span<const std::uint8_t> bytes) {
            if (kept.size() + bytes.size() > kSideFileMax) {
                return false;
            }
            kept.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            return true;
        });
        if (whole) {
            keepSideFile(target, std::move(kept));
        }
        return std::nullopt;
    };
    if (keptSideFile(target)) {
        return keepInstead();
    }
    int mode = -1;
#ifdef _WIN32
    (void)replaceableUpTo;
#else
    // Looked at under the lock, as it is when it would be replaced.
    struct stat st {};
    if (::stat(real.c_str(), &st) == 0) {
        std::optional<LeftAlone> why;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            why = LeftAlone::NotRegular;  // a FIFO or a device: never written through
        } else if (S_ISREG(st.st_mode) &&
                   static_cast<std::uint64_t>(st.st_size) > replaceableUpTo) {
            why = LeftAlone::TooLarge;  // none we wrote: nothing of the user's is lost
        } else if (isShownFile(static_cast<std::uint64_t>(st.st_dev),
                               static_cast<std::uint64_t>(st.st_ino))) {
            why = LeftAlone::OnDisplay;
        }
        if (why) {
            noteLeftAlone(target, real, *why);
            return keepInstead();
        }
        if (S_ISREG(st.st_mode)) {
            mode = static_cast<int>(st.st_mode & 07777);
        }
    }
#endif
    // A name left by a writer that was killed is skipped, not fatal.
    fs::path temp;
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 16 && f == nullptr; ++attempt) {
        temp = real;
        temp += fs::path(".tmp" + std::to_string(rng() % 1000000000ULL));
        f = createTemporary(temp, mode);
        if (f == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (f == nullptr) {
        return writeError(real, errno);
    }
    int savedErrno = 0;
    bool good = produce([&](std::span<const std::uint8_t> bytes) {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            savedErrno = errno;
            return false;
        }
        return true;
    });
    if (std::fflush(f) != 0 && good) {
        good = false;
        savedErrno = errno;
    }
    // On disk before the rename, so that a crash of the machine cannot leave the new
    // name on an empty file.
#ifdef _WIN32
    if (good && _commit(_fileno(f)) != 0) {
#else
    if (good && ::fsync(fileno(f)) != 0) {
#endif
        good = false;
        savedErrno = errno;
    }
    if (std::fclose(f) != 0 && good) {
        good = false;
        savedErrno = errno;
    }
    std::error_code ec;
    if (!good) {
        fs::remove(temp, ec);
        return writeError(real, savedErrno != 0 ? savedErrno : EIO);
    }
    if (beforeRenameHook()) {
        beforeRenameHook()(temp);
    }
    if (wanted && !wanted()) {
        fs::remove(temp, ec);
        return std::nullopt;
    }
    fs::rename(temp, real, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return writeError(real, ec.value());
    }
    return std::nullopt;
}

Status updateFileLocked(const fs::path& target, const SideFileChange& change) {
    const fs::path real = followLinks(target);
    const SideFileLock lock(real);
    auto now = readFileToEnd(target);
    if (!now) {
        // Not known to be wrong: a file we could not read is not replaced.
        return now.error();
    }
    const std::optional<std::string> next = change(now.value());
    // A change that leaves the file as it is writes nothing: a large settings file
    // costs no rewrite at a start that changes nothing.
    if (!next || (now.value() && *next == *now.value())) {
        return std::nullopt;
    }
    return writeFileAtomically(target,
                               {reinterpret_cast<const std::uint8_t*>(next->data()), next->size()});
}

std::span<const std::u16string_view> sideFileNames() {
    static constexpr std::u16string_view kNames[] = {
        u"VornCsv.ini",       u"VornCsv-Recent.txt", u"VornCsv-History.txt",
        u"VornCsv-Find.txt",  u"VornCsv-KeyMap.txt", u"VornCsv-KeyDiff.txt",
        u"VornCsv-Title.txt", u"VornCsv-Sel.txt",    u"VornCsv-UnKnown.txt",
    };
    return kNames;
}

int removeStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    for (std::u16string_view name : sideFileNames()) {
        const fs::path real = followLinks(folder / fs::path(std::u16string(name)));
        const std::string base = real.filename().string();
        std::vector<fs::path> stale;
        std::error_code ec;
        for (fs::directory_iterator it(real.parent_path(), ec), end; !ec && it != end;
             it.increment(ec)) {
            if (isTemporaryOf(it->path().filename().string(), base)) {
                stale.push_back(it->path());
            }
        }
        // A lock file left by a killed writer goes when its lock is taken and let go.
        if (stale.empty() && !fs::exists(SideFileLock::lockFileFor(real), ec)) {
            continue;
        }
        // Every writer holds the lock until its temporary is renamed or removed: when
        // it is free, whoever made these is gone.
        const SideFileLock lock(real, SideFileLock::Wait::Try);
        if (!lock.held()) {
            continue;
        }
        for (const fs::path& p : stale) {
            removed += fs::remove(p, ec) ? 1 : 0;
        }
    }
    return removed;
}

}  // namespace vorn
