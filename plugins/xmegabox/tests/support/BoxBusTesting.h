#pragma once

// USB side of the box tests of both converter families: register-level
// boxes on the fake bus, opened as the notifiers open them (the Xmega device
// in its compact-family mode), box workers that run inline, and the
// register transfers the bus logged.

#include "UsbTestSupport.h"

#include "BoxWorker.h"
#include "EmulatedMiniBox.h"

#include "settings/SettingsControls.h"
#include "usb/XmegaUSBDevice.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace BoxBusTesting {

using UsbEmulation::EmulatedMiniBox;

// Box workers made while it lives run their tasks inline.
class InlineBoxWorkers
{
public:
    InlineBoxWorkers() : m_previous(XmegaBox::BoxWorker::defaultMode())
    {
        XmegaBox::BoxWorker::setDefaultMode(XmegaBox::BoxWorker::Mode::Inline);
    }
    ~InlineBoxWorkers() { XmegaBox::BoxWorker::setDefaultMode(m_previous); }

private:
    XmegaBox::BoxWorker::Mode m_previous;
};

class BoxBusTest : public UsbTest::FakeBusTest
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
    template <typename Impl>
    Impl *open(const EmulatedMiniBox &box)
    {
        std::shared_ptr<PlatformUsb::UsbDevice> connection;
        QZN::USB::IUSBDevice *usb = nullptr;
        if (!QZN::USB::ConnectToDriverWithPath(box.path(), connection) ||
            !QZN::USB::DeviceInterfaceForInstance(connection, &usb))
            return nullptr;
        auto *xmega = new QZN::USB::XmegaUSBDevice(usb, QZN::USB::XmegaUSBDevice::compactFamilyOptions());
        usb->Release();
        if (!xmega->open()) {
            xmega->release();
            return nullptr;
        }
        auto *impl = new Impl(xmega);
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
    // Since the log was cleared, nothing was written to the box, in
    // registers or in bulk, and its firmware record (registers 167 to 169)
    // was not asked for.
    void expectBoxUntouched() const
    {
        EXPECT_TRUE(registerWrites().empty());
        EXPECT_TRUE(bulkOuts().empty());
        const std::set<int> read = registersRead();
        for (int r : {167, 168, 169})
            EXPECT_EQ(read.count(r), 0u) << "register " << r;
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

// Whether every settings field of a card shows text its validator accepts,
// so that none carries the warning sign; the first that does not is named.
inline ::testing::AssertionResult everyFieldAcceptable(const QWidget &card)
{
    const QList<SettingsLineEdit *> fields = card.findChildren<SettingsLineEdit *>();
    if (fields.isEmpty())
        return ::testing::AssertionFailure() << "no settings field";
    for (const SettingsLineEdit *field : fields)
        if (!field->hasAcceptableInput() || field->statusIconState() == SettingsLineEdit::AlertIcon)
            return ::testing::AssertionFailure() << "a field shows \"" << field->text().toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

} // namespace BoxBusTesting
