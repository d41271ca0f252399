#pragma once

// The mini family's gallery entries: one for a device found by DNS-SD (or
// added by address), one for a box on USB. An entry names and pictures the
// device for the gallery, carries what the family needs to keep one entry
// per device (unique id, hidden flag, matching), and makes the device's
// connection when its product card opens. GUI thread only.

#include "DeviceText.h"
#include "IVorlantMini.h"

#include "contract/VisibleDevice.h"
#include "discovery/BonjourInfo.h"

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class VisibleNetworkFirmwareUpdater;
class VisibleUSBFirmwareUpdater;
class VorlantMiniConnection;

namespace XmegaBox {
class BoxWorker;
}

class VisibleVorlantMini : public VisibleDeviceBase
{
public:
    VisibleVorlantMini();
    ~VisibleVorlantMini() override;

    QString familyName() override;
    QString modelName() override;
    QPixmap image() override;
    QPixmap thumbnail() override;
    QString displayName() override;
    bool isUpdateOnly() override;
    bool isSetupAvailable() override;
    bool hasControlApp() override;
    QString softwareVersion() override;

    virtual QString releaseVersion();
    virtual bool isLocal() = 0;
    // A new connection (the caller owns it) that opens at once.
    virtual VorlantMiniConnection *createConnection() = 0;
    virtual void setAddress(const QString &address);
    virtual void refreshFromDevice();
    virtual bool hasSmartPanel() = 0;
    virtual bool matchesBonjourInfo(const BonjourInfo &info);
    virtual bool matchesUSBDevice(VorlantMini::IVorlantMini *box);
    virtual bool isReady();
    virtual void refreshFromBonjourInfo() = 0;

    std::string uniqueId() const { return m_uniqueId; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    void setModel(int modelIndex);
    int modelIndex() const { return m_modelIndex; }

    // Tells whether the entry still exists, for objects that outlive it
    // (a connection, a queued completion).
    std::weak_ptr<VisibleVorlantMini *> liveness() const { return m_alive; }

protected:
    std::string m_uniqueId;
    QString m_displayName;
    QString m_softwareVersion;
    QString m_releaseVersion;
    int m_modelIndex = VorlantMini::unknownModel;
    QString m_modelName;
    QPixmap m_image;
    QPixmap m_thumbnail;
    bool m_hidden = false;

private:
    std::shared_ptr<VisibleVorlantMini *> m_alive;
};

class VisibleBonjourVorlantMini : public VisibleVorlantMini
{
public:
    explicit VisibleBonjourVorlantMini(const BonjourInfo &info);
    ~VisibleBonjourVorlantMini() override;

    QString addressText() override;
    bool isUSB() override { return false; }
    DeviceFirmwareUpdater *firmwareUpdater() override;
    bool isLocal() override { return false; }
    VorlantMiniConnection *createConnection() override;
    void setAddress(const QString &address) override;
    bool hasSmartPanel() override;
    bool matchesBonjourInfo(const BonjourInfo &info) override;
    void refreshFromBonjourInfo() override;

    const BonjourInfo &info() const { return m_info; }
    // The port the device announced when its address was resolved; 0 until
    // then (later connections then use it instead of the control port).
    uint16_t knownPort() const { return m_knownPort; }

private:
    BonjourInfo m_info;
    uint16_t m_knownPort = 0;
    // Owned; released later when the entry goes (a running update is
    // aborted first).
    VisibleNetworkFirmwareUpdater *m_updater = nullptr;
};

class VisibleUSBVorlantMini : public VisibleVorlantMini
{
public:
    // Takes a reference on the box. Box operations that wait for the box
    // run on the worker (a worker of its own when none is given).
    explicit VisibleUSBVorlantMini(VorlantMini::IVorlantMini *box,
                                   std::shared_ptr<XmegaBox::BoxWorker> worker = nullptr);
    ~VisibleUSBVorlantMini() override;

    QPixmap launcherConnectionIcon() override;
    QPixmap cardConnectionIcon() override;
    bool isUSB() override { return true; }
    DeviceFirmwareUpdater *firmwareUpdater() override;
    bool isLocal() override { return true; }
    VorlantMiniConnection *createConnection() override;
    void refreshFromDevice() override;
    // The box's smart-panel bit as read when it became ready.
    bool hasSmartPanel() override { return m_smartPanel; }
    bool matchesUSBDevice(VorlantMini::IVorlantMini *box) override;
    bool isReady() override { return m_ready; }
    void refreshFromBonjourInfo() override {}

    // What a readiness check reads from a box (on any thread): whether it is
    // ready and, when it is, its unique id, label and smart-panel bit.
    struct Readiness
    {
        bool ready = false;
        bool idRead = false;
        std::string uniqueId;
        bool labelRead = false;
        std::string label;
        bool smartPanel = false;
    };
    static Readiness readReadiness(VorlantMini::IVorlantMini *box);

    // Asks the box whether it is ready (the transfers run on the calling
    // thread); the first time it is, takes its unique id and label.
    bool checkReady();
    // Applies a readiness check made elsewhere, as checkReady does. True
    // when the entry is ready now.
    bool applyReadiness(const Readiness &readiness);
    // Ready without an answer from the box: named by the model.
    void markReady();
    // A label read from the box becomes the display name (an empty one
    // changes nothing).
    void applyLabel(const std::string &label);

    VorlantMini::IVorlantMini *box() const { return m_box.get(); }
    const std::shared_ptr<XmegaBox::BoxWorker> &worker() const { return m_worker; }

private:
    VorlantMini::BoxReference m_box;
    std::shared_ptr<XmegaBox::BoxWorker> m_worker;
    // Owned; released later when the entry goes (a running update is told
    // that its box has gone first).
    VisibleUSBFirmwareUpdater *m_updater = nullptr;
    bool m_ready = false;
    bool m_smartPanel = false;
};
