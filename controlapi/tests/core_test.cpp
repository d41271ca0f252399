/*
 * Unit tests for the Core threading primitives: Event, the reentrant Lock over a Lockable, the
 * plain Mutex functions, StartThread and JoinThread, and ExecuteOnce with a OnceFlag. Each test
 * drives a primitive from extra std::threads and checks its return codes, timing bounds measured
 * on steady_clock, or counters kept in atomics. The tests share no state.
 */
#include "Core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace QZN::Core;
using Clock = std::chrono::steady_clock;

namespace {

// Whole milliseconds since start, truncated by duration_cast, so 29.9 ms reads as 29.
int64_t elapsedMs(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(Event, SetStaysSetAndReportsWhetherItWasSet)
{
    Event event;
    ASSERT_EQ(event.Init(), 0);
    bool already = true;
    // The first Set finds the event unset and writes false; the second finds it set and writes
    // true.
    EXPECT_EQ(event.Set(&already), 0);
    EXPECT_FALSE(already);
    EXPECT_EQ(event.Set(&already), 0);
    EXPECT_TRUE(already);
    bool timedOut = true;
    EXPECT_EQ(event.Wait(0, &timedOut), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(event.Wait(-1, &timedOut), 0); // set: returns at once
    EXPECT_FALSE(timedOut);
}

TEST(Event, AWaiterMayDestroyTheEventOnceItSeesItSet)
{
    // Fifty rounds give the race between Set finishing and the delete many chances to show.
    for (int round = 0; round < 50; ++round) {
        auto *event = new Event;
        std::thread setter([event] { event->Set(); });
        bool timedOut = true;
        event->Wait(-1, &timedOut);
        EXPECT_FALSE(timedOut);
        delete event; // the setter may still be inside Set
        setter.join();
    }
}

TEST(Event, UnderAMillisecondOnlyLooks)
{
    Event event;
    bool timedOut = false;
    const auto start = Clock::now();
    // 999 is under a millisecond, so the wait only checks the state and reports a timeout at once;
    // 500 ms is a loose bound for a busy machine.
    EXPECT_EQ(event.Wait(999, &timedOut), 0);
    EXPECT_TRUE(timedOut);
    EXPECT_LT(elapsedMs(start), 500);
}

TEST(Event, TimedWaitRunsOutWhenNotSet)
{
    Event event;
    bool timedOut = false;
    const auto start = Clock::now();
    EXPECT_EQ(event.Wait(30000, &timedOut), 0);
    EXPECT_TRUE(timedOut);
    // A timeout of 30000 must last at least 29 ms, which matches microseconds; the bound is 29
    // because elapsedMs truncates.
    EXPECT_GE(elapsedMs(start), 29);
}

TEST(Event, EveryWaiterWakesWhenSet)
{
    Event event;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            bool timedOut = true;
            event.Wait(-1, &timedOut);
            if (!timedOut)
                ++woken;
        });
    // The pause lets the waiters block before Set; woken staying 0 shows none of them passed
    // early.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(woken.load(), 0);
    event.Set();
    for (auto &t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 4);
    // A waiter that comes later sees it set too.
    bool timedOut = true;
    // The long timeout would fail the test if the event had been reset by waking the four waiters.
    event.Wait(5000000, &timedOut);
    EXPECT_FALSE(timedOut);
}

TEST(Lock, IsReentrantAndExcludesOtherThreads)
{
    Lockable lockable;
    std::atomic<bool> otherHasIt{false};
    std::thread other;
    {
        int result = -1;
        Lock outer(lockable, &result);
        EXPECT_EQ(result, 0);
        {
            Lock inner(lockable, &result); // the same thread takes it again
            EXPECT_EQ(result, 0);
        }
        // This thread blocks in Lock until the outer scope ends; the 30 ms sleep shows it has not
        // got in yet.
        other = std::thread([&] {
            Lock lock(lockable, nullptr);
            otherHasIt = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(otherHasIt.load());
    }
    other.join();
    EXPECT_TRUE(otherHasIt.load());
}

TEST(Mutex, PlainMutexFunctions)
{
    Mutex mutex;
    EXPECT_EQ(InitMutex(&mutex), 0);
    EXPECT_EQ(LockMutex(&mutex), 0);
    EXPECT_EQ(UnlockMutex(&mutex), 0);
}

// Thread entry that returns the uint32_t it is pointed at, which JoinThread hands back as the exit
// code.
uint32_t returnArgument(void *argument)
{
    return *static_cast<uint32_t *>(argument);
}

TEST(Threads, JoinGivesTheExitCode)
{
    uint32_t value = 77;
    ThreadHandle handle = nullptr;
    ThreadId id;
    ASSERT_EQ(StartThread(&handle, returnArgument, &value, &id), 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(id, std::this_thread::get_id());
    uint32_t exitCode = 0;
    EXPECT_EQ(JoinThread(handle, &exitCode, id), 0);
    EXPECT_EQ(exitCode, 77u);
}

// State shared by the test and joinMyself; exitCode starts at 99, so reading 0 afterwards shows
// JoinThread wrote it.
struct SelfJoin
{
    ThreadHandle handle = nullptr;
    ThreadId id;
    Event ready;
    Event done;
    int joinResult = -1;
    uint32_t exitCode = 99;
};

uint32_t joinMyself(void *argument)
{
    auto *s = static_cast<SelfJoin *>(argument);
    // Waiting for ready ensures StartThread has filled in handle and id before the thread uses
    // them.
    s->ready.Wait(-1, nullptr);
    s->joinResult = JoinThread(s->handle, &s->exitCode, s->id); // must not wait for itself
    s->done.Set();
    return 5;
}

TEST(Threads, AThreadThatJoinsItselfReturnsAtOnce)
{
    SelfJoin s;
    ASSERT_EQ(StartThread(&s.handle, joinMyself, &s, &s.id), 0);
    s.ready.Set();
    bool timedOut = true;
    s.done.Wait(10000000, &timedOut);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(s.joinResult, 0);
    // The thread has not returned 5 yet, so the self-join reports 0 instead of its exit code.
    EXPECT_EQ(s.exitCode, 0u);
}

TEST(ExecuteOnce, RunsOnceAmongManyThreads)
{
    OnceFlag flag;
    std::atomic<int> runs{0};
    std::atomic<int> zeros{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // Every caller, including those that waited while the first one ran its 10 ms body,
            // gets 0.
            if (ExecuteOnce(flag, [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    ++runs;
                }) == 0)
                ++zeros;
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(zeros.load(), 8);
    EXPECT_EQ(ExecuteOnce(flag, [&] { ++runs; }), 0);
    EXPECT_EQ(runs.load(), 1);
}

TEST(ExecuteOnce, AFailedRunIsReportedAndTriedAgain)
{
    OnceFlag flag;
    int runs = 0;
    EXPECT_EQ(ExecuteOnce(flag,
                          [&] {
                              ++runs;
                              // The throw makes ExecuteOnce return 1 and leaves the flag unset, so
                              // the next call runs its body.
                              throw 1;
                          }),
              1);
    EXPECT_EQ(ExecuteOnce(flag, [&] { ++runs; }), 0);
    EXPECT_EQ(runs, 2);
}

} // namespace
