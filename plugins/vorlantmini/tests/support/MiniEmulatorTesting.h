#pragma once

// Runs a mini network connection against tools/mini-emulator.

#include "BlockEmulatorTesting.h"
#include "VorlantMiniNetworkConnection.h"

namespace MiniTesting {

using namespace BlockEmulatorTesting;
using MiniEmulator = DeviceEmulator;

// A network connection to the emulator (not opened yet).
inline std::unique_ptr<VorlantMiniNetworkConnection> connectionTo(const MiniEmulator &emulator,
                                                                   int model = VorlantMini::unknownModel)
{
    VorlantMiniNetworkConnection::defaults().setTiming(testTiming());
    auto c = std::make_unique<VorlantMiniNetworkConnection>(nullptr, model);
    c->link()->setAddressText(QString::fromStdString(emulator.address()));
    c->link()->setPort(static_cast<uint16_t>(emulator.port()));
    c->link()->setFlushRecheckMs(50);
    return c;
}

} // namespace MiniTesting
