#include "family/VisibleVorlantMini.h"

#include "BoxWorker.h"
#include "VorlantMiniNetworkConnection.h"
#include "connection/VorlantMiniUSBConnection.h"
#include "update/VorlantMiniXmegaFirmware.h"
#include "USBFirmwareUpdater.h"

#include <QCoreApplication>

using namespace VorlantMini;
using XmegaBox::BoxWorker;

namespace {

QString widgetText(const char *text)
{
    return QCoreApplication::translate("QWidget", text);
}

const char familyWord[] = "VorlantMini";

} // namespace

// ---- VisibleVorlantMini ----------------------------------------------------------

VisibleVorlantMini::VisibleVorlantMini() : m_alive(std::make_shared<VisibleVorlantMini *>(this)) {}

VisibleVorlantMini::~VisibleVorlantMini() = default;

QString VisibleVorlantMini::familyName()
{
    return QLatin1String(familyWord);
}

QString VisibleVorlantMini::modelName()
{
    return m_modelName;
}

QPixmap VisibleVorlantMini::image()
{
    return m_image;
}

QPixmap VisibleVorlantMini::thumbnail()
{
    return m_thumbnail;
}

QString VisibleVorlantMini::displayName()
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    return QString::fromStdString(modelShortName(m_modelIndex));
}

bool VisibleVorlantMini::isUpdateOnly()
{
    return false;
}

bool VisibleVorlantMini::isSetupAvailable()
{
    return true;
}

bool VisibleVorlantMini::hasControlApp()
{
    return false;
}

QString VisibleVorlantMini::softwareVersion()
{
    return m_softwareVersion;
}

QString VisibleVorlantMini::releaseVersion()
{
    return m_releaseVersion;
}

void VisibleVorlantMini::setAddress(const QString &) {}

void VisibleVorlantMini::refreshFromDevice() {}

bool VisibleVorlantMini::matchesBonjourInfo(const BonjourInfo &)
{
    return false;
}

bool VisibleVorlantMini::matchesUSBDevice(IVorlantMini *)
{
    return false;
}

bool VisibleVorlantMini::isReady()
{
    return true;
}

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

VisibleBonjourVorlantMini::VisibleBonjourVorlantMini(const BonjourInfo &info) : m_info(info)
{
    setModel(modelIndexFromName(m_info.name().toStdString()));
    m_uniqueId = m_info.txtValue(QStringLiteral("unique id")).toStdString();
    m_displayName = m_info.device().serviceName();
    m_softwareVersion = m_info.internalVersion();
    m_releaseVersion = m_info.releaseVersion();
    m_updater = new VisibleNetworkFirmwareUpdater(modelProductId(m_modelIndex), m_info,
                                                  VorlantMiniXmegaFirmware::networkBuild());
}

VisibleBonjourVorlantMini::~VisibleBonjourVorlantMini()
{
    m_updater->abortTransfer();
    m_updater->deleteLater();
}

QString VisibleBonjourVorlantMini::addressText()
{
    return m_info.addressText();
}

DeviceFirmwareUpdater *VisibleBonjourVorlantMini::firmwareUpdater()
{
    return m_updater;
}

VorlantMiniConnection *VisibleBonjourVorlantMini::createConnection()
{
    auto *connection = new VorlantMiniBonjourConnection(this, m_modelIndex);
    // The looked-up address and the announced port stay with the entry for
    // later connections, while the entry exists.
    std::weak_ptr<VisibleVorlantMini *> alive = liveness();
    QObject::connect(connection->link(), &BlockProtocol::DeviceLink::addressResolved, connection,
                     [alive](const QString &address, uint16_t port) {
                         if (auto entry = alive.lock()) {
                             auto *self = static_cast<VisibleBonjourVorlantMini *>(*entry);
                             self->setAddress(address);
                             self->m_knownPort = port;
                         }
                     });
    connection->connectToBonjourDevice(m_info, m_knownPort);
    return connection;
}

void VisibleBonjourVorlantMini::setAddress(const QString &address)
{
    m_info.setAddressText(address);
    m_updater->setDeviceAddress(address);
}

bool VisibleBonjourVorlantMini::hasSmartPanel()
{
    return m_info.txtValue(QStringLiteral("smart panel")) == QLatin1String("yes");
}

bool VisibleBonjourVorlantMini::matchesBonjourInfo(const BonjourInfo &info)
{
    return info.device().name() == m_info.device().name();
}

void VisibleBonjourVorlantMini::refreshFromBonjourInfo()
{
    m_releaseVersion = m_info.releaseVersion();
}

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
