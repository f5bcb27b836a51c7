#!/usr/bin/python3
"""A slow network share for tests: the files of SOURCE, read only, at MOUNT.

Every read waits DELAY_MS before it is answered. While the file CONTROL/stall exists the
share answers nothing at all (no read, no look at a file), as a share whose server went
away; removing it lets every waiting call go on. Reads bypass the kernel's page cache,
so a line read twice reaches the share twice, as on a share that others write.

Prints "ready" once mounted. Unmounts and ends when its parent process ends, so a test
that dies leaves no mount behind.

usage: slow_share.py SOURCE MOUNT DELAY_MS CONTROL
"""

import errno
import os
import subprocess
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations


class SlowShare(Operations):
    def __init__(self, source, delay, control):
        self.source = source
        self.delay = delay
        self.stall_flag = os.path.join(control, "stall")

    def _wait_while_stalled(self):
        while os.path.exists(self.stall_flag):
            time.sleep(0.02)

    def _real(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    def getattr(self, path, fh=None):
        self._wait_while_stalled()
        try:
            st = os.lstat(self._real(path))
        except OSError as e:
            raise FuseOSError(e.errno)
        keys = ("st_mode", "st_size", "st_nlink", "st_uid", "st_gid", "st_atime", "st_mtime",
                "st_ctime")
        out = {k: getattr(st, k) for k in keys}
        # Read only, as the share is mounted.
        out["st_mode"] &= ~0o222
        return out

    def readdir(self, path, fh):
        self._wait_while_stalled()
        return [".", ".."] + os.listdir(self._real(path))

    def open(self, path, flags):
        self._wait_while_stalled()
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return os.open(self._real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        time.sleep(self.delay)
        self._wait_while_stalled()
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)
        return 0

    def statfs(self, path):
        self._wait_while_stalled()
        sv = os.statvfs(self.source)
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
                "f_flag", "f_frsize", "f_namemax")
        return {k: getattr(sv, k) for k in keys}


def unmount_when_parent_ends(mount, parent):
    while os.getppid() == parent:
        time.sleep(0.2)
    # Resume first: nothing may stay waiting on a share about to go.
    subprocess.run(["umount", "-l", mount], stderr=subprocess.DEVNULL, check=False)
    os._exit(0)


class ReadyOnMount(threading.Thread):
    """Says "ready" once the mount answers."""

    def __init__(self, mount):
        super().__init__(daemon=True)
        self.mount = mount
        self.dev = os.stat(mount).st_dev

    def run(self):
        for _ in range(500):
            if os.stat(self.mount).st_dev != self.dev:
                print("ready", flush=True)
                return
            time.sleep(0.01)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    source, mount, delay_ms, control = sys.argv[1:]
    parent = os.getppid()
    threading.Thread(target=unmount_when_parent_ends, args=(mount, parent), daemon=True).start()
    ReadyOnMount(mount).start()
    FUSE(SlowShare(os.path.abspath(source), int(delay_ms) / 1000.0, control), mount,
         foreground=True, ro=True, direct_io=True, attr_timeout=0, entry_timeout=0,
         fsname="slowshare")


if __name__ == "__main__":
    main()
