#pragma once

// A family's side of its USB notifier: makes a gallery entry for each box
// of the family that arrives, waits (a few ticks) for the box to become
// ready before the entry is announced, and removes entries when boxes go.
// Readiness is asked on each entry's worker, so the window never waits for
// a box. Timing: a tick every 200 ms; an arrival not ready after 5 ticks is
// announced as not ready, and named by its model after 50 more.
//
// Family: addDevice, removeDevice, findByUSBDevice, announceDeviceInfoChanged,
// usbEntryBecameReady (a late-ready entry's unique id is known only then),
// deliverDeviceChange (the family's one delivery path of device changes).
// Entry (the family's USB gallery entry): made from a box; matchesUSBDevice,
// isReady, markReady, liveness, box, worker, and the readiness record with
// readReadiness (on any thread) and applyReadiness (GUI thread).

#include "BoxNotifier.h"
#include "BoxReference.h"
#include "BoxWorker.h"

#include "usb/UsbDriver.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace XmegaBox {

template <typename Family, typename Entry, typename Box>
class ArrivalController : public IBoxNotifier<Box>::NotificationDelegate
{
public:
    static constexpr int arrivalTicks = 5;
    static constexpr int waitingTicks = 50;
    static constexpr int tickMs = 200;

    using MakeNotifier = std::function<IBoxNotifier<Box> *()>;
    // Whether a box of that product id belongs to the family.
    using Accepts = std::function<bool(uint16_t productId)>;

    ArrivalController(Family *family, MakeNotifier makeNotifier, Accepts accepts);
    ~ArrivalController() override;
    ArrivalController(const ArrivalController &) = delete;
    ArrivalController &operator=(const ArrivalController &) = delete;

    // Once only: makes the notifier and starts it; later calls do nothing.
    void startNotifications();

    bool handleDeviceChange(const DeviceChangeMessage &message);

    void deviceArrived(Box *box) override;

    void deviceRemoved(Box *box) override;

    // One tick of the arrival check (the timer's; tests call it directly).
    void onTimer();

    int pendingArrivals() const { return m_arrivals.size(); }
    int waitingEntries() const { return m_waiting.size(); }
    bool isTicking() const { return m_timer.isActive(); }
    bool hasNotifier() const { return m_notifier != nullptr; }

private:
    struct Pending
    {
        Entry *entry;
        int count;
        bool checking;
    };

    static int indexOf(const QList<Pending> &list, Entry *entry);

    // Asks the entry's box whether it is ready, on the entry's worker.
    void requestReadiness(Pending &pending);

    void readinessArrived(Entry *entry);

    void entryReady(Entry *entry, bool wasWaiting);

    void stopWhenIdle();

    Family *m_family;
    MakeNotifier m_makeNotifier;
    Accepts m_accepts;
    IBoxNotifier<Box> *m_notifier = nullptr;
    std::unique_ptr<QZN::USB::DeviceChangeRecipient> m_recipient;
    QList<Pending> m_arrivals; // owned here until the family takes them
    QList<Pending> m_waiting;  // owned by the family
    // The receiver of the timer and of the worker's completions: gone with
    // the controller, so that nothing reaches it afterwards.
    QObject m_context;
    QTimer m_timer;
    bool m_started = false;
    bool m_inTick = false;
};

} // namespace XmegaBox
