#include "platform/atomic_file.h"

#include "platform/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
QString systemError(QStringView what, const QByteArray &name)
{
    return describeSystemError(what, QFile::decodeName(name), errno);
}

// rename() that fails with EEXIST instead of replacing. Disks whose driver cannot do that in one
// step are asked first, which leaves a moment for another program to make the file.
int renameKeeping(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    struct stat st;
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

} // namespace

bool writeAll(int fd, QByteArrayView data)
{
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing means the disk is full.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

QString writeFileAtomically(const QString &path, QByteArrayView data, ExistingFile existing)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".tmp-XXXXXX";
    const QByteArray shown = QFile::encodeName(QFileInfo(path).fileName());
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError(u"创建", shown);

    // The new file keeps the mode bits the user gave the one it replaces (a read-only record file
    // stays read-only); disks without modes refuse or ignore this.
    struct stat st;
    if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600)
        (void)::fchmod(fd, st.st_mode & 07777);

    QString error;
    if (!writeAll(fd, data))
        error = systemError(u"写入", shown);
    else if (::fsync(fd) != 0)
        error = systemError(u"写入", shown);
    if (::close(fd) != 0 && error.isEmpty())
        error = systemError(u"写入", shown);
    if (error.isEmpty() &&
        (existing == ExistingFile::Keep ? renameKeeping(temp.constData(), target.constData())
                                        : ::rename(temp.constData(), target.constData())) != 0)
        error = systemError(existing == ExistingFile::Keep && errno == EEXIST ? u"创建" : u"改名",
                            shown);
    if (!error.isEmpty()) {
        ::unlink(temp.constData());
        return error;
    }

    // The rename is durable only once the folder's entry is on disk.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // Some file systems cannot sync a folder on its own and say so.
        if (::fsync(dirFd) != 0 && errno != EINVAL && errno != EOPNOTSUPP)
            error = systemError(u"写入", shown);
        ::close(dirFd);
    }
    return error;
}

} // namespace platform
