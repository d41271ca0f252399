// The connection model: what the setters write, what the device-side
// updates store and announce.
#include "VorlantMiniConnection.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace VorlantMini;

namespace {

// A transport that records the change sets it is asked to write.
class RecordingConnection : public VorlantMiniConnection
{
public:
    using VorlantMiniConnection::VorlantMiniConnection;
    // Each write call appends its change set here in call order, and nothing is sent anywhere.
    std::vector<Changes> written;
    void close() override {}
    void flush() override {}
    bool isUSB() const override { return false; }
    bool isNetwork() const override { return true; }
    bool isFirmwareCurrent() override { return true; }
    void write(Changes changes) override { written.push_back(changes); }
};

// Builds a change set with only its flags word set and every other part left at its default, for
// comparing with recorded writes.
Changes flags(uint32_t f)
{
    Changes c;
    c.flags = f;
    return c;
}

} // namespace

// A setter writes only when its value differs. An empty name and the current name both write
// nothing, and a new name writes just the Label flag.
TEST(ConnectionModel, SettersWriteOnlyWhatChanged)
{
    RecordingConnection c(3);
    // The layout is loaded first so that the audio gain list exists before the test edits it.
    c.updateModel(3);
    c.setName("");
    c.setName(c.name());
    EXPECT_TRUE(c.written.empty());
    c.setName("Studio");
    ASSERT_EQ(c.written.size(), 1u);
    EXPECT_EQ(c.written[0], flags(Changes::Label));

    AudioInputSettings audio = c.audioInput();
    audio.setGain(17, 10);
    c.setAudioInput(audio);
    ASSERT_EQ(c.written.size(), 2u);
    Changes gain;
    // Changing gain 17 writes only bit 17 of the audio input gains, with no flags.
    gain.audioInputGains = Changes::bit(17);
    EXPECT_EQ(c.written[1], gain);
    audio.gains.push_back({21, 5}); // not listed for this model
    c.setAudioInput(audio);
    // Adding gain id 21, which this model does not list, is dropped, so no second write follows.
    EXPECT_EQ(c.written.size(), 2u);

    VideoInputSettings video = c.videoInput();
    video.forceToDual = 1;
    c.setVideoInput(video);
    EXPECT_EQ(c.written.size(), 2u);
    // forceToDual is not kept for this model: nothing is written and the stored value stays 0.
    EXPECT_EQ(c.videoInput().forceToDual, 0);

    c.identify();
    // identify writes every time, with no comparison.
    EXPECT_EQ(c.written.back(), flags(Changes::Identify));
}

// Texts with a newline, a NUL or a carriage return, or texts longer than 2000 bytes, are refused.
// Each refusal emits changesRefused with the part's mask and a message, and nothing is written or
// stored.
TEST(ConnectionModel, TextsThatCannotTravelAreRefusedAndNotStored)
{
    RecordingConnection c(2);
    c.updateLutCount(2);
    QSignalSpy refused(&c, &VorlantMiniConnection::changesRefused);
    c.setName("Cam\nNETWORK:");
    c.setLutName(1, std::string("a\0b", 3));
    NetworkSettings n = c.network();
    n.staticAddress = "10.0.0.1\r";
    c.setNetwork(n);
    // A value whose line would not fit into the send buffer.
    c.setName(std::string(2001, 'n'));
    c.setLutName(0, std::string(2001, 'l'));
    n.staticAddress = std::string(2001, '1');
    c.setNetwork(n);
    EXPECT_TRUE(c.written.empty());
    // Six refusals in call order: three for control characters (name, LUT 1 name, address) and
    // three for length. Index 2, the address with a carriage return, is counted but not inspected.
    ASSERT_EQ(refused.count(), 6);
    EXPECT_EQ(refused.at(0).at(0).value<uint32_t>(), uint32_t(DeviceMask));
    EXPECT_EQ(refused.at(1).at(0).value<uint32_t>(), uint32_t(Lut1NameMask));
    EXPECT_EQ(refused.at(3).at(0).value<uint32_t>(), uint32_t(DeviceMask));
    EXPECT_EQ(refused.at(4).at(0).value<uint32_t>(), uint32_t(Lut0NameMask));
    EXPECT_EQ(refused.at(5).at(0).value<uint32_t>(), uint32_t(NetworkMask));
    for (int i = 3; i < 6; ++i)
        EXPECT_NE(refused.at(i).at(1).toString().indexOf("2000 bytes"), -1) << i;
    EXPECT_EQ(c.name(), "");
    EXPECT_EQ(c.network().staticAddress, "0.0.0.0");
    // The longest value that fits goes.
    c.setName(std::string(2000, 'n'));
    ASSERT_EQ(c.written.size(), 1u);
    EXPECT_EQ(c.written[0], flags(Changes::Label));
}

