#pragma once

// The mini and video-over-IP product cards' notice that the device's
// connection went away: heading "Connection lost", a message by state and a
// Close button, on the fixed dialog layout of these plug-ins.

#include "card/CommonDialog.h"

class ConnectionLostDialog : public CommonDialog
{
    Q_OBJECT
public:
    enum State {
        Disconnected = 0, // the device rebooted or its cable was pulled
        Rebooting = 1,    // a firmware update runs: the device comes back
    };

    explicit ConnectionLostDialog(QWidget *parent);

    void setState(int state);
    int state() const { return m_state; }

private:
    int m_state = -1;
};
