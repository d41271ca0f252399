// The mini register map against register-level boxes on the fake USB bus:
// every transfer goes through the Xmega device as on hardware, and the bus
// logs each one.
#include "MiniUsbTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace VorlantMini;
using MiniUsbTesting::EmulatedMiniBox;

namespace {

// attach plugs an emulated box with the given config and opens it. Then it clears the bus log, so
// registerWrites and controlRequests see only transfers the test itself causes. TearDown releases
// the opened device before the base fixture tears down the bus.
class RegisterMap : public MiniUsbTesting::MiniBusTest
{
protected:
    void attach(EmulatedMiniBox::Config config = EmulatedMiniBox::Config())
    {
        box = plugBox(config);
        impl = open(*box);
        ASSERT_NE(impl, nullptr);
        bus.clearLog();
    }
    void TearDown() override
    {
        // impl stays null when attach never ran, so only an opened device is released.
        if (impl)
            impl->Release();
        MiniBusTest::TearDown();
    }
    // Seeds the emulated box's registers directly; each value is narrowed to one byte.
    void setRegisters(std::initializer_list<std::pair<int, int>> values)
    {
        for (const auto &v : values)
            box->setReg(v.first, static_cast<uint8_t>(v.second));
    }

    std::shared_ptr<EmulatedMiniBox> box;
    // Owned through Release: the fixture releases it in TearDown, and table-driven tests release
    // it before each re-attach.
    VorlantMiniImpl *impl = nullptr;
};

// Product id 0xBDAD is model 1, which sets both the model name and the capability mask. The six
// unique-id bytes read back as twelve lowercase hex digits.
TEST_F(RegisterMap, IdentityLabelAndStateRegisters)
{
    EmulatedMiniBox::Config config;
    config.productId = 0xBDAD;
    config.uniqueId = {{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}};
    config.label = "Edit Bay";
    config.smartPanel = true;
    attach(config);
    uint16_t productId = 0, version = 0;
    std::string uniqueId, label, name;
    bool ready = false;
    EXPECT_TRUE(impl->getProductId(&productId));
    EXPECT_EQ(productId, 0xBDAD);
    EXPECT_TRUE(impl->getModelName(&name));
    EXPECT_EQ(name, "Vorlant Mini Analog to SDI");
    EXPECT_TRUE(impl->getUniqueId(&uniqueId));
    EXPECT_EQ(uniqueId, "0a1b2c3d4e5f");
    EXPECT_TRUE(impl->getLabel(&label));
    EXPECT_EQ(label, "Edit Bay");
    EXPECT_TRUE(impl->isReady(&ready));
    EXPECT_TRUE(ready);
    EXPECT_TRUE(impl->getVersion(&version));
    EXPECT_EQ(version, 0x0120);
    EXPECT_TRUE(impl->hasSmartPanel());
    uint32_t caps = 0;
    EXPECT_TRUE(impl->getCapabilities(&caps));
    EXPECT_EQ(caps, modelCapabilities(1));

    // Readiness is read from the box on each call, so a change on the box shows at the next query.
    box->setReady(false);
    EXPECT_TRUE(impl->isReady(&ready));
    EXPECT_FALSE(ready);

    // The unique id is one six-byte transfer.
    bus.clearLog();
    impl->getUniqueId(&uniqueId);
    // In these tests 0x53 is the register read request and 0x52 the write; the setup value is the
    // first register and the length the byte count.
    ASSERT_EQ(controlRequests(0x53).size(), 1u);
    EXPECT_EQ(controlRequests(0x53)[0].setup.value, 2);
    EXPECT_EQ(controlRequests(0x53)[0].setup.length, 6);
}

// An empty label reads as a failure that leaves the caller's string unchanged, and setting one
// fails before any transfer. Labels occupy registers 72 to 134, 63 bytes.
TEST_F(RegisterMap, LabelsAreBoundedAndAnEmptyOneIsNeitherReadNorWritten)
{
    EmulatedMiniBox::Config config;
    config.label = "";
    attach(config);
    std::string label = "kept";
    EXPECT_FALSE(impl->getLabel(&label));
    EXPECT_EQ(label, "kept");
    EXPECT_FALSE(impl->setLabel(""));
    EXPECT_TRUE(registerWrites().empty());

    // Shorter than 63: the characters and a terminating zero.
    EXPECT_TRUE(impl->setLabel("Bay 2"));
    EXPECT_EQ(registerWrites(), (std::vector<int>{72, 73, 74, 75, 76, 77}));
    EXPECT_EQ(box->reg(77), 0);
    EXPECT_TRUE(impl->getLabel(&label));
    EXPECT_EQ(label, "Bay 2");

    // 63 characters fill 72 to 134 with no terminator; a longer text is cut.
    bus.clearLog();
    const std::string longLabel(70, 'x');
    EXPECT_TRUE(impl->setLabel(longLabel));
    const std::vector<int> writes = registerWrites();
    ASSERT_EQ(writes.size(), 63u);
    EXPECT_EQ(writes.front(), 72);
    EXPECT_EQ(writes.back(), 134);
    EXPECT_EQ(box->reg(135), 0); // the dynamic-IP register is untouched
    EXPECT_TRUE(impl->getLabel(&label));
    EXPECT_EQ(label, std::string(63, 'x'));
}

// Each case re-attaches a fresh box with its product id, seeds registers, and runs its describe
// function; an empty expected text means the read must return false.
TEST_F(RegisterMap, RecordsReadFromTheirRegisters)
{
    struct Case
    {
        const char *name;
        uint16_t productId;
        std::vector<std::pair<int, int>> registers;
        std::function<bool(VorlantMiniImpl *, std::string *)> read;
        const char *expected; // empty: the read fails
    };
    auto describeNetwork = [](VorlantMiniImpl *impl, std::string *out) {
        NetworkSettings n;
        const bool ok = impl->getNetwork(n);
        *out = std::to_string(n.dynamicIp) + " " + n.staticAddress + " " + n.staticSubnet + " " + n.staticGateway +
               " " + n.currentAddress + " " + n.currentSubnet + " " + n.currentGateway;
        return ok;
    };
    auto describeVideoIn = [](VorlantMiniImpl *impl, std::string *out) {
        VideoInputSettings v;
        const bool ok = impl->getVideoInput(v);
        char text[128];
        std::snprintf(text, sizeof text, "src %d up %d sd %d hd %d frc %d mux %d gains %d/%d/%d black %d comp %d",
                      v.source, v.upConversionMode, v.upConversionSD, v.upConversionHD, v.frameRateConversion,
                      v.multiplexLevel, v.lumaGain, v.chromaBYGain, v.chromaRYGain, v.blackLevel, v.componentLevel);
        *out = text;
        return ok;
    };
    auto describeVideoOut = [](VorlantMiniImpl *impl, std::string *out) {
        VideoOutputSettings v;
        const bool ok = impl->getVideoOutput(v);
        char text[160];
        std::snprintf(text, sizeof text,
                      "out %d down %d clamp %d dist %d display %d resync %d dual %d quad %d mux %d digital %d black %d "
                      "comp %d",
                      v.videoOutput, v.downConversion, v.hdmiClamping, v.distributionConversion, v.videoDisplay,
                      v.hdmiResync, v.forceToDual, v.forceToQuad, v.multiplexLevel, v.digitalInput, v.blackLevel,
                      v.componentLevel);
        *out = text;
        return ok;
    };
    // Model 1 (0xBDAD) has audio input: gains of sources 25, 26, 16, 17,
    // assign of 18 and 7, and routing in the fourteen-register layout.
    auto describeAudioIn = [](VorlantMiniImpl *impl, std::string *out) {
        Settings s;
        resetForModel(s, 1);
        AudioInputSettings &a = s.audioInput;
        const bool ok = impl->getAudioInput(a);
        std::string text = "xlr " + std::to_string(a.xlrFormat) + " tc " + std::to_string(a.timecodeEnabled) +
                           " src " + std::to_string(a.sampleRateConversion);
        for (const SourceGain &g : a.gains)
            text += " g" + std::to_string(g.source) + "=" + std::to_string(g.gain);
        for (const SourcePair &p : a.assign)
            text += " a" + std::to_string(p.source) + "=" + std::to_string(p.value);
        for (const SourcePair &p : a.routing)
            text += " r" + std::to_string(p.source) + "=" + std::to_string(p.value);
        *out = text;
        return ok;
    };
    // Model 4 (0xBDB0) lists the bypass-free output with RCA and optical.
    auto describeAudioOut = [](VorlantMiniImpl *impl, std::string *out) {
        Settings s;
        resetForModel(s, 4);
        AudioOutputSettings &a = s.audioOutput;
        const bool ok = impl->getAudioOutput(a);
        std::string text = "xlr " + std::to_string(a.xlrFormat);
        for (const SourceGain &g : a.gains)
            text += " g" + std::to_string(g.source) + "=" + std::to_string(g.gain);
        for (const SourcePair &p : a.routing)
            text += " r" + std::to_string(p.source) + "=" + std::to_string(p.value);
        *out = text;
        return ok;
    };
    // Network registers: 135 dynamic IP (7 reads as 1), then four bytes each for static address
    // 136-139, static subnet 140-143, static gateway 144-147 and current address, subnet and
    // gateway at 148-159. Video register 183 bit 0 is black level, and 184 bits 0-2 are dual, quad
    // and multiplex. Audio register 190 holds timecode in bit 0, XLR format 0 as bit 1 set, and
    // sample rate conversion in bit 2, so 0x05 reads xlr 1 tc 1 src 1.
    const Case cases[] = {
        {"network", 0xBDAC,
         {{135, 7}, {136, 192}, {137, 168}, {138, 1}, {139, 20}, {140, 255}, {141, 255}, {142, 255}, {143, 0},
          {144, 192}, {145, 168}, {146, 1}, {147, 1}, {148, 10}, {149, 0}, {150, 0}, {151, 9}, {152, 255},
          {153, 0}, {154, 0}, {155, 0}, {156, 10}, {157, 0}, {158, 0}, {159, 1}},
         describeNetwork,
         "1 192.168.1.20 255.255.255.0 192.168.1.1 10.0.0.9 255.0.0.0 10.0.0.1"},
        {"video input", 0xBDAD,
         {{177, 2}, {179, 1}, {183, 0x2D}, {184, 0x04}, {180, 100}, {181, 110}, {182, 120}},
         describeVideoIn,
         "src 2 up 1 sd 1 hd 1 frc 1 mux 1 gains 100/110/120 black 1 comp 0"},
        {"video output", 0xBDAC,
         {{177, 1}, {178, 3}, {183, 0xD2}, {185, 1}, {184, 0x03}, {186, 1}},
         describeVideoOut,
         "out 1 down 3 clamp 1 dist 1 display 1 resync 1 dual 1 quad 1 mux 0 digital 1 black 0 comp 1"},
        {"analog format 3 fails the input", 0xBDAD, {{177, 3}}, describeVideoIn, ""},
        {"analog format 3 fails the output", 0xBDAC, {{177, 3}}, describeVideoOut, ""},
        {"down conversion 4 fails", 0xBDAC, {{178, 4}}, describeVideoOut, ""},
        {"digital input 2 fails", 0xBDAC, {{186, 2}}, describeVideoOut, ""},
        {"audio input", 0xBDAD,
         {{190, 0x05}, {0xE0, 10}, {0xE1, 11}, {0xE2, 12}, {0xE3, 13}, {0xC0, 20}, {0xC1, 21}, {0xD0, 3},
          {0xD1, 4}},
         describeAudioIn,
         "xlr 1 tc 1 src 1 g25=10 g26=11 g16=12 g17=13 a18=20 a7=21"},
        {"audio output", 0xBDB0,
         {{190, 0x02}, {0xE0, 1}, {0xE1, 2}, {0xE2, 3}, {0xE3, 4}, {0xE4, 5}, {0xE5, 6}, {0xE6, 7}, {0xE7, 8},
          {0xD0, 9}, {0xD1, 10}, {0xD2, 11}, {0xD3, 12}},
         describeAudioOut,
         "xlr 0 g25=1 g26=2 g16=3 g17=4 g21=5 g22=6 g23=7 g24=8 r18=9 r7=10 r19=11 r20=12"},
        {"routing 27 fails", 0xBDB0, {{0xD1, 27}}, describeAudioOut, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedMiniBox::Config config;
        config.productId = c.productId;
        // Releases the previous case's device so each case starts from a freshly attached box.
        if (impl)
            impl->Release();
        attach(config);
        for (const auto &r : c.registers)
            box->setReg(r.first, static_cast<uint8_t>(r.second));
        std::string described;
        const bool ok = c.read(impl, &described);
        if (*c.expected == '\0') {
            EXPECT_FALSE(ok) << described;
            continue;
        }
        ASSERT_TRUE(ok);
        // Only the prefix is compared, because the routing entries that follow in the description
        // are not part of the expected text.
        if (std::string(c.name) == "audio input")
            EXPECT_EQ(described.substr(0, std::string(c.expected).size()), c.expected);
        else
            EXPECT_EQ(described, c.expected);
    }
}

// Only fields whose bits are set in Changes are written, in the order 177, 178, 183, 184, 180. The
// bit-packed registers 183 and 184 are read and written back so their other bits survive: 0x01
// becomes 0x81 and 0x18 becomes 0x1A.
TEST_F(RegisterMap, WritesOnlyTheChangedFieldsToTheirRegisters)
{
    EmulatedMiniBox::Config config;
    config.productId = 0xBDAC; // model 0: video and audio output
    attach(config);
    setRegisters({{183, 0x01}, {184, 0x18}});

    VideoOutputSettings video;
    video.videoOutput = 2;
    video.downConversion = 3;
    video.videoDisplay = 1;
    video.forceToQuad = 1;
    video.lumaGain = 140;
    Changes c;
    for (int field : {Changes::SourceOrVideoOutput, Changes::DownConversion, Changes::VideoDisplay,
                      Changes::ForceToQuad, Changes::LumaGain})
        c.videoOutputFields |= Changes::bit(field);
    EXPECT_TRUE(impl->setVideoOutput(video, c));
    EXPECT_EQ(registerWrites(), (std::vector<int>{177, 178, 183, 184, 180}));
    EXPECT_EQ(box->reg(177), 2);
    EXPECT_EQ(box->reg(178), 3);
    EXPECT_EQ(box->reg(183), 0x81); // display set, black level kept
    EXPECT_EQ(box->reg(184), 0x1A); // quad set, bits 3-4 kept
    EXPECT_EQ(box->reg(180), 140);
    EXPECT_EQ(box->reg(185), 0);   // resync not changed, not written

    // Audio output of model 0: the XLR format and one gain.
    bus.clearLog();
    Settings s;
    resetForModel(s, 0);
    s.audioOutput.xlrFormat = 0;
    s.audioOutput.setGain(16, 70);
    Changes audio;
    audio.audioOutputFields = Changes::bit(Changes::XlrFormat);
    audio.audioOutputGains = Changes::bit(16);
    EXPECT_TRUE(impl->setAudioOutput(s.audioOutput, audio));
    // XLR format 0 sets bit 1 of register 190 (0 to 0x02), and source 16's gain lives at 0xE2.
    EXPECT_EQ(registerWrites(), (std::vector<int>{190, 0xE2}));
    EXPECT_EQ(box->reg(190), 0x02);
    EXPECT_EQ(box->reg(0xE2), 70);
}

// Bypass register 191 starts at 0x01. Clearing source 25 (bit 0) and setting source 21 (bit 4)
// gives 0x10, and sample rate conversion adds bit 2 to 190, so 0x01 becomes 0x05.
TEST_F(RegisterMap, AudioInputBypassAndSampleRateConversion)
{
    EmulatedMiniBox::Config config;
    config.productId = 0xBDB1; // model 5: bypass of sources 21-26, 16, 17
    attach(config);
    setRegisters({{190, 0x01}, {191, 0x01}});
    Settings s;
    resetForModel(s, 5);
    s.audioInput.sampleRateConversion = 1;
    s.audioInput.setBypass(21, 1); // bit 4
    s.audioInput.setBypass(25, 0); // bit 0
    Changes c;
    c.audioInputFields = Changes::bit(Changes::SampleRateConversion);
    c.audioInputBypass = Changes::bit(21) | Changes::bit(25);
    EXPECT_TRUE(impl->setAudioInput(s.audioInput, c));
    EXPECT_EQ(box->reg(190), 0x05);
    EXPECT_EQ(box->reg(191), 0x10);
}

// setNetwork writes 135 and the static fields 136 to 147 only. Each bad gateway is rejected before
// the first write, so a refused call leaves every register as it was.
TEST_F(RegisterMap, NetworkWritesTheConfiguredFieldsOnlyAndRefusesBadAddresses)
{
    attach();
    NetworkSettings n;
    n.dynamicIp = 0;
    n.staticAddress = "192.168.10.20";
    n.staticSubnet = "255.255.255.0";
    n.staticGateway = "192.168.10.1";
    n.currentAddress = "10.1.1.1"; // the box's status: never written back
    EXPECT_TRUE(impl->setNetwork(n));
    std::vector<int> expected{135};
    for (int r = 136; r < 148; ++r)
        expected.push_back(r);
    EXPECT_EQ(registerWrites(), expected);
    // 139 is the last byte of the static address (20), and 146 the third byte of the gateway (10).
    EXPECT_EQ(box->reg(139), 20);
    EXPECT_EQ(box->reg(146), 10);

    for (const char *bad : {"192.168.1", "192.168.1.256", "1.2.3.4.5", "a.b.c.d", "1..2.3", " 1.2.3.4", "1.2.3.4 ",
                            "0001.2.3.4", ""}) {
        SCOPED_TRACE(bad);
        bus.clearLog();
        NetworkSettings broken = n;
        broken.staticGateway = bad;
        EXPECT_FALSE(impl->setNetwork(broken));
        EXPECT_TRUE(registerWrites().empty());
    }
}

// Writes go 177, 178, 185, 186. Failing the third leaves 185 at its seeded 1 and the call returns
// false without ever trying 186; the earlier writes stay applied.
TEST_F(RegisterMap, AWriteStopsAtTheFirstFailedTransfer)
{
    attach();
    VideoOutputSettings video;
    video.videoOutput = 1;
    video.downConversion = 2;
    video.hdmiResync = 0;
    video.digitalInput = 1;
    Changes c;
    for (int field : {Changes::SourceOrVideoOutput, Changes::DownConversion, Changes::HdmiResync,
                      Changes::DigitalInput})
        c.videoOutputFields |= Changes::bit(field);
    box->setReg(185, 1);
    failRegisterTransfer(3, 0x52); // the third register write: 185
    EXPECT_FALSE(impl->setVideoOutput(video, c));
    EXPECT_EQ(box->reg(177), 1);
    EXPECT_EQ(box->reg(178), 2);
    EXPECT_EQ(box->reg(185), 1);
    EXPECT_EQ(box->reg(186), 0);
    const std::vector<int> writes = registerWrites();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 186), 0);
}