// LUT setters write only for an index below lutCount, but within that range they write on every
// call, even when the value is unchanged.
TEST(ConnectionModel, LutSettersWriteEveryTimeWithinTheLutsThatExist)
{
    RecordingConnection c(2);
    c.setLutName(0, "Warm");
    // lutCount is still 0 here, so index 0 is out of range and nothing is written.
    EXPECT_TRUE(c.written.empty()); // no LUT yet
    c.updateLutCount(2);
    c.setLutName(1, "Warm");
    c.setLutName(1, "Warm");
    std::vector<uint32_t> words(Lut::wordCount, 0x3FF);
    c.setLutData(0, words.data());
    c.setLutData(2, words.data());
    // Three writes: LUT 1's name twice and LUT 0's table once. Index 2 is out of range for a count
    // of 2.
    ASSERT_EQ(c.written.size(), 3u);
    EXPECT_EQ(c.written[0], flags(Changes::Lut1Name));
    EXPECT_EQ(c.written[2], flags(Changes::Lut0Table));
    std::vector<uint32_t> back(Lut::wordCount, 7);
    c.lutData(0, back.data());
    EXPECT_EQ(back, words);
    // An out-of-range read leaves the caller's buffer as it was.
    c.lutData(5, back.data()); // untouched
    EXPECT_EQ(back, words);
}

// Device-side updates store their values and emit settingsChanged. The video update is stored and
// announced with mask 0 even though this model has no video capability.
TEST(ConnectionModel, UpdatesStoreAndAnnounceTheirPart)
{
    RecordingConnection c(14); // capabilities 0x03: no video, no audio
    QSignalSpy changed(&c, &VorlantMiniConnection::settingsChanged);
    VideoInputSettings video;
    video.lumaGain = 1;
    c.updateVideoInput(video);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<uint32_t>(), 0u);
    EXPECT_EQ(c.videoInput().lumaGain, 1);

    c.updateLutCount(0);
    // A count of 0 equals the current count, so no signal is emitted.
    EXPECT_EQ(changed.count(), 1);
    c.updateLutCount(1000); // far more than the protocol names
    // 1000 is clamped to maxLutCount and announced once.
    EXPECT_EQ(c.lutCount(), maxLutCount);
    EXPECT_EQ(changed.count(), 2);
    std::vector<uint32_t> words(Lut::wordCount);
    c.lutData(1, words.data());
    // A newly created slot holds the words of a default Lut.
    EXPECT_EQ(words, Lut().words);

    c.updateLutName(1, "Same");
    c.updateLutName(1, "Same");
    // Two identical LUT name updates both announce (2 to 4), while the repeated device name below
    // announces once (4 to 5).
    EXPECT_EQ(changed.count(), 4);
    c.updateName("Desk");
    c.updateName("Desk");
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(changed.at(4).at(0).value<uint32_t>(), uint32_t(DeviceMask));
}

// updateModel loads the model's gain layout without announcing it. A repeat of the same model
// keeps edited values, and only a different model replaces the layout.
TEST(ConnectionModel, TheModelLayoutComesOnceAndAgainOnlyForAnotherModel)
{
    RecordingConnection c(4);
    QSignalSpy changed(&c, &VorlantMiniConnection::settingsChanged);
    EXPECT_TRUE(c.audioOutput().gains.empty()); // no layout before the device reports
    c.updateModel(4);
    // Model 4 gives eight output gains, and loading them emits no settingsChanged.
    EXPECT_EQ(c.audioOutput().gains.size(), 8u);
    EXPECT_EQ(changed.count(), 0);

    AudioOutputSettings out = c.audioOutput();
    out.setGain(21, 99);
    c.updateAudioOutput(out);
    c.updateModel(4); // a rename or identify reply repeats the model
    uint8_t g = 0;
    ASSERT_TRUE(c.audioOutput().findGain(21, &g));
    // The gain set to 99 survives the repeated updateModel(4).
    EXPECT_EQ(g, 99);

    c.updateModel(0); // really another model
    // Model 0's layout has four output gains, replacing the eight.
    EXPECT_EQ(c.audioOutput().gains.size(), 4u);
    // Capabilities stay those of the model given at construction, whatever updateModel later
    // reports.
    EXPECT_EQ(c.capabilities(), modelCapabilities(4)); // fixed at construction
}
