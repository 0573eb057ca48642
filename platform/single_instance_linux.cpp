/*
 * Keeps one launcher per data folder on Linux. DataFolderLock holds an exclusive flock on a lock
 * file in the folder. Once SingleInstance has that lock, it listens on an abstract-namespace Unix
 * socket named from the folder's path and the user id. A later start that cannot take the lock
 * calls activateRunning, which only connects and closes. The running instance's acceptAll then
 * drains the pending connections and emits activationRequested once. The lock is taken before the
 * socket is made, so only the lock holder listens.
 */
#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
// Pause between connection attempts in activateRunning: with the default 20 tries there are at
// most 19 pauses, 950 ms in all.
constexpr int kConnectPauseMs = 50;

// An address in the abstract namespace: no file to leave behind, gone with the process.
sockaddr_un socketAddress(const QByteArray &name, socklen_t &length)
{
    // The value-initialisation leaves sun_path[0] zero, which marks the abstract namespace; the
    // name is copied after that byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name is cut to fit after the leading zero byte; the prefix plus 32 hex digits built in
    // the constructor fits whole.
    const qsizetype n = std::min<qsizetype>(name.size(), qsizetype(sizeof address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.constData(), size_t(n));
    // The length covers exactly the leading zero and the name bytes, with no terminator: in the
    // abstract namespace any further bytes would count as part of the name, so bind and connect
    // both take it from here.
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
    return address;
}
} // namespace

DataFolderLock::DataFolderLock(const QString &dataDir) : m_dataDir(dataDir) {}

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

DataFolderLock::Result DataFolderLock::acquire(Create create)
{
    // A second call while the descriptor is held answers Taken again without reopening.
    if (m_fd >= 0)
        return Result::Taken;
    const QByteArray lockPath = QFile::encodeName(m_dataDir + QStringLiteral("/kandrelo.lock"));
    // O_CLOEXEC keeps started programs from inheriting the descriptor and with it the lock; 0600
    // applies only when the file is created.
    m_fd = ::open(lockPath.constData(), O_RDWR | (create == Create::Yes ? O_CREAT : 0) | O_CLOEXEC, 0600);
    // With Create::No a missing file means no launcher holds the folder, so this answers Taken
    // while holding nothing; isHeld stays false.
    if (m_fd < 0 && errno == ENOENT && create == Create::No)
        return Result::Taken;
    // A read-only file or folder refuses O_RDWR, and flock works on a read-only descriptor too, so
    // the open is retried read-only.
    if (m_fd < 0)
        m_fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return Result::CannotLock;
    // LOCK_NB makes this a test: EWOULDBLOCK means another process holds the lock, and any other
    // failure is CannotLock; the descriptor is closed either way so isHeld stays false.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(m_fd);
        m_fd = -1;
        return held ? Result::HeldElsewhere : Result::CannotLock;
    }
    return Result::Taken;
}

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent) : QObject(parent), m_lock(dataDir)
{
    // The folder's own path names the socket, so launchers of different folders do not meet;
    // the user id keeps users apart.
    QDir().mkpath(dataDir);
    // The canonical path is empty when the folder does not exist (mkpath failed), and then the
    // cleaned path names the socket instead.
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(dataDir) : canonical).toUtf8() + '\0'
        + QByteArray::number(uint(getuid()));
    m_socketName = "kandrelo-" + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
}

SingleInstance::~SingleInstance()
{
    // The notifier goes before its descriptor is closed, so it never watches a closed one.
    delete m_notifier;
    if (m_serverFd >= 0)
        ::close(m_serverFd);
}

bool SingleInstance::acquire()
{
    switch (m_lock.acquire()) {
    case DataFolderLock::Result::HeldElsewhere:
        return false;
    // An unlockable folder makes no socket either: this start runs without single-instance checks.
    case DataFolderLock::Result::CannotLock:
        return true;
    case DataFolderLock::Result::Taken:
        break;
    }

    // Non-blocking, so the accept loop in acceptAll ends when the queue is empty instead of
    // waiting.
    m_serverFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    socklen_t length = 0;
    const sockaddr_un address = socketAddress(m_socketName, length);
    if (m_serverFd < 0 || ::bind(m_serverFd, reinterpret_cast<const sockaddr *>(&address), length) != 0
        || ::listen(m_serverFd, 4) != 0) {
        // Without the socket a later start still ends; it only cannot raise this window.
        if (m_serverFd >= 0)
            ::close(m_serverFd);
        m_serverFd = -1;
        return true;
    }
    // Owned through m_notifier and deleted in the destructor, not through a Qt parent.
    m_notifier = new QSocketNotifier(qintptr(m_serverFd), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptAll);
    return true;
}

void SingleInstance::acceptAll()
{
    // Several starts arriving together raise the window only once.
    bool asked = false;
    for (;;) {
        // The loop ends at the first failure; on the non-blocking socket that happens once no
        // connection is left.
        const int client = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            break;
        ::close(client); // the connection itself is the request
        asked = true;
    }
    if (asked)
        emit activationRequested();
}

bool SingleInstance::activateRunning(int tries)
{
    socklen_t length = 0;
    const sockaddr_un address = socketAddress(m_socketName, length);
    // The running launcher may still be starting and not listen yet.
    for (int i = 0; i < tries; ++i) {
        // A new socket for each try; the name is recomputed from m_socketName, so this works
        // without acquire.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Failing to make a socket will not improve with waiting, so the tries stop.
        if (fd < 0)
            return false;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
        ::close(fd);
        if (connected)
            return true;
        // No pause after the last failed try.
        if (i + 1 < tries)
            QThread::msleep(kConnectPauseMs);
    }
    return false;
}

} // namespace platform
