#include "platform/disk_thread.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <condition_variable>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The folders a thread was left waiting in, each with how many threads still wait there. Never
// destroyed: a thread left waiting may return after the program's statics are gone.
struct Waiting
{
    std::mutex mutex;
    QHash<QString, int> folders;
};
Waiting &waiting()
{
    static Waiting *const w = new Waiting;
    return *w;
}

bool lies(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

// The folder path lies in, by its name alone: what the disk says of links is not asked, since
// the disk is the one that did not answer. Empty for the root, which is never passed over, and
// for anything but an absolute path (a relative name, a web address, a resource).
QString folderOf(const QString &path)
{
    if (!path.startsWith(u'/'))
        return {};
    const QString folder = QFileInfo(QDir::cleanPath(path)).path();
    return folder == u"/" ? QString() : folder;
}

void markWaiting(const QString &folder)
{
    if (folder.isEmpty())
        return;
    Waiting &w = waiting();
    const std::lock_guard lock(w.mutex);
    ++w.folders[folder];
}

void unmarkWaiting(const QString &folder)
{
    if (folder.isEmpty())
        return;
    Waiting &w = waiting();
    const std::lock_guard lock(w.mutex);
    if (auto found = w.folders.find(folder); found != w.folders.end() && --*found <= 0)
        w.folders.erase(found);
}

} // namespace

bool onWaitingDisk(const QString &path)
{
    Waiting &w = waiting();
    {
        const std::lock_guard lock(w.mutex);
        if (w.folders.isEmpty())
            return false;
    }
    if (!path.startsWith(u'/'))
        return false;
    const QString clean = QDir::cleanPath(path);
    const std::lock_guard lock(w.mutex);
    for (auto it = w.folders.cbegin(); it != w.folders.cend(); ++it)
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
    QString waitingOn; // the folder this thread was left waiting in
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
        // The path it is in names the folder that keeps it.
        worker->waitingOn = folderOf(paths.value(worker->finished));
        markWaiting(worker->waitingOn);
        worker->abandoned = true;
        worker->changed.notify_all();
        m_worker.reset();
    }
    return answered;
}

} // namespace platform
