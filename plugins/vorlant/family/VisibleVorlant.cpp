/*
 * Gives the family's gallery entries their shared look and identity, and the two kinds of entry
 * their link to a unit. The base class holds the name, model, pictures and the optional problem
 * label, and hands out a shared handle that it clears when it is destroyed. The USB entry holds a
 * counted reference on its unit and a USB updater. The network entry holds its discovery info and
 * a network updater, and keeps the updater's address in step with that info. Each kind makes its
 * own connection type on request.
 */
#include "family/VisibleVorlant.h"

#include "connection/VorlantBonjourConnection.h"
#include "connection/VorlantUSBConnection.h"
#include "family/VorlantModels.h"
#include "family/VorlantResources.h"
#include "update/NetworkFirmwareUpdater.h"
#include "update/UsbFirmwareUpdater.h"
#include "usb/IVorlant.h"

#include <QLabel>

namespace {

// The network entry's TXT key of the device's unique id.
const char uniqueIdKey[] = "unique id";

// The width of the gallery's texts under a device.
constexpr int galleryTextWidth = 400;

} // namespace

// The handle points back at this entry. Every copy of handle() reads null once the destructor
// writes through this same shared pointer.
VisibleVorlant::VisibleVorlant() : m_handle(std::make_shared<VisibleVorlant *>(this))
{
    registerVorlantResources();
    // Every model shows the same pictures.
    m_picture = QPixmap(QStringLiteral(":/Vorlant/VorlantKelmar"));
    m_thumbnail = QPixmap(QStringLiteral(":/Vorlant/VorlantKelmarThumb"));
}

VisibleVorlant::~VisibleVorlant()
{
    *m_handle = nullptr;
    // The label is made without a parent, so the entry deletes it. The QPointer reads null if it
    // was deleted elsewhere first, and deleting null does nothing.
    delete m_problemLabel;
}

QString VisibleVorlant::familyName()
{
    return QStringLiteral("Vorlant");
}

QString VisibleVorlant::modelName()
{
    return m_modelName;
}

QPixmap VisibleVorlant::image()
{
    return m_picture;
}

QPixmap VisibleVorlant::thumbnail()
{
    return m_thumbnail;
}

QString VisibleVorlant::displayName()
{
    return m_displayName;
}

QWidget *VisibleVorlant::accessoryWidget()
{
    // Null while no summary is set. The label is built once on first need, then refreshed with the
    // current summary and detail on every call.
    if (m_libraryProblem.isEmpty())
        return nullptr;
    if (!m_problemLabel) {
        m_problemLabel = new QLabel;
        m_problemLabel->setObjectName(QStringLiteral("vorlantLibraryProblem"));
        m_problemLabel->setTextFormat(Qt::PlainText);
        m_problemLabel->setWordWrap(true);
        m_problemLabel->setFixedWidth(galleryTextWidth);
        m_problemLabel->setAlignment(Qt::AlignCenter);
        m_problemLabel->setStyleSheet(QStringLiteral("color: rgb(200, 60, 40);"));
    }
    m_problemLabel->setText(m_libraryProblem);
    m_problemLabel->setToolTip(m_libraryProblemDetail);
    // As tall as its lines need: the gallery would clip it otherwise.
    m_problemLabel->setMinimumHeight(m_problemLabel->heightForWidth(galleryTextWidth));
    return m_problemLabel;
}

bool VisibleVorlant::isSetupAvailable()
{
    return true;
}

bool VisibleVorlant::matchesUSBDevice(QZN::VorlantAPI::IVorlant *)
{
    return false;
}

bool VisibleVorlant::matchesBonjourInfo(const BonjourInfo &)
{
    return false;
}

void VisibleVorlant::setAddress(const QString &) {}

// An index outside 0..3 gives the unknown model's name, but the index is stored as given, and
// productId() then returns 0.
void VisibleVorlant::setModel(int modelIndex)
{
    m_modelIndex = modelIndex;
    m_modelName = vorlantModelName(modelIndex);
}

uint16_t VisibleVorlant::productId() const
{
    return vorlantModelProductId(m_modelIndex);
}

