#pragma once

// Arrival and removal of mini boxes on USB: the Xmega notifier for the
// seventeen product ids of the family (filtered by the maker's vendor id
// setting), wrapped by a notifier that turns each Xmega device into a box
// object and reports it to one delegate. At most one notifier exists in the
// process.

#include "IVorlantMini.h"

#include "usb/XmegaUSBDevice.h"

#include <map>

namespace VorlantMini {

class VorlantMiniImpl;

class IVorlantMiniNotifier
{
public:
    class NotificationDelegate
    {
    public:
        virtual ~NotificationDelegate() = default;
        virtual void deviceArrived(IVorlantMini *box) = 0;
        virtual void deviceRemoved(IVorlantMini *box) = 0;
    };
    // Told the end of a binary load: the box, and whether it came back.
    class BinaryLoadCompletion
    {
    public:
        virtual ~BinaryLoadCompletion() = default;
        virtual void binaryLoaded(IVorlantMini *box, bool cameBack) = 0;
    };

    virtual ~IVorlantMiniNotifier() = default;
    // Deletes the notifier.
    virtual bool Release() = 0;
    // Starts watching; the boxes present now arrive during the call. Later
    // arrivals and removals reach the recipient (the family), which hands
    // them back through HandleDeviceChangeMessage. False when started already.
    virtual bool Start(NotificationDelegate *delegate, QZN::USB::DeviceChangeRecipient *recipient) = 0;
    virtual bool HandleDeviceChangeMessage(const DeviceChangeMessage &message) = 0;
    // Reloads the box's Xmega application with the binary (which the caller
    // keeps until the completion is called); false when nothing was started.
    virtual bool willLoadXmegaBinary(IVorlantMini *box, const uint8_t *data, uint32_t size,
                                     uint32_t expectedChecksum, BinaryLoadCompletion *completion) = 0;
    virtual void CancelXmegaBinaryLoad() = 0;
};

// The product ids the family's notifier watches, in the order of its keys:
// the sixteen models and the smart panel.
extern const uint16_t notifierProductIds[17];

// The Xmega notifier with the family's seventeen device keys.
class VorlantMiniXmegaNotifier : public QZN::USB::XmegaUSBNotifierTemplate<QZN::USB::XmegaUSBDevice>
{
public:
    VorlantMiniXmegaNotifier();
    // Opens the unit as the mini family drives it; null when it cannot.
    static QZN::USB::XmegaUSBDevice *makeDevice(QZN::USB::IUSBDevice *device);
};

class VorlantMiniNotifier : public IVorlantMiniNotifier,
                            public QZN::USB::XmegaUSBNotifierTemplate<QZN::USB::XmegaUSBDevice>::Delegate,
                            public QZN::USB::XmegaBinaryLoader::Delegate
{
public:
    VorlantMiniNotifier();
    ~VorlantMiniNotifier() override;

    bool Release() override;
    bool Start(NotificationDelegate *delegate, QZN::USB::DeviceChangeRecipient *recipient) override;
    bool HandleDeviceChangeMessage(const DeviceChangeMessage &message) override;
    bool willLoadXmegaBinary(IVorlantMini *box, const uint8_t *data, uint32_t size, uint32_t expectedChecksum,
                             BinaryLoadCompletion *completion) override;
    void CancelXmegaBinaryLoad() override;

    size_t boxCount() const { return m_boxes.size(); }

private:
    void arrived(QZN::USB::XmegaUSBDevice *device) override;
    void removed(QZN::USB::XmegaUSBDevice *device) override;
    void finished(QZN::USB::XmegaUSBDevice *device, QZN::USB::XmegaBinaryLoader *loader) override;

    NotificationDelegate *m_delegate = nullptr;
    VorlantMiniXmegaNotifier *m_xmega = nullptr;
    std::map<QZN::USB::XmegaUSBDevice *, VorlantMiniImpl *> m_boxes;
    bool m_started = false;
    QZN::USB::XmegaBinaryLoader *m_loader = nullptr;
    VorlantMiniImpl *m_reloading = nullptr;
    BinaryLoadCompletion *m_completion = nullptr;
};

// Makes the process's notifier; null while one exists.
IVorlantMiniNotifier *createNotifier();

} // namespace VorlantMini
