#include "platform/outside_file.h"

#include "platform/path_text.h"

#include <QFile>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

OutsideFileError errorOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return OutsideFileError::Missing;
    default:
        return OutsideFileError::Unreadable;
    }
}

OutsideFile readResource(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, OutsideFileError::Missing};
    if (file.size() > limit)
        return {{}, OutsideFileError::TooLarge};
    return {file.readAll(), OutsideFileError::None};
}

// Reads up to limit bytes of fd; TooLarge when there are more.
OutsideFile readAllOf(int fd, qint64 size, qint64 limit)
{
    OutsideFile file;
    // The size is a hint: a file can grow or shrink while it is read.
    file.data.resize(qsizetype(std::min(size, limit) + 1));
    qint64 have = 0;
    for (;;) {
        if (have == file.data.size()) {
            if (have > limit)
                return {{}, OutsideFileError::TooLarge};
            file.data.resize(qsizetype(std::min<qint64>(2 * have, limit + 1)));
        }
        const ssize_t n = ::read(fd, file.data.data() + have, size_t(file.data.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {{}, OutsideFileError::Unreadable};
        if (n == 0)
            break;
        have += n;
    }
    if (have > limit)
        return {{}, OutsideFileError::TooLarge};
    file.data.truncate(qsizetype(have));
    return file;
}

// Hands reads to one thread of its own and waits for them a limited time. When the time runs
// out the thread is left to finish whenever the disk answers, and the next read gets a new
// one; the thread holds everything it touches, so nothing it writes to outlives its use.
class OutsideReader final
{
public:
    QList<OutsideFile> read(const QStringList &paths, qint64 limit, std::chrono::milliseconds timeout)
    {
        const std::lock_guard callers(m_callers);
        if (!m_worker)
            start();
        const std::shared_ptr<Worker> worker = m_worker;
        std::unique_lock lock(worker->mutex);
        worker->paths = paths;
        worker->limit = limit;
        worker->results.clear();
        worker->asked = true;
        worker->changed.notify_all();
        const bool done = worker->changed.wait_for(lock, timeout, [&] { return worker->results.size() == paths.size(); });
        QList<OutsideFile> results = std::move(worker->results);
        worker->results.clear();
        while (results.size() < paths.size())
            results.append({{}, OutsideFileError::TimedOut});
        if (!done) {
            worker->abandoned = true;
            worker->changed.notify_all();
            m_worker.reset();
        }
        return results;
    }

    ~OutsideReader()
    {
        if (!m_worker)
            return;
        {
            const std::lock_guard lock(m_worker->mutex);
            m_worker->abandoned = true;
        }
        m_worker->changed.notify_all();
    }

private:
    struct Worker
    {
        std::mutex mutex;
        std::condition_variable changed;
        QStringList paths;
        qint64 limit = 0;
        QList<OutsideFile> results;
        bool asked = false;
        bool abandoned = false;
    };

    void start()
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
                const qint64 limit = worker->limit;
                for (const QString &path : paths) {
                    lock.unlock();
                    OutsideFile file = readOutsideFileHere(path, limit);
                    lock.lock();
                    if (worker->abandoned)
                        return;
                    worker->results.append(std::move(file));
                }
                worker->changed.notify_all();
            }
        }).detach();
    }

    std::mutex m_callers; // one read at a time: a second thread waits its turn
    std::shared_ptr<Worker> m_worker;
};

} // namespace

OutsideFile readOutsideFileHere(const QString &path, qint64 limit)
{
    if (path.isEmpty())
        return {{}, OutsideFileError::Missing};
    if (path.startsWith(u':'))
        return readResource(path, limit);
    const QByteArray name = nativePath(path);
    // A look before the open: a device is never opened at all, and a pipe never waited on.
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return {{}, errorOf(errno)};
    if (!S_ISREG(st.st_mode))
        return {{}, OutsideFileError::NotRegularFile};
    if (st.st_size > limit)
        return {{}, OutsideFileError::TooLarge};
    // Without blocking, and checked again on what was opened: the name may have been swapped
    // for a pipe between the look and the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {{}, errorOf(errno)};
    OutsideFile file;
    if (::fstat(fd, &st) != 0)
        file.error = OutsideFileError::Unreadable;
    else if (!S_ISREG(st.st_mode))
        file.error = OutsideFileError::NotRegularFile;
    else
        file = readAllOf(fd, st.st_size, limit);
    ::close(fd);
    return file;
}

QByteArray readOutsideHead(const QString &path, qint64 bytes)
{
    const QByteArray name = nativePath(path);
    struct stat st;
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    QByteArray head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(qsizetype(bytes));
        ssize_t n;
        do
            n = ::read(fd, head.data(), size_t(bytes));
        while (n < 0 && errno == EINTR);
        head.truncate(qsizetype(std::max<ssize_t>(n, 0)));
    }
    ::close(fd);
    return head;
}

QList<OutsideFile> readOutsideFiles(const QStringList &paths, qint64 limit, std::chrono::milliseconds timeout)
{
    if (paths.isEmpty())
        return {};
    static OutsideReader reader;
    return reader.read(paths, limit, timeout);
}

OutsideFile readOutsideFile(const QString &path, qint64 limit, std::chrono::milliseconds timeout)
{
    return readOutsideFiles({path}, limit, timeout).value(0);
}

QString outsideFileProblem(OutsideFileError error)
{
    switch (error) {
    case OutsideFileError::None:
        return {};
    case OutsideFileError::Missing:
        return QStringLiteral("文件不存在");
    case OutsideFileError::NotRegularFile:
        return QStringLiteral("不是普通文件");
    case OutsideFileError::TooLarge:
        return QStringLiteral("文件太大");
    case OutsideFileError::Unreadable:
        return QStringLiteral("文件读不出");
    case OutsideFileError::TimedOut:
        return QStringLiteral("磁盘没有及时回答");
    }
    return {};
}

QByteArray readOutsideFileHere(const QString &path, qint64 limit, QString &problem)
{
    OutsideFile file = readOutsideFileHere(path, limit);
    if (!file.ok())
        problem = outsideFileProblem(file.error);
    return std::move(file.data);
}

} // namespace platform
