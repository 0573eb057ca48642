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

// What was answered in time comes back, the rest does not; the folder that kept the thread is
// passed over by every later list until the disk answers, then asked again.
TEST(DiskThread, AFolderThatDoesNotAnswerCostsOneWait)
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
    const QStringList first{QStringLiteral("/net/a/one"), QStringLiteral("/net/a/stuck"), QStringLiteral("/net/b/two")};
    EXPECT_EQ(thread.run(first, step(first), 100ms), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(platform::onWaitingDisk(QStringLiteral("/net/a/three")));
    EXPECT_TRUE(platform::onWaitingDisk(QStringLiteral("/net/a/deeper/four")));
    EXPECT_FALSE(platform::onWaitingDisk(QStringLiteral("/net/b/two")));
    EXPECT_FALSE(platform::onWaitingDisk(QStringLiteral("/net/ab")));

    // A new thread takes the next list; the waiting folder is not asked at all.
    *asked = 0;
    const QStringList second{QStringLiteral("/net/a/three"), QStringLiteral("/net/b/two")};
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(thread.run(second, step(second), 5s), (std::vector<bool>{false, true}));
    EXPECT_LT(std::chrono::steady_clock::now() - began, 4s);
    EXPECT_EQ(*asked, 1);

    // The disk answers the thread left waiting: the folder is asked again.
    gate->release();
    for (int i = 0; i < 500 && platform::onWaitingDisk(QStringLiteral("/net/a/three")); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(platform::onWaitingDisk(QStringLiteral("/net/a/three")));
    EXPECT_EQ(thread.run(second, step(second), 5s), (std::vector<bool>{true, true}));
}
