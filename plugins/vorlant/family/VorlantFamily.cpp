/*
 * Runs the family's life cycle. start watches the USB bus and probes the control library once,
 * Bonjour and USB arrivals become entries in the one shared list, and showDevice opens a network
 * device's card or a USB unit's update dialog. Each shown USB unit is tracked by a controller
 * QPointer paired with a weak copy of the entry's handle, so either the entry or the controller
 * can go first. The notifier calls back through plain functions that take this family as their
 * context.
 */
#include "family/VorlantFamily.h"

#include "card/VorlantProductCard.h"
#include "com/VorlantComAccess.h"
#include "family/VisibleVorlant.h"
#include "family/VorlantModels.h"
#include "update/FirmwareUpdateController.h"
#include "usb/IVorlant.h"
#include "usb/VorlantNotifier.h"

namespace {

const char familyWord[] = "Vorlant";

// Zero-padded lower-case hex with a 0x prefix; for example, 0xBD5D with 4 digits gives "0xbd5d".
QString hex(uint32_t value, int digits)
{
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

VorlantFamily::VorlantFamily(QObject *parent) : ProductFamilyBase(parent) {}

VorlantFamily::~VorlantFamily()
{
    // stopUsb(false) releases the notifier without removing USB entries. Controllers still open
    // are then deleted directly; the QPointer of any already gone reads null, and deleting null
    // does nothing.
    stopUsb(false);
    for (const ShownUnit &shown : qAsConst(m_shown))
        delete shown.controller;
}

void VorlantFamily::startUsb()
{
    // Does nothing while a notifier exists. Both callbacks get this family as their context
    // pointer and cast it back. The recipient forwards device-change messages to
    // deliverDeviceChange and lives until stopUsb.
    if (m_notifier)
        return;
    m_notifier = QZN::VorlantAPI::CreateVorlantNotifier();
    if (!m_notifier)
        return; // another family of this process watches the bus
    m_recipient = std::make_unique<QZN::USB::FunctionRecipient>(
        [this](const DeviceChangeMessage &message) { deliverDeviceChange(message); });
    m_notifier->Start(
        [](QZN::VorlantAPI::IVorlant *device, void *family) {
            static_cast<VorlantFamily *>(family)->usbDeviceArrived(device);
        },
        this,
        [](QZN::VorlantAPI::IVorlant *device, void *family) {
            static_cast<VorlantFamily *>(family)->usbDeviceRemoved(device);
        },
        this, m_recipient.get());
}

void VorlantFamily::stopUsb(bool reportRemovals)
{
    if (!m_notifier)
        return;
    // The flag holds the caller's choice only while Release runs, so removals arriving then are
    // acted on only when reportRemovals is true; it is reset to true afterwards. The recipient is
    // reset only after the notifier is gone.
    m_reportUsbRemovals = reportRemovals;
    m_notifier->Release();
    m_notifier = nullptr;
    m_recipient.reset();
    m_reportUsbRemovals = true;
}

QString VorlantFamily::familyName()
{
    return QLatin1String(familyWord);
}

void VorlantFamily::shutdown()
{
    // The units leave the gallery while the host's device list still exists.
    stopUsb(true);
}

void VorlantFamily::start()
{
    // Runs once. A probe result other than S_OK fills both problem texts. Entries already present
    // that are not local receive them here, and later network entries receive them in
    // bonjourDeviceAdded. On S_OK both texts stay empty, so no label appears.
    if (m_started)
        return;
    m_started = true;
    startUsb();
    const HRESULT library = probeControlLibrary();
    if (library != S_OK) {
        m_libraryProblem = controlLibraryProblemText(library);
        m_libraryProblemSummary = controlLibraryProblemSummary(library);
    }
    for (VisibleVorlant *entry : m_entries.entries()) {
        if (!entry->isLocal())
            entry->setControlLibraryProblem(m_libraryProblemSummary, m_libraryProblem);
    }
}

bool VorlantFamily::canClose()
{
    return true;
}

bool VorlantFamily::bonjourDeviceAdded(const BonjourInfo &info)
{
    // Only info whose device class is exactly "Vorlant" is claimed. The new entry gets the current
    // problem texts, which are empty before start.
    if (info.deviceClass() != QLatin1String(familyWord))
        return false;
    auto *entry = new VisibleBonjourVorlant(info);
    entry->setControlLibraryProblem(m_libraryProblemSummary, m_libraryProblem);
    addVisibleDevice(entry);
    return true;
}

bool VorlantFamily::bonjourDeviceRemoved(const BonjourInfo &info)
{
    // Returns false when the class differs or no entry matches by instance name.
    if (info.deviceClass() != QLatin1String(familyWord))
        return false;
    VisibleVorlant *entry = m_entries.findByBonjourInfo(info);
    if (!entry)
        return false;
    m_entries.remove(entry);
    return true;
}

bool VorlantFamily::bonjourDeviceUpdated(const BonjourInfo &)
{
    return false;
}

QString VorlantFamily::versionReport()
{
    QString report = QStringLiteral("\n");
    // Writes one block per model in index order. The checksum is printed under "Software" with 8
    // hex digits, and a "Lumaro" line appears only for a nonzero engine version, so Kelmar and
    // Odrin get none.
    for (int i = 0; i < vorlantModelCount; ++i) {
        const VorlantModelInfo *model = vorlantModelInfo(i);
        report += QStringLiteral("%1 [%2]\n\tFPGA:\t%3\n\tSoftware:\t%4\n")
                      .arg(QLatin1String(model->name), hex(model->productId, 4),
                           hex(model->expectedFpgaVersion, 2), hex(model->expectedChecksum, 8));
        if (model->expectedEngineVersion != 0)
            report += QStringLiteral("\tLumaro:\t%1\n").arg(hex(model->expectedEngineVersion, 4));
    }
    return report + QStringLiteral("\n");
}

bool VorlantFamily::handleNativeEvent(const DeviceChangeMessage &message)
{
    // False before start and after stopUsb, because the notifier is null then.
    return m_notifier && m_notifier->HandleDeviceChangeMessage(message);
}

void VorlantFamily::showDevice(VisibleDevice *device, QWidget *parent)
{
    auto *entry = dynamic_cast<VisibleVorlant *>(device);
    // Ignored unless the device is one of this family's own entries.
    if (!entry || !m_entries.contains(entry))
        return;
    if (!entry->isUSB()) {
        auto *card = new VorlantProductCard(entry, this, parent);
        card->show();
        card->raise();
        return;
    }
    for (const ShownUnit &shown : qAsConst(m_shown)) {
        // A slot whose controller is gone, or whose handle now reads null, does not block showing
        // the unit again.
        if (shown.controller && shown.entry.lock() && *shown.entry.lock() == entry)
            return; // its dialog is open
    }
    // Each unit has a controller of its own: showing a second unit never
    // replaces or deletes the first one's.
    auto *controller = new FirmwareUpdateController(parent, entry);
    m_shown.append({controller, entry->handle()});
    // Either end of the flow (Close on the required offer declines) lets the
    // controller go, so that the unit can be shown again.
    connect(controller, &FirmwareUpdateController::firmwareUpdated, this, &VorlantFamily::onFirmwareUpdated);
    connect(controller, &FirmwareUpdateController::updateDeclined, this, &VorlantFamily::onUpdateDeclined);
    controller->showUpdate(false, true, false);
}

QList<FirmwareUpdateController *> VorlantFamily::updateControllers() const
{
    QList<FirmwareUpdateController *> controllers;
    // Only live controllers are listed. Slots whose controller was deleted are skipped here but
    // stay in the list until the next endUnitFlow.
    for (const ShownUnit &shown : m_shown) {
        if (shown.controller)
            controllers.append(shown.controller);
    }
    return controllers;
}

void VorlantFamily::onFirmwareUpdated(bool)
{
    // sender() is the emitting controller. qobject_cast gives null when the slot is called
    // directly, and endUnitFlow then only sweeps out stale slots.
    endUnitFlow(qobject_cast<FirmwareUpdateController *>(sender()));
}

void VorlantFamily::onUpdateDeclined()
{
    endUnitFlow(qobject_cast<FirmwareUpdateController *>(sender()));
}

void VorlantFamily::endUnitFlow(FirmwareUpdateController *controller)
{
    // Walks backwards so removeAt does not skip an item. It drops the matching slot and any slot
    // whose controller is already gone.
    for (int i = m_shown.size() - 1; i >= 0; --i) {
        if (!m_shown[i].controller || m_shown[i].controller == controller)
            m_shown.removeAt(i);
    }
    if (!controller)
        return;
    // Disconnecting first stops a late signal from the controller from reaching the family before
    // deleteLater runs.
    disconnect(controller, nullptr, this, nullptr);
    controller->deleteLater();
}

void VorlantFamily::usbDeviceArrived(QZN::VorlantAPI::IVorlant *device)
{
    uint32_t productId = 0;
    // Units whose product id cannot be read, or matches none of the four models, get no entry.
    if (!device || !device->GetProductId(&productId) ||
        vorlantModelIndexFromProductId(productId) == vorlantUnknownModel)
        return;
    addVisibleDevice(new VisibleUSBVorlant(device));
}

void VorlantFamily::usbDeviceRemoved(QZN::VorlantAPI::IVorlant *device)
{
    // Removals are dropped while stopUsb(false) releases the notifier, so the USB entries stay in
    // the list.
    if (!m_reportUsbRemovals)
        return;
    uint32_t productId = 0;
    if (!device || !device->GetProductId(&productId) ||
        vorlantModelIndexFromProductId(productId) == vorlantUnknownModel)
        return;
    m_entries.remove(m_entries.findByUSBDevice(device));
}

QList<VisibleVorlant *> VorlantFamily::entriesWithUniqueId(const std::string &uniqueId) const
{
    return m_entries.withUniqueId(uniqueId);
}

void VorlantFamily::addVisibleDevice(VisibleVorlant *entry)
{
    m_entries.add(entry);
}

void VorlantFamily::removeVisibleDevice(VisibleVorlant *entry)
{
    m_entries.remove(entry);
}
