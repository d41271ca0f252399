#include "BoxWorker.h"

#include <atomic>

namespace XmegaBox {

namespace {

std::atomic<BoxWorker::Mode> &defaultModeValue()
{
    static std::atomic<BoxWorker::Mode> mode{BoxWorker::Mode::Thread};
    return mode;
}

} // namespace

BoxWorker::Mode BoxWorker::defaultMode()
{
    return defaultModeValue();
}

void BoxWorker::setDefaultMode(Mode mode)
{
    defaultModeValue() = mode;
}

BoxWorker::BoxWorker(Mode mode) : m_mode(mode)
{
    if (m_mode == Mode::Thread)
        m_thread.start([this] { run(); });
}

BoxWorker::~BoxWorker()
{
    std::deque<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_tasks);
    }
    m_wake.notify_all();
    // The thread is joined as it goes (first of the members), and the
    // completions not delivered yet are dropped with it; the dropped tasks'
    // captures (box references among them) go here.
}

void BoxWorker::post(QObject *context, std::function<void()> task, std::function<void()> completion)
{
    if (m_mode == Mode::Inline) {
        if (task)
            task();
        if (completion && context)
            completion();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_tasks.push_back({context, std::move(task), std::move(completion)});
    }
    m_wake.notify_one();
}

void BoxWorker::run()
{
    for (;;) {
        Task next;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping)
                return;
            next = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        if (next.task)
            next.task();
        if (next.completion) {
            // The context is looked at only on the home thread.
            m_thread.postToOwner([context = next.context, completion = std::move(next.completion)] {
                if (context)
                    completion();
            });
        }
    }
}

} // namespace XmegaBox
