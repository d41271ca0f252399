#include "VorlantMiniNotifier.h"

#include "VorlantMiniImpl.h"

#include "MakerUsbVendor.h"

namespace VorlantMini {

using QZN::USB::XmegaBinaryLoader;
using QZN::USB::XmegaUSBDevice;

const uint16_t notifierProductIds[17] = {0xBDAC, 0xBDAD, 0xBDB0, 0xBDB1, 0xBDAE, 0xBDAF, 0xBDB2, 0xBDB3, 0xBDB4,
                                         0xBDB5, 0xBDB6, 0xBDB7, 0xBDBC, 0xBDC0, 0xBDC1, 0xBDC8, 0xBDC9};

namespace {

VorlantMiniNotifier *processNotifier = nullptr;

} // namespace

VorlantMiniXmegaNotifier::VorlantMiniXmegaNotifier()
{
    for (uint16_t productId : notifierProductIds)
        addKey(PlatformUsb::kMakerVendorId, productId, &VorlantMiniXmegaNotifier::makeDevice);
}

XmegaUSBDevice *VorlantMiniXmegaNotifier::makeDevice(QZN::USB::IUSBDevice *usb)
{
    auto *device = new XmegaUSBDevice(usb, XmegaUSBDevice::compactFamilyOptions());
    if (!device->open()) {
        device->release();
        return nullptr;
    }
    return device;
}

IVorlantMiniNotifier *createNotifier()
{
    if (processNotifier)
        return nullptr;
    processNotifier = new VorlantMiniNotifier;
    return processNotifier;
}

VorlantMiniNotifier::VorlantMiniNotifier() = default;

VorlantMiniNotifier::~VorlantMiniNotifier()
{
    CancelXmegaBinaryLoad();
    // The Xmega notifier releases the devices it knows; the boxes hold
    // their own references.
    delete m_xmega;
    m_xmega = nullptr;
    if (processNotifier == this)
        processNotifier = nullptr;
    for (auto &entry : m_boxes)
        entry.second->Release();
    m_boxes.clear();
}

bool VorlantMiniNotifier::Release()
{
    delete this;
    return true;
}

bool VorlantMiniNotifier::Start(NotificationDelegate *delegate, QZN::USB::DeviceChangeRecipient *recipient)
{
    if (m_started)
        return false;
    m_delegate = delegate;
    m_xmega = new VorlantMiniXmegaNotifier;
    m_xmega->setRecipient(recipient, 0);
    m_started = true;
    m_xmega->start(this, false);
    return true;
}

bool VorlantMiniNotifier::HandleDeviceChangeMessage(const DeviceChangeMessage &message)
{
    return m_xmega && m_xmega->handleDeviceChangeMessage(message);
}

void VorlantMiniNotifier::arrived(XmegaUSBDevice *device)
{
    if (m_loader && m_loader->onDeviceArrived(device))
        return;
    if (m_boxes.count(device))
        return;
    auto *box = new VorlantMiniImpl(device);
    m_boxes[device] = box;
    if (m_delegate)
        m_delegate->deviceArrived(box);
}

void VorlantMiniNotifier::removed(XmegaUSBDevice *device)
{
    if (m_loader && m_loader->onDeviceRemoved(device))
        return;
    auto it = m_boxes.find(device);
    if (it == m_boxes.end())
        return;
    VorlantMiniImpl *box = it->second;
    if (m_delegate)
        m_delegate->deviceRemoved(box);
    m_boxes.erase(it);
    box->Release();
}

bool VorlantMiniNotifier::willLoadXmegaBinary(IVorlantMini *box, const uint8_t *data, uint32_t size,
                                              uint32_t expectedChecksum, BinaryLoadCompletion *completion)
{
    if (m_loader || !box)
        return false;
    auto it = m_boxes.begin();
    while (it != m_boxes.end() && it->second != box)
        ++it;
    if (it == m_boxes.end())
        return false;
    uint32_t stored = 0, current = 0;
    if (it->first->readChecksums(&stored, &current) && stored == current && stored == expectedChecksum)
        return false;
    m_reloading = it->second;
    m_completion = completion;
    m_loader = new XmegaBinaryLoader(data, size, expectedChecksum, this);
    m_loader->start(it->first);
    return m_loader != nullptr;
}

void VorlantMiniNotifier::finished(XmegaUSBDevice *device, XmegaBinaryLoader *)
{
    VorlantMiniImpl *box = m_reloading;
    BinaryLoadCompletion *completion = m_completion;
    auto it = m_boxes.begin();
    while (it != m_boxes.end() && it->second != box)
        ++it;
    if (box && it != m_boxes.end()) {
        m_boxes.erase(it);
        box->setDevice(device);
        if (device)
            m_boxes[device] = box;
        if (completion)
            completion->binaryLoaded(box, device != nullptr);
        if (!device)
            box->Release();
    }
    CancelXmegaBinaryLoad();
}

void VorlantMiniNotifier::CancelXmegaBinaryLoad()
{
    if (m_loader) {
        m_loader->releaseDevice();
        delete m_loader;
    }
    m_loader = nullptr;
    m_reloading = nullptr;
    m_completion = nullptr;
}

} // namespace VorlantMini
