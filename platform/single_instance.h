#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace platform {

// The data folder's lock alone, for a tool that changes records while no launcher may hold them
// in memory. The system lets go of it when the process ends in any way.
class DataFolderLock final
{
public:
    enum class Result { Taken, HeldElsewhere, CannotLock };

    explicit DataFolderLock(const QString &dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    // CannotLock: the lock file cannot be made or locked (a missing or read-only folder).
    // Without create, a missing lock file is not made (no launcher ever ran on the folder, or
    // none runs now, since a running one keeps it) and gives Taken.
    enum class Create { Yes, No };
    Result acquire(Create create = Create::Yes);
    // Whether this process holds the lock now.
    bool isHeld() const { return m_fd >= 0; }

private:
    QString m_dataDir;
    int m_fd = -1;
};

// One launcher per program folder: a lock on a file in the data folder, held while the program
// runs and let go by the system when the process ends in any way, and a local socket through
// which a later start asks the running launcher to show its window.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder's lock and listens for later starts. False when another launcher holds
    // the lock. A folder that cannot hold the lock file (missing, read-only) is not locked: the
    // start goes on and reports what it finds there.
    bool acquire();
    // Asks the launcher that holds the lock to come to the front; tries that many times, 50 ms
    // apart (up to a second by default), for it to listen. False when none answered.
    bool activateRunning(int tries = 20);

signals:
    // A later start on the same folder asked for the window.
    void activationRequested();

private:
    void acceptAll();

    DataFolderLock m_lock;
    QByteArray m_socketName;
    int m_serverFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
