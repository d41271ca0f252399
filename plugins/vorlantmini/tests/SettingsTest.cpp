// The model table, the settings record's model layouts, the change set and
// the field-by-field update of records.
#include "Settings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VorlantMini;

// Checks the settings layer of the mini plugin through its free functions and the Changes type,
// with no device involved. The model table is probed by product id, name and index, and each of
// these lookups must round-trip. resetForModel is run model by model to fix the size and order of
// the audio lists while label, network and LUTs survive. Changes is treated as a flags word plus
// per-list bit words that has, clear and merge reach through group masks. updateFields and
// copyChangedFields must move only editable, differing or named fields, and the gain conversions
// and identity LUT are checked against worked values.
TEST(ModelTable, LookupsByIdAndName)
{
    // Product ids map to fixed table indices; 15 and 16 are indices that the accessors further
    // down treat as unknown or empty.
    EXPECT_EQ(modelIndexFromProductId(0xBDB7), 11);
    EXPECT_EQ(modelIndexFromProductId(0xBDC9), 15);
    EXPECT_EQ(modelIndexFromProductId(0xBDB8), 16);
    // Only the low 16 bits take part, so 0x7BDAC is looked up as 0xBDAC, which is index 0.
    EXPECT_EQ(modelIndexFromProductId(0x7BDAC), 0); // low 16 bits
    // Every index below modelCount must round-trip through both its name and its product id, so
    // each name and each id in the table must be unique.
    for (int i = 0; i < modelCount; ++i) {
        EXPECT_EQ(modelIndexFromName(modelName(i)), i);
        EXPECT_EQ(modelIndexFromProductId(modelProductId(i)), i);
    }
    // Name matching is case-sensitive: the upper-cased name of model 3 is not found.
    std::string upper = modelName(3);
    for (char &c : upper)
        c = static_cast<char>(toupper(c));
    EXPECT_EQ(modelIndexFromName(upper), unknownModel);
    // The cast selects the const char * overload, which must give unknownModel for a null pointer
    // instead of dereferencing it.
    EXPECT_EQ(modelIndexFromName(static_cast<const char *>(nullptr)), unknownModel);
    // A valid name followed by an embedded NUL and more text must not match, so the string
    // overload has to compare the full length rather than stop at the NUL.
    EXPECT_EQ(modelIndexFromName(std::string(modelName(3)) + std::string(1, '\0') + "x"), unknownModel);
    EXPECT_EQ(modelIndexFromName("Vorlant Mini Distribution Amplifier"), 12);
    EXPECT_EQ(modelIndexFromName("Vorlant Mini Fiber Converter"), 13);

    // Models 14 and 16 and the out-of-range index -1 all get the capability word 0x03, so callers
    // always receive a word even for an index with no entry; model 2 has 0xEB.
    EXPECT_EQ(modelCapabilities(14), 0x03u);
    EXPECT_EQ(modelCapabilities(16), 0x03u);
    EXPECT_EQ(modelCapabilities(-1), 0x03u);
    EXPECT_EQ(modelCapabilities(2), 0xEBu);
    EXPECT_TRUE(isKnownModelIndex(14));
    EXPECT_FALSE(isKnownModelIndex(15));
    // Index 16 gives an empty answer from each accessor: product id 0, a null name, an empty short
    // name and panel path, and the FPGA name "none".
    EXPECT_EQ(modelProductId(16), 0);
    EXPECT_EQ(modelName(16), nullptr);
    EXPECT_EQ(modelShortName(16), "");
    EXPECT_EQ(modelFpgaName(16), "none");
    // The FPGA name is built from a fixed prefix, the model's word and a suffix, so changing
    // modelWord also changes the FPGA name.
    EXPECT_EQ(modelFpgaName(2), "Tolvane" + modelWord(2) + "_fpga");
    EXPECT_EQ(modelPanelImagePath(16), "");
    // The revision comes back as a C string, hence a string comparison rather than a pointer
    // comparison.
    EXPECT_STREQ(modelFpgaRevision(8), "0x17");
}

