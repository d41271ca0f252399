#pragma once

// Arrival and removal of a family's boxes on USB: the Xmega notifier for the
// family's product ids (filtered by the maker's vendor id setting), wrapped
// by a notifier that turns each Xmega device into a box object of the
// family (Impl, implementing the family's box interface Box) and reports it
// to one delegate. At most one notifier of a family exists in the process.

#include "MakerUsbVendor.h"

#include "usb/XmegaUSBDevice.h"

#include <map>
#include <vector>

namespace XmegaBox {

template <typename Box>
class IBoxNotifier
{
public:
    class NotificationDelegate
    {
    public:
        virtual ~NotificationDelegate() = default;
        virtual void deviceArrived(Box *box) = 0;
        virtual void deviceRemoved(Box *box) = 0;
    };
    // Told the end of a binary load: the box, and whether it came back.
    class BinaryLoadCompletion
    {
    public:
        virtual ~BinaryLoadCompletion() = default;
        virtual void binaryLoaded(Box *box, bool cameBack) = 0;
    };

    virtual ~IBoxNotifier() = default;
    // Deletes the notifier.
    virtual bool Release() = 0;
    // Starts watching; the boxes present now arrive during the call. Later
    // arrivals and removals reach the recipient (the family), which hands
    // them back through HandleDeviceChangeMessage. False when started already.
    virtual bool Start(NotificationDelegate *delegate, QZN::USB::DeviceChangeRecipient *recipient) = 0;
    virtual bool HandleDeviceChangeMessage(const DeviceChangeMessage &message) = 0;
    // Reloads the box's Xmega application with the binary (which the caller
    // keeps until the completion is called); false when nothing was started.
    virtual bool willLoadXmegaBinary(Box *box, const uint8_t *data, uint32_t size, uint32_t expectedChecksum,
                                     BinaryLoadCompletion *completion) = 0;
    virtual void CancelXmegaBinaryLoad() = 0;
};

// Opens an Xmega unit as the mini and video-over-IP families drive it (the
// compact family's options); null when it cannot.
inline QZN::USB::XmegaUSBDevice *openCompactDevice(QZN::USB::IUSBDevice *usb)
{
    auto *device = new QZN::USB::XmegaUSBDevice(usb, QZN::USB::XmegaUSBDevice::compactFamilyOptions());
    if (!device->open()) {
        device->release();
        return nullptr;
    }
    return device;
}

// The Xmega notifier with one device key per product id.
class CompactXmegaNotifier : public QZN::USB::XmegaUSBNotifierTemplate<QZN::USB::XmegaUSBDevice>
{
public:
    explicit CompactXmegaNotifier(const std::vector<uint16_t> &productIds)
    {
        for (uint16_t productId : productIds)
            addKey(PlatformUsb::kMakerVendorId, productId, &openCompactDevice);
    }
};

template <typename Box, typename Impl>
class BoxNotifier : public IBoxNotifier<Box>,
                    public QZN::USB::XmegaUSBNotifierTemplate<QZN::USB::XmegaUSBDevice>::Delegate,
                    public QZN::USB::XmegaBinaryLoader::Delegate
{
public:
    using Delegate = typename IBoxNotifier<Box>::NotificationDelegate;
    using Completion = typename IBoxNotifier<Box>::BinaryLoadCompletion;

    // Makes the process's notifier of the family; null while one exists.
    // reportUnreturned: a box whose reload did not bring it back is first
    // reported removed to the delegate, then released.
    static IBoxNotifier<Box> *create(std::vector<uint16_t> productIds, bool reportUnreturned)
    {
        if (processNotifier())
            return nullptr;
        processNotifier() = new BoxNotifier(std::move(productIds), reportUnreturned);
        return processNotifier();
    }

    ~BoxNotifier() override
    {
        CancelXmegaBinaryLoad();
        // The Xmega notifier releases the devices it knows; the boxes hold
        // their own references.
        delete m_xmega;
        m_xmega = nullptr;
        if (processNotifier() == this)
            processNotifier() = nullptr;
        for (auto &entry : m_boxes)
            entry.second->Release();
        m_boxes.clear();
    }

    bool Release() override
    {
        delete this;
        return true;
    }

    bool Start(Delegate *delegate, QZN::USB::DeviceChangeRecipient *recipient) override
    {
        if (m_started)
            return false;
        m_delegate = delegate;
        m_xmega = new CompactXmegaNotifier(m_productIds);
        m_xmega->setRecipient(recipient, 0);
        m_started = true;
        m_xmega->start(this, false);
        return true;
    }

    bool HandleDeviceChangeMessage(const DeviceChangeMessage &message) override
    {
        return m_xmega && m_xmega->handleDeviceChangeMessage(message);
    }

    bool willLoadXmegaBinary(Box *box, const uint8_t *data, uint32_t size, uint32_t expectedChecksum,
                             Completion *completion) override
    {
        if (m_loader || !box)
            return false;
        auto it = findBox(box);
        if (it == m_boxes.end())
            return false;
        uint32_t stored = 0, current = 0;
        if (it->first->readChecksums(&stored, &current) && stored == current && stored == expectedChecksum)
            return false;
        m_reloading = it->second;
        m_completion = completion;
        m_loader = new QZN::USB::XmegaBinaryLoader(data, size, expectedChecksum, this);
        m_loader->start(it->first);
        return m_loader != nullptr;
    }

    void CancelXmegaBinaryLoad() override
    {
        if (m_loader) {
            m_loader->releaseDevice();
            delete m_loader;
        }
        m_loader = nullptr;
        m_reloading = nullptr;
        m_completion = nullptr;
    }

    size_t boxCount() const { return m_boxes.size(); }

private:
    BoxNotifier(std::vector<uint16_t> productIds, bool reportUnreturned)
        : m_productIds(std::move(productIds)), m_reportUnreturned(reportUnreturned)
    {
    }

    static BoxNotifier *&processNotifier()
    {
        static BoxNotifier *notifier = nullptr;
        return notifier;
    }

    typename std::map<QZN::USB::XmegaUSBDevice *, Impl *>::iterator findBox(Box *box)
    {
        auto it = m_boxes.begin();
        while (it != m_boxes.end() && static_cast<Box *>(it->second) != box)
            ++it;
        return it;
    }

    void arrived(QZN::USB::XmegaUSBDevice *device) override
    {
        if (m_loader && m_loader->onDeviceArrived(device))
            return;
        if (m_boxes.count(device))
            return;
        auto *box = new Impl(device);
        m_boxes[device] = box;
        if (m_delegate)
            m_delegate->deviceArrived(box);
    }

    void removed(QZN::USB::XmegaUSBDevice *device) override
    {
        if (m_loader && m_loader->onDeviceRemoved(device))
            return;
        auto it = m_boxes.find(device);
        if (it == m_boxes.end())
            return;
        Impl *box = it->second;
        if (m_delegate)
            m_delegate->deviceRemoved(box);
        m_boxes.erase(it);
        box->Release();
    }

    void finished(QZN::USB::XmegaUSBDevice *device, QZN::USB::XmegaBinaryLoader *) override
    {
        Impl *box = m_reloading;
        Completion *completion = m_completion;
        auto it = findBox(box);
        if (box && it != m_boxes.end()) {
            m_boxes.erase(it);
            box->setDevice(device);
            if (device)
                m_boxes[device] = box;
            if (completion)
                completion->binaryLoaded(box, device != nullptr);
            if (!device) {
                if (m_reportUnreturned && m_delegate)
                    m_delegate->deviceRemoved(box);
                box->Release();
            }
        }
        CancelXmegaBinaryLoad();
    }

    std::vector<uint16_t> m_productIds;
    bool m_reportUnreturned;
    Delegate *m_delegate = nullptr;
    CompactXmegaNotifier *m_xmega = nullptr;
    std::map<QZN::USB::XmegaUSBDevice *, Impl *> m_boxes;
    bool m_started = false;
    QZN::USB::XmegaBinaryLoader *m_loader = nullptr;
    Impl *m_reloading = nullptr;
    Completion *m_completion = nullptr;
};

} // namespace XmegaBox
