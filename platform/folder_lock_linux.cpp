/*
 * Takes the launcher's flock on the lock file in the data folder and keeps the descriptor open,
 * holding the lock, until the FolderLock is destroyed.
 */
#include "platform/folder_lock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FolderLock::FolderLock(const QString &dataDir) : m_dataDir(dataDir) {}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderLock::State FolderLock::take()
{
    if (m_fd >= 0)
        return State::Held;
    // The launcher's own lock file (single_instance_linux.cpp).
    const QByteArray path = QFile::encodeName(m_dataDir + QStringLiteral("/kandrelo.lock"));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A read-only folder can still lock an existing file, because flock needs no write access.
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return State::NoLock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means someone else holds it. Other failures count as no lock.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? State::HeldByLauncher : State::NoLock;
    }
    m_fd = fd;
    return State::Held;
}

} // namespace platform
