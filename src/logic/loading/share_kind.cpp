#include "logic/loading/share_kind.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <cstdint>
#endif

namespace vorn {

bool onSlowShare(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring name = path.native();
    if (name.rfind(L"\\\\", 0) == 0) {
        return true;  // a UNC name
    }
    const std::wstring root = path.root_path().native();
    return !root.empty() && GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
#else
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0) {
        return false;
    }
    // The file-system magic numbers of linux/magic.h and of the file systems' own sources.
    constexpr std::array<std::uint32_t, 12> kShared = {
        0x6969,      // NFS
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x517B,      // SMB
        0x65735546,  // FUSE
        0x5346414F,  // AFS
        0x6B414653,  // kAFS
        0x00C36400,  // Ceph
        0x01021997,  // 9P
        0x73757245,  // Coda
        0x564C,      // NCP
        0x47504653,  // GPFS
    };
    const auto type = static_cast<std::uint32_t>(fs.f_type);
    return std::find(kShared.begin(), kShared.end(), type) != kShared.end();
#endif
}

}  // namespace vorn