// Each model's reset must give a fixed size to every audio list, while fields outside the audio
// lists keep or lose their values as listed.
TEST(ResetForModel, GivesEachModelItsAudioLists)
{
    // Each row gives a model, then the expected sizes of the input gains, assign, routing and
    // bypass lists, then the output gains, assign and routing lists.
    struct Case
    {
        int model;
        size_t inGains, inAssign, inRouting, inBypass, outGains, outAssign, outRouting;
    } cases[] = {
        {0, 0, 0, 0, 0, 4, 2, 2},   {1, 4, 2, 14, 0, 0, 0, 0},  {2, 0, 0, 0, 0, 4, 3, 3},
        {3, 4, 3, 14, 4, 0, 0, 0},  {4, 0, 0, 0, 0, 8, 4, 4},   {5, 8, 4, 14, 8, 0, 0, 0},
        {6, 0, 0, 0, 0, 4, 2, 2},   {7, 4, 2, 14, 0, 0, 0, 0},  {8, 0, 0, 0, 0, 4, 3, 3},
        {9, 4, 3, 14, 4, 0, 0, 0},  {10, 0, 0, 0, 0, 8, 4, 4},  {11, 8, 4, 14, 8, 0, 0, 0},
        {12, 0, 0, 0, 0, 0, 0, 0},  {13, 0, 0, 0, 0, 0, 0, 0},  {14, 0, 0, 0, 0, 0, 0, 0},
        {15, 0, 0, 0, 0, 0, 0, 0},  {16, 0, 0, 0, 0, 0, 0, 0},
    };
    // Models 6 to 11 repeat the counts of 0 to 5: even indices get only output lists, odd ones
    // only input lists with 14 routing entries, and 12 to 16 get every list empty.
    for (const Case &c : cases) {
        // A fresh record is dirtied outside the audio lists so the checks can show that reset
        // keeps label, static address and LUT count, puts the video output record back to its
        // defaults and replaces the stale one-entry gains list.
        Settings s;
        s.label = "Studio";
        s.network.staticAddress = "10.1.1.1";
        s.luts.resize(1);
        s.videoOutput.lumaGain = 7;
        s.audioInput.gains = {{9, 1}};
        resetForModel(s, c.model);
        SCOPED_TRACE(c.model);
        EXPECT_EQ(s.audioInput.gains.size(), c.inGains);
        EXPECT_EQ(s.audioInput.assign.size(), c.inAssign);
        EXPECT_EQ(s.audioInput.routing.size(), c.inRouting);
        EXPECT_EQ(s.audioInput.bypass.size(), c.inBypass);
        EXPECT_EQ(s.audioOutput.gains.size(), c.outGains);
        EXPECT_EQ(s.audioOutput.assign.size(), c.outAssign);
        EXPECT_EQ(s.audioOutput.routing.size(), c.outRouting);
        // For every model the output routing starts equal to the output assign list, including
        // when both are empty.
        EXPECT_EQ(s.audioOutput.routing, s.audioOutput.assign);
        EXPECT_EQ(s.videoOutput, VideoOutputSettings());
        EXPECT_EQ(s.label, "Studio");
        EXPECT_EQ(s.network.staticAddress, "10.1.1.1");
        EXPECT_EQ(s.luts.size(), 1u);
    }

    // The order of the lists as the tabs and the sender walk them.
    Settings s;
    // Model 5 starts each input source at gain 64, which is the 0 dB point of audioGainToDb, with
    // sources 21 to 26 listed before 16 and 17 and bypass off in the same order.
    resetForModel(s, 5);
    EXPECT_EQ(s.audioInput.gains, (std::vector<SourceGain>{{21, 64}, {22, 64}, {23, 64}, {24, 64},
                                                          {25, 64}, {26, 64}, {16, 64}, {17, 64}}));
    EXPECT_EQ(s.audioInput.bypass, (std::vector<SourcePair>{{21, 0}, {22, 0}, {23, 0}, {24, 0},
                                                           {25, 0}, {26, 0}, {16, 0}, {17, 0}}));
    EXPECT_EQ(s.audioInput.assign, (std::vector<SourcePair>{{19, 8}, {20, 8}, {18, 8}, {7, 3}}));
    // Resetting the same record to model 9 replaces the assign list rather than appending to it,
    // leaving three pairs.
    resetForModel(s, 9);
    EXPECT_EQ(s.audioInput.assign, (std::vector<SourcePair>{{18, 8}, {7, 3}, {2, 0}}));
    // The first and last routing entries each pair a number with itself, {8, 8} and {1, 1}.
    EXPECT_EQ(s.audioInput.routing.front(), (SourcePair{8, 8}));
    EXPECT_EQ(s.audioInput.routing.back(), (SourcePair{1, 1}));
    resetForModel(s, 10);
    // The pairs {19, 8} and {20, 8} come last in model 10's output assign list but first in model
    // 5's input assign list.
    EXPECT_EQ(s.audioOutput.assign, (std::vector<SourcePair>{{18, 8}, {7, 3}, {19, 8}, {20, 8}}));
}

