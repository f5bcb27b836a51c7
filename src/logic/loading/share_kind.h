#pragma once
// Where a file lies: on a file system another machine (or a program) serves, where
// a read can take any time at all, or on a disk of this machine.

#include <filesystem>

namespace vorn {

// True for a file on a network share (NFS, SMB/CIFS, AFS, Ceph, 9P …) or a file
// system served in user space (FUSE, sshfs); false for local disks and when it
// cannot be told.
bool onSlowShare(const std::filesystem::path& path);

}  // namespace vorn
