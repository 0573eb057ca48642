#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace platform {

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
    // Asks the launcher that holds the lock to come to the front; waits up to a second for it
    // to listen. False when none answered.
    bool activateRunning();

signals:
    // A later start on the same folder asked for the window.
    void activationRequested();

private:
    void acceptAll();

    QString m_dataDir;
    QByteArray m_socketName;
    int m_lockFd = -1;
    int m_serverFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
