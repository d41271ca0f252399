// The hand-over between a worker thread and its owner's event loop: calls run
// on the receiving thread in the order posted, none is lost when many threads
// post at once, the end of a run comes after everything the run posted, and
// an owner may go while a call runs or while its body still runs.

#include "thread/WorkerThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "worker-thread-test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

template <class Pred> bool pumpUntil(Pred done, int ms = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

class WorkerThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { app(); }
};

TEST_F(WorkerThreadTest, PostsRunOnTheOwnersThreadInOrderAndTheEndComesLast)
{
    WorkerThread worker;
    std::vector<int> seen; // the owner's only: no lock
    std::vector<int> written; // written by the body, read by the owner after the end
    std::thread::id bodyThread;
    bool finished = false;
    ASSERT_TRUE(worker.start(
        [&] {
            bodyThread = std::this_thread::get_id();
            for (int i = 0; i < 200; ++i) {
                written.push_back(i);
                worker.postToOwner([&seen, i] { seen.push_back(i); });
            }
        },
        [&] {
            EXPECT_EQ(seen.size(), 200u); // every post ran before the end
            EXPECT_FALSE(worker.isRunning());
            finished = true;
        }));
    EXPECT_TRUE(worker.isRunning());
    EXPECT_FALSE(worker.start([] {})); // one body at a time
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(seen[size_t(i)], i);
    EXPECT_EQ(written.size(), 200u);

    // A second run, waited for: its posts and its end run inside wait.
    int second = 0;
    ASSERT_TRUE(worker.start([&] { worker.postToOwner([&] { ++second; }); }, [&] { second += 10; }));
    worker.wait();
    EXPECT_EQ(second, 11);
    EXPECT_FALSE(worker.isRunning());
}

TEST_F(WorkerThreadTest, NoCallIsLostWhenManyThreadsPostAtOnce)
{
    ThreadMailbox mailbox;
    constexpr int kThreads = 4, kPosts = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t, address = mailbox.address()] {
            for (int i = 0; i < kPosts; ++i)
                address.post([&seen, t, i] { seen[size_t(t)].push_back(i); });
        });
    const auto total = [&] {
        size_t n = 0;
        for (const auto &s : seen)
            n += s.size();
        return n;
    };
    // Delivered by the event loop alone, while the posters still run.
    EXPECT_TRUE(pumpUntil([&] { return total() == size_t(kThreads * kPosts); }));
    for (auto &p : posters)
        p.join();
    for (const auto &s : seen) {
        ASSERT_EQ(s.size(), size_t(kPosts));
        for (int i = 0; i < kPosts; ++i)
            ASSERT_EQ(s[size_t(i)], i); // each poster's calls in its order
    }
}

TEST_F(WorkerThreadTest, AnOwnerMayGoInsideACallOrWhileItsBodyRuns)
{
    // The end of a run deletes the worker: the calls after it are dropped.
    auto *worker = new WorkerThread;
    int after = 0;
    bool finished = false;
    ASSERT_TRUE(worker->start([] {}, [&] {
        finished = true;
        delete worker;
    }));
    ASSERT_TRUE(pumpUntil([&] { return finished; }));

    // A call deletes its mailbox: the next call is dropped, and a post
    // afterwards is refused.
    auto *mailbox = new ThreadMailbox;
    const ThreadMailbox::Address address = mailbox->address();
    address.post([&] { delete mailbox; });
    address.post([&] { ++after; });
    ASSERT_TRUE(pumpUntil([&] { return !address.post([] {}); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(after, 0);

    // Destroyed while its body runs: the destructor waits for the body;
    // what it posted and its end are dropped.
    std::mutex mutex;
    std::condition_variable condition;
    bool entered = false, release = false;
    std::atomic<bool> bodyEnded{false};
    int posted = 0;
    {
        WorkerThread running;
        ASSERT_TRUE(running.start(
            [&] {
                running.postToOwner([&] { ++posted; });
                std::unique_lock<std::mutex> lock(mutex);
                entered = true;
                condition.notify_all();
                condition.wait(lock, [&] { return release; });
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                bodyEnded = true;
            },
            [&] { ++posted; }));
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [&] { return entered; });
        release = true;
        condition.notify_all();
    }
    EXPECT_TRUE(bodyEnded);
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, 0);
}

TEST_F(WorkerThreadTest, AWorkersOwnEventLoopTakesCallsFromTheOwner)
{
    // The body runs an event loop with a timer of its own and a mailbox
    // that the owner posts to, as a network transfer does.
    WorkerThread worker;
    std::mutex mutex;
    ThreadMailbox::Address inbox;
    QEventLoop *bodyLoop = nullptr;
    std::thread::id bodyThread, quitThread;
    std::atomic<int> ticks{0};
    bool finished = false;
    ASSERT_TRUE(worker.start(
        [&] {
            bodyThread = std::this_thread::get_id();
            QEventLoop loop; // first: it gives this thread its event dispatcher
            ThreadMailbox mailbox;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
            timer.start(5);
            {
                std::lock_guard<std::mutex> lock(mutex);
                inbox = mailbox.address();
                bodyLoop = &loop;
            }
            loop.exec();
        },
        [&] { finished = true; }));
    ASSERT_TRUE(pumpUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return ticks > 2 && bodyLoop;
    }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_TRUE(inbox.post([&, loop = bodyLoop] {
            quitThread = std::this_thread::get_id();
            loop->quit();
        }));
    }
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_EQ(quitThread, bodyThread);
    // The body's mailbox went with its run.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(inbox.post([] {}));
}

} // namespace