// Changes holds a flags word plus one bit word per audio list; has and clear take a group mask
// that picks which bits to test or zero.
TEST(Changes, GroupsAreTestedAndClearedByTheirWords)
{
    Changes lut1;
    lut1.flags = Changes::Lut1Table;
    // A flags-word bit is found through the group it belongs to and not through another group that
    // also lives in the flags word.
    EXPECT_TRUE(lut1.has(Lut1TableMask));
    EXPECT_FALSE(lut1.has(DeviceMask));
    EXPECT_FALSE(lut1.isEmpty());

    Changes c;
    c.flags = Changes::Label | Changes::Network;
    // Clearing DeviceMask leaves nothing of that group set but keeps the Network bit, so groups
    // sharing the flags word cover different bits of it.
    c.clear(DeviceMask);
    EXPECT_TRUE(c.has(NetworkMask));
    EXPECT_FALSE(c.has(DeviceMask));

    Changes audio;
    // Changes::bit(n) gives the bit for source n, and one bypass bit is enough to mark the whole
    // audio input group.
    audio.audioInputBypass = Changes::bit(3);
    EXPECT_TRUE(audio.has(AudioInputMask));
    EXPECT_FALSE(audio.has(AudioOutputMask));
    audio.audioOutputRouting = Changes::bit(26);
    // Clearing the input group zeros the bypass word without touching the output routing word.
    audio.clear(AudioInputMask);
    EXPECT_FALSE(audio.has(AudioInputMask));
    EXPECT_TRUE(audio.has(AudioOutputMask));
    // With several bits only the first group counts.
    EXPECT_FALSE(audio.has(AudioInputMask | AudioOutputMask));

    Changes merged = lut1;
    // After merge the flags are still lut1's, since audio carries none, and audio's output routing
    // word has been carried over.
    merged.merge(audio);
    EXPECT_EQ(merged.flags, lut1.flags);
    EXPECT_EQ(merged.audioOutputRouting, audio.audioOutputRouting);
    // A default-constructed Changes has no bit set in any word.
    EXPECT_TRUE(Changes().isEmpty());
}

// Gains become decibels as 20·log10(gain / unity), with unity 64 for audio and 128 for video:
// 128/64 gives +6.0206 dB, 255/128 gives +5.9866 dB and 1/64 gives -36.1236 dB. Gain 0 has no
// logarithm, so each scale returns a floor instead, -37 dB for audio and -43 dB for video.
TEST(GainTexts, DecibelsOfAudioAndVideoGains)
{
    struct Case
    {
        float (*convert)(uint32_t);
        uint32_t gain;
        float db;
    } cases[] = {
        {audioGainToDb, 0, -37.0f},   {audioGainToDb, 64, 0.0f},    {audioGainToDb, 128, 6.0206f},
        {audioGainToDb, 255, 12.0074f}, {audioGainToDb, 1, -36.1236f}, {audioGainToDb, 0x180, 6.0206f},
        {videoGainToDb, 0, -43.0f},   {videoGainToDb, 128, 0.0f},   {videoGainToDb, 64, -6.0206f},
        {videoGainToDb, 255, 5.9866f}, {videoGainToDb, 1, -42.1442f},
    };
    // A tolerance of 0.0005 dB absorbs float rounding in the logarithm.
    for (const Case &c : cases)
        EXPECT_NEAR(c.convert(c.gain), c.db, 0.0005) << c.gain;
}

TEST(Lut, IdentityTableAndListResizing)
{
    Lut lut;
    // 35937 is 33 × 33 × 33; word i·33·33 + j·33 + k holds i in bits 20–29, j in bits 10–19 and k
    // in bits 0–9.
    ASSERT_EQ(lut.words.size(), 35937u);
    EXPECT_EQ(lut.words[0], 0u);
    // Each coordinate is n·32, so n = 32 would be 1024; the last grid point is held at 1023 so it
    // fits in 10 bits.
    EXPECT_EQ(lut.words.back(), (1023u << 20) | (1023u << 10) | 1023u);
    EXPECT_EQ(lut.words[1], 32u);                   // k = 1
    EXPECT_EQ(lut.words[33], 32u << 10);            // j = 1
    EXPECT_EQ(lut.words[33 * 33 * 2], 64u << 20);   // i = 2

    std::vector<Lut> luts(1);
    luts[0].name = "kept";
    luts[0].words[5] = 7;
    // Growing the list keeps existing entries, words and names alike, and appends identity tables
    // with empty names; shrinking to 0 empties it.
    resizeLutList(luts, 2);
    ASSERT_EQ(luts.size(), 2u);
    EXPECT_EQ(luts[0].name, "kept");
    EXPECT_EQ(luts[1].words, Lut().words);
    EXPECT_EQ(luts[1].name, "");
    resizeLutList(luts, 0);
    EXPECT_TRUE(luts.empty());
}