// A package whose record entries are given.
class Package : public XmegaFirmwareItems
{
public:
    struct Entry
    {
        uint8_t id, chip;
        uint32_t address, version;
    };
    std::vector<Entry> entries;
    // With the record counted, two entries give three items.
    int itemCount(bool withRecord) const override { return int(entries.size()) + (withRecord ? 1 : 0); }
    const uint8_t *itemData(int) const override { return nullptr; }
    uint32_t itemSize(int) const override { return 0; }
    uint8_t itemChip(int) const override { return 0; }
    uint32_t itemAddress(int) const override { return 0; }
    uint8_t itemId(int) const override { return 0; }
    // The first entry with a matching id decides the result; an id with no entry is not contained.
    bool containsItem(uint8_t chip, uint32_t version, uint8_t id, uint32_t address) const override
    {
        for (const Entry &e : entries)
            if (e.id == id)
                return e.chip == chip && e.version == version && e.address == address;
        return false;
    }
};

// The record as a box holds it (written by hand from its layout).
std::array<uint8_t, 84> record(const std::vector<Package::Entry> &entries, uint32_t magic = 0xABEDABED)
{
    // Record layout: magic as a little-endian 32-bit word at 0, entry count at 4, a version text
    // at 8, and 12-byte entries from 24 (id, chip, address at +4, version at +8), which leaves
    // room for five.
    std::array<uint8_t, 84> r{};
    auto put32 = [&r](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            r[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, magic);
    r[4] = uint8_t(entries.size());
    r[8] = '6', r[9] = '.', r[10] = '1';
    for (size_t e = 0; e < entries.size(); ++e) {
        const int at = 24 + 12 * int(e);
        r[at] = entries[e].id;
        r[at + 1] = entries[e].chip;
        put32(at + 4, entries[e].address);
        put32(at + 8, entries[e].version);
    }
    return r;
}

// An echo arriving by the fourth read is accepted, while one on the fifth means not ready and
// nothing is told. A box not reporting 0x54 at register 167 tells nothing. A wrong magic, a
// missing entry or a changed version is told but not current.
TEST_F(RegisterMap, FirmwareInfoRecordIsReadByteByByteWithItsEcho)
{
    const std::vector<Package::Entry> entries = {{1, 0, 0x000000, 0x0102}, {2, 1, 0x100000, 0x0A0B}};
    Package package;
    package.entries = entries;
    struct Case
    {
        int echoDelay;
        bool readable;
        std::array<uint8_t, 84> info;
        bool told;
        bool current;
    };
    std::vector<Package::Entry> otherVersion = entries;
    otherVersion[1].version = 0x0A0C;
    const Case cases[] = {
        {0, true, record(entries), true, true},
        {3, true, record(entries), true, true},         // the echo on the fourth read
        {4, true, record(entries), false, false},       // on the fifth: not ready
        {0, false, record(entries), false, false},      // 167 is not 0x54
        {0, true, record(entries, 0x12345678), true, false},
        {0, true, record({entries[0]}), true, false},   // count + 1 differs
        {0, true, record(otherVersion), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.echoDelay << " readable " << c.readable);
        EmulatedMiniBox::Config config;
        config.echoDelay = c.echoDelay;
        config.firmwareInfoReadable = c.readable;
        config.firmwareInfo.assign(c.info.begin(), c.info.end());
        if (impl)
            impl->Release();
        attach(config);
        // Starting from the opposite of the expected value shows the output is written, even in
        // the cases that return false.
        bool current = !c.current;
        EXPECT_EQ(impl->isFirmwareCurrent(package, &current), c.told);
        EXPECT_EQ(current, c.current);
    }

    // Each byte: its index written to 168, then two-byte reads of 168/169.
    bus.clearLog();
    // With no echo delay each byte costs exactly one write and one read, so both counts equal the
    // record's 84 bytes.
    box->setEchoDelay(0);
    uint8_t bytes[84];
    ASSERT_TRUE(impl->GetFirmwareInfoData(bytes));
    EXPECT_EQ(controlRequests(0x52).size(), 84u);
    ASSERT_EQ(controlRequests(0x53).size(), 84u);
    EXPECT_EQ(controlRequests(0x53)[0].setup.value, 168);
    EXPECT_EQ(controlRequests(0x53)[0].setup.length, 2);
}

// Each call reads register 190 and writes it back with its own bit: timecode sets bit 0, format 0
// sets bit 1. Only 0x03 after every one of 500 rounds shows the two read-modify-writes never
// overlapped.
TEST_F(RegisterMap, OperationsFromTwoThreadsDoNotInterleave)
{
    attach();
    // Two threads change different bits of register 190 by reading and
    // writing it back; interleaved, one would undo the other.
    Settings s;
    resetForModel(s, 0);
    AudioOutputSettings timecode = s.audioOutput;
    timecode.timecodeEnabled = 1;
    Changes timecodeChange;
    timecodeChange.audioOutputFields = Changes::bit(Changes::TimecodeEnabled);
    AudioOutputSettings format = s.audioOutput;
    format.xlrFormat = 0;
    Changes formatChange;
    formatChange.audioOutputFields = Changes::bit(Changes::XlrFormat);
    for (int round = 0; round < 500; ++round) {
        box->setReg(190, 0);
        std::atomic<int> started{0};
        // A spin barrier: each thread waits until both have arrived, so the two calls start as
        // close together as possible.
        auto together = [&started] {
            ++started;
            while (started.load() < 2) {
            }
        };
        // Written by the other thread and read only after join, which orders the access.
        bool formatWritten = false;
        std::thread other([&] {
            together();
            formatWritten = impl->setAudioOutput(format, formatChange);
        });
        together();
        const bool timecodeWritten = impl->setAudioOutput(timecode, timecodeChange);
        other.join();
        ASSERT_TRUE(formatWritten && timecodeWritten) << "round " << round;
        ASSERT_EQ(box->reg(190), 0x03) << "round " << round;
    }
}

} // namespace
