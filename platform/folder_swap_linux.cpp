#include "platform/folder_swap.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::atomic<int> g_syncs{0};
std::atomic<bool> g_exchangeAllowed{true};
int g_step = 0;
int g_crashAt = 0;

QString systemError(const char *what, const QString &name = {})
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    if (name.isEmpty())
        return QStringLiteral("%1: %2").arg(QLatin1StringView(what), reason);
    return QStringLiteral("%1 %2: %3").arg(QLatin1StringView(what), name, reason);
}

// The crash seam of the tests: one call per step that changes the disk.
void step()
{
    if (g_crashAt > 0 && ++g_step == g_crashAt)
        std::_Exit(kSwapCrashExitCode);
}

QString newStateName(const QString &name)
{
    return QStringLiteral(".%1.new-state").arg(name);
}

QString oldStateName(const QString &name)
{
    return QStringLiteral(".%1.old-state").arg(name);
}

bool exists(int dirFd, const QByteArray &name)
{
    struct stat st;
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Deletes the files of a folder left beside the data folder, then the folder. Only plain files
// are deleted: anything else stops it, so nothing the program did not put there is lost.
QString deleteFolder(int parentFd, const QByteArray &name)
{
    const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? QString() : systemError("open", QFile::decodeName(name));
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return systemError("open", QFile::decodeName(name));
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        step();
        ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
    step();
    if (::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) != 0)
        return systemError("remove", QFile::decodeName(name));
    return {};
}

int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool syncFolder(int fd)
{
    ++g_syncs;
    return ::fsync(fd) == 0;
}

bool exchange(int parentFd, const QByteArray &a, const QByteArray &b)
{
    if (!g_exchangeAllowed) {
        errno = EINVAL;
        return false;
    }
    return ::renameat2(parentFd, a.constData(), parentFd, b.constData(), RENAME_EXCHANGE) == 0;
}
} // namespace

FolderSwap::FolderSwap(const QString &folder)
{
    // A data folder that is a link is changed where it really is.
    const QFileInfo info(folder);
    const QString real = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QFileInfo realInfo(real);
    m_parent = realInfo.absolutePath();
    m_name = realInfo.fileName();
}

FolderSwap::~FolderSwap()
{
    discard();
}

void FolderSwap::discard()
{
    for (int fd : m_written)
        ::close(fd);
    m_written.clear();
    if (m_newFd >= 0)
        ::close(m_newFd);
    m_newFd = -1;
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    m_folderFd = -1;
    if (m_parentFd >= 0) {
        if (!m_committed)
            (void)deleteFolder(m_parentFd, QFile::encodeName(newStateName(m_name)));
        ::close(m_parentFd);
    }
    m_parentFd = -1;
}

QString FolderSwap::begin()
{
    g_step = 0;
    g_crashAt = qEnvironmentVariableIntValue("KANDRELO_SWAP_CRASH_STEP");
    m_parentFd = openFolder(m_parent);
    if (m_parentFd < 0)
        return systemError("open", m_parent);
    const QByteArray name = QFile::encodeName(m_name);
    m_folderFd = ::openat(m_parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        return systemError("open", m_name);
    struct stat st;
    if (::fstat(m_folderFd, &st) != 0)
        return systemError("open", m_name);
    // A folder the user made read-only keeps its files as they are, even for the superuser.
    if (::faccessat(m_parentFd, name.constData(), W_OK, AT_EACCESS) != 0 || (st.st_mode & 0222) == 0) {
        errno = EACCES;
        return systemError("write", m_name);
    }

    const QByteArray newName = QFile::encodeName(newStateName(m_name));
    step();
    if (::mkdirat(m_parentFd, newName.constData(), 0700) != 0)
        return systemError("create", newStateName(m_name));
    m_newFd = ::openat(m_parentFd, newName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_newFd < 0)
        return systemError("open", newStateName(m_name));
    if (::fchmod(m_newFd, st.st_mode & 07777) != 0)
        return systemError("create", newStateName(m_name));
    return {};
}

QString FolderSwap::link(const QString &name, const QString &newName)
{
    step();
    if (::linkat(m_folderFd, QFile::encodeName(name).constData(), m_newFd, QFile::encodeName(newName).constData(), 0)
        != 0)
        return systemError("link", name);
    return {};
}

QString FolderSwap::write(const QString &newName, QByteArrayView data)
{
    step();
    const int fd = ::openat(m_newFd, QFile::encodeName(newName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            0600);
    if (fd < 0)
        return systemError("create", newName);
    const char *p = data.data();
    qsizetype left = data.size();
    QString error;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            error = systemError("write", newName);
            break;
        }
        p += n;
        left -= n;
    }
    if (!error.isEmpty()) {
        ::close(fd);
        return error;
    }
    // Its writing to the disk starts now, beside the rest of the building.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_written.push_back(fd);
    return {};
}

