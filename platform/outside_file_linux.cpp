#include "platform/outside_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QByteArray readOutsideFile(const QString &path, qint64 maxBytes, QString &error)
{
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    // Non-blocking, so that opening a named pipe does not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = QStringLiteral("文件无法打开(%1)").arg(systemError());
        return {};
    }
    QByteArray content;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = QStringLiteral("文件无法读取(%1)").arg(systemError());
    } else if (!S_ISREG(st.st_mode)) {
        error = QStringLiteral("这不是一个普通文件");
    } else if (st.st_size > maxBytes) {
        error = QStringLiteral("文件太大(%1 字节,最多 %2 字节)").arg(st.st_size).arg(maxBytes);
    } else {
        // One more byte than allowed tells a file that grew while it was read.
        content.resize(qsizetype(st.st_size) + 1);
        qsizetype got = 0;
        while (got < content.size()) {
            const ssize_t n = ::read(fd, content.data() + got, size_t(content.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = QStringLiteral("文件无法读取(%1)").arg(systemError());
                content.clear();
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (error.isEmpty() && got > st.st_size) {
            error = QStringLiteral("文件在读取时被改动");
            content.clear();
        } else if (error.isEmpty()) {
            content.truncate(got);
        }
    }
    ::close(fd);
    if (!error.isEmpty())
        return {};
    return content;
}

} // namespace platform