void VisibleVorlant::setControlLibraryProblem(const QString &summary, const QString &text)
{
    m_libraryProblem = summary;
    m_libraryProblemDetail = text;
}

VisibleUSBVorlant::VisibleUSBVorlant(QZN::VorlantAPI::IVorlant *device) : m_device(device)
{
    // With a null device or a failed product-id read the model stays at index 4, so the unique id
    // becomes "Unknown Vorlant model (Local USB)". The updater is made even for a null device.
    if (m_device) {
        m_device->AddRef();
        uint32_t productId = 0;
        if (m_device->GetProductId(&productId))
            setModel(vorlantModelIndexFromProductId(productId));
    }
    setUniqueId(modelName().toStdString() + " (Local USB)");
    m_updater = new VisibleUSBFirmwareUpdater(m_device);
}

VisibleUSBVorlant::~VisibleUSBVorlant()
{
    // The QPointer reads null if the updater was already deleted elsewhere. Release pairs with the
    // constructor's AddRef and is skipped only for a null device.
    if (m_updater) {
        m_updater->reportUpdateFailed();
        m_updater->deleteLater();
    }
    if (m_device)
        m_device->Release();
}

DeviceFirmwareUpdater *VisibleUSBVorlant::firmwareUpdater()
{
    return m_updater;
}

QString VisibleUSBVorlant::displayName()
{
    // The unique id doubles as the shown name; the base's display name is never set for USB
    // entries.
    return QString::fromStdString(uniqueId());
}

QPixmap VisibleUSBVorlant::launcherConnectionIcon()
{
    return QPixmap(QStringLiteral(":/Launcher_Connection_USB"));
}

QPixmap VisibleUSBVorlant::cardConnectionIcon()
{
    return QPixmap(QStringLiteral(":/Card_Connection_USB"));
}

bool VisibleUSBVorlant::isUSB()
{
    return true;
}

bool VisibleUSBVorlant::matchesUSBDevice(QZN::VorlantAPI::IVorlant *device)
{
    // A null device never matches, even when this entry's own device is null.
    return device && device == m_device;
}

VorlantConnection *VisibleUSBVorlant::createConnection()
{
    return new VorlantUSBConnection(this);
}

bool VisibleUSBVorlant::isLocal()
{
    return true;
}

VisibleBonjourVorlant::VisibleBonjourVorlant(const BonjourInfo &info) : m_info(info)
{
    // setModel must come before the updater is made, because productId() reads the index it
    // stores; an unknown model gives the updater 0.
    setModel(vorlantModelIndexFromName(info.name()));
    setUniqueId(info.txtValue(QLatin1String(uniqueIdKey)).toStdString());
    setDisplayName(info.device().serviceName());
    m_updater = new VisibleNetworkFirmwareUpdater(productId(), m_info);
}

VisibleBonjourVorlant::~VisibleBonjourVorlant()
{
    if (m_updater) {
        m_updater->abortTransfer();
        m_updater->deleteLater();
    }
}

DeviceFirmwareUpdater *VisibleBonjourVorlant::firmwareUpdater()
{
    return m_updater;
}

QString VisibleBonjourVorlant::addressText()
{
    return m_info.addressText();
}

QString VisibleBonjourVorlant::softwareVersion()
{
    return m_info.releaseVersion();
}

bool VisibleBonjourVorlant::matchesBonjourInfo(const BonjourInfo &info)
{
    return info.device().name() == m_info.device().name();
}

void VisibleBonjourVorlant::setAddress(const QString &address)
{
    // The address goes into the stored info, which addressText() returns and createConnection
    // hands to the resolve, and into the updater, so both use the same address.
    m_info.setAddressText(address);
    if (m_updater)
        m_updater->setDeviceAddress(address);
}

VorlantConnection *VisibleBonjourVorlant::createConnection()
{
    // The resolve starts before the caller receives the connection.
    auto *connection = new VorlantBonjourConnection(this);
    connection->startResolve(m_info);
    return connection;
}

bool VisibleBonjourVorlant::isLocal()
{
    return false;
}
