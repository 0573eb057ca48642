#pragma once

// Files named in bytes that are no UTF-8, which Qt's file classes can neither make nor remove
// (QTemporaryDir leaves them behind): made and cleared through the byte paths themselves.

#include <QByteArray>

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// A file of the given contents and mode; false when it could not be made.
inline bool makeByteNamedFile(const QByteArray &path, const QByteArray &contents = {}, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    ::close(fd);
    return written;
}

// Removes everything below folder, whatever its names, and leaves the folder.
inline void clearByteNamedFiles(const QByteArray &folder)
{
    ::nftw(folder.constData(), [](const char *path, const struct stat *, int, FTW *where) {
        return where->level > 0 ? ::remove(path) : 0;
    }, 16, FTW_DEPTH | FTW_PHYS);
}
