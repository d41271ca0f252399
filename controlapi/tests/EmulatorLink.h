#pragma once

// A device object linked to an emulator started by EmulatorProcess: the
// object is made and pointed at the emulator's port, and stopped and released
// afterwards. start() starts it and waits for its initial state.

#include "EmulatorProcess.h"
#include "VorlantDevice.h"

namespace QZN::VorlantAPI::Testing {

template <typename Device = CVorlantDevice> struct LinkedTo
{
    explicit LinkedTo(EmulatorProcess &emulator) : device(new Device)
    {
        device->SetServer("127.0.0.1", emulator.port());
        ClientTimeouts timeouts;
        timeouts.idleMs = 2000;
        device->SetTimeouts(timeouts);
    }
    // Starts the link; true once the initial state is complete.
    bool start()
    {
        if (!device->Start())
            return false;
        bool timedOut = true;
        device->initialStateEvent().Wait(5'000'000, &timedOut);
        return !timedOut;
    }
    ~LinkedTo()
    {
        device->Stop();
        device->Release();
    }
    LinkedTo(const LinkedTo &) = delete;
    LinkedTo &operator=(const LinkedTo &) = delete;
    Device *device;
};
using Linked = LinkedTo<>;

} // namespace QZN::VorlantAPI::Testing
