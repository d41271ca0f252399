#pragma once

// The video-over-IP family's gallery entries: one for a device found by
// DNS-SD (or added by address), one for a box on USB. An entry names and
// pictures the device for the gallery and makes the device's connection
// when its product card opens. A USB entry is ready once its box answers
// ready; after a firmware update the entry is made not ready again until the
// box has restarted. GUI thread only.

#include "IQuessa.h"
#include "VisibleBlockDevice.h"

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
class VisibleNetworkFirmwareUpdater;
class VisibleUSBFirmwareUpdater;
class VisibleQuessa;

namespace XmegaBox {
class BoxWorker;
}

// What the shared entry templates take from the family.
struct QuessaEntries
{
    static constexpr const char *familyWord = "Quessa";
    static constexpr int unknownModel = Quessa::unknownModel;
    static std::string modelShortName(int index);
    static int modelIndexFromName(const std::string &name);
    using Connection = QuessaConnection;
    using BonjourConnection = QuessaBonjourConnection;
    using NetworkUpdater = VisibleNetworkFirmwareUpdater;
    static NetworkUpdater *networkUpdater(int modelIndex, const BonjourInfo &info);
};

class VisibleQuessa : public BlockProtocol::VisibleBlockDevice<VisibleQuessa, QuessaEntries>
{
public:
    VisibleQuessa();
    ~VisibleQuessa() override;

    // Asks the box again whether it is ready (USB entries; false otherwise).
    virtual bool pollReady() { return false; }
    virtual bool matchesUSBDevice(Quessa::IQuessa *) { return false; }
    virtual bool isReady() { return true; }
    virtual void resetReady() {}
    virtual bool checkReady() { return true; }
    // checkReady without waiting for the box: `done` gets the answer on
    // this thread, unless `context` is gone by then.
    virtual void checkReadyLater(QObject *context, std::function<void(bool ready)> done);

    void setModel(int modelIndex);
};

// Instantiated in VisibleQuessa.cpp.
extern template class BlockProtocol::VisibleBonjourBlockDevice<VisibleQuessa, QuessaEntries>;

class VisibleBonjourQuessa : public BlockProtocol::VisibleBonjourBlockDevice<VisibleQuessa, QuessaEntries>
{
public:
    explicit VisibleBonjourQuessa(const BonjourInfo &info) : VisibleBonjourBlockDevice(info) {}
};

class VisibleUSBQuessa : public VisibleQuessa
{
public:
    // Takes a reference on the box. Box operations that wait for the box
    // run on the worker (a worker of its own when none is given); the
    // readiness checks of the entry itself run on the calling thread.
    explicit VisibleUSBQuessa(Quessa::IQuessa *box, std::shared_ptr<XmegaBox::BoxWorker> worker = nullptr);
    // A running firmware update ends as failed.
    ~VisibleUSBQuessa() override;

    // Compares the box with the package and programs it (its checks on the
    // worker).
    DeviceFirmwareUpdater *firmwareUpdater() override;

    QPixmap launcherConnectionIcon() override;
    QPixmap cardConnectionIcon() override;
    bool isUSB() override { return true; }
    bool isLocal() override { return true; }
    QuessaConnection *createConnection() override;
    // The box's label becomes the display name (an empty one changes nothing).
    void refreshFromDevice() override;
    bool hasSmartPanel() override;
    // Asks the box whether it is ready, also when the entry was ready
    // before; when it is, reads its unique id and label again.
    bool pollReady() override;
    bool matchesUSBDevice(Quessa::IQuessa *box) override;
    bool isReady() override { return m_ready; }
    void resetReady() override { m_ready = false; }
    bool checkReady() override { return m_ready || pollReady(); }
    // The box is asked on the worker.
    void checkReadyLater(QObject *context, std::function<void(bool ready)> done) override;
    void refreshFromBonjourInfo() override {}

    // Ready without an answer from the box: named by the model.
    void markReady();

    // What a readiness check reads from a box (on any thread): whether it is
    // ready and, when it is, its unique id and label.
    struct Readiness
    {
        bool ready = false;
        bool idRead = false;
        std::string uniqueId;
        bool labelRead = false;
        std::string label;
    };
    static Readiness readReadiness(Quessa::IQuessa *box);
    // Applies a readiness check: the ready flag and, when ready, the unique
    // id and the display name (the label, or "Local USB device" without
    // one). True when the entry is ready now.
    bool applyReadiness(const Readiness &readiness);

    Quessa::IQuessa *box() const { return m_box.get(); }
    const std::shared_ptr<XmegaBox::BoxWorker> &worker() const { return m_worker; }

private:
    Quessa::BoxReference m_box;
    std::shared_ptr<XmegaBox::BoxWorker> m_worker;
    bool m_ready = false;
    VisibleUSBFirmwareUpdater *m_updater = nullptr;
};

// Carried by the settingsSaved signals of the About tab, the page and the card.
Q_DECLARE_METATYPE(VisibleQuessa *)
