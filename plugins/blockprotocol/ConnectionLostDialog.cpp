/*
 * Builds the fixed-layout dialog with a Close button and starts it as Disconnected; setState
 * stores the state and picks the message, where only Rebooting promises a reconnect and any other
 * value asks the user to check the cable.
 */
#include "ConnectionLostDialog.h"

ConnectionLostDialog::ConnectionLostDialog(QWidget *parent) : CommonDialog(parent, Layout::Fixed)
{
    setObjectName(QStringLiteral("connectionLostDialog"));
    showCloseButton(tr("Close"));
    setState(Disconnected);
}

void ConnectionLostDialog::setState(int state)
{
    m_state = state;
    setMessage(tr("Connection lost"),
               state == Rebooting
                   ? tr("The device is rebooting and will reconnect soon, please wait.")
                   : tr("The device is rebooting or has been disconnected. If it does not reconnect soon, "
                        "please check the cable."));
}
