#include "family/USBConnectionController.h"

#include "BoxWorker.h"
#include "family/VisibleVorlantMini.h"
#include "family/VorlantMiniFamily.h"

using namespace VorlantMini;

USBConnectionController::USBConnectionController(VorlantMiniFamily *family) : QObject(family), m_family(family)
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &USBConnectionController::onTimer);
}

USBConnectionController::~USBConnectionController()
{
    m_timer.stop();
    if (m_notifier)
        m_notifier->Release();
    for (const Pending &pending : qAsConst(m_arrivals))
        delete pending.entry;
}

void USBConnectionController::startNotifications()
{
    if (m_started)
        return;
    m_started = true;
    m_notifier = createNotifier();
    if (!m_notifier)
        return;
    // Arrivals and removals after the start reach the family on its one
    // delivery path, which hands them back here.
    VorlantMiniFamily *family = m_family;
    m_recipient = std::make_unique<QZN::USB::FunctionRecipient>(
        [family](const DeviceChangeMessage &message) { family->deliverDeviceChange(message); });
    m_notifier->Start(this, m_recipient.get());
}

bool USBConnectionController::handleDeviceChange(const DeviceChangeMessage &message)
{
    return m_notifier && m_notifier->HandleDeviceChangeMessage(message);
}

void USBConnectionController::deviceArrived(IVorlantMini *box)
{
    uint16_t productId = 0;
    if (!box || !box->getProductId(&productId) || !isKnownModelIndex(modelIndexFromProductId(productId)))
        return;
    m_arrivals.append({new VisibleUSBVorlantMini(box), arrivalTicks, false});
    if (!m_timer.isActive())
        m_timer.start();
}

void USBConnectionController::deviceRemoved(IVorlantMini *box)
{
    for (int i = 0; i < m_arrivals.size(); ++i) {
        if (m_arrivals[i].entry->matchesUSBDevice(box)) {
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

int USBConnectionController::indexOf(const QList<Pending> &list, VisibleUSBVorlantMini *entry) const
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].entry == entry)
            return i;
    return -1;
}

void USBConnectionController::requestReadiness(Pending &pending)
{
    if (pending.checking || pending.entry->isReady())
        return;
    pending.checking = true;
    VisibleUSBVorlantMini *entry = pending.entry;
    std::weak_ptr<VisibleVorlantMini *> alive = entry->liveness();
    auto readiness = std::make_shared<VisibleUSBVorlantMini::Readiness>();
    BoxReference box(entry->box());
    entry->worker()->post(
        this, [box, readiness] { *readiness = VisibleUSBVorlantMini::readReadiness(box.get()); },
        [this, alive, entry, readiness] {
            if (alive.expired())
                return;
            entry->applyReadiness(*readiness);
            readinessArrived(entry);
        });
}

void USBConnectionController::readinessArrived(VisibleUSBVorlantMini *entry)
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

void USBConnectionController::entryReady(VisibleUSBVorlantMini *entry, bool wasWaiting)
{
    if (!wasWaiting) {
        m_family->addDevice(entry);
        return;
    }
    // Ready late: its unique id is known only now.
    m_family->usbEntryBecameReady(entry);
}

void USBConnectionController::onTimer()
{
    m_inTick = true;
    for (int i = 0; i < m_waiting.size();) {
        Pending &pending = m_waiting[i];
        if (pending.count > 0)
            --pending.count;
        requestReadiness(pending);
        VisibleUSBVorlantMini *entry = pending.entry;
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
        VisibleUSBVorlantMini *entry = pending.entry;
        if (entry->isReady()) {
            m_arrivals.removeAt(i);
            entryReady(entry, false);
        } else if (pending.count == 0) {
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

void USBConnectionController::stopWhenIdle()
{
    if (m_arrivals.isEmpty() && m_waiting.isEmpty())
        m_timer.stop();
}
