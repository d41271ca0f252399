#include "family/QuessaFamily.h"

#include "family/QuessaUsbArrival.h"
#include "family/VisibleQuessa.h"

#include "QuessaModel.h"
#include "QuessaXmegaFirmware.h"

#include <QWidget>

// The pictures are compiled into the static library; its resources are
// registered by hand, as static linking drops the automatic registration.
static void registerQuessaResources()
{
    Q_INIT_RESOURCE(quessa_artwork);
}

using namespace Quessa;

namespace {

const char familyWord[] = "Quessa";

} // namespace

QuessaFamily::QuessaFamily(QObject *parent)
    : ProductFamilyBase(parent), m_devices(this, [this](VisibleQuessa *entry) {
          if (entry == m_pendingUpdateDevice)
              m_pendingUpdateDevice = nullptr;
      })
{
    registerQuessaResources();
    m_usbArrival = new QuessaUsbArrival(this);
}

QuessaFamily::~QuessaFamily()
{
    delete m_usbArrival;
    m_usbArrival = nullptr;
}

QString QuessaFamily::familyName()
{
    return tr("Quessa");
}

void QuessaFamily::start()
{
    m_usbArrival->startNotifications();
}

bool QuessaFamily::handleNativeEvent(const DeviceChangeMessage &message)
{
    return m_usbArrival && m_usbArrival->handleDeviceChange(message);
}

bool QuessaFamily::bonjourDeviceAdded(const BonjourInfo &info)
{
    if (info.deviceClass() != QLatin1String(familyWord))
        return false;
    if (modelIndexFromName(info.name().toUtf8().toStdString()) != 0)
        return false;
    addDevice(new VisibleBonjourQuessa(info));
    return true;
}

bool QuessaFamily::bonjourDeviceRemoved(const BonjourInfo &info)
{
    if (info.deviceClass() != QLatin1String(familyWord))
        return false;
    VisibleQuessa *entry = findByBonjourInfo(info);
    if (!entry)
        return false;
    removeDevice(entry);
    return true;
}

void QuessaFamily::addDevice(VisibleQuessa *entry)
{
    m_devices.add(entry);
}

void QuessaFamily::removeDevice(VisibleQuessa *entry)
{
    m_devices.remove(entry);
}

VisibleQuessa *QuessaFamily::findByBonjourInfo(const BonjourInfo &info) const
{
    return m_devices.findByBonjourInfo(info);
}

VisibleQuessa *QuessaFamily::findByUSBDevice(IQuessa *box) const
{
    return m_devices.findByUSBDevice(box);
}

void QuessaFamily::announceDeviceInfoChanged(VisibleQuessa *entry)
{
    if (entry && m_devices.contains(entry))
        emit deviceInfoChanged(entry);
}

void QuessaFamily::usbEntryBecameReady(VisibleUSBQuessa *entry)
{
    auto *visible = static_cast<VisibleQuessa *>(entry);
    if (!entry || !m_devices.contains(visible))
        return;
    m_devices.hideOthersOf(visible);
    announceDeviceInfoChanged(visible);
}

void QuessaFamily::showDevice(VisibleDevice *device, QWidget *parent)
{
    auto *entry = dynamic_cast<VisibleQuessa *>(device);
    if (!entry || !m_devices.contains(entry) || !entry->isReady())
        return;
    if (!entry->isLocal()) {
        openCard(entry, parent);
        return;
    }
    // A USB device opens after its firmware check.
    m_pendingUpdateDevice = entry;
    m_updateParent = parent;
    XmegaBox::FirmwareCheckGate::Maker maker;
    if (m_firmwareCheckMaker)
        maker = [this, entry, parent](XmegaBox::FirmwareCheckGate::Done done) {
            return m_firmwareCheckMaker(entry, parent, std::move(done));
        };
    m_firmwareCheck.start(this, maker, [this](bool ok) { onFirmwareUpdated(ok); });
}

void QuessaFamily::onFirmwareUpdated(bool ok)
{
    VisibleQuessa *device = m_pendingUpdateDevice;
    QWidget *parent = m_updateParent;
    m_firmwareCheck.end();
    m_pendingUpdateDevice = nullptr;
    m_updateParent = nullptr;
    if (ok && device)
        openCard(device, parent);
}

void QuessaFamily::openCard(VisibleQuessa *device, QWidget *parent)
{
    if (m_cardOpener)
        m_cardOpener(device, this, parent);
}

void QuessaFamily::onSettingsSaved(VisibleQuessa *device)
{
    if (device && m_devices.contains(device) && device->pollReady())
        emit deviceInfoChanged(device);
}

QString QuessaFamily::versionReport()
{
    QString report = QStringLiteral("\n");
    const int index = 0;
    const uint16_t productId = modelProductId(index);
    report += QStringLiteral("%1 [Id: 0x%2]")
                  .arg(QString::fromUtf8(modelName(index)))
                  .arg(productId, 4, 16, QLatin1Char('0'));
    PackageReport package;
    if (m_packageDescriber) {
        package = m_packageDescriber(productId);
    } else {
        const QuessaXmegaFirmware firmware(productId);
        package = {firmware.itemChecksum(0), firmware.describe()};
    }
    report += QStringLiteral(" [Rev: 0x%1]").arg(package.revision, 2, 16, QLatin1Char('0'));
    report += package.description;
    report += QLatin1Char('\n');
    return report;
}
