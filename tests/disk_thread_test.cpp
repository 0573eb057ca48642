#include "platform/disk_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A step that stands for a disk: the paths named "stuck" wait until the test lets them go.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void release()
    {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
};

} // namespace

// What was answered in time comes back, the rest does not; the disk that kept the thread (here
// /proc, a mount of its own) is passed over by every later list until it answers, then asked
// again. The root file system is never passed over.
TEST(DiskThread, ADiskThatDoesNotAnswerCostsOneWait)
{
    auto gate = std::make_shared<Gate>();
    auto asked = std::make_shared<std::atomic<int>>(0);
    const auto step = [gate, asked](const QStringList &paths) {
        return [gate, asked, paths](qsizetype i) {
            ++*asked;
            if (paths[i].endsWith(u"stuck"))
                gate->wait();
        };
    };
    platform::DiskThread thread;
    const QStringList first{QStringLiteral("/proc/kandrelo/one"),
                            QStringLiteral("/proc/kandrelo/stuck"), QStringLiteral("/net/b/two")};
    EXPECT_EQ(thread.run(first, step(first), 100ms), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(platform::onWaitingDisk(QStringLiteral("/proc/kandrelo/three")));
    // Every folder of the disk, not only the one the thread waits in.
    EXPECT_TRUE(platform::onWaitingDisk(QStringLiteral("/proc/other/deeper/four")));
    EXPECT_TRUE(platform::onWaitingDisk(QStringLiteral("/proc")));
    EXPECT_FALSE(platform::onWaitingDisk(QStringLiteral("/net/b/two")));
    EXPECT_FALSE(platform::onWaitingDisk(QStringLiteral("/procx/a")));
    EXPECT_FALSE(platform::onWaitingDisk(QStringLiteral("proc/a")));
    // On the root file system only the folder, by name: the path may have come through a link.
    const QStringList rooted{QStringLiteral("/net/c/stuck")};
    EXPECT_EQ(thread.run(rooted, step(rooted), 100ms), std::vector<bool>{false});
    EXPECT_TRUE(platform::onWaitingDisk(QStringLiteral("/net/c/deeper/five")));
    EXPECT_FALSE(platform::onWaitingDisk(QStringLiteral("/net/b/two")));

    // A new thread takes the next list; the waiting disk is not asked at all.
    *asked = 0;
    const QStringList second{QStringLiteral("/proc/elsewhere/three"), QStringLiteral("/net/b/two")};
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(thread.run(second, step(second), 5s), (std::vector<bool>{false, true}));
    EXPECT_LT(std::chrono::steady_clock::now() - began, 4s);
    EXPECT_EQ(*asked, 1);

    // The disk answers the thread left waiting: the disk is asked again.
    gate->release();
    for (int i = 0; i < 500 && platform::onWaitingDisk(QStringLiteral("/proc/elsewhere/three"));
         ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(platform::onWaitingDisk(QStringLiteral("/proc/elsewhere/three")));
    EXPECT_EQ(thread.run(second, step(second), 5s), (std::vector<bool>{true, true}));
}

// Threads left waiting are not let pile up: once kMostWaitingThreads wait (each in a folder of
// its own here), a new list is not asked at all, until one comes back.
TEST(DiskThread, NoMoreThanSoManyThreadsAreLeftWaiting)
{
    for (int i = 0; i < 500 && platform::waitingThreads() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(platform::waitingThreads(), 0);
    auto gate = std::make_shared<Gate>();
    auto asked = std::make_shared<std::atomic<int>>(0);
    platform::DiskThread thread;
    const auto stuck = [gate, asked](qsizetype) {
        ++*asked;
        gate->wait();
    };
    // (A thread given up before it began is no thread left waiting: on a loaded machine it may
    // take more lists than the limit to fill it.)
    for (int i = 0; i < 10 * platform::kMostWaitingThreads &&
                    platform::waitingThreads() < platform::kMostWaitingThreads;
         ++i)
        EXPECT_EQ(thread.run({QStringLiteral("/net/%1/stuck").arg(i)}, stuck, 50ms),
                  std::vector<bool>{false});
    ASSERT_EQ(platform::waitingThreads(), platform::kMostWaitingThreads);
    const int askedBefore = *asked;

    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(thread.run(
                  {QStringLiteral("/elsewhere/fine")}, [asked](qsizetype) { ++*asked; }, 5s),
              std::vector<bool>{false});
    EXPECT_LT(std::chrono::steady_clock::now() - began, 4s);
    EXPECT_EQ(*asked, askedBefore);

    gate->release();
    for (int i = 0; i < 500 && platform::waitingThreads() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(platform::waitingThreads(), 0);
    EXPECT_EQ(thread.run(
                  {QStringLiteral("/elsewhere/fine")}, [](qsizetype) {}, 5s),
              std::vector<bool>{true});
}
