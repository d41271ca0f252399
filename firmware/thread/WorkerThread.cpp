#include "thread/WorkerThread.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <mutex>

#include <sys/eventfd.h>
#include <unistd.h>

using Calls = std::deque<std::function<void()>>;

struct ThreadMailbox::Queue
{
    ~Queue()
    {
        if (fd >= 0)
            ::close(fd);
    }

    std::mutex mutex;
    Calls calls;
    bool signalled = false; // the eventfd holds a wake-up not read yet
    bool closed = false;
    int fd = -1;
};

// ---- mailbox -------------------------------------------------------------------------

ThreadMailbox::ThreadMailbox() : m_queue(std::make_shared<Queue>())
{
    m_queue->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_queue->fd < 0)
        qFatal("ThreadMailbox: no eventfd could be made (errno %d)", errno);
    m_notifier = std::make_unique<QSocketNotifier>(m_queue->fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { deliver(); });
}

ThreadMailbox::~ThreadMailbox()
{
    if (m_alive)
        *m_alive = false;
    Calls dropped;
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        m_queue->closed = true;
        dropped.swap(m_queue->calls);
    }
    // Qt allows a notifier to be deleted from its own signal.
    m_notifier.reset();
}

bool ThreadMailbox::Address::post(std::function<void()> call) const
{
    if (!m_queue || !call)
        return false;
    std::lock_guard<std::mutex> lock(m_queue->mutex);
    if (m_queue->closed)
        return false;
    m_queue->calls.push_back(std::move(call));
    if (!m_queue->signalled) {
        m_queue->signalled = true;
        const uint64_t one = 1;
        while (::write(m_queue->fd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    return true;
}

void ThreadMailbox::deliver()
{
    // The wake-up is read before the queue is taken: a call posted after
    // the take writes a new one.
    uint64_t count = 0;
    while (::read(m_queue->fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
    Calls calls;
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        m_queue->signalled = false;
        calls.swap(m_queue->calls);
    }
    bool alive = true;
    bool *outer = m_alive;
    m_alive = &alive;
    for (auto &call : calls) {
        call();
        if (!alive) {
            // The mailbox went inside the call; the rest is dropped.
            if (outer)
                *outer = false;
            return;
        }
    }
    m_alive = outer;
}

// ---- worker thread -------------------------------------------------------------------

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread()
{
    join();
}

bool WorkerThread::start(std::function<void()> body, std::function<void()> finished)
{
    if (m_running || !body)
        return false;
    if (m_thread.joinable())
        m_thread.join(); // an earlier run whose end was dropped
    m_running = true;
    m_finished = std::move(finished);
    m_thread = std::thread([this, body = std::move(body), owner = m_owner.address()]() mutable {
        body();
        body = nullptr; // what the body holds goes on this thread, before the owner hears of the end
        // `this` is used only on the owner's thread, and only while the
        // mailbox (a member) takes calls.
        owner.post([this] { ended(); });
    });
    return true;
}

void WorkerThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
    m_owner.deliver();
}

void WorkerThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void WorkerThread::ended()
{
    if (m_thread.joinable())
        m_thread.join(); // the thread only returns after posting this
    m_running = false;
    const std::function<void()> finished = std::move(m_finished);
    m_finished = nullptr;
    if (finished)
        finished(); // may destroy this object
}
