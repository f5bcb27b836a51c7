#include "settings/side_files.h"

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
#include <unistd.h>
#endif

#include "common/utf.h"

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

std::u16string describe(const fs::path& p, const std::string& reason) {
    return fromUtf8(p.u8string().empty()
                        ? reason
                        : std::string(reinterpret_cast<const char*>(p.u8string().c_str())) + ": " +
                              reason);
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

fs::path sideFileFolderIn(const SideFolderSurroundings& s) {
    if (!s.vornHome.empty()) {
        std::error_code ec;
        if (fs::is_directory(s.vornHome, ec)) {
            return fs::path(s.vornHome);
        }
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

fs::path sideFileFolder() {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v != nullptr ? v : "");
    };
    SideFolderSurroundings s;
    s.vornHome = env("VORNCSV_HOME");
    s.exeFolder = programFolder();
    s.exeFolderWritable = folderIsWritable(s.exeFolder);
    s.exeFolderShared = isSharedProgramFolder(s.exeFolder);
#ifdef _WIN32
    s.xdgConfigHome = env("APPDATA");
#else
    s.xdgConfigHome = env("XDG_CONFIG_HOME");
    s.userHome = env("HOME");
#endif
    return sideFileFolderIn(s);
}

fs::path sideFilePath(std::u16string_view fileName) {
    return sideFileFolder() / fs::path(std::u16string(fileName));
}

Status writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(target, [bytes](const ByteSink& put) { return put(bytes); });
}

Status writeFileAtomically(const fs::path& target,
                           const std::function<bool(const ByteSink& put)>& produce) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // A name left by a writer that was killed is skipped, not fatal.
    fs::path temp;
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 16 && f == nullptr; ++attempt) {
        temp = target;
        temp += fs::path(".tmp" + std::to_string(rng() % 1000000000ULL));
#ifdef _WIN32
        f = _wfopen(temp.c_str(), L"wbx");
#else
        f = std::fopen(temp.c_str(), "wbx");
#endif
        if (f == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (f == nullptr) {
        return Error{describe(target, std::strerror(errno))};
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
        return Error{describe(target, std::strerror(savedErrno != 0 ? savedErrno : EIO))};
    }
    if (beforeRenameHook()) {
        beforeRenameHook()(temp);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return Error{describe(target, ec.message())};
    }
    return std::nullopt;
}

}  // namespace vorn
