#pragma once

// One mini device's settings record, the change set that names the fields a
// user edit touched, and the helpers the connection and the tabs share.
// Plain values and pure functions.

#include "DeviceAddresses.h"
#include "ModelTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VorlantMini {

constexpr int audioSourceCount = 27;

struct SourceGain
{
    int32_t source;
    uint8_t gain; // 64 is 0 dB
    bool operator==(const SourceGain &o) const { return source == o.source && gain == o.gain; }
};

struct SourcePair
{
    int32_t source;
    int32_t value; // destination, assigned source or bypass mode
    bool operator==(const SourcePair &o) const { return source == o.source && value == o.value; }
};

// The network record is the addresses every block-protocol device has.
using NetworkSettings = BlockProtocol::DeviceAddresses;

struct AudioOutputSettings
{
    int32_t xlrFormat = 0; // 0 analog, 1 AES/EBU
    std::vector<SourceGain> gains;
    std::vector<SourcePair> routing; // {source, destination}
    std::vector<SourcePair> assign;  // {source, assigned source}
    uint8_t timecodeEnabled = 0;

    // Each works on the first entry of the source; a set never adds one.
    bool findGain(int32_t source, uint8_t *gain) const;
    void setGain(int32_t source, uint8_t gain);
    bool findRouting(int32_t source, int32_t *destination) const;
    void setRouting(int32_t source, int32_t destination);
    // Every entry routes its source to itself.
    void resetRouting();
    bool findAssign(int32_t source, int32_t *assigned) const;
    void setAssign(int32_t source, int32_t assigned);

    bool operator==(const AudioOutputSettings &o) const;
    bool operator!=(const AudioOutputSettings &o) const { return !(*this == o); }
};

struct AudioInputSettings : AudioOutputSettings
{
    uint8_t sampleRateConversion = 0;
    std::vector<SourcePair> bypass; // {source, mode}: 0 embed, 1 bypass

    bool findBypass(int32_t source, int32_t *mode) const;
    void setBypass(int32_t source, int32_t mode);

    bool operator==(const AudioInputSettings &o) const;
    bool operator!=(const AudioInputSettings &o) const { return !(*this == o); }
};

struct VideoInputSettings
{
    uint8_t lumaGain = 128; // 128 is 0 dB
    uint8_t chromaBYGain = 128;
    uint8_t chromaRYGain = 128;
    int32_t blackLevel = 0;     // 0 7.5 IRE, 1 0.0 IRE
    int32_t componentLevel = 0; // 0 SMPTE, 1 Betacam
    uint8_t forceToDual = 0;
    uint8_t forceToQuad = 0;
    int32_t multiplexLevel = 0; // 0 level B, 1 level A
    int32_t source = 0;         // 0 component, 1 composite, 2 S-Video
    int32_t upConversionMode = 0; // 0 auto, 1 HD, 2 UHD
    uint8_t upConversionSD = 0;
    uint8_t upConversionHD = 0;
    uint8_t frameRateConversion = 0;

    bool operator==(const VideoInputSettings &o) const;
    bool operator!=(const VideoInputSettings &o) const { return !(*this == o); }
};

struct VideoOutputSettings
{
    uint8_t lumaGain = 128;
    uint8_t chromaBYGain = 128;
    uint8_t chromaRYGain = 128;
    int32_t blackLevel = 0;
    int32_t componentLevel = 0;
    uint8_t forceToDual = 0;
    uint8_t forceToQuad = 0;
    int32_t multiplexLevel = 0;
    uint8_t distributionConversion = 0;
    int32_t videoDisplay = 0; // 0 SDI, 1 optical
    uint8_t hdmiClamping = 1;
    uint8_t hdmiResyncPresent = 0; // the device reported HDMI resync
    uint8_t hdmiResync = 1;
    int32_t downConversion = 1; // 0 off, 1 anamorphic, 2 centre cut, 3 letterbox
    int32_t videoOutput = 0;    // 0 component, 1 composite, 2 S-Video
    int32_t lutSelection = 0;   // 0 none, 1 LUT 0, 2 LUT 1
    uint8_t lutOnLoop = 0;
    int32_t digitalInput = 0; // 0 SDI, 1 auto; travels in VIDEO INPUT blocks

    bool operator==(const VideoOutputSettings &o) const;
    bool operator!=(const VideoOutputSettings &o) const { return !(*this == o); }
};

// A 33 x 33 x 33 grid. Word (i * 33 + j) * 33 + k holds the point of i in
// bits 20-29, of j in bits 10-19 and of k in bits 0-9.
struct Lut
{
    static constexpr int gridSize = 33;
    static constexpr int wordCount = gridSize * gridSize * gridSize; // 35,937

