#pragma once

// A device object linked to an emulator started by EmulatorProcess: the
// object is made and pointed at the emulator's port, and stopped and released
// afterwards. start() starts it and waits for its initial state.
// SettlingDevice can wait until the device has handled everything the
// emulator sent before a given moment.

#include "EmulatorProcess.h"
#include "VorlantDevice.h"

#include <atomic>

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
    // Starts the link; true once the initial state is complete (within
    // `limit`).
    bool start(std::chrono::microseconds limit = kEmulatorWait)
    {
        if (!device->Start())
            return false;
        bool timedOut = true;
        device->initialStateEvent().Wait(limit.count(), &timedOut);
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

// settle() asks the emulator for PRESET AVAILABILITY and waits for the answer.
// That block goes out after every other waiting block, and the emulator
// answers in order on one link, so once its answer has been handled every
// block the emulator sent before it has been merged and announced: what an
// observer has seen by then is all it will see of the earlier traffic. (Once
// the initial state is complete, nothing else asks for that block.)
class SettlingDevice : public CVorlantDevice
{
public:
    void OnPresetAvailability(const PresetAvailabilityChangeSet &cs) override
    {
        CVorlantDevice::OnPresetAvailability(cs);
        ++answers_;
    }
    bool settle()
    {
        const unsigned before = answers_.load();
        if (QueueMessage(new BlockQueryMessage(blockPresetAvailability)) != S_OK)
            return false;
        return waitUntil([&] { return answers_.load() > before; });
    }

private:
    std::atomic<unsigned> answers_{0};
};

} // namespace QZN::VorlantAPI::Testing
