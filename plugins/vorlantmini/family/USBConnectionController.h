#pragma once

// The family's side of the USB notifier: makes a gallery entry for each mini
// box that arrives, waits (a few ticks) for the box to become ready before
// the entry is announced, and removes entries when boxes go. Readiness is
// asked on each entry's worker, so the window never waits for a box.

#include "VorlantMiniNotifier.h"

#include <QObject>
#include <QTimer>

#include <memory>

class VisibleUSBVorlantMini;
class VorlantMiniFamily;

class USBConnectionController : public QObject, public VorlantMini::IVorlantMiniNotifier::NotificationDelegate
{
    Q_OBJECT
public:
    // Ticks an entry may take to become ready before it is announced as not
    // ready, and then before it is named by its model.
    static constexpr int arrivalTicks = 5;
    static constexpr int waitingTicks = 50;
    static constexpr int tickMs = 200;

    explicit USBConnectionController(VorlantMiniFamily *family);
    ~USBConnectionController() override;

    // Once only: makes the notifier and starts it; later calls do nothing.
    virtual void startNotifications();
    virtual bool handleDeviceChange(const DeviceChangeMessage &message);

    void deviceArrived(VorlantMini::IVorlantMini *box) override;
    void deviceRemoved(VorlantMini::IVorlantMini *box) override;

    int pendingArrivals() const { return m_arrivals.size(); }
    int waitingEntries() const { return m_waiting.size(); }
    bool isTicking() const { return m_timer.isActive(); }
    bool hasNotifier() const { return m_notifier != nullptr; }

public slots:
    // One tick of the arrival check (the timer's; tests call it directly).
    void onTimer();

private:
    struct Pending
    {
        VisibleUSBVorlantMini *entry;
        int count;
        bool checking;
    };
    // Asks the entry's box whether it is ready, on the entry's worker.
    void requestReadiness(Pending &pending);
    void readinessArrived(VisibleUSBVorlantMini *entry);
    int indexOf(const QList<Pending> &list, VisibleUSBVorlantMini *entry) const;
    void entryReady(VisibleUSBVorlantMini *entry, bool wasWaiting);
    void stopWhenIdle();

    VorlantMiniFamily *m_family;
    VorlantMini::IVorlantMiniNotifier *m_notifier = nullptr;
    std::unique_ptr<QZN::USB::DeviceChangeRecipient> m_recipient;
    QList<Pending> m_arrivals; // owned here until the family takes them
    QList<Pending> m_waiting;  // owned by the family
    QTimer m_timer;
    bool m_started = false;
    bool m_inTick = false;
};
