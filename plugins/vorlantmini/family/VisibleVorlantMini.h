#pragma once

// The mini family's gallery entries: one for a device found by DNS-SD (or
// added by address), one for a box on USB. An entry names and pictures the
// device for the gallery, carries what the family needs to keep one entry
// per device (unique id, hidden flag, matching), and makes the device's
// connection when its product card opens. GUI thread only.

#include "DeviceText.h"
#include "IVorlantMini.h"
#include "ModelTable.h"
#include "VisibleBlockDevice.h"
#include "VisibleBoxDevice.h"
#include "XmegaEntryUpdaters.h"

#include "contract/VisibleDevice.h"
#include "discovery/BonjourInfo.h"

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class VorlantMiniXmegaFirmware;
class VorlantMiniBonjourConnection;
class VorlantMiniConnection;

// What the shared entry templates take from the family.
struct VorlantMiniEntries : XmegaEntryUpdaters<VorlantMiniXmegaFirmware, VorlantMini::IVorlantMini, &VorlantMini::modelProductId>
{
    static constexpr const char *familyWord = "VorlantMini";
    static constexpr int unknownModel = VorlantMini::unknownModel;
    static constexpr auto modelShortName = &VorlantMini::modelShortName;
    static constexpr auto modelIndexFromName = static_cast<int (*)(const std::string &)>(&VorlantMini::modelIndexFromName);
    using Connection = VorlantMiniConnection;
    using BonjourConnection = VorlantMiniBonjourConnection;
    static constexpr auto modelIndexFromProductId = &VorlantMini::modelIndexFromProductId;
};

class VisibleVorlantMini : public XmegaBox::VisibleFamilyEntry<VisibleVorlantMini, VorlantMiniEntries>
{
public:
    VisibleVorlantMini();
    ~VisibleVorlantMini() override;


    void setModel(int modelIndex);
};

// Instantiated in VisibleVorlantMini.cpp.
extern template class BlockProtocol::VisibleBonjourBlockDevice<VisibleVorlantMini, VorlantMiniEntries>;

class VisibleBonjourVorlantMini
    : public BlockProtocol::VisibleBonjourBlockDevice<VisibleVorlantMini, VorlantMiniEntries>
{
public:
    explicit VisibleBonjourVorlantMini(const BonjourInfo &info) : VisibleBonjourBlockDevice(info) {}
};

// Instantiated in VisibleVorlantMini.cpp.
extern template class XmegaBox::VisibleBoxDevice<VisibleVorlantMini, VorlantMiniEntries>;

class VisibleUSBVorlantMini : public XmegaBox::VisibleBoxDevice<VisibleVorlantMini, VorlantMiniEntries>
{
public:
    // Takes a reference on the box. Box operations that wait for the box
    // run on the worker (a worker of its own when none is given).
    explicit VisibleUSBVorlantMini(VorlantMini::IVorlantMini *box,
                                   std::shared_ptr<XmegaBox::BoxWorker> worker = nullptr);

    VorlantMiniConnection *createConnection() override;
    // The box's smart-panel bit as read when it became ready.
    bool hasSmartPanel() override { return m_smartPanel; }

    // What a readiness check reads from a box (on any thread): whether it is
    // ready and, when it is, its unique id, label and smart-panel bit.
    struct Readiness : XmegaBox::BoxIdentity
    {
        bool smartPanel = false;
    };
    static Readiness readReadiness(VorlantMini::IVorlantMini *box);

    // Asks the box whether it is ready (the transfers run on the calling
    // thread); the first time it is, takes its unique id and label.
    bool checkReady();
    // Applies a readiness check made elsewhere, as checkReady does. True
    // when the entry is ready now.
    bool applyReadiness(const Readiness &readiness);

private:
    bool m_smartPanel = false;
};