    Lut();
    std::vector<uint32_t> words; // always wordCount entries
    int32_t kind = 0;
    std::string name;

    // min(32 x, 1023) in each of the three places.
    void fillIdentity();
};

// The protocol names two LUTs; a device never has more here.
constexpr int maxLutCount = 2;

struct Settings
{
    std::string label;
    NetworkSettings network;
    AudioInputSettings audioInput;
    AudioOutputSettings audioOutput;
    VideoInputSettings videoInput;
    VideoOutputSettings videoOutput;
    std::vector<Lut> luts;
};

// Which fields of a record an edit changed.
struct Changes
{
    // flags bits
    enum Flag : uint32_t {
        Label = 1u << 0,
        Identify = 1u << 1,
        DeviceReserved = 1u << 2,
        Network = 1u << 3,
        Lut0Name = 1u << 4,
        Lut1Name = 1u << 5,
        Lut0Table = 1u << 6,
        Lut1Table = 1u << 7,
    };
    // Bits of the two video words.
    enum VideoField : int {
        LumaGain = 0,
        ChromaRYGain = 1,
        ChromaBYGain = 2,
        BlackLevel = 3,
        ComponentLevel = 4,
        SourceOrVideoOutput = 5,
        DigitalInput = 6,
        UpConversionMode = 7,
        UpConversionSD = 8,
        UpConversionHD = 9,
        FrameRateConversion = 10,
        HdmiClamping = 11,
        HdmiResync = 12,
        DownConversion = 13,
        ForceToDual = 14,
        ForceToQuad = 15,
        MultiplexLevel = 16,
        DistributionConversion = 17,
        VideoDisplay = 18,
        LutSelection = 19,
        LutOnLoop = 20,
    };
    // Bits of the audio field words.
    enum AudioField : int { XlrFormat = 0, SampleRateConversion = 1, TimecodeEnabled = 2 };

    uint32_t flags = 0;
    uint32_t videoInputFields = 0;
    uint32_t videoOutputFields = 0;
    uint32_t audioInputFields = 0;
    uint32_t audioOutputFields = 0;
    uint32_t audioInputBypass = 0;
    uint32_t audioInputGains = 0;
    uint32_t audioOutputGains = 0;
    uint32_t audioInputAssign = 0;
    uint32_t audioOutputAssign = 0;
    uint32_t audioInputRouting = 0;
    uint32_t audioOutputRouting = 0;

    bool isEmpty() const;
    void merge(const Changes &other);
    // Whether anything of one group (a SettingsMask value) is set; with
    // several bits only the first in mask order is looked at.
    bool has(uint32_t group) const;
    // Clears every group whose bit is given.
    void clear(uint32_t groups);
    bool operator==(const Changes &o) const;

    // A bit by its position; sources and video fields only (0-26).
    static uint32_t bit(int position) { return position >= 0 && position < 32 ? (1u << position) : 0; }
};

// The audio input, audio output and video records become those of a new
// record and are given the model's audio lists; label, network and LUTs stay.
void resetForModel(Settings &settings, int modelIndex);
// Shortens the list, or appends identity LUTs (kind 0, no name).
void resizeLutList(std::vector<Lut> &luts, int count);

// -37 dB for 0, else 20 log10(v / 64) of the low 8 bits.
float audioGainToDb(uint32_t gain);
// -43 dB for 0, else 20 log10(v / 128) of the low 8 bits.
float videoGainToDb(uint32_t gain);

// Copies the fields that the change set names from `from` into `to`. The
// protocol client uses it to keep the user's unconfirmed edits in a record
// that the device reports meanwhile.
void copyChangedFields(const Changes &changes, const VideoInputSettings &from, VideoInputSettings &to);
void copyChangedFields(const Changes &changes, const VideoOutputSettings &from, VideoOutputSettings &to);
void copyChangedFields(const Changes &changes, const AudioInputSettings &from, AudioInputSettings &to);
void copyChangedFields(const Changes &changes, const AudioOutputSettings &from, AudioOutputSettings &to);
void copyChangedFields(const Changes &changes, const NetworkSettings &from, NetworkSettings &to);

// Brings `current` up to `edited` field by field (the fields a tab can
// edit) and returns the change set of what differed. Entries are never added
// or removed: a source that `current` does not list is ignored.
Changes updateFields(VideoInputSettings &current, const VideoInputSettings &edited);
Changes updateFields(VideoOutputSettings &current, const VideoOutputSettings &edited);
Changes updateFields(AudioInputSettings &current, const AudioInputSettings &edited);
Changes updateFields(AudioOutputSettings &current, const AudioOutputSettings &edited);

} // namespace VorlantMini
