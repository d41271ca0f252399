#include "family/VisibleVorlantMini.h"

#include "BoxWorker.h"
#include "VorlantMiniNetworkConnection.h"
#include "connection/VorlantMiniUSBConnection.h"
#include "update/VorlantMiniXmegaFirmware.h"
#include "USBFirmwareUpdater.h"
#include "VisibleBlockDeviceDefinitions.h"

#include <QCoreApplication>

using namespace VorlantMini;
using XmegaBox::BoxWorker;

namespace {

QString widgetText(const char *text)
{
    return QCoreApplication::translate("QWidget", text);
}

} // namespace

// ---- VisibleVorlantMini ----------------------------------------------------------

std::string VorlantMiniEntries::modelShortName(int index)
{
    return VorlantMini::modelShortName(index);
}

int VorlantMiniEntries::modelIndexFromName(const std::string &name)
{
    return VorlantMini::modelIndexFromName(name);
}

VisibleNetworkFirmwareUpdater *VorlantMiniEntries::networkUpdater(int modelIndex, const BonjourInfo &info)
{
    return new VisibleNetworkFirmwareUpdater(modelProductId(modelIndex), info,
                                             VorlantMiniXmegaFirmware::networkBuild());
}

VisibleVorlantMini::VisibleVorlantMini() : VisibleBlockDevice(this) {}

VisibleVorlantMini::~VisibleVorlantMini() = default;

void VisibleVorlantMini::setModel(int modelIndex)
{
    m_modelIndex = modelIndex;
    const char *name = VorlantMini::modelName(modelIndex);
    m_modelName = name ? QString::fromUtf8(name) : QString();
    if (hasSmartPanel()) {
        m_image = QPixmap(QStringLiteral(":/VorlantMini/PremiumPanel"));
        m_thumbnail = QPixmap(QStringLiteral(":/VorlantMini/PremiumPanelThumb"));
    } else {
        m_image = QPixmap(QString::fromStdString(modelPanelImagePath(modelIndex)));
        m_thumbnail = QPixmap(QString::fromStdString(modelPanelThumbnailPath(modelIndex)));
    }
}

// ---- DNS-SD entry ----------------------------------------------------------------

template class BlockProtocol::VisibleBonjourBlockDevice<VisibleVorlantMini, VorlantMiniEntries>;

// ---- USB entry -------------------------------------------------------------------

VisibleUSBVorlantMini::VisibleUSBVorlantMini(IVorlantMini *box, std::shared_ptr<BoxWorker> worker)
    : m_box(box), m_worker(worker ? std::move(worker) : std::make_shared<BoxWorker>())
{
    uint16_t productId = 0;
    if (m_box && m_box->getProductId(&productId))
        setModel(modelIndexFromProductId(productId));
    m_displayName = widgetText("Connecting, please wait...");
    m_updater = VisibleUSBFirmwareUpdater::forBox<VorlantMiniXmegaFirmware>(m_box.get(), m_worker);
}

VisibleUSBVorlantMini::~VisibleUSBVorlantMini()
{
    m_updater->reportUpdateFailed();
    m_updater->deleteLater();
}

QPixmap VisibleUSBVorlantMini::launcherConnectionIcon()
{
    return QPixmap(QStringLiteral(":/Launcher_Connection_USB"));
}

QPixmap VisibleUSBVorlantMini::cardConnectionIcon()
{
    return QPixmap(QStringLiteral(":/Card_Connection_USB"));
}

DeviceFirmwareUpdater *VisibleUSBVorlantMini::firmwareUpdater()
{
    return m_updater;
}

VorlantMiniConnection *VisibleUSBVorlantMini::createConnection()
{
    return new VorlantMiniUSBConnection(this);
}

void VisibleUSBVorlantMini::refreshFromDevice()
{
    std::string label;
    if (m_box && m_box->getLabel(&label))
        applyLabel(label);
}

void VisibleUSBVorlantMini::applyLabel(const std::string &label)
{
    const QString name = boundedDeviceText(label, labelBufferSize - 1);
    if (!name.isEmpty())
        m_displayName = name;
}

bool VisibleUSBVorlantMini::matchesUSBDevice(IVorlantMini *box)
{
    return box && box == m_box.get();
}

VisibleUSBVorlantMini::Readiness VisibleUSBVorlantMini::readReadiness(IVorlantMini *box)
{
    Readiness r;
    bool ready = false;
    if (!box || !box->isReady(&ready) || !ready)
        return r;
    r.ready = true;
    r.idRead = box->getUniqueId(&r.uniqueId);
    r.labelRead = box->getLabel(&r.label);
    r.smartPanel = box->hasSmartPanel();
    return r;
}

bool VisibleUSBVorlantMini::checkReady()
{
    if (m_ready)
        return true;
    return applyReadiness(readReadiness(m_box.get()));
}

bool VisibleUSBVorlantMini::applyReadiness(const Readiness &readiness)
{
    if (m_ready)
        return true;
    if (!readiness.ready)
        return false;
    m_ready = true;
    if (readiness.idRead) {
        const std::string &id = readiness.uniqueId;
        m_uniqueId = id.substr(0, std::min(id.find('\0'), size_t(uniqueIdBufferSize - 1)));
    }
    const QString label = readiness.labelRead ? boundedDeviceText(readiness.label, labelBufferSize - 1) : QString();
    m_displayName = label.isEmpty() ? widgetText("Local USB device") : label;
    if (readiness.smartPanel != m_smartPanel) {
        m_smartPanel = readiness.smartPanel;
        setModel(m_modelIndex);
    }
    return true;
}

void VisibleUSBVorlantMini::markReady()
{
    m_displayName = widgetText(modelShortName(m_modelIndex).c_str());
    m_ready = true;
}
