#pragma once

// Runs a video-over-IP network connection against tools/mini-emulator
// playing the device's protocol (--protocol quessa).

#include "BlockEmulatorTesting.h"
#include "QuessaNetworkConnection.h"

namespace QuessaTesting {

using namespace BlockEmulatorTesting;

// The emulator playing a Quessa from fixtures/quessa-NN.txt.
inline std::unique_ptr<DeviceEmulator> quessaEmulator(int fixture, std::vector<std::string> more = {},
                                                      const std::string &address = "127.0.0.1")
{
    std::vector<std::string> args = {"--protocol", "quessa", "--model", std::to_string(fixture)};
    args.insert(args.end(), more.begin(), more.end());
    return std::make_unique<DeviceEmulator>(args, address);
}

// A network connection to the emulator (not opened yet).
inline std::unique_ptr<QuessaNetworkConnection> connectionTo(const DeviceEmulator &emulator)
{
    QuessaNetworkConnection::defaults().setTiming(testTiming());
    auto c = std::make_unique<QuessaNetworkConnection>(nullptr, Quessa::unknownModel);
    c->link()->setAddressText(QString::fromStdString(emulator.address()));
    c->link()->setPort(static_cast<uint16_t>(emulator.port()));
    c->link()->setFlushRecheckMs(50);
    return c;
}

} // namespace QuessaTesting
