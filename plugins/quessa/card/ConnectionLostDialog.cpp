/*
 * Shows a "Connection lost" message with a Close button; the wording depends on whether the given
 * state is Rebooting, and setState stores the state before rewriting the text.
 */
#include "ConnectionLostDialog.h"

ConnectionLostDialog::ConnectionLostDialog(QWidget *parent) : CommonDialog(parent) {}

void ConnectionLostDialog::setState(int state)
{
    m_state = state;
    const QString text =
        state == Rebooting
            ? tr("The device is rebooting and will reconnect soon, please wait.")
            : tr("The device is rebooting or has been disconnected. If it does not reconnect soon, please check the "
                 "cable.");
    setMessage(tr("Connection lost"), text);
    showCloseButton(tr("Close"));
}
