#include "BoxWorker.h"

#include <QMetaObject>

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

BoxWorker::BoxWorker(Mode mode) : m_mode(mode), m_relay(new QObject)
{
    if (m_mode == Mode::Thread)
        m_thread = std::thread(&BoxWorker::run, this);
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
    if (m_thread.joinable())
        m_thread.join();
    // Completions still queued to the relay are dropped with it; the dropped
    // tasks' captures (box references among them) go here.
    m_relay.reset();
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
            QMetaObject::invokeMethod(
                m_relay.get(),
                [context = next.context, completion = std::move(next.completion)] {
                    if (context)
                        completion();
                },
                Qt::QueuedConnection);
        }
    }
}

} // namespace XmegaBox
