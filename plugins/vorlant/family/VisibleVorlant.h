#pragma once

#include "contract/VisibleDevice.h"
#include "discovery/BonjourInfo.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

class QLabel;
class VisibleNetworkFirmwareUpdater;
class VisibleUSBFirmwareUpdater;
class VorlantConnection;

namespace QZN::VorlantAPI {
class IVorlant;
}

// One gallery entry of the large family: what USB and network entries share.
// The family makes, hides and deletes entries; the gallery keeps at most one
// visible entry per unique id.
class VisibleVorlant : public VisibleDeviceBase
{
public:
    VisibleVorlant();
    ~VisibleVorlant() override;
    VisibleVorlant(const VisibleVorlant &) = delete;
    VisibleVorlant &operator=(const VisibleVorlant &) = delete;

    QString familyName() override;
    QString modelName() override;
    QPixmap image() override;
    QPixmap thumbnail() override;
    QString displayName() override;
    QWidget *accessoryWidget() override;
    bool isSetupAvailable() override;

    // Whether the entry stands for this USB unit.
    virtual bool matchesUSBDevice(QZN::VorlantAPI::IVorlant *device);
    // Whether the entry stands for the DNS-SD instance of the info (the
    // instance names compared byte for byte; type and domain are not).
    virtual bool matchesBonjourInfo(const BonjourInfo &info);
    // Remembers the looked-up network address (network entries only).
    virtual void setAddress(const QString &address);
    // A new connection to the device, owned by the caller.
    virtual VorlantConnection *createConnection() = 0;
    virtual bool isLocal() = 0;

    std::string uniqueId() const { return m_uniqueId; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    // Stores the model index (0..3, 4 unknown) and the model's name.
    void setModel(int modelIndex);
    int modelIndex() const { return m_modelIndex; }
    // The model's USB product id; 0 for an unknown model.
    uint16_t productId() const;

    // When the control library cannot be used, the gallery shows the summary
    // under the device, with the whole text as its tooltip; an empty summary
    // shows nothing.
    void setControlLibraryProblem(const QString &summary, const QString &text);

    // Reads null once the entry is deleted: connections and cards may outlive
    // their entry.
    std::shared_ptr<VisibleVorlant *> handle() const { return m_handle; }

protected:
    void setUniqueId(const std::string &id) { m_uniqueId = id; }
    void setDisplayName(const QString &name) { m_displayName = name; }

private:
    QString m_modelName;
    QString m_displayName;
    std::string m_uniqueId;
    QPixmap m_picture;
    QPixmap m_thumbnail;
    int m_modelIndex = 4;
    bool m_hidden = false;
    QString m_libraryProblem;
    QString m_libraryProblemDetail;
    QPointer<QLabel> m_problemLabel;
    std::shared_ptr<VisibleVorlant *> m_handle;
};

// A unit attached by USB. Its unique id is its model name followed by
// " (Local USB)", which is also the name the gallery shows.
class VisibleUSBVorlant : public VisibleVorlant
{
public:
    // Takes a reference of its own on the unit and makes its updater.
    explicit VisibleUSBVorlant(QZN::VorlantAPI::IVorlant *device);
    // An update in progress ends as failed; the updater goes later.
    ~VisibleUSBVorlant() override;

    QString displayName() override;
    QPixmap launcherConnectionIcon() override;
    QPixmap cardConnectionIcon() override;
    bool isUSB() override;
    DeviceFirmwareUpdater *firmwareUpdater() override;
    bool matchesUSBDevice(QZN::VorlantAPI::IVorlant *device) override;
    VorlantConnection *createConnection() override;
    bool isLocal() override;

    QZN::VorlantAPI::IVorlant *device() const { return m_device; }

private:
    QZN::VorlantAPI::IVorlant *m_device;
    QPointer<VisibleUSBFirmwareUpdater> m_updater;
};

// A unit found by DNS-SD or added by address. Its unique id is its TXT
// "unique id", its name the service instance name, its model the TXT "name".
class VisibleBonjourVorlant : public VisibleVorlant
{
public:
    explicit VisibleBonjourVorlant(const BonjourInfo &info);
    // A transfer in progress ends as disconnected; the updater goes later.
    ~VisibleBonjourVorlant() override;

    QString addressText() override;
    QString softwareVersion() override;
    DeviceFirmwareUpdater *firmwareUpdater() override;
    bool matchesBonjourInfo(const BonjourInfo &info) override;
    void setAddress(const QString &address) override;
    // A connection that resolves the device's address first when it is not
    // known yet, then connects by itself.
    VorlantConnection *createConnection() override;
    bool isLocal() override;

    const BonjourInfo &info() const { return m_info; }

private:
    BonjourInfo m_info;
    QPointer<VisibleNetworkFirmwareUpdater> m_updater;
};
