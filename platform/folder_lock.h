#pragma once

#include <QString>

namespace platform {

// The lock a running launcher holds on its data folder (see SingleInstance), taken by a tool
// for the length of a change that the launcher must not run beside: while a FolderLock holds
// it, no launcher starts on the folder, and a launcher that runs keeps the tool out.
class FolderLock final
{
public:
    enum class State { Held, HeldByLauncher, NoLock };

    explicit FolderLock(const QString &dataDir);
    ~FolderLock(); // lets go of the lock
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Held: this object holds the lock. HeldByLauncher: a launcher (or another tool) holds it.
    // NoLock: the folder cannot hold a lock file (missing, read-only); nothing is locked.
    State take();

private:
    QString m_dataDir;
    int m_fd = -1;
};

} // namespace platform
