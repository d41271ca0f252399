#pragma once

// Hands work between threads in a way ThreadSanitizer can follow. Qt's queued
// events would carry it too, but they pass through Qt's own locks and atomics,
// which the sanitizer cannot see in a Qt built without it; here every hand-over
// goes through a std::mutex and every thread is a joined std::thread.
//
// ThreadMailbox: calls posted from any thread run on the thread that made the
// mailbox, in the order they were posted. They wait in a queue guarded by a
// mutex; an eventfd, watched by a QSocketNotifier, wakes that thread's Qt
// event loop (the GUI thread's, or a worker's own QEventLoop).
//
// WorkerThread: runs one body at a time on a std::thread and tells its owner
// on the owner's thread when the body has ended, after everything the body
// posted to the owner. It is never destroyed while its body runs: the
// destructor waits for it.

#include <functional>
#include <memory>
#include <thread>

class QSocketNotifier;

class ThreadMailbox
{
    struct Queue;

public:
    // On the thread that is to run the calls; it runs a Qt event loop (on a
    // thread that Qt did not start, a QEventLoop made before the mailbox).
    ThreadMailbox();
    // On the same thread, also from inside one of its own calls. Calls not
    // run yet are dropped, and so is every call posted later.
    ~ThreadMailbox();
    ThreadMailbox(const ThreadMailbox &) = delete;
    ThreadMailbox &operator=(const ThreadMailbox &) = delete;

    // Where calls are posted; copies may be held by other threads and may
    // outlive the mailbox.
    class Address
    {
    public:
        Address() = default;
        // Any thread. False when the mailbox is gone: the call is then
        // dropped on the calling thread.
        bool post(std::function<void()> call) const;

    private:
        friend class ThreadMailbox;
        explicit Address(std::shared_ptr<Queue> queue) : m_queue(std::move(queue)) {}
        std::shared_ptr<Queue> m_queue;
    };

    Address address() const { return Address(m_queue); }
    bool post(std::function<void()> call) const { return address().post(std::move(call)); }

    // Runs the calls posted so far, on the mailbox's thread (its event loop
    // does this by itself). A call may destroy the mailbox; the calls after
    // it are then dropped.
    void deliver();

private:
    std::shared_ptr<Queue> m_queue;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool *m_alive = nullptr; // the innermost running deliver's flag
};

class WorkerThread
{
public:
    // On the owner's thread, which runs a Qt event loop.
    WorkerThread();
    // Waits for a running body; what it posted and has not run is dropped,
    // and its `finished` is not called.
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Runs `body` on a new thread; `finished` then runs on the owner's thread
    // after every call the body posted there, and may destroy the owner and
    // this object. False (nothing started) while a body runs.
    bool start(std::function<void()> body, std::function<void()> finished = nullptr);
    // From start until `finished` is called. Owner's thread.
    bool isRunning() const { return m_running; }
    // Owner's thread: waits for the body to return, then runs what it posted
    // and `finished` at once.
    void wait();
    // Owner's thread: waits for the body to return; what it posted and
    // `finished` stay queued for the owner's event loop (an owner's
    // destructor joins before it lets go of what the body uses).
    void join();

    // Any thread (the body): runs the call on the owner's thread.
    bool postToOwner(std::function<void()> call) const { return m_owner.post(std::move(call)); }
    ThreadMailbox::Address ownerAddress() const { return m_owner.address(); }

private:
    void ended();

    ThreadMailbox m_owner;
    std::thread m_thread;
    std::function<void()> m_finished;
    bool m_running = false;
};
