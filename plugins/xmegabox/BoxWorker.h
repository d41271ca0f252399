#pragma once

// Runs box operations away from the GUI thread: USB transfers can wait for a
// second each when a box stops answering, and a record takes dozens of them,
// so the window must not wait for them. Tasks run one at a time in the order
// they were posted; each one's completion runs afterwards on the thread that
// made the worker (the GUI thread), and is dropped when its context object
// is gone by then. A worker is made and destroyed on that thread.

#include "thread/WorkerThread.h"

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace XmegaBox {

class BoxWorker
{
public:
    enum class Mode {
        Thread, // a worker thread of its own
        Inline, // the task and its completion run inside post (tests)
    };

    explicit BoxWorker(Mode mode = defaultMode());
    // Drops the tasks not started yet and waits for the running one.
    ~BoxWorker();
    BoxWorker(const BoxWorker &) = delete;
    BoxWorker &operator=(const BoxWorker &) = delete;

    void post(QObject *context, std::function<void()> task, std::function<void()> completion);

    // The mode of workers made from now on (tests choose Inline).
    static Mode defaultMode();
    static void setDefaultMode(Mode mode);

private:
    struct Task
    {
        QPointer<QObject> context;
        std::function<void()> task;
        std::function<void()> completion;
    };
    void run();

    Mode m_mode;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_stopping = false;
    // Runs the task loop; completions reach the home thread through it. Last,
    // so that it is joined before the queue goes.
    WorkerThread m_thread;
};

} // namespace XmegaBox
