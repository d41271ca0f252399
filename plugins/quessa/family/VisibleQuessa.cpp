#include "family/VisibleQuessa.h"

#include "BoxWorker.h"
#include "DeviceText.h"
#include "NetworkFirmwareUpdater.h"
#include "QuessaXmegaFirmware.h"
#include "USBFirmwareUpdater.h"
#include "QuessaNetworkConnection.h"
#include "QuessaUSBConnection.h"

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

VisibleQuessa::VisibleQuessa() : m_alive(std::make_shared<VisibleQuessa *>(this)) {}

VisibleQuessa::~VisibleQuessa() = default;

void VisibleQuessa::checkReadyLater(QObject *, std::function<void(bool)> done)
{
    done(checkReady());
}

QString VisibleQuessa::familyName()
{
    return QStringLiteral("Quessa");
}

QString VisibleQuessa::modelName()
{
    return m_modelName;
}

QPixmap VisibleQuessa::image()
{
    return m_image;
}

QPixmap VisibleQuessa::thumbnail()
{
    return m_thumbnail;
}

QString VisibleQuessa::displayName()
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    return QString::fromStdString(modelShortName(m_modelIndex));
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

VisibleBonjourQuessa::VisibleBonjourQuessa(const BonjourInfo &info) : m_info(info)
{
    setModel(modelIndexFromName(m_info.name().toUtf8().toStdString()));
    m_displayName = m_info.device().serviceName();
    m_softwareVersion = m_info.internalVersion();
    m_releaseVersion = m_info.releaseVersion();
    m_updater = new VisibleNetworkFirmwareUpdater(modelProductId(m_modelIndex), m_info,
                                                  QuessaXmegaFirmware::networkBuild());
}

VisibleBonjourQuessa::~VisibleBonjourQuessa()
{
    m_updater->abortTransfer();
    m_updater->deleteLater();
}

QString VisibleBonjourQuessa::addressText()
{
    return m_info.addressText();
}

DeviceFirmwareUpdater *VisibleBonjourQuessa::firmwareUpdater()
{
    return m_updater;
}

QuessaConnection *VisibleBonjourQuessa::createConnection()
{
    auto *connection = new QuessaBonjourConnection(this, m_modelIndex);
    // The looked-up address and the announced port stay with the entry for
    // later connections, while the entry exists.
    std::weak_ptr<VisibleQuessa *> alive = liveness();
    QObject::connect(connection->link(), &BlockProtocol::DeviceLink::addressResolved, connection,
                     [alive](const QString &address, uint16_t port) {
                         if (auto entry = alive.lock()) {
                             auto *self = static_cast<VisibleBonjourQuessa *>(*entry);
                             self->setAddress(address);
                             self->m_knownPort = port;
                         }
                     });
    connection->connectToBonjourDevice(m_info, m_knownPort);
    return connection;
}

void VisibleBonjourQuessa::setAddress(const QString &address)
{
    m_info.setAddressText(address);
    m_updater->setDeviceAddress(address);
}

bool VisibleBonjourQuessa::hasSmartPanel()
{
    return m_info.txtValue(QStringLiteral("smart panel")) == QLatin1String("yes");
}

bool VisibleBonjourQuessa::matchesBonjourInfo(const BonjourInfo &info)
{
    return info.device().name() == m_info.device().name();
}

void VisibleBonjourQuessa::refreshFromBonjourInfo()
{
    m_releaseVersion = m_info.releaseVersion();
}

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
