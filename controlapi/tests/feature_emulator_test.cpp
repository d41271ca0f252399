// Feature interfaces against the device emulator: the initial state of the
// feature blocks arrives, and a change goes to the device and comes back as
// an announcement of the right property set.

#include "DeviceTesting.h"
#include "EmulatorProcess.h"

#include <gtest/gtest.h>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;

namespace {

// A device object linked to an emulator, its initial state complete.
struct Linked
{
    explicit Linked(EmulatorProcess &emulator) : device(new CVorlantDevice)
    {
        device->SetServer("127.0.0.1", emulator.port());
        ClientTimeouts timeouts;
        timeouts.idleMs = 2000;
        device->SetTimeouts(timeouts);
    }
    bool start()
    {
        if (!device->Start())
            return false;
        bool timedOut = true;
        device->initialStateEvent().Wait(5'000'000, &timedOut);
        return !timedOut;
    }
    ~Linked()
    {
        device->Stop();
        device->Release();
    }
    CVorlantDevice *device;
};

TEST(FeaturesWithEmulator, TheFeatureBlocksArriveWithTheInitialState)
{
    EmulatorProcess emulator({});
    Linked link(emulator);
    ASSERT_TRUE(link.start());
    auto *reference = query<IVorlantReference>(*link.device, IID_IVorlantReference);
    int32_t min = 0, max = 0;
    EXPECT_EQ(reference->GetLineOffsetRange(vorlantAPIVideoModeUHDp50, &min, &max), S_OK);
    EXPECT_EQ(max, 1080);
    reference->Release();
    auto *audio = query<IVorlantAudioMapping>(*link.device, IID_IVorlantAudioMapping);
    _VorlantAPIAudioSelect selection = vorlantAudSelMute;
    EXPECT_EQ(audio->GetAudioMap(15, &selection), S_OK);
    EXPECT_EQ(selection, vorlantAudSelIn16);
    audio->Release();
    auto *mode3d = query<IVorlant3dMode>(*link.device, IID_IVorlant3dMode);
    _VorlantAPI3dType type = vorlantAPI3dTypeFullFrame;
    EXPECT_EQ(mode3d->GetOutput3dType(&type), S_OK);
    EXPECT_EQ(type, vorlantAPI3dTypeSideBySide);
    mode3d->Release();
}

// The device reports its whole reference block back: the lock follows the
// new reference type, which asks for the reference's availability again and
// is announced as a change of 'refe'.
TEST(FeaturesWithEmulator, AReferenceChangeComesBackAsAnAnnouncement)
{
    EmulatorProcess emulator({"--mode", "full"});
    Linked link(emulator);
    Observer observer;
    link.device->AddPropertyObserver(&observer, vorlantReferencePropertySetId);
    link.device->AddPropertyObserver(&observer, vorlantTimecodePropertySetId);
    ASSERT_TRUE(link.start());
    observer.take();
    auto *reference = query<IVorlantReference>(*link.device, IID_IVorlantReference);
    ASSERT_EQ(reference->SetType(vorlantAPIVideoReferenceTypeExternal), S_OK);
    EXPECT_TRUE(emulator.waitForLog("GENLOCK:\nType: External\n\nGENLOCK AVAILABILITY:\n\n"));
    LONG locked = 1;
    EXPECT_TRUE(waitUntil([&] { return reference->GetSignalLocked(&locked) == S_OK && locked == 0; }));
    EXPECT_TRUE(waitUntil([&] {
        const auto seen = observer.take();
        return !seen.empty() && seen == std::vector<int32_t>(seen.size(), vorlantReferencePropertySetId);
    }));
    reference->Release();
    link.device->RemovePropertyObserver(&observer, vorlantReferencePropertySetId);
    link.device->RemovePropertyObserver(&observer, vorlantTimecodePropertySetId);
}

} // namespace
