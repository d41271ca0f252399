#pragma once

// USB side of the mini plug-in's tests: register-level boxes on the fake bus
// opened as the family's notifier opens them, box workers that run inline
// (so a tick of the arrival check or a poll finishes before the call
// returns), and the register writes the bus logged.

#include "UsbTestSupport.h"

#include "BoxWorker.h"
#include "EmulatedMiniBox.h"
#include "VorlantMiniImpl.h"
#include "VorlantMiniNotifier.h"

#include <set>
#include <vector>

namespace MiniUsbTesting {

using UsbEmulation::EmulatedMiniBox;

// Box workers made while it lives run their tasks inline.
class InlineBoxWorkers
{
public:
    InlineBoxWorkers() : m_previous(VorlantMini::BoxWorker::defaultMode())
    {
        VorlantMini::BoxWorker::setDefaultMode(VorlantMini::BoxWorker::Mode::Inline);
    }
    ~InlineBoxWorkers() { VorlantMini::BoxWorker::setDefaultMode(m_previous); }

private:
    VorlantMini::BoxWorker::Mode m_previous;
};

class MiniBusTest : public UsbTest::FakeBusTest
{
protected:
    std::shared_ptr<EmulatedMiniBox> plugBox(EmulatedMiniBox::Config config = EmulatedMiniBox::Config())
    {
        auto box = EmulatedMiniBox::create(bus, config);
        box->plug();
        return box;
    }

    // The box's register map over an opened Xmega device (one reference
    // for the caller).
    VorlantMini::VorlantMiniImpl *open(const EmulatedMiniBox &box)
    {
        std::shared_ptr<PlatformUsb::UsbDevice> connection;
        QZN::USB::IUSBDevice *usb = nullptr;
        if (!QZN::USB::ConnectToDriverWithPath(box.path(), connection) ||
            !QZN::USB::DeviceInterfaceForInstance(connection, &usb))
            return nullptr;
        QZN::USB::XmegaUSBDevice *xmega = VorlantMini::VorlantMiniXmegaNotifier::makeDevice(usb);
        usb->Release();
        if (!xmega)
            return nullptr;
        auto *impl = new VorlantMini::VorlantMiniImpl(xmega);
        xmega->release();
        return impl;
    }

    // Registers written (request 0x52), in order, each byte of a longer
    // write counted at its own register.
    std::vector<int> registerWrites() const
    {
        std::vector<int> out;
        for (const auto &r : controlRequests(0x52))
            for (size_t i = 0; i < r.data.size(); ++i)
                out.push_back(r.setup.value + int(i));
        return out;
    }
    std::set<int> registersRead() const
    {
        std::set<int> out;
        for (const auto &r : controlRequests(0x53))
            for (unsigned i = 0; i < r.setup.length; ++i)
                out.insert(r.setup.value + int(i));
        return out;
    }
    // The n-th register transfer (1 = the next) fails.
    void failRegisterTransfer(int n, std::uint8_t request)
    {
        auto seen = std::make_shared<int>(0);
        bus.injectFailure(
            [seen, n, request](const PlatformUsb::TransferRecord &r) {
                return r.kind == PlatformUsb::TransferRecord::Kind::Control && r.setup.request == request &&
                       ++*seen == n;
            },
            PlatformUsb::kTimeout, 1);
    }
};

} // namespace MiniUsbTesting
