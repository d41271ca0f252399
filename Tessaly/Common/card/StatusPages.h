#pragma once

#include <QWidget>

class BusyButton;
class CardPushButton;
class QLabel;

// The base of every page of a product card's page stack; its object name lets
// the card's style sheet round its bottom corners.
class StatusPage : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPage(QWidget *parent = nullptr);
};

// Shown while the card connects: a busy indicator, a message and Cancel. A
// click on Cancel or on the busy indicator cancels.
class ConnectingStatusPage : public StatusPage
{
    Q_OBJECT

public:
    explicit ConnectingStatusPage(QWidget *parent = nullptr);

    // An empty text shows "Connecting...".
    void setMessage(const QString &text);

    BusyButton *busyIndicator() const { return m_busy; }
    QLabel *messageLabel() const { return m_message; }
    CardPushButton *cancelButton() const { return m_cancel; }

signals:
    void connectionCancelled();

private:
    BusyButton *m_busy;
    QLabel *m_message;
    CardPushButton *m_cancel;
};

// Shown for a device whose firmware must be updated first.
class NeedingFirmwareUpdateStatusPage : public StatusPage
{
    Q_OBJECT

public:
    explicit NeedingFirmwareUpdateStatusPage(QWidget *parent = nullptr);
};
