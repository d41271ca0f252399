// Settings files against the device emulator: what a save holds for a device's
// reported state, and which blocks a load puts on the wire.

#include "DeviceTesting.h"
#include "EmulatorLink.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;
namespace fs = std::filesystem;

namespace {

// Text up to the first newline, that is the header line; without a newline, find gives npos and
// the whole block comes back.
std::string headerOf(const std::string &block)
{
    return block.substr(0, block.find('\n'));
}

TEST(SettingsFileWithEmulator, ASavedStateGoesBackToTheDeviceWithoutInputAlignOrRemoteLock)
{
    // Each test starts its own emulator and link, so no device state carries over between tests.
    EmulatorProcess emulator({});
    Linked link(emulator);
    ASSERT_TRUE(link.start());
    TempDir dir;
    const fs::path file = dir.path / "device.vrl";
    ASSERT_EQ(link.device->SaveSettingsFile(Bstr(file.string()).text), S_OK);

    const auto blocks = blocksOf(readFile(file));
    std::vector<std::string> headers;
    for (const auto &block : blocks)
        headers.push_back(headerOf(block));
    EXPECT_EQ(headers, (std::vector<std::string>{"VIDEO INPUT:", "VIDEO OUTPUT:", "VIDEO PROC AMP:", "VIDEO ADJUST:",
                                                 "NOISE REDUCTION:", "TEST PATTERN:", "GENLOCK:", "ANCILLARY DATA:",
                                                 "VIDEO ADVANCED:", "MODE3D:", "VARIABLE ASPECT RATIO:", "ALIGN:",
                                                 "AUDIO:", "VORLANT DEVICE:"}));
    // Fourteen blocks in this fixed order, with the device block last and holding only the two
    // locks.
    ASSERT_EQ(blocks.size(), 14u);
    EXPECT_EQ(blocks.back(), "VORLANT DEVICE:\nPanel lock: false\nRemote lock: false\n\n");

    ASSERT_EQ(link.device->LoadSettingsFile(Bstr(file.string()).text), S_OK);
    // Loading goes over the link, so each expected block is awaited in the emulator's log; the
    // device block arrives with the panel lock alone.
    ASSERT_TRUE(emulator.waitForLog("VORLANT DEVICE:\nPanel lock: false\n\n"));
    for (const auto &block : blocks) {
        const std::string header = headerOf(block);
        // Input, align and device blocks are not sent as saved, so they are not awaited.
        if (header == "VIDEO INPUT:" || header == "ALIGN:" || header == "VORLANT DEVICE:")
            continue;
        EXPECT_TRUE(emulator.waitForLog(block)) << block;
    }
    // The log is read only after all the waits, so the absence checks cover everything the load
    // had sent by then.
    const std::string log = emulator.log();
    EXPECT_EQ(log.find("Remote lock"), std::string::npos);
    EXPECT_EQ(log.find("ALIGN:\nAlign"), std::string::npos);
    EXPECT_EQ(log.find(blocks.front()), std::string::npos) << "input settings are not loaded";
}

// The hand-written file for a known state, loaded into a device: its settings
// reach the device and come back as announced changes; its remote lock does
// not travel.
TEST(SettingsFileWithEmulator, AHandWrittenFileChangesTheDeviceButNotItsRemoteLock)
{
    EmulatorProcess emulator({});
    Linked link(emulator);
    Observer observer;
    // The observer is added before start and emptied with take() after it, so anything it sees
    // later comes from the load alone.
    link.device->AddPropertyObserver(&observer, vorlantVideoProcAmpPropertySetId);
    ASSERT_TRUE(link.start());
    observer.take();
    const std::string file = std::string(SETTINGS_FIXTURES) + "/known-state.vrl";
    ASSERT_EQ(link.device->LoadSettingsFile(Bstr(file).text), S_OK);

    auto *procAmp = query<IVorlantVideoProcAmp>(*link.device, IID_IVorlantVideoProcAmp);
    int32_t gain = 0, sharpness = 0;
    // The fixture's gain of 10 is polled for, since the change reaches the device over the link;
    // the sharpness of -2 is then read directly.
    EXPECT_TRUE(waitUntil([&] { return procAmp->GetGain(&gain) == S_OK && gain == 10; }));
    EXPECT_EQ(procAmp->GetSharpness(&sharpness), S_OK);
    EXPECT_EQ(sharpness, -2);
    procAmp->Release();
    EXPECT_TRUE(waitUntil([&] { return !observer.seen().empty(); }));
    LONG lock = 0;
    EXPECT_TRUE(waitUntil([&] { return link.device->GetPanelLock(&lock) == S_OK && lock == 1; }));
    EXPECT_EQ(link.device->GetRemoteLock(&lock), S_OK);
    EXPECT_EQ(lock, 0);
    EXPECT_TRUE(emulator.waitForLog("AUDIO:\nAudioOut0: AudioIn2\nAudioInLevel0: 3\nAudioInPhase0: false\n"
                                    "AudioInLevel1: -6\nAudioInPhase1: true\nAudio meter channels: MeterChan3&4\n\n"));
    EXPECT_EQ(emulator.log().find("Remote lock"), std::string::npos);
    link.device->RemovePropertyObserver(&observer, vorlantVideoProcAmpPropertySetId);
}

} // namespace
