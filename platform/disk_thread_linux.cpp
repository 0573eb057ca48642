#include "platform/disk_thread.h"

#include "platform/path_text.h"

#include <QDir>
#include <QHash>

#include <condition_variable>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// A mounted file system: where it is mounted, and its device.
struct Mount
{
    QByteArray point;
    quint64 device = 0;
};

// A mount point as mountinfo writes it: a space, tab, newline or backslash as "\ooo".
QByteArray unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && c < 256) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Every mount of this process, read from what the kernel keeps (never from the disks), in the
// order mounted: a later mount on the same point hides an earlier one.
QList<Mount> readMounts()
{
    QByteArray text;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    ::close(fd);
    QList<Mount> mounts;
    for (const QByteArray &line : text.split('\n')) {
        // id, parent id, major:minor, root, mount point, ...
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> numbers = fields[2].split(':');
        if (numbers.size() != 2)
            continue;
        mounts.append(
            {unescaped(fields[4]), quint64(makedev(numbers[0].toUInt(), numbers[1].toUInt()))});
    }
    return mounts;
}

// The mount path lies on, by its name alone: the longest mount point it lies in. Links are not
// followed, since that would ask the disk. Nothing for anything but an absolute path (a
// relative name, a web address, a resource).
std::optional<Mount> mountOf(const QList<Mount> &mounts, const QString &path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const QByteArray name = nativePath(QDir::cleanPath(path));
    const Mount *best = nullptr;
    for (const Mount &mount : mounts) {
        const bool lies = mount.point == "/" || name == mount.point ||
                          (name.startsWith(mount.point) && name.at(mount.point.size()) == '/');
        if (lies && (!best || mount.point.size() >= best->point.size()))
            best = &mount;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

// The folder path lies in, by its name alone. Empty for the root and for anything but an
// absolute path.
QString folderOf(const QString &path)
{
    if (!path.startsWith(u'/'))
        return {};
    const QString clean = QDir::cleanPath(path);
    const QString folder = clean.left(std::max<qsizetype>(clean.lastIndexOf(u'/'), 1));
    return folder == u"/" ? QString() : folder;
}

bool lies(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

// The devices a thread was left waiting on, each with how many threads still wait there, and
// how many threads are left waiting anywhere. Never destroyed: a thread left waiting may
// return after the program's statics are gone.
struct Waiting
{
    std::mutex mutex;
    QHash<quint64, int> devices;
    QHash<QString, int> folders;
    int abandoned = 0;
    QList<Mount> mounts;
    std::chrono::steady_clock::time_point mountsRead;
};
Waiting &waiting()
{
    static Waiting *const w = new Waiting;
    return *w;
}

// The mount table, read again when it is older than a moment: mounts come and go, and a list
// of thousands of paths must not read it thousands of times. Called with the mutex held.
const QList<Mount> &mounts(Waiting &w)
{
    const auto now = std::chrono::steady_clock::now();
    if (w.mounts.isEmpty() || now - w.mountsRead > std::chrono::seconds(2)) {
        w.mounts = readMounts();
        w.mountsRead = now;
    }
    return w.mounts;
}

// What a thread left waiting keeps passed over: a device, or a folder by its name.
struct WaitingOn
{
    std::optional<quint64> device;
    QString folder;
};

// A thread is left waiting in path. A file system that no local disk holds (a network share,
// FUSE: the ones that stop answering) is passed over whole, by its device. On a local disk,
// and on the root file system, the path may have come there through a link from a dead
// mount, so only its folder is passed over, by name, as nothing about the link can be asked.
WaitingOn markWaiting(const QString &path)
{
    Waiting &w = waiting();
    const std::lock_guard lock(w.mutex);
    ++w.abandoned;
    const std::optional<Mount> mount = mountOf(mounts(w), path);
    if (mount && mount->point != "/" && major(dev_t(mount->device)) == 0) {
        ++w.devices[mount->device];
        return {mount->device, {}};
    }
    const QString folder = folderOf(path);
    if (!folder.isEmpty())
        ++w.folders[folder];
    return {std::nullopt, folder};
}

void unmarkWaiting(const WaitingOn &on)
{
    Waiting &w = waiting();
    const std::lock_guard lock(w.mutex);
    --w.abandoned;
    if (on.device) {
        if (auto found = w.devices.find(*on.device); found != w.devices.end() && --*found <= 0)
            w.devices.erase(found);
    } else if (!on.folder.isEmpty()) {
        if (auto found = w.folders.find(on.folder); found != w.folders.end() && --*found <= 0)
            w.folders.erase(found);
    }
}

bool tooManyWaiting()
{
    Waiting &w = waiting();
    const std::lock_guard lock(w.mutex);
    return w.abandoned >= kMostWaitingThreads;
}

} // namespace

bool onWaitingDisk(const QString &path)
{
    Waiting &w = waiting();
    const std::lock_guard lock(w.mutex);
    if ((w.devices.isEmpty() && w.folders.isEmpty()) || !path.startsWith(u'/'))
        return false;
    const QString clean = QDir::cleanPath(path);
    for (auto it = w.folders.cbegin(); it != w.folders.cend(); ++it)
        if (lies(clean, it.key()))
            return true;
    if (w.devices.isEmpty())
        return false;
    const std::optional<Mount> mount = mountOf(mounts(w), path);
    return mount && w.devices.contains(mount->device);
}

int waitingThreads()
{
    Waiting &w = waiting();
    const std::lock_guard lock(w.mutex);
    return w.abandoned;
}

DiskThread &diskThread()
{
    // Never destroyed either: the window's last reads may come after the statics are gone.
    static DiskThread *const thread = new DiskThread;
    return *thread;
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
    bool leftWaiting = false;         // abandoned inside a step
    WaitingOn waitingOn; // what it keeps passed over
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
            if (worker->abandoned) {
                // Given up before it began (a thread not run in time counts as waiting too).
                if (worker->leftWaiting)
                    unmarkWaiting(worker->waitingOn);
                return;
            }
            worker->asked = false;
            const QStringList paths = worker->paths;
            const std::function<void(qsizetype)> step = worker->step;
            for (qsizetype i = 0; i < paths.size(); ++i) {
                if (!onWaitingDisk(paths[i])) {
                    lock.unlock();
                    step(i);
                    lock.lock();
                    if (worker->abandoned) {
                        if (worker->leftWaiting)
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
    // So many threads wait on disks already that another would only join them.
    if (tooManyWaiting())
        return std::vector<bool>(size_t(paths.size()), false);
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
    const bool done =
        worker->changed.wait_for(lock, timeout, [&] { return worker->finished == paths.size(); });
    std::vector<bool> answered = worker->answered;
    if (!done) {
        // The path it is in names the disk that keeps it.
        worker->leftWaiting = true;
        worker->waitingOn = markWaiting(paths.value(worker->finished));
        worker->abandoned = true;
        worker->changed.notify_all();
        m_worker.reset();
    }
    return answered;
}

} // namespace platform
