#!/usr/bin/python3
"""A disk that stops answering, like a network mount whose server went away.

    hanging_disk.py SOURCE MOUNTPOINT

Mounts SOURCE, read-only, at MOUNTPOINT through FUSE, and prints "ready" once the mount
answers. Lines on standard input steer it:

    hang    every later question about the disk (stat, open, read, listing) waits, for at
            most a minute: a test whose window thread waits on the disk for good then fails
            (the window thread stopped for a minute) instead of hanging where nothing can end it
    answer  the waiting questions and all later ones are answered again

At the end of standard input (the test ended, or died) everything waiting is answered and the
disk unmounts itself, so nothing is left stuck in the kernel.

The kernel is told to keep nothing (no cached names, attributes or pages), so every question a
program asks reaches this process.
"""

import errno
import os
import subprocess
import sys
import threading

from fusepy import FUSE, FuseOSError, Operations

HANG_LIMIT = 60  # seconds


class HangingDisk(Operations):
    def __init__(self, source, mountpoint):
        self.source = source
        self.mountpoint = mountpoint
        self.answering = threading.Event()
        self.answering.set()
        self.limit = None

    def _real(self, path):
        self.answering.wait()
        return os.path.join(self.source, path.lstrip("/"))

    def init(self, path):
        print("ready", flush=True)
        threading.Thread(target=self._steer, daemon=True).start()

    def _steer(self):
        for line in sys.stdin:
            word = line.strip()
            if self.limit:
                self.limit.cancel()
            if word == "hang":
                self.answering.clear()
                self.limit = threading.Timer(HANG_LIMIT, self.answering.set)
                self.limit.start()
            elif word == "answer":
                self.answering.set()
        self.answering.set()
        subprocess.run(["fusermount", "-u", "-z", self.mountpoint], check=False)

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._real(path))
        except OSError as e:
            raise FuseOSError(e.errno)
        return {key: getattr(st, key) for key in (
            "st_mode", "st_size", "st_nlink", "st_uid", "st_gid", "st_atime", "st_mtime", "st_ctime")}

    def readlink(self, path):
        return os.readlink(self._real(path))

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._real(path))

    def access(self, path, mode):
        if not os.access(self._real(path), mode):
            raise FuseOSError(errno.EACCES)

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return os.open(self._real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        self.answering.wait()
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)

    def statfs(self, path):
        self.answering.wait()
        return {"f_bsize": 4096, "f_frsize": 4096, "f_blocks": 1024, "f_bfree": 0, "f_bavail": 0,
                "f_namemax": 255}


def main():
    source, mountpoint = sys.argv[1], sys.argv[2]
    FUSE(HangingDisk(source, mountpoint), mountpoint, foreground=True, nothreads=False, ro=True,
         direct_io=True, entry_timeout=0, attr_timeout=0, negative_timeout=0)


if __name__ == "__main__":
    main()
