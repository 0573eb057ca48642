#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1StringView(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, QByteArrayView data)
{
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}
} // namespace

QString writeFileAtomically(const QString &path, QByteArrayView data)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError("create");

    QString error;
    if (!writeAll(fd, data))
        error = systemError("write");
    else if (::fsync(fd) != 0)
        error = systemError("sync");
    if (::close(fd) != 0 && error.isEmpty())
        error = systemError("close");
    if (error.isEmpty() && ::rename(temp.constData(), target.constData()) != 0)
        error = systemError("rename");
    if (!error.isEmpty()) {
        ::unlink(temp.constData());
        return error;
    }

    // The rename is durable only once the folder's entry is on disk.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        if (::fsync(dirFd) != 0)
            error = systemError("sync folder");
        ::close(dirFd);
    }
    return error;
}

} // namespace platform
