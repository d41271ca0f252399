/*
 * Defines the arrival controller's members. Each timer tick counts down every pending entry and
 * posts a readiness query on the entry's worker. A ready entry goes to the family, and an arrival
 * whose count runs out is added to the family as not ready and moved to the waiting list. Worker
 * completions come back through readinessArrived, guarded by the entry's liveness and by
 * m_context. The timer starts with the first accepted arrival and stops once both lists are empty.
 */
#pragma once

// The definitions of the arrival controller, included only where a family
// instantiates it explicitly (with its complete entry and family types).

#include "ArrivalController.h"

namespace XmegaBox {

template <typename Family, typename Entry, typename Box>
ArrivalController<Family, Entry, Box>::ArrivalController(Family *family, MakeNotifier makeNotifier, Accepts accepts)
    : m_family(family), m_makeNotifier(std::move(makeNotifier)), m_accepts(std::move(accepts))
{
    m_timer.setInterval(tickMs);
    // The connection's context is m_context, so the lambda is dropped together with the controller
    // and never runs against a destroyed one.
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { onTimer(); });
}

template <typename Family, typename Entry, typename Box>
ArrivalController<Family, Entry, Box>::~ArrivalController()
{
    m_timer.stop();
    if (m_notifier)
        m_notifier->Release();
    // Only entries not yet handed to the family are deleted; waiting entries were already added to
    // the family, which owns them.
    for (const Pending &pending : qAsConst(m_arrivals))
        delete pending.entry;
}

template <typename Family, typename Entry, typename Box>
void ArrivalController<Family, Entry, Box>::startNotifications()
{
    if (m_started)
        return;
    // Set before the maker runs, so a notifier that could not be made is never asked for again.
    m_started = true;
    m_notifier = m_makeNotifier ? m_makeNotifier() : nullptr;
    if (!m_notifier)
        return;
    // Arrivals and removals after the start reach the family on its one
    // delivery path, which hands them back here.
    Family *family = m_family;
    m_recipient = std::make_unique<QZN::USB::FunctionRecipient>(
        [family](const DeviceChangeMessage &message) { family->deliverDeviceChange(message); });
    // Boxes present now arrive inside Start, so deviceArrived may run before this call returns.
    m_notifier->Start(this, m_recipient.get());
}

template <typename Family, typename Entry, typename Box>
bool ArrivalController<Family, Entry, Box>::handleDeviceChange(const DeviceChangeMessage &message)
{
    return m_notifier && m_notifier->HandleDeviceChangeMessage(message);
}

template <typename Family, typename Entry, typename Box>
void ArrivalController<Family, Entry, Box>::deviceArrived(Box *box)
{
    uint16_t productId = 0;
    if (!box || !box->getProductId(&productId) || !m_accepts(productId))
        return;
    // With arrivalTicks 5 and tickMs 200, an arrival is announced as not ready about one second
    // later if it never reports ready.
    m_arrivals.append({new Entry(box), arrivalTicks, false});
    if (!m_timer.isActive())
        m_timer.start();
}

template <typename Family, typename Entry, typename Box>
void ArrivalController<Family, Entry, Box>::deviceRemoved(Box *box)
{
    for (int i = 0; i < m_arrivals.size(); ++i) {
        if (m_arrivals[i].entry->matchesUSBDevice(box)) {
            // The family never saw this entry, so it is deleted here rather than removed from the
            // family.
            delete m_arrivals.takeAt(i).entry;
            stopWhenIdle();
            return;
        }
    }
    for (int i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting[i].entry->matchesUSBDevice(box)) {
            m_waiting.removeAt(i);
            break;
        }
    }
    m_family->removeDevice(m_family->findByUSBDevice(box));
    stopWhenIdle();
}

template <typename Family, typename Entry, typename Box>
void ArrivalController<Family, Entry, Box>::onTimer()
{
    m_inTick = true;
    // Waiting entries are handled before arrivals, so an entry moved to m_waiting in this tick is
    // not counted down again in the same tick.
    for (int i = 0; i < m_waiting.size();) {
        Pending &pending = m_waiting[i];
        if (pending.count > 0)
            --pending.count;
        requestReadiness(pending);
        Entry *entry = pending.entry;
        if (entry->isReady()) {
            m_waiting.removeAt(i);
            entryReady(entry, true);
        } else if (pending.count == 0) {
            m_waiting.removeAt(i);
            entry->markReady();
            m_family->announceDeviceInfoChanged(entry);
        } else {
            ++i;
        }
    }
    for (int i = 0; i < m_arrivals.size();) {
        Pending &pending = m_arrivals[i];
        if (pending.count > 0)
            --pending.count;
        requestReadiness(pending);
        Entry *entry = pending.entry;
        if (entry->isReady()) {
            m_arrivals.removeAt(i);
            entryReady(entry, false);
        } else if (pending.count == 0) {
            // The flag moves with the entry so that a query still in flight is not posted a second
            // time.
            const bool checking = pending.checking;
            m_arrivals.removeAt(i);
            m_waiting.append({entry, waitingTicks, checking});
            m_family->addDevice(entry);
        } else {
            ++i;
        }
    }
    m_inTick = false;
    stopWhenIdle();
}

template <typename Family, typename Entry, typename Box>
int ArrivalController<Family, Entry, Box>::indexOf(const QList<Pending> &list, Entry *entry)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].entry == entry)
            return i;
    return -1;
}

template <typename Family, typename Entry, typename Box>
void ArrivalController<Family, Entry, Box>::requestReadiness(Pending &pending)
{
    // Keeps at most one readiness query in flight for each entry.
    if (pending.checking || pending.entry->isReady())
        return;
    pending.checking = true;
    Entry *entry = pending.entry;
    auto alive = entry->liveness();
    // Shared between the two lambdas: the worker fills it and the completion reads it.
    auto readiness = std::make_shared<typename Entry::Readiness>();
    Reference<Box> box(entry->box());
    entry->worker()->post(
        &m_context, [box, readiness] { *readiness = Entry::readReadiness(box.get()); },
        [this, alive, entry, readiness] {
            // An expired liveness means the entry is gone, so its pointer must not be touched.
            if (alive.expired())
                return;
            entry->applyReadiness(*readiness);
            readinessArrived(entry);
        });
}

template <typename Family, typename Entry, typename Box>
void ArrivalController<Family, Entry, Box>::readinessArrived(Entry *entry)
{
    int i = indexOf(m_arrivals, entry);
    if (i >= 0) {
        m_arrivals[i].checking = false;
        // Inside a tick (a worker that runs inline) the tick itself goes on.
        if (entry->isReady() && !m_inTick) {
            m_arrivals.removeAt(i);
            entryReady(entry, false);
        }
    } else if ((i = indexOf(m_waiting, entry)) >= 0) {
        m_waiting[i].checking = false;
        if (entry->isReady() && !m_inTick) {
            m_waiting.removeAt(i);
            entryReady(entry, true);
        }
    }
    stopWhenIdle();
}

template <typename Family, typename Entry, typename Box>
void ArrivalController<Family, Entry, Box>::entryReady(Entry *entry, bool wasWaiting)
{
    // An arrival is added for the first time, while a waiting entry is already listed and only
    // needs its unique id applied.
    if (!wasWaiting)
        m_family->addDevice(entry);
    else
        m_family->usbEntryBecameReady(entry); // its unique id is known only now
}

template <typename Family, typename Entry, typename Box>
void ArrivalController<Family, Entry, Box>::stopWhenIdle()
{
    if (m_arrivals.isEmpty() && m_waiting.isEmpty())
        m_timer.stop();
}

} // namespace XmegaBox
