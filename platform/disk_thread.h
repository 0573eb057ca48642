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
// A folder that has left a thread waiting is remembered until the disk answers it: the paths
// in it and below it (absolute paths, by their names: links are not followed) are passed over
// unanswered at once, by every DiskThread, so a dead network folder costs one wait, not one
// per file.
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
                                      std::function<T(qsizetype)> ask, std::chrono::milliseconds timeout)
{
    // Owned by the step too: a thread left waiting writes into it after the caller is gone.
    auto answers = std::make_shared<std::vector<std::optional<T>>>(size_t(paths.size()));
    const std::vector<bool> answered = thread.run(
        paths, [answers, ask = std::move(ask)](qsizetype i) { (*answers)[size_t(i)] = ask(i); }, timeout);
    std::vector<std::optional<T>> result(answered.size());
    for (size_t i = 0; i < answered.size(); ++i)
        if (answered[i])
            result[i] = std::move((*answers)[i]);
    return result;
}

// Whether path lies in a folder that has left a DiskThread waiting and not answered since.
bool onWaitingDisk(const QString &path);

} // namespace platform
