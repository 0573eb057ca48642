#include "platform/disk_thread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <condition_variable>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The mounts a thread was left waiting on, each with how many threads still wait there.
std::mutex waitingMutex;
QHash<QString, int> waitingMounts;

QString cleanAbsolute(const QString &path)
{
    // Neither asks the disk: the name is only put in order.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool lies(const QString &path, const QString &mount)
{
    return path == mount || (path.startsWith(mount) && path.at(mount.size()) == u'/');
}

// A field of /proc/self/mountinfo, whose spaces, tabs, newlines and backslashes are written
// as octal escapes.
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

// The deepest mount point path lies under, read from the kernel's table (never from the disk
// itself); empty for the root file system, which is never passed over.
QString mountOf(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u':'))
        return {};
    const QString clean = cleanAbsolute(path);
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QString best;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        const QString mount = unescaped(fields[4]);
        if (mount != u"/" && mount.size() > best.size() && lies(clean, mount))
            best = mount;
    }
    return best;
}

void markWaiting(const QString &mount)
{
    if (mount.isEmpty())
        return;
    const std::lock_guard lock(waitingMutex);
    ++waitingMounts[mount];
}

void unmarkWaiting(const QString &mount)
{
    if (mount.isEmpty())
        return;
    const std::lock_guard lock(waitingMutex);
    if (auto found = waitingMounts.find(mount); found != waitingMounts.end() && --*found <= 0)
        waitingMounts.erase(found);
}

} // namespace

bool onWaitingDisk(const QString &path)
{
    {
        const std::lock_guard lock(waitingMutex);
        if (waitingMounts.isEmpty())
            return false;
    }
    if (path.isEmpty() || path.startsWith(u':'))
        return false;
    const QString clean = cleanAbsolute(path);
    const std::lock_guard lock(waitingMutex);
    for (auto it = waitingMounts.cbegin(); it != waitingMounts.cend(); ++it)
        if (lies(clean, it.key()))
            return true;
    return false;
}

struct DiskThread::Worker
{
    std::mutex mutex;
    std::condition_variable changed;
    QStringList paths;
    std::function<void(qsizetype)> step;
    std::vector<bool> answered;
    qsizetype finished = 0; // steps of this list run or passed over
    bool asked = false;
    bool abandoned = false;
    QString waitingOn; // the mount this thread was left waiting on
};

DiskThread::~DiskThread()
{
    if (!m_worker)
        return;
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->abandoned = true;
    }
    m_worker->changed.notify_all();
}

void DiskThread::start()
{
    m_worker = std::make_shared<Worker>();
    std::thread([worker = m_worker] {
        std::unique_lock lock(worker->mutex);
        for (;;) {
            worker->changed.wait(lock, [&] { return worker->asked || worker->abandoned; });
            if (worker->abandoned)
                return;
            worker->asked = false;
            const QStringList paths = worker->paths;
            const std::function<void(qsizetype)> step = worker->step;
            for (qsizetype i = 0; i < paths.size(); ++i) {
                if (!onWaitingDisk(paths[i])) {
                    lock.unlock();
                    step(i);
                    lock.lock();
                    if (worker->abandoned) {
                        unmarkWaiting(worker->waitingOn);
                        return;
                    }
                    worker->answered[size_t(i)] = true;
                }
                ++worker->finished;
            }
            worker->step = {};
            worker->changed.notify_all();
        }
    }).detach();
}

std::vector<bool> DiskThread::run(const QStringList &paths, std::function<void(qsizetype)> step,
                                  std::chrono::milliseconds timeout)
{
    if (paths.isEmpty())
        return {};
    const std::lock_guard callers(m_callers);
    if (!m_worker)
        start();
    const std::shared_ptr<Worker> worker = m_worker;
    std::unique_lock lock(worker->mutex);
    worker->paths = paths;
    worker->step = std::move(step);
    worker->answered.assign(size_t(paths.size()), false);
    worker->finished = 0;
    worker->asked = true;
    worker->changed.notify_all();
    const bool done = worker->changed.wait_for(lock, timeout, [&] { return worker->finished == paths.size(); });
    std::vector<bool> answered = worker->answered;
    if (!done) {
        // The path it is in names the disk that keeps it.
        worker->waitingOn = mountOf(paths.value(worker->finished));
        markWaiting(worker->waitingOn);
        worker->abandoned = true;
        worker->changed.notify_all();
        m_worker.reset();
    }
    return answered;
}

} // namespace platform