// updateFields copies from the second record into the first only the fields that are user-editable
// and differ, and returns a Changes with one bit per copied field or source.
TEST(UpdateFields, OnlyTheEditableFieldsThatDifferAreTakenAndNamed)
{
    Settings s;
    resetForModel(s, 3);

    VideoInputSettings videoIn = s.videoInput;
    videoIn.forceToDual = 1; // not editable on the input record
    // A difference in a non-editable field gives an empty Changes and leaves the target at 0.
    EXPECT_TRUE(updateFields(s.videoInput, videoIn).isEmpty());
    EXPECT_EQ(s.videoInput.forceToDual, 0);

    videoIn.lumaGain = 140;
    videoIn.upConversionMode = 2;
    Changes c = updateFields(s.videoInput, videoIn);
    // Each editable field has its own bit in videoInputFields, chosen by the field enumerators of
    // Changes.
    EXPECT_EQ(c.videoInputFields, Changes::bit(Changes::LumaGain) | Changes::bit(Changes::UpConversionMode));
    EXPECT_EQ(s.videoInput.lumaGain, 140);

    VideoOutputSettings videoOut = s.videoOutput;
    videoOut.hdmiResyncPresent = 1; // the device's, not the user's
    videoOut.distributionConversion = 1;
    videoOut.digitalInput = 1;
    c = updateFields(s.videoOutput, videoOut);
    EXPECT_EQ(c.videoOutputFields,
              Changes::bit(Changes::DistributionConversion) | Changes::bit(Changes::DigitalInput));
    // The resync flag is neither copied nor named, while the two other differing fields are.
    EXPECT_EQ(s.videoOutput.hdmiResyncPresent, 0);

    AudioInputSettings audio = s.audioInput;
    audio.setGain(16, 70);
    // A gain for a source the target does not list is dropped: only source 16's bit is set, and
    // the list keeps the four entries model 3 starts with.
    audio.gains.push_back({19, 99}); // a source the record does not list
    c = updateFields(s.audioInput, audio);
    Changes expected;
    expected.audioInputGains = Changes::bit(16);
    // Comparing the whole Changes shows that no word other than the input gains received a bit.
    EXPECT_EQ(c, expected);
    EXPECT_EQ(s.audioInput.gains.size(), 4u);

    audio = s.audioInput;
    audio.setBypass(25, 1);
    // resetRouting gives back the routing the record already holds, so after setRouting only
    // source 8 differs.
    audio.resetRouting();
    audio.setRouting(8, 18);
    audio.sampleRateConversion = 1;
    // Three kinds of difference in one call land in three words: bypass and routing by source
    // number, the rate converter by field bit.
    c = updateFields(s.audioInput, audio);
    EXPECT_EQ(c.audioInputBypass, Changes::bit(25));
    EXPECT_EQ(c.audioInputRouting, Changes::bit(8));
    EXPECT_EQ(c.audioInputFields, Changes::bit(Changes::SampleRateConversion));
}

// copyChangedFields carries the fields that a Changes names from the first record into the second
// and leaves every other field of the second alone, even where the two differ.
TEST(CopyChangedFields, CarriesExactlyTheNamedFields)
{
    Settings mine;
    resetForModel(mine, 2);
    Settings reported = mine;
    // Several fields differ on each side, but only luma gain, source 26's gain and the Network
    // flag are named.
    mine.videoOutput.lumaGain = 200;
    mine.videoOutput.downConversion = 3;
    mine.audioOutput.setGain(25, 80);
    mine.audioOutput.setGain(26, 90);
    mine.network.staticAddress = "10.0.0.9";
    mine.network.currentAddress = "10.0.0.8";
    reported.videoOutput.hdmiClamping = 0;

    Changes c;
    c.videoOutputFields = Changes::bit(Changes::LumaGain);
    c.audioOutputGains = Changes::bit(26);
    c.flags = Changes::Network;
    copyChangedFields(c, mine.videoOutput, reported.videoOutput);
    copyChangedFields(c, mine.audioOutput, reported.audioOutput);
    copyChangedFields(c, mine.network, reported.network);

    EXPECT_EQ(reported.videoOutput.lumaGain, 200);
    // downConversion differs but is not named, so the reported 1 stays; hdmiClamping was changed
    // only on the reported side and stays 0.
    EXPECT_EQ(reported.videoOutput.downConversion, 1);
    EXPECT_EQ(reported.videoOutput.hdmiClamping, 0);
    uint8_t g = 0;
    ASSERT_TRUE(reported.audioOutput.findGain(25, &g));
    // Source 25 keeps its reset gain of 64 although mine holds 80, because only source 26's bit
    // was set.
    EXPECT_EQ(g, 64);
    ASSERT_TRUE(reported.audioOutput.findGain(26, &g));
    EXPECT_EQ(g, 90);
    // The Network flag carries the user's static address across.
    EXPECT_EQ(reported.network.staticAddress, "10.0.0.9");
    EXPECT_EQ(reported.network.currentAddress, "0.0.0.0"); // device status, never the user's
}
