#include "family/VisibleQuessa.h"

#include "BoxWorker.h"
#include "DeviceText.h"
#include "NetworkFirmwareUpdater.h"
#include "QuessaXmegaFirmware.h"
#include "USBFirmwareUpdater.h"
#include "QuessaNetworkConnection.h"
#include "QuessaUSBConnection.h"
#include "VisibleBlockDeviceDefinitions.h"

#include <QCoreApplication>

using namespace Quessa;
using XmegaBox::BoxWorker;

namespace {

QString widgetText(const char *text)
{
    return QCoreApplication::translate("QWidget", text);
}

constexpr size_t labelBytes = 63;
constexpr size_t uniqueIdBytes = 15;

} // namespace

// ---- VisibleQuessa ------------------------------------------------------------------

std::string QuessaEntries::modelShortName(int index)
{
    return Quessa::modelShortName(index);
}

int QuessaEntries::modelIndexFromName(const std::string &name)
{
    return Quessa::modelIndexFromName(name);
}

VisibleNetworkFirmwareUpdater *QuessaEntries::networkUpdater(int modelIndex, const BonjourInfo &info)
{
    return new VisibleNetworkFirmwareUpdater(modelProductId(modelIndex), info, QuessaXmegaFirmware::networkBuild());
}

VisibleQuessa::VisibleQuessa() : VisibleBlockDevice(this) {}

VisibleQuessa::~VisibleQuessa() = default;

void VisibleQuessa::checkReadyLater(QObject *, std::function<void(bool)> done)
{
    done(checkReady());
}

void VisibleQuessa::setModel(int modelIndex)
{
    m_modelIndex = modelIndex;
    const char *name = Quessa::modelName(modelIndex);
    m_modelName = name ? QString::fromUtf8(name) : QString();
    if (hasSmartPanel()) {
        m_image = QPixmap(QStringLiteral(":/Quessa/PremiumPanel"));
        m_thumbnail = QPixmap(QStringLiteral(":/Quessa/PremiumPanelThumb"));
    } else if (modelIndex == 0) {
        m_image = QPixmap(QStringLiteral(":/Quessa/QuessaPanel"));
        m_thumbnail = QPixmap(QStringLiteral(":/Quessa/QuessaPanelThumb"));
    } else {
        m_image = QPixmap();
        m_thumbnail = QPixmap();
    }
}

// ---- DNS-SD entry ----------------------------------------------------------------

template class BlockProtocol::VisibleBonjourBlockDevice<VisibleQuessa, QuessaEntries>;

// ---- USB entry -------------------------------------------------------------------

VisibleUSBQuessa::VisibleUSBQuessa(IQuessa *box, std::shared_ptr<BoxWorker> worker)
    : m_box(box), m_worker(worker ? std::move(worker) : std::make_shared<BoxWorker>())
{
    uint16_t productId = 0;
    if (m_box)
        m_box->getProductId(&productId);
    setModel(modelIndexFromProductId(productId));
    m_displayName = widgetText("Connecting, please wait...");
    m_updater = VisibleUSBFirmwareUpdater::forBox<QuessaXmegaFirmware>(m_box.get(), m_worker);
}

VisibleUSBQuessa::~VisibleUSBQuessa()
{
    m_updater->reportUpdateFailed();
    m_updater->deleteLater();
}

DeviceFirmwareUpdater *VisibleUSBQuessa::firmwareUpdater()
{
    return m_updater;
}

QPixmap VisibleUSBQuessa::launcherConnectionIcon()
{
    return QPixmap(QStringLiteral(":/Launcher_Connection_USB"));
}

QPixmap VisibleUSBQuessa::cardConnectionIcon()
{
    return QPixmap(QStringLiteral(":/Card_Connection_USB"));
}

QuessaConnection *VisibleUSBQuessa::createConnection()
{
    return new QuessaUSBConnection(this, m_box.get(), m_worker);
}

void VisibleUSBQuessa::refreshFromDevice()
{
    std::string label;
    if (m_box && m_box->getLabel(&label)) {
        const QString name = boundedDeviceText(label, labelBytes);
        if (!name.isEmpty())
            m_displayName = name;
    }
}

bool VisibleUSBQuessa::hasSmartPanel()
{
    return m_box && m_box->hasSmartPanel();
}

bool VisibleUSBQuessa::pollReady()
{
    return applyReadiness(readReadiness(m_box.get()));
}

void VisibleUSBQuessa::checkReadyLater(QObject *context, std::function<void(bool)> done)
{
    if (m_ready) {
        done(true);
        return;
    }
    // The task holds the box: it may run after this entry is gone.
    auto readiness = std::make_shared<Readiness>();
    m_worker->post(
        context, [box = m_box, readiness] { *readiness = readReadiness(box.get()); },
        [alive = liveness(), readiness, done = std::move(done)] {
            const std::shared_ptr<VisibleQuessa *> entry = alive.lock();
            done(entry && static_cast<VisibleUSBQuessa *>(*entry)->applyReadiness(*readiness));
        });
}

VisibleUSBQuessa::Readiness VisibleUSBQuessa::readReadiness(IQuessa *box)
{
    Readiness r;
    bool ready = false;
    if (!box || !box->isReady(&ready) || !ready)
        return r;
    r.ready = true;
    r.idRead = box->getUniqueId(&r.uniqueId);
    r.labelRead = box->getLabel(&r.label);
    return r;
}

bool VisibleUSBQuessa::applyReadiness(const Readiness &readiness)
{
    m_ready = readiness.ready;
    if (!m_ready)
        return false;
    if (readiness.idRead)
        m_uniqueId = readiness.uniqueId.substr(0, std::min(readiness.uniqueId.find('\0'), uniqueIdBytes));
    const QString name = readiness.labelRead ? boundedDeviceText(readiness.label, labelBytes) : QString();
    m_displayName = name.isEmpty() ? widgetText("Local USB device") : name;
    return true;
}

bool VisibleUSBQuessa::matchesUSBDevice(IQuessa *box)
{
    return box && box == m_box.get();
}

void VisibleUSBQuessa::markReady()
{
    m_displayName = widgetText(modelShortName(m_modelIndex).c_str());
    m_ready = true;
}
