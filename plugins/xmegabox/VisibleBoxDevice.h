#pragma once

// The gallery entry of a box on USB, as far as the block-protocol families'
// entries are alike: named "Connecting, please wait..." until the box
// answers ready, then by its label (or "Local USB device"), matched by the
// box object, connected and updated over USB. The family's USB entry
// derives from VisibleBoxDevice and keeps its own readiness rules.
//
// The operations that need the family's updater are in
// VisibleBoxDeviceDefinitions.h: the family's source includes it and
// instantiates the entry there (its header declares the instantiation
// extern).
//
// `Family` names, besides what the entry base takes:
//   Box                          the box interface (AddRef, Release,
//                                getProductId, isReady, getUniqueId,
//                                getLabel)
//   modelIndexFromProductId(id)  the model of a box
//   UsbUpdater                   the USB firmware updater
//   usbUpdater(box, worker)      a new one for the box

#include "BoxReference.h"
#include "VisibleBlockDevice.h"
#include "BoxWorker.h"
#include "DeviceText.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DeviceFirmwareUpdater;

namespace XmegaBox {

// The family's abstract gallery entry: the block-protocol entry with what the
// family's rules ask of every entry about boxes (a network entry is no box's
// and is always ready).
template <typename Entry, typename Family>
class VisibleFamilyEntry : public BlockProtocol::VisibleBlockDevice<Entry, Family>
{
public:
    virtual bool matchesUSBDevice(typename Family::Box *) { return false; }
    virtual bool isReady() { return true; }

protected:
    using BlockProtocol::VisibleBlockDevice<Entry, Family>::VisibleBlockDevice;
};

// The longest label and unique id a box holds (its 64- and 16-byte buffers
// less the terminating zero).
constexpr size_t boxLabelBytes = 63;
constexpr size_t boxUniqueIdBytes = 15;

// What a readiness check reads from a box (on any thread): whether it is
// ready and, when it is, its unique id and label.
struct BoxIdentity
{
    bool ready = false;
    bool idRead = false;
    std::string uniqueId;
    bool labelRead = false;
    std::string label;
};

template <typename Entry, typename Family>
class VisibleBoxDevice : public Entry
{
public:
    using Box = typename Family::Box;

    // A running firmware update ends as failed.
    ~VisibleBoxDevice() override;

    DeviceFirmwareUpdater *firmwareUpdater() override;
    QPixmap launcherConnectionIcon() override { return QPixmap(QStringLiteral(":/Launcher_Connection_USB")); }
    QPixmap cardConnectionIcon() override { return QPixmap(QStringLiteral(":/Card_Connection_USB")); }
    bool isUSB() override { return true; }
    bool isLocal() override { return true; }
    // The box's label becomes the display name (an empty one changes nothing).
    void refreshFromDevice() override
    {
        std::string label;
        if (m_box && m_box->getLabel(&label))
            applyLabel(label);
    }
    bool matchesUSBDevice(Box *box) override { return box && box == m_box.get(); }
    bool isReady() override { return m_ready; }
    void refreshFromBonjourInfo() override {}

    // Ready without an answer from the box: named by the model.
    void markReady()
    {
        this->m_displayName = widgetText(Family::modelShortName(this->m_modelIndex).c_str());
        m_ready = true;
    }
    // A label read from the box becomes the display name (an empty one
    // changes nothing).
    void applyLabel(const std::string &label)
    {
        const QString name = boundedDeviceText(label, boxLabelBytes);
        if (!name.isEmpty())
            this->m_displayName = name;
    }
    // refreshFromDevice for a connection's flush: the label is read on the
    // worker, behind every box operation posted there before (the
    // connection's writes, a new label among them), and becomes the display
    // name of the entry on this thread, unless the entry is gone by then (a
    // connection may outlive it). `done` follows, unless `context` is gone.
    static void refreshFromDeviceAfterWrites(BoxWorker &worker, QObject *context, const Reference<Box> &box,
                                             const std::weak_ptr<Entry *> &entry, std::function<void()> done)
    {
        auto label = std::make_shared<std::string>();
        auto labelRead = std::make_shared<bool>(false);
        worker.post(
            context, [box, label, labelRead] { *labelRead = box && box->getLabel(label.get()); },
            [entry, label, labelRead, done = std::move(done)] {
                const std::shared_ptr<Entry *> alive = entry.lock();
                auto *usbEntry = alive ? dynamic_cast<VisibleBoxDevice *>(*alive) : nullptr;
                if (usbEntry && *labelRead)
                    usbEntry->applyLabel(*label);
                done();
            });
    }

    Box *box() const { return m_box.get(); }
    const std::shared_ptr<BoxWorker> &worker() const { return m_worker; }

protected:
    // Takes a reference on the box. Box operations that wait for the box
    // run on the worker (a worker of its own when none is given).
    VisibleBoxDevice(Box *box, std::shared_ptr<BoxWorker> worker);

    // The model of the box's product id, when the box tells it; for the
    // family's constructor, as the pictures may ask the box.
    void setModelOfBox()
    {
        uint16_t productId = 0;
        if (m_box && m_box->getProductId(&productId))
            this->setModel(Family::modelIndexFromProductId(productId));
    }
    // Asks the box whether it is ready and, when it is, for its unique id
    // and label.
    static void readIdentity(Box *box, BoxIdentity &identity)
    {
        bool ready = false;
        if (!box || !box->isReady(&ready) || !ready)
            return;
        identity.ready = true;
        identity.idRead = box->getUniqueId(&identity.uniqueId);
        identity.labelRead = box->getLabel(&identity.label);
    }
    // A ready box's unique id (up to its first zero) and display name (its
    // label, or "Local USB device" without one).
    void takeIdentity(const BoxIdentity &identity)
    {
        if (identity.idRead) {
            const std::string &id = identity.uniqueId;
            this->m_uniqueId = id.substr(0, std::min(id.find('\0'), boxUniqueIdBytes));
        }
        const QString label = identity.labelRead ? boundedDeviceText(identity.label, boxLabelBytes) : QString();
        this->m_displayName = label.isEmpty() ? widgetText("Local USB device") : label;
    }

    static QString widgetText(const char *text) { return QCoreApplication::translate("QWidget", text); }

    Reference<Box> m_box;
    std::shared_ptr<BoxWorker> m_worker;
    bool m_ready = false;

private:
    // Owned; released later when the entry goes (a running update is told
    // that its box has gone first).
    typename Family::UsbUpdater *m_updater = nullptr;
};

} // namespace XmegaBox