QString FolderSwap::commit()
{
    // Every new file of the new state, then its entries (the new files and the links to the
    // files that stay, whose contents are on the disk already), are durable before it becomes
    // the folder.
    step();
    for (int fd : m_written) {
        ++g_syncs;
        const bool synced = ::fsync(fd) == 0;
        if (::close(fd) != 0 || !synced) {
            std::erase(m_written, fd);
            return systemError("sync", newStateName(m_name));
        }
    }
    m_written.clear();
    if (!syncFolder(m_newFd))
        return systemError("sync", newStateName(m_name));

    const QByteArray name = QFile::encodeName(m_name);
    const QByteArray newName = QFile::encodeName(newStateName(m_name));
    const QByteArray oldName = QFile::encodeName(oldStateName(m_name));
    step();
    const bool exchanged = exchange(m_parentFd, newName, name);
    QByteArray leftover = newName;
    if (!exchanged) {
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return systemError("rename", m_name);
        // No atomic exchange here: the folder goes aside first, the new state takes its name.
        // recover() finishes this when a crash falls between the two renames.
        if (::renameat(m_parentFd, name.constData(), m_parentFd, oldName.constData()) != 0)
            return systemError("rename", m_name);
        step();
        if (::renameat(m_parentFd, newName.constData(), m_parentFd, name.constData()) != 0) {
            const QString error = systemError("rename", newStateName(m_name));
            ::renameat(m_parentFd, oldName.constData(), m_parentFd, name.constData());
            return error;
        }
        leftover = oldName;
    }
    m_committed = true;
    step();
    // The change stands; a failed sync of the parent only delays when it is durable.
    (void)syncFolder(m_parentFd);
    (void)deleteFolder(m_parentFd, leftover);
    return {};
}

QString FolderSwap::recover(const QString &folder)
{
    const QFileInfo info(folder);
    const QString parent = info.absolutePath();
    const QString nameText = info.fileName();
    const int parentFd = openFolder(parent);
    if (parentFd < 0)
        return errno == ENOENT ? QString() : systemError("open", parent);
    const QByteArray name = QFile::encodeName(nameText);
    const QByteArray newName = QFile::encodeName(newStateName(nameText));
    const QByteArray oldName = QFile::encodeName(oldStateName(nameText));

    QString error;
    if (!exists(parentFd, name)) {
        // Cut off between the two renames of the fallback: the new state was complete.
        const QByteArray &whole = exists(parentFd, newName) ? newName : oldName;
        if (exists(parentFd, whole)) {
            if (::renameat(parentFd, whole.constData(), parentFd, name.constData()) != 0)
                error = systemError("rename", QFile::decodeName(whole));
            else
                (void)syncFolder(parentFd);
        }
    }
    if (error.isEmpty())
        error = deleteFolder(parentFd, newName);
    if (error.isEmpty())
        error = deleteFolder(parentFd, oldName);
    ::close(parentFd);
    return error;
}

bool FolderSwap::isCutOff(const QString &folder)
{
    const QFileInfo info(folder);
    const QString parent = info.absolutePath() + u'/';
    return (!info.exists() && QFileInfo::exists(parent + oldStateName(info.fileName())))
           || QFileInfo::exists(parent + newStateName(info.fileName()));
}

int FolderSwap::syncCount()
{
    return g_syncs;
}

void FolderSwap::setExchangeAllowed(bool allowed)
{
    g_exchangeAllowed = allowed;
}

} // namespace platform
