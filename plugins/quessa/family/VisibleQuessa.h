#pragma once

// The video-over-IP family's gallery entries: one for a device found by
// DNS-SD (or added by address), one for a box on USB. An entry names and
// pictures the device for the gallery and makes the device's connection
// when its product card opens. A USB entry is ready once its box answers
// ready; after a firmware update the entry is made not ready again until the
// box has restarted. GUI thread only.

#include "IQuessa.h"
#include "QuessaModel.h"
#include "VisibleBlockDevice.h"
#include "VisibleBoxDevice.h"
#include "XmegaEntryUpdaters.h"

#include "contract/VisibleDevice.h"
#include "discovery/BonjourInfo.h"

#include <QMetaType>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QuessaBonjourConnection;
class QuessaConnection;
class QuessaXmegaFirmware;
class VisibleQuessa;

// What the shared entry templates take from the family.
struct QuessaEntries : XmegaEntryUpdaters<QuessaXmegaFirmware, Quessa::IQuessa, &Quessa::modelProductId>
{
    static constexpr const char *familyWord = "Quessa";
    static constexpr int unknownModel = Quessa::unknownModel;
    static constexpr auto modelShortName = &Quessa::modelShortName;
    static constexpr auto modelIndexFromName = static_cast<int (*)(const std::string &)>(&Quessa::modelIndexFromName);
    using Connection = QuessaConnection;
    using BonjourConnection = QuessaBonjourConnection;
    static constexpr auto modelIndexFromProductId = &Quessa::modelIndexFromProductId;
};

class VisibleQuessa : public XmegaBox::VisibleFamilyEntry<VisibleQuessa, QuessaEntries>
{
public:
    VisibleQuessa();
    ~VisibleQuessa() override;

    // Asks the box again whether it is ready (USB entries; false otherwise).
    virtual bool pollReady() { return false; }
    virtual void resetReady() {}
    virtual bool checkReady() { return true; }
    // checkReady without waiting for the box: `done` gets the answer on
    // this thread, unless `context` is gone by then.
    virtual void checkReadyLater(QObject *context, std::function<void(bool ready)> done);
    // pollReady without waiting for the box, in the same way.
    virtual void pollReadyLater(QObject *context, std::function<void(bool ready)> done);

    void setModel(int modelIndex);
};

// Instantiated in VisibleQuessa.cpp.
extern template class BlockProtocol::VisibleBonjourBlockDevice<VisibleQuessa, QuessaEntries>;

class VisibleBonjourQuessa : public BlockProtocol::VisibleBonjourBlockDevice<VisibleQuessa, QuessaEntries>
{
public:
    explicit VisibleBonjourQuessa(const BonjourInfo &info) : VisibleBonjourBlockDevice(info) {}
};

// Instantiated in VisibleQuessa.cpp.
extern template class XmegaBox::VisibleBoxDevice<VisibleQuessa, QuessaEntries>;

class VisibleUSBQuessa : public XmegaBox::VisibleBoxDevice<VisibleQuessa, QuessaEntries>
{
public:
    // Takes a reference on the box. Box operations that wait for the box
    // run on the worker (a worker of its own when none is given); the
    // readiness checks of the entry itself run on the calling thread.
    explicit VisibleUSBQuessa(Quessa::IQuessa *box, std::shared_ptr<XmegaBox::BoxWorker> worker = nullptr);

    QuessaConnection *createConnection() override;
    bool hasSmartPanel() override;
    // Asks the box whether it is ready, also when the entry was ready
    // before; when it is, reads its unique id and label again.
    bool pollReady() override;
    void resetReady() override { m_ready = false; }
    bool checkReady() override { return m_ready || pollReady(); }
    // The box is asked on the worker, behind every box operation posted
    // there before (a connection's writes): a label just saved is the one
    // read.
    void checkReadyLater(QObject *context, std::function<void(bool ready)> done) override;
    void pollReadyLater(QObject *context, std::function<void(bool ready)> done) override;

    using Readiness = XmegaBox::BoxIdentity;
    static Readiness readReadiness(Quessa::IQuessa *box);
    // Applies a readiness check: the ready flag and, when ready, the unique
    // id and the display name (the label, or "Local USB device" without
    // one). True when the entry is ready now.
    bool applyReadiness(const Readiness &readiness);
};

// Carried by the settingsSaved signals of the About tab, the page and the card.
Q_DECLARE_METATYPE(VisibleQuessa *)
