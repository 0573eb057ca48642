#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Asks the disk on a thread of its own and waits for the answers only so long: on a hung
// network mount even a stat() never returns, and a thread in such a call cannot be stopped.
// One thread takes one list of paths in turn. When the time is up the caller goes on with what
// was answered; the thread is left with the path it is in (and asks nothing more), to end
// whenever the disk answers, and the next list gets a new thread.
//
// The disk a thread has been left waiting on is remembered until it answers. A file system no
// local disk holds (a network share, FUSE, anything whose device has no block device behind
// it: the ones that stop answering) is remembered by its device, found by the longest mount
// point the path lies in (by name, from the kernel's mount table: the disk is not asked), and
// every path on it is passed over. On a local disk or the root file system the path may have
// come there through a link into a dead mount, which cannot be asked about, so only the folder
// it lies in (by name) and what is below it are passed over. Passed over is unanswered at
// once, by every DiskThread: a dead network mount costs one wait, not one per file or folder.
// While kMostWaitingThreads threads wait, a new list is not asked at all (every path
// unanswered).
inline constexpr int kMostWaitingThreads = 8;

class DiskThread final
{
public:
    DiskThread() = default;
    ~DiskThread();
    DiskThread(const DiskThread &) = delete;
    DiskThread &operator=(const DiskThread &) = delete;

    // Runs step(i) for each of paths on the thread, at most timeout for them all; answered[i]
    // says whether step(i) ran to its end in time. step must own what it touches: it may run
    // on after this returns. One list at a time: a second calling thread waits its turn.
    std::vector<bool> run(const QStringList &paths, std::function<void(qsizetype)> step,
                          std::chrono::milliseconds timeout);

private:
    struct Worker;
    void start();

    std::mutex m_callers;
    std::shared_ptr<Worker> m_worker;
};

// The answers of ask(i) for each of paths, asked on thread within timeout; empty where the
// disk did not answer in time.
template <class T>
std::vector<std::optional<T>> askDisk(DiskThread &thread, const QStringList &paths,
                                      std::function<T(qsizetype)> ask,
                                      std::chrono::milliseconds timeout)
{
    // Owned by the step too: a thread left waiting writes into it after the caller is gone.
    auto answers = std::make_shared<std::vector<std::optional<T>>>(size_t(paths.size()));
    const std::vector<bool> answered = thread.run(
        paths, [answers, ask = std::move(ask)](qsizetype i) { (*answers)[size_t(i)] = ask(i); },
        timeout);
    std::vector<std::optional<T>> result(answered.size());
    for (size_t i = 0; i < answered.size(); ++i)
        if (answered[i])
            result[i] = std::move((*answers)[i]);
    return result;
}

// The program's one disk thread, which every read of an outside file, every look at a path and
// every listing of a folder asks through.
DiskThread &diskThread();

// Whether path lies on a disk that has left a DiskThread waiting and not answered since.
bool onWaitingDisk(const QString &path);

// How many threads are left waiting on disks now.
int waitingThreads();

} // namespace platform
