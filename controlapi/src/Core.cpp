/*
 * Builds the primitives declared in Core.h on the C++ standard library. An event keeps its mutex,
 * condition variable and flag in shared state that each call copies first. The mutex functions
 * wrap a recursive mutex. A thread owns a heap ThreadState until JoinThread frees it, and the exit
 * code lives in a separately shared block. ExecuteOnce checks its flag twice, first without the
 * lock and then under it.
 */
#include "Core.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>

namespace QZN::Core {

int Event::Set(bool *alreadySet)
{
    // The local reference keeps the state alive should a waiter destroy the
    // event as soon as it sees it set.
    const std::shared_ptr<State> state = state_;
    std::lock_guard<std::mutex> guard(state->mutex);
    // The flag changes under the mutex, so a waiter cannot check it and then sleep past the
    // notification; the wait predicate ignores spurious wake-ups.
    const bool was = state->set.exchange(true);
    if (alreadySet)
        *alreadySet = was;
    state->changed.notify_all();
    return 0;
}

int Event::Wait(int64_t timeoutUs, bool *timedOut)
{
    if (timedOut)
        *timedOut = false;
    const std::shared_ptr<State> state = state_;
    std::unique_lock<std::mutex> guard(state->mutex);
    if (timeoutUs < 0) {
        state->changed.wait(guard, [&] { return state->set.load(); });
        return 0;
    }
    // The time-out is cut to whole milliseconds: 1500 µs waits 1 ms, and 999 µs waits 0 ms, which
    // only checks the flag.
    const auto limit = std::chrono::milliseconds(timeoutUs / 1000);
    const bool set = state->changed.wait_for(guard, limit, [&] { return state->set.load(); });
    if (!set && timedOut)
        *timedOut = true;
    return 0;
}

int InitMutex(Mutex *)
{
    // Nothing to set up, because the recursive mutex is built with the struct.
    return 0;
}

int LockMutex(Mutex *mutex)
{
    mutex->mutex.lock();
    return 0;
}

int UnlockMutex(Mutex *mutex)
{
    mutex->mutex.unlock();
    return 0;
}

// Shared by the handle and the running thread, so that a thread that lets
// itself go can still store its exit code.
struct ThreadShared
{
    std::atomic<uint32_t> exitCode{0};
};

struct ThreadState
{
    std::thread thread;
    std::shared_ptr<ThreadShared> shared;
};

int StartThread(ThreadHandle *handle, ThreadFunction function, void *argument, ThreadId *id)
{
    if (!handle || !function)
        return EINVAL;
    ThreadState *state = new (std::nothrow) ThreadState;
    if (!state)
        return ENOMEM;
    try {
        state->shared = std::make_shared<ThreadShared>();
        std::shared_ptr<ThreadShared> shared = state->shared;
        // The lambda holds its own reference to the shared block, so a detached thread can still
        // store its result after the handle is deleted.
        state->thread = std::thread([shared, function, argument] { shared->exitCode = function(argument); });
    } catch (const std::system_error &e) {
        delete state;
        // A system_error that carries code 0 is reported as EAGAIN, so the caller never sees
        // success with no thread started.
        return e.code().value() ? e.code().value() : EAGAIN;
    } catch (const std::bad_alloc &) {
        delete state;
        return ENOMEM;
    }
    if (id)
        *id = state->thread.get_id();
    *handle = state;
    return 0;
}

int JoinThread(ThreadHandle handle, uint32_t *exitCode, ThreadId id)
{
    if (!handle)
        return 0;
    // A std::thread cannot join itself, so on its own thread it is detached instead, and 0 stands
    // for the exit code it has not produced yet.
    if (std::this_thread::get_id() == id) {
        handle->thread.detach();
        if (exitCode)
            *exitCode = 0;
    } else {
        if (handle->thread.joinable())
            handle->thread.join();
        if (exitCode)
            *exitCode = handle->shared->exitCode;
    }
    delete handle;
    return 0;
}

int ExecuteOnce(OnceFlag &flag, const std::function<void()> &function)
{
    // The acquire load pairs with the release store below, so a caller that sees done also sees
    // what the function wrote.
    if (flag.done.load(std::memory_order_acquire))
        return 0;
    std::lock_guard<std::mutex> guard(flag.mutex);
    if (flag.done.load(std::memory_order_relaxed))
        return 0;
    try {
        function();
    } catch (...) {
        // When the function throws, done stays false, so the next call runs it again.
        return 1;
    }
    flag.done.store(true, std::memory_order_release);
    return 0;
}

} // namespace QZN::Core
