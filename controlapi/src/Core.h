#pragma once

// The control library's use of the operating system: re-entrant locks, events
// that stay set, threads that may join themselves, and one-time
// initialisation. Time-outs are in microseconds.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace QZN::Core {

// A re-entrant lock: the thread that holds it may take it again.
class Lockable
{
public:
    Lockable() = default;
    Lockable(const Lockable &) = delete;
    Lockable &operator=(const Lockable &) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a Lockable for its scope; stores 0 in the result (taking the lock
// cannot fail here).
class Lock
{
public:
    Lock(Lockable &lockable, int *result) : lockable_(lockable)
    {
        lockable_.lock();
        if (result)
            *result = 0;
    }
    ~Lock() { lockable_.unlock(); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    Lockable &lockable_;
};

// An event with manual reset that is never reset: once set it stays set, and
// every waiter, present or later, sees it set. A waiter may destroy the event
// as soon as it sees it set, even while the thread that set it is still
// returning from Set.
class Event
{
public:
    Event() : state_(std::make_shared<State>()) {}
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    // Nothing to create on this platform; kept so that callers check one place.
    int Init() { return 0; }
    // Sets the event, serialised with other Sets; when asked, reports whether it
    // was set already.
    int Set(bool *alreadySet = nullptr);
    // Waits up to `timeoutUs` microseconds (negative: without limit). The wait
    // lasts timeoutUs / 1000 whole milliseconds, so under 1000 µs it only
    // looks. `timedOut` is true when the time ran out with the event not set.
    int Wait(int64_t timeoutUs, bool *timedOut);
    bool IsSet() const { return state_->set.load(); }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::atomic<bool> set{false};
    };
    std::shared_ptr<State> state_;
};

// A plain lock for module-wide state.
struct Mutex
{
    std::recursive_mutex mutex;
};
int InitMutex(Mutex *mutex);
int LockMutex(Mutex *mutex);
int UnlockMutex(Mutex *mutex);

// Threads. A handle is owned by the caller of StartThread until JoinThread.
typedef uint32_t (*ThreadFunction)(void *argument);
typedef std::thread::id ThreadId;
struct ThreadState;
typedef ThreadState *ThreadHandle;

// Starts `function(argument)` on a new thread; its result becomes the exit
// code. Returns 0, or an error number (ENOMEM, EAGAIN) with nothing started.
int StartThread(ThreadHandle *handle, ThreadFunction function, void *argument, ThreadId *id = nullptr);
// Waits for the thread to end and frees the handle, giving the exit code when
// asked. Called on the thread `id` itself it does not wait: it only lets the
// thread go (exit code 0) and frees the handle. Returns 0.
int JoinThread(ThreadHandle handle, uint32_t *exitCode, ThreadId id);

// Runs `function` once per process for `flag`, even when several threads call
// at the same time; the others wait until it has run. Returns 0 when it has
// run, 1 when it failed (threw), in which case a later call tries again.
struct OnceFlag
{
    std::mutex mutex;
    std::atomic<bool> done{false};
};
int ExecuteOnce(OnceFlag &flag, const std::function<void()> &function);

} // namespace QZN::Core
