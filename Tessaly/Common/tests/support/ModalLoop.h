#pragma once

// Runs a nested event loop as a modal dialog does, for tests of what may
// happen while a dialog is open (a device leaving, a card closing).

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the loop until done answers true or ms have passed; returns done().
inline bool runModalLoopUntil(const std::function<bool()> &done, int ms = 5000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
