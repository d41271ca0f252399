#pragma once

// The mini family's gallery entries: one for a device found by DNS-SD (or
// added by address), one for a box on USB. An entry names and pictures the
// device for the gallery, carries what the family needs to keep one entry
// per device (unique id, hidden flag, matching), and makes the device's
// connection when its product card opens. GUI thread only.

#include "DeviceText.h"
#include "IVorlantMini.h"
#include "VisibleBlockDevice.h"

#include "contract/VisibleDevice.h"
#include "discovery/BonjourInfo.h"

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class VisibleNetworkFirmwareUpdater;
class VisibleUSBFirmwareUpdater;
class VorlantMiniBonjourConnection;
class VorlantMiniConnection;

namespace XmegaBox {
class BoxWorker;
}

// What the shared entry templates take from the family.
struct VorlantMiniEntries
{
    static constexpr const char *familyWord = "VorlantMini";
    static constexpr int unknownModel = VorlantMini::unknownModel;
    static std::string modelShortName(int index);
    static int modelIndexFromName(const std::string &name);
    using Connection = VorlantMiniConnection;
    using BonjourConnection = VorlantMiniBonjourConnection;
    using NetworkUpdater = VisibleNetworkFirmwareUpdater;
    static NetworkUpdater *networkUpdater(int modelIndex, const BonjourInfo &info);
};

class VisibleVorlantMini : public BlockProtocol::VisibleBlockDevice<VisibleVorlantMini, VorlantMiniEntries>
{
public:
    VisibleVorlantMini();
    ~VisibleVorlantMini() override;

    virtual bool matchesUSBDevice(VorlantMini::IVorlantMini *) { return false; }
    virtual bool isReady() { return true; }

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    void setModel(int modelIndex);

protected:
    bool m_hidden = false;
};

// Instantiated in VisibleVorlantMini.cpp.
extern template class BlockProtocol::VisibleBonjourBlockDevice<VisibleVorlantMini, VorlantMiniEntries>;

class VisibleBonjourVorlantMini
    : public BlockProtocol::VisibleBonjourBlockDevice<VisibleVorlantMini, VorlantMiniEntries>
{
public:
    explicit VisibleBonjourVorlantMini(const BonjourInfo &info) : VisibleBonjourBlockDevice(info) {}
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
