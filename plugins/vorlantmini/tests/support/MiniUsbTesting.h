#pragma once

// USB side of the mini plug-in's tests: register-level boxes on the fake bus
// opened as the family's notifier opens them, box workers that run inline
// (so a tick of the arrival check or a poll finishes before the call
// returns), and the register writes the bus logged.

#include "BoxBusTesting.h"
#include "VorlantMiniImpl.h"
#include "VorlantMiniNotifier.h"

namespace MiniUsbTesting {

using UsbEmulation::EmulatedMiniBox;
using BoxBusTesting::InlineBoxWorkers;

class MiniBusTest : public BoxBusTesting::BoxBusTest
{
protected:
    // The box's register map over an opened Xmega device (one reference
    // for the caller).
    VorlantMini::VorlantMiniImpl *open(const EmulatedMiniBox &box)
    {
        return BoxBusTest::open<VorlantMini::VorlantMiniImpl>(box);
    }
};

} // namespace MiniUsbTesting
