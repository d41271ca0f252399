// The feature blocks of timecode, closed captions, video index, reference,
// audio mapping, variable aspect ratio, align and 3D mode: their readers and
// writers, and their feature objects through a device without a link.

#include "DeviceTesting.h"
#include "FeatureBlockTexts.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;

namespace {

TEST(FeatureBlocks, ReadingAndWritingAgainGivesTheSameText)
{
    for (const std::string *block :
         {&AncillaryDataBlock, &AncillaryDataAvailabilityBlock, &GenlockBlock, &GenlockAvailabilityBlock,
          &AudioBlock, &AudioAvailabilityBlock, &VariableAspectRatioBlock,
          &VariableAspectRatioAvailabilityBlock, &AlignBlock, &AlignAvailabilityBlock, &Mode3DBlock,
          &Mode3DAvailabilityBlock}) {
        // A single event equal to the input means the reader reported nothing and the writer
        // reproduced the text exactly, so each constant is already in the writer's own line order
        // and spelling.
        EXPECT_EQ(parse(*block), std::vector<std::string>{*block});
        // Headers, keys and words are read without regard to case.
        std::string lower;
        // The lowering is done by hand on ASCII letters only, so that no locale affects it; for
        // example 'Q' becomes 'Q' - 'A' + 'a', which is 'q', and digits, blanks and punctuation
        // pass through unchanged.
        for (char c : *block)
            lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        // The lowered text is compared with the original block, not with the lowered one, so the
        // writer must put back the canonical capitals of every header, key and enum word.
        EXPECT_EQ(parse(lower), std::vector<std::string>{*block});
    }
}

// As these rows show, parse yields one "ERROR ..." event per rejected line, in input order,
// followed by the block written back from what was stored.
TEST(FeatureBlocks, ReaderEdgeCases)
{
    // One case: a label streamed into failure messages, the text handed to parse, and the exact
    // events expected in order.
    struct Row
    {
        const char *name;
        std::string text;
        std::vector<std::string> events;
    };
    // Worked case, first row: "Jam" is reported and stores nothing, "jamsync" is accepted and
    // written back as "JamSync", and "Klingon" is reported, so only the timecode mode survives. In
    // the timecode row, "1:02:03:04" vanishes without an event because it is short. In the
    // unsigned row, 4294967295 (2^32 - 1) fits and is kept, while -1 is rejected. Lines that need
    // an output, frame height or video mode context, and that come before one or under an unknown
    // one, are dropped; only an unknown output or video mode word itself is reported.
    const std::vector<Row> rows = {
        {"an unknown enum word is reported and stores nothing",
         "ANCILLARY DATA:\nTimecode mode: Jam\nTimecode mode: jamsync\nCC service1 language: Klingon\n\n",
         {"ERROR Failed to parse Timecode mode string \"Jam\"\n",
          "ERROR Failed to parse CC service1 language string \"Klingon\"\n",
          "ANCILLARY DATA:\nTimecode mode: JamSync\n\n"}},
        {"timecodes read with any separators; a short one is dropped silently",
         "ANCILLARY DATA:\nTimecode generate value: 01;02;03;04\nTimecode jam sync value: 1:02:03:04\n\n",
         {"ANCILLARY DATA:\nTimecode generate value: 01:02:03;04\n\n"}},
        {"unsigned values are read unsigned",
         "ANCILLARY DATA:\nCC input line: -1\nResetValues: 4294967295\n\n",
         {"ERROR Failed to parse \"CC input line\" value string \"-1\"\n",
          "ANCILLARY DATA:\nResetValues: 4294967295\n\n"}},
        {"unknown ancillary key",
         "ANCILLARY DATA:\nTimecode colour: red\n\n",
         {"ERROR Unknown ancillary data line \"Timecode colour\"\n", "ANCILLARY DATA:\n\n"}},
        {"drop-frame modes before any output line, and under an unknown output",
         "ANCILLARY DATA AVAILABILITY:\nTimecode drop frame modes: DF\nOutput: 1080i51\nTimecode drop frame "
         "modes: "
         "DF\nOutput: 1080i50\nTimecode drop frame modes: NDF Bogus\n\n",
         {"ERROR Received invalid Timecode DropFrame Avail output mode string \"1080i51\"\n",
          "ANCILLARY DATA AVAILABILITY:\nOutput: 1080i50\nTimecode drop frame modes: NDF\n\n"}},
        {"line ranges only under a frame height of the table",
         "ANCILLARY DATA AVAILABILITY:\nTimecode line range: 1 2\nTimecode frame height: 1081\nTimecode line "
         "range: "
         "10 20\nAFD output frame height: 1080\nTimecode line range: 10 20\nAFD output line range: 7\n\n",
         {"ERROR Failed to parse \"AncillaryDataAvailability\" range string \"7\"\n",
          "ANCILLARY DATA AVAILABILITY:\nTimecode frame height: 1080\nTimecode line range: 10 20\n\n"}},
        {"lists skip unknown words; a list of unknown words is no list",
         "ANCILLARY DATA AVAILABILITY:\nIndex reactions: On Bogus\nCC service2 sources: CC9\n\n",
         {"ANCILLARY DATA AVAILABILITY:\nIndex reactions: On\n\n"}},
        {"an unknown genlock video mode selects none, so its ranges are dropped",
         "GENLOCK AVAILABILITY:\nLine offset range: -1 1\nVideo mode: 1080p25\nLine offset range: -10 "
         "10\nPixel "
         "offset range: -100 100\nVideo mode: 1080p26\nLine offset range: -2 2\nPixel offset range: -3 3\n\n",
         {"ERROR Received invalid Genlock Video Mode Video mode string \"1080p26\"\n",
          "GENLOCK AVAILABILITY:\nVideo mode: 1080p25\nLine offset range: -10 10\nPixel offset range: -100 "
          "100\n\n"}},
        {"reference signals: \"true\" only, the first two words",
         "GENLOCK AVAILABILITY:\nGen references available: TRUE true false\n\n",
         {"GENLOCK AVAILABILITY:\nGen references available: false true\n\n"}},
        {"genlock words and numbers",
         "GENLOCK:\nType: Outside\nLine offset: x\nSignal locked: 1\n\n",
         {"ERROR Failed to parse Type string \"Outside\"\n",
          "ERROR Failed to parse \"Line offset\" value string \"x\"\n",
          "ERROR Failed to parse \"Signal locked\" value string \"1\"\n", "GENLOCK:\n\n"}},
        {"audio keys beyond their channels and unknown sources",
         "AUDIO:\nAudioOut16: AudioIn1\nAudioOut3: Bogus\nAudioEncode1: Bogus\nAudioInPair0: Bogus\nMetadata "
         "program "
         "config: ProgCfg4x2\n\n",
         {"ERROR Unknown Audio line \"AudioOut16\"\n",
          "ERROR Received invalid Audio Select Input Source AudioOut3 string \"Bogus\"\n",
          "ERROR Received invalid Audio Encode Source AudioEncode1 string \"Bogus\"\n",
          "ERROR Received invalid Audio Input Pair Source AudioInPair0 string \"Bogus\"\n",
          "ERROR Unknown Audio line \"Metadata program config\"\n", "AUDIO:\n\n"}},
        {"phases as devices report them, numbers",
         "AUDIO:\nAudioInPhase4: 1\nAudioDDPhase0: 0\nAudioInPhase5: on\n\n",
         {"ERROR Failed to parse \"AudioInPhase5\" value string \"on\"\n",
          "AUDIO:\nAudioInPhase4: true\nAudioDDPhase0: false\n\n"}},
        {"the metadata dialog level range is not read",
         "AUDIO AVAILABILITY:\nMetadata dialog level range: -31 -1\n\n",
         {"ERROR Unknown supported audio avail line \"Metadata dialog level range\"\n",
          "AUDIO AVAILABILITY:\n\n"}},
        {"trims are unsigned",
         "VARIABLE ASPECT RATIO:\nVariable Aspect Ratio trim X left: -5\n\n",
         {"ERROR Failed to parse \"Variable Aspect Ratio trim X left\" value string \"-5\"\n",
          "VARIABLE ASPECT RATIO:\n\n"}},
        {"align reads no reset request and no zoom/crop",
         "ALIGN:\nResetValues: 1\nAlign zoom/crop: true\nVariable Aspect Ratio size X left: 1\n\n",
         {"ERROR Unknown align line \"ResetValues\"\n", "ERROR Unknown align line \"Align zoom/crop\"\n",
          "ERROR Unknown align line \"Variable Aspect Ratio size X left\"\n", "ALIGN:\n\n"}},
        {"geometry ranges",
         "ALIGN AVAILABILITY:\nAlign size X range: 1\nAlign size Z range: 1 2\n\n",
         {"ERROR Failed to parse \"Align size X range\" range string \"1\"\n",
          "ERROR Unknown supported align line \"Align size Z range\"\n", "ALIGN AVAILABILITY:\n\n"}},
        {"a 3D key must carry a number before it is looked up",
         "MODE3D:\n3D roll left: abc\nFoo: 12\n3D flip left: Sideways\n3D mode: 3dmodeconvert\n\n",
         {"ERROR Failed to parse \"Mode 3D\" value string \"abc\"\n", "ERROR Unknown Mode 3D line \"Foo\"\n",
          "ERROR Failed to parse 3D flip left string \"Sideways\"\n", "MODE3D:\n3D mode: 3DModeConvert\n\n"}},
        {"3D conversions only under a valid input; mode names with blanks",
         "MODE3D AVAILABILITY:\nOutput: 1080i50\nInput: 1080i51\nOutput: 1080i50\nInput: 1080i50\nOutput: "
         "1080p25 "
         "1080i50 Bogus 625i50 PAL\n\n",
         {"ERROR Received invalid Mode 3D Avail input mode string \"1080i51\"\n",
          "MODE3D AVAILABILITY:\nInput: 1080i50\nOutput: 625i50 PAL 1080i50 1080p25\n\n"}},
    };
    // Each row is parsed on its own, and its name labels any mismatch.
    for (const Row &row : rows)
        EXPECT_EQ(parse(row.text), row.events) << row.name;
}

// The earlier rows show the readers rejecting these keys, yet the writers still emit them, so
// these blocks cannot be read back after being written.
TEST(FeatureBlocks, FieldsWrittenButNotRead)
{
    AudioChangeSet audio;
    audio.metadataProgramConfig.Set(6);
    audio.resetValues.Set(1);
    audio.meterChannels.Set(vorlantAudMeterChannels_3_4);
    // The written order is the writer's fixed order, not the Set order: resetValues was set before
    // meterChannels but comes out last. The program config value is written as the word the audio
    // reader reports as an unknown line.
    EXPECT_EQ(audio.ToText(), "AUDIO:\nMetadata program config: ProgCfg4x2\nAudio meter channels: "
                              "MeterChan3&4\nResetValues: 1\n\n");
    AudioAvailabilityChangeSet available;
    available.metadataDialogLevelRange.Set({-31, -1});
    // A range is written as its two ends on one line, min first.
    EXPECT_EQ(available.ToText(), "AUDIO AVAILABILITY:\nMetadata dialog level range: -31 -1\n\n");
    AlignChangeSet align;
    align.resetValues.Set(5);
    align.trimYLeft.Set(3);
    // Again the order is the writer's: the trim was set after the reset request but is written
    // before it.
    EXPECT_EQ(align.ToText(), "ALIGN:\nAlign trim Y left: 3\nResetValues: 5\n\n");
}

TEST(FeatureBlocks, Completeness)
{
    // Builds a genlock availability change set with empty flag sets and the first modes entries of
    // both offset range arrays filled; an empty value passed to Set still counts as set.
    auto genlock = [](int modes) {
        GenlockAvailabilityChangeSet cs;
        cs.types.Set(WordFlags<_VorlantAPIVideoReferenceType>{});
        cs.genReferences.Set(WordFlags<_VorlantAPIGenReference>{});
        cs.genReferencesAvailable.Set(GenReferenceSignals{});
        for (int i = 0; i < modes; ++i) {
            cs.lineOffsetRanges[size_t(i)].Set({-1, 1});
            cs.pixelOffsetRanges[size_t(i)].Set({-1, 1});
        }
        return cs;
    };
    // With every other field set, filling range slots 0 through 32 is not enough and filling 0
    // through 33 is, so completeness needs 34 per-mode range pairs.
    EXPECT_FALSE(genlock(33).IsComplete());
    EXPECT_TRUE(genlock(34).IsComplete());

    // Every field but the loss mode, the start request, the last input height
    // and the reset request.
    std::string text = AncillaryDataBlock;
    // Each of these lines must be present in AncillaryDataBlock, because find would return npos
    // and erase would then throw std::out_of_range.
    for (const char *optional : {"Timecode loss mode: Stop\n", "Timecode start: true\n",
                                 "Ancillary Data last input height: 1080\n", "ResetValues: 4294967295\n"})
        text.erase(text.find(optional), std::strlen(optional));
    // The holder supplies a device with no link; feed hands it text as if the device had sent it.
    DeviceHolder holder;
    holder.device->feed(text);
    // Each interface obtained through query is released at the end of its section.
    auto *cc = query<IVorlantClosedCaption>(*holder.device, IID_IVorlantClosedCaption);
    // Closed captions need nothing from the availability block to report a complete state.
    EXPECT_TRUE(static_cast<CVorlantClosedCaption *>(cc)->IsStateComplete());
    auto *timecode = query<IVorlantTimecode>(*holder.device, IID_IVorlantTimecode);
    EXPECT_FALSE(static_cast<CVorlantTimecode *>(timecode)->IsStateComplete()); // needs its availability
    // Feeding the availability block is the only thing that changes between the two checks, so it
    // is what completes the timecode state.
    holder.device->feed(AncillaryDataAvailabilityBlock);
    EXPECT_TRUE(static_cast<CVorlantTimecode *>(timecode)->IsStateComplete());
    cc->Release();
    timecode->Release();

    AudioChangeSet audio;
    // A fresh audio change set is incomplete, but setting only the reset request makes it
    // complete, so none of the mapping fields count toward it.
    EXPECT_FALSE(audio.IsComplete());
    audio.resetValues.Set(0);
    EXPECT_TRUE(audio.IsComplete());
    holder.device->feed(Mode3DBlock);
    auto *m = query<IVorlant3dMode>(*holder.device, IID_IVorlant3dMode);
    EXPECT_TRUE(static_cast<CVorlant3dMode *>(m)->IsStateComplete()); // no availability needed
    m->Release();
}

// One setter call on a device without a link, and what it queues.
struct SetterRow
{
    const char *name;
    // Runs one setter through a feature interface on the given device and returns its HRESULT.
    std::function<HRESULT(CVorlantDevice &)> call;
    HRESULT result;
    // The text of every message queued after the call; empty when the setter rejects its argument.
    std::vector<std::string> queued;
};

// Builds the block text that a setter writing the same value to count indexed keys should queue.
// For example, lines("AUDIO", "AudioInLevel%d: %s\n", 16, "-6") gives "AUDIO:\n", then
// AudioInLevel0: -6 through AudioInLevel15: -6, then the closing blank line.
std::string lines(const char *header, const char *format, int count, const char *value)
{
    std::string text = std::string(header) + ":\n";
    // 64 bytes is room for the formats used here; snprintf would cut a longer line rather than
    // overrun the buffer.
    char line[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof(line), format, i, value);
        text += line;
    }
    // The extra newline leaves the empty line that ends every block.
    return text + "\n";
}

TEST(FeatureObjects, ASetterQueuesOneFieldOrNothing)
{
    using TC = IVorlantTimecode;
    using CC = IVorlantClosedCaption;
    using VI = IVorlantVideoIndex;
    using RF = IVorlantReference;
    using AU = IVorlantAudioMapping;
    using VAR = IVorlantVariableAspectRatio;
    using M3 = IVorlant3dMode;
    // The IIDs are bound once under short names so that each row fits its through<> call.
    const IID &tc = IID_IVorlantTimecode, &cc = IID_IVorlantClosedCaption, &vi = IID_IVorlantVideoIndex,
              &rf = IID_IVorlantReference, &au = IID_IVorlantAudioMapping,
              &var = IID_IVorlantVariableAspectRatio, &m3 = IID_IVorlant3dMode;
    // Out-of-range enum or index arguments return E_INVALIDARG and queue nothing: audio channel 16
    // and input pair 8 are rejected, so the valid ranges run from 0 to 15 and from 0 to 7. Numbers
    // are not range checked, as the 100000 input line shows. Boolean setters turn any nonzero
    // value into true (5, -1) and 0 into false. The packed value 0x01020304 is written as the
    // two-digit groups 01:02:03;04, 1.5 is written with six decimals, and 3000000000 stays
    // unsigned even though it exceeds INT32_MAX.
    const std::vector<SetterRow> rows = {
        {"timecode mode",
         through<TC>(tc, [](TC *f) { return f->SetMode(vorlantAPITimecodeModeJamSync); }),
         S_OK,
         {"ANCILLARY DATA:\nTimecode mode: JamSync\n\n"}},
        {"timecode mode 5",
         through<TC>(tc, [](TC *f) { return f->SetMode(_VorlantAPITimecodeMode(5)); }),
         E_INVALIDARG,
         {}},
        {"timecode mode -1",
         through<TC>(tc, [](TC *f) { return f->SetMode(_VorlantAPITimecodeMode(-1)); }),
         E_INVALIDARG,
         {}},
        {"input line unchecked",
         through<TC>(tc, [](TC *f) { return f->SetInputLine(100000); }),
         S_OK,
         {"ANCILLARY DATA:\nTimecode input line: 100000\n\n"}},
        {"generate value",
         through<TC>(tc, [](TC *f) { return f->SetGenerateValue(0x01020304); }),
         S_OK,
         {"ANCILLARY DATA:\nTimecode generate value: 01:02:03;04\n\n"}},
        {"start timecode",
         through<TC>(tc, [](TC *f) { return f->StartTimecode(); }),
         S_OK,
         {"ANCILLARY DATA:\nTimecode start: true\n\n"}},
        {"captions on",
         through<CC>(cc, [](CC *f) { return f->SetEnabled(5); }),
         S_OK,
         {"ANCILLARY DATA:\nCC enabled: true\n\n"}},
        {"caption reset unsigned",
         through<CC>(cc, [](CC *f) { return f->ResetValues(0xFFFFFFFFu); }),
         S_OK,
         {"ANCILLARY DATA:\nResetValues: 4294967295\n\n"}},
        {"caption language 5",
         through<CC>(cc, [](CC *f) { return f->SetService2Language(_VorlantAPICCServiceLanguage(5)); }),
         E_INVALIDARG,
         {}},
        {"AFD insert type",
         through<VI>(vi, [](VI *f) { return f->SetAFDInsertType(vorlantAPIAFDInsertTypeA); }),
         S_OK,
         {"ANCILLARY DATA:\nAFD insert type: 1010\n\n"}},
        {"AFD insert type 19",
         through<VI>(vi, [](VI *f) { return f->SetAFDInsertType(_VorlantAPIAFDInsertType(19)); }),
         E_INVALIDARG,
         {}},
        {"reference type",
         through<RF>(rf, [](RF *f) { return f->SetType(vorlantAPIVideoReferenceTypeExternal); }),
         S_OK,
         {"GENLOCK:\nType: External\n\n"}},
        {"reference type 3",
         through<RF>(rf, [](RF *f) { return f->SetType(_VorlantAPIVideoReferenceType(3)); }),
         E_INVALIDARG,
         {}},
        {"line offset",
         through<RF>(rf, [](RF *f) { return f->SetLineOffset(-5); }),
         S_OK,
         {"GENLOCK:\nLine offset: -5\n\n"}},
        {"audio gain on every input",
         through<AU>(au, [](AU *f) { return f->SetAudioGain(-6); }),
         S_OK,
         {lines("AUDIO", "AudioInLevel%d: %s\n", 16, "-6")}},
        {"audio delay on every user delay",
         through<AU>(au, [](AU *f) { return f->SetAudioDelay(40); }),
         S_OK,
         {lines("AUDIO", "AudioUserDelay%d: %s\n", 8, "40")}},
        {"audio map",
         through<AU>(au, [](AU *f) { return f->SetAudioMap(3, vorlantAudSelDolbyE2); }),
         S_OK,
         {"AUDIO:\nAudioOut3: DolbyE2\n\n"}},
        {"audio map channel 16",
         through<AU>(au, [](AU *f) { return f->SetAudioMap(16, vorlantAudSelIn1); }),
         E_INVALIDARG,
         {}},
        {"audio map selection 31",
         through<AU>(au, [](AU *f) { return f->SetAudioMap(0, _VorlantAPIAudioSelect(31)); }),
         E_INVALIDARG,
         {}},
        {"audio input pair",
         through<AU>(au, [](AU *f) { return f->SetAudioInMap(7, vorlantAudInSrcRCAPair); }),
         S_OK,
         {"AUDIO:\nAudioInPair7: RCAPair\n\n"}},
        {"audio input pair 8",
         through<AU>(au, [](AU *f) { return f->SetAudioInMap(8, vorlantAudInSrcRCAPair); }),
         E_INVALIDARG,
         {}},
        {"AES select",
         through<AU>(au, [](AU *f) { return f->SetAESAnalogOutputSelect(-1); }),
         S_OK,
         {"AUDIO:\nAES output select: true\n\n"}},
        {"size X",
         through<VAR>(var, [](VAR *f) { return f->SetSizeX(1.5); }),
         S_OK,
         {"VARIABLE ASPECT RATIO:\nVariable Aspect Ratio size X left: 1.500000\n\n"}},
        {"trim Y",
         through<VAR>(var, [](VAR *f) { return f->SetTrimY(3000000000u); }),
         S_OK,
         {"VARIABLE ASPECT RATIO:\nVariable Aspect Ratio trim Y left: 3000000000\n\n"}},
        {"zoom/crop",
         through<VAR>(var, [](VAR *f) { return f->SetZoomCrop(0); }),
         S_OK,
         {"VARIABLE ASPECT RATIO:\nVariable Aspect Ratio zoom/crop: false\n\n"}},
        {"3D mode align",
         through<M3>(m3, [](M3 *f) { return f->SetMode(_VorlantAPI3dMode(3)); }),
         S_OK,
         {"MODE3D:\n3D mode: 3DModeAlign\n\n"}},
        {"3D mode 4", through<M3>(m3, [](M3 *f) { return f->SetMode(_VorlantAPI3dMode(4)); }), E_INVALIDARG, {}},
        {"3D input type",
         through<M3>(m3, [](M3 *f) { return f->SetInput3dType(vorlantAPI3dTypeTopBottom); }),
         S_OK,
         {"MODE3D:\n3D input: 3DTopBottom\n\n"}},
    };
    // Each row gets a fresh device, so no queued change from an earlier row can merge into its
    // message.
    for (const SetterRow &row : rows) {
        DeviceHolder holder;
        EXPECT_EQ(row.call(*holder.device), row.result) << row.name;
        // sent() returns the queued messages and empties the queue, as the second sent() in the
        // align test shows.
        EXPECT_EQ(holder.device->sent(), row.queued) << row.name;
    }
}

TEST(FeatureObjects, SettersOfOneBlockMergeIntoOneMessage)
{
    DeviceHolder holder;
    auto *timecode = query<IVorlantTimecode>(*holder.device, IID_IVorlantTimecode);
    auto *cc = query<IVorlantClosedCaption>(*holder.device, IID_IVorlantClosedCaption);
    auto *audio = query<IVorlantAudioMapping>(*holder.device, IID_IVorlantAudioMapping);
    auto *reference = query<IVorlantReference>(*holder.device, IID_IVorlantReference);
    auto *aspect = query<IVorlantVariableAspectRatio>(*holder.device, IID_IVorlantVariableAspectRatio);
    auto *mode3d = query<IVorlant3dMode>(*holder.device, IID_IVorlant3dMode);
    // Closed captions and timecode both write into the ANCILLARY DATA block, so these calls end up
    // in one message.
    EXPECT_EQ(cc->SetInputLine(22), S_OK);
    EXPECT_EQ(timecode->SetMode(vorlantAPITimecodeModeGenerator), S_OK);
    EXPECT_EQ(timecode->SetMode(vorlantAPITimecodeModeOff), S_OK); // the later value wins
    EXPECT_EQ(audio->SetAudioMap(0, vorlantAudSelMute), S_OK);
    // A reset request joins the same audio message as the mapping.
    EXPECT_EQ(audio->ResetValues(2), S_OK);
    // Each block's lines go out in its writer's order, not in call order.
    EXPECT_EQ(reference->SetPixelOffset(7), S_OK);
    EXPECT_EQ(reference->SetType(vorlantAPIVideoReferenceTypeInternal), S_OK);
    EXPECT_EQ(aspect->ResetValues(1), S_OK);
    EXPECT_EQ(aspect->SetZoomCrop(1), S_OK);
    EXPECT_EQ(aspect->SetPositionY(-0.5), S_OK);
    EXPECT_EQ(mode3d->SetInput3dType(vorlantAPI3dTypeLineByLine), S_OK);
    EXPECT_EQ(mode3d->SetMode(vorlantAPI3dModeConvert), S_OK);
    // The five blocks each produce exactly one message. Their order is not the order in which the
    // blocks were first touched: audio was set before the reference, yet it comes out after
    // GENLOCK and VARIABLE ASPECT RATIO. Inside each message the lines follow the writer, so the
    // VAR lines come out in the reverse of their call order.
    const std::vector<std::string> expected = {
        "ANCILLARY DATA:\nTimecode mode: Off\nCC input line: 22\n\n",
        "GENLOCK:\nType: Internal\nPixel offset: 7\n\n",
        "VARIABLE ASPECT RATIO:\nVariable Aspect Ratio pos Y left: -0.500000\nVariable Aspect Ratio "
        "zoom/crop: true\nResetValues: 1\n\n",
        "AUDIO:\nAudioOut0: TTMute\nResetValues: 2\n\n",
        "MODE3D:\n3D mode: 3DModeConvert\n3D input: 3DLineByLine\n\n",
    };
    EXPECT_EQ(holder.device->sent(), expected);
    // Each feature takes one Release to balance its query.
    for (IUnknown *feature :
         std::initializer_list<IUnknown *>{timecode, cc, audio, reference, aspect, mode3d})
        feature->Release();
}

TEST(FeatureObjects, GettersAnswerWhatTheDeviceReported)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    auto *timecode = query<IVorlantTimecode>(device, IID_IVorlantTimecode);
    auto *cc = query<IVorlantClosedCaption>(device, IID_IVorlantClosedCaption);
    auto *index = query<IVorlantVideoIndex>(device, IID_IVorlantVideoIndex);
    auto *reference = query<IVorlantReference>(device, IID_IVorlantReference);
    auto *audio = query<IVorlantAudioMapping>(device, IID_IVorlantAudioMapping);
    auto *aspect = query<IVorlantVariableAspectRatio>(device, IID_IVorlantVariableAspectRatio);
    auto *mode3d = query<IVorlant3dMode>(device, IID_IVorlant3dMode);

    // The outputs start at values that the calls must overwrite, so a stale value cannot pass as
    // an answer.
    _VorlantAPITimecodeMode mode = vorlantAPITimecodeModeInput;
    LONG flag = 9;
    uint32_t low = 0, high = 0;
    int32_t a = 0, b = 0;
    // With nothing reported yet, the getter fails with E_FAIL rather than inventing a value.
    EXPECT_EQ(timecode->GetMode(&mode), E_FAIL);
    EXPECT_EQ(timecode->GetMode(nullptr), E_POINTER);
    // Availability questions do not fail on missing data; they answer S_OK with the flag cleared.
    EXPECT_EQ(timecode->IsModeAvailable(vorlantAPITimecodeModeOff, &flag), S_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(timecode->IsModeAvailable(vorlantAPITimecodeModeOff, nullptr), E_POINTER);
    EXPECT_EQ(reference->GetLineOffsetRange(vorlantAPIVideoMode1080p25, &a, &b), E_FAIL);
    EXPECT_EQ(aspect->GetSizeXRange(nullptr, nullptr), E_POINTER);

    // Feeds every block except the two ALIGN ones, which the feature objects never use.
    for (const std::string *block :
         {&AncillaryDataBlock, &AncillaryDataAvailabilityBlock, &GenlockBlock, &GenlockAvailabilityBlock,
          &AudioBlock, &AudioAvailabilityBlock, &VariableAspectRatioBlock,
          &VariableAspectRatioAvailabilityBlock, &Mode3DBlock, &Mode3DAvailabilityBlock})
        device.feed(*block);

    // A setter changes nothing a getter returns until the device reports.
    EXPECT_EQ(timecode->SetMode(vorlantAPITimecodeModeOff), S_OK);
    EXPECT_EQ(timecode->GetMode(&mode), S_OK);
    // The value is still JamSync from AncillaryDataBlock, because the Off that was just set is
    // only queued.
    EXPECT_EQ(mode, vorlantAPITimecodeModeJamSync);
    // Once the device echoes Off, the getter reports Off.
    device.feed("ANCILLARY DATA:\nTimecode mode: Off\n\n");
    EXPECT_EQ(timecode->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, vorlantAPITimecodeModeOff);
    // The same for the other blocks: what was set waits unsent and unseen.
    EXPECT_EQ(reference->SetLineOffset(99), S_OK);
    EXPECT_EQ(audio->SetAudioGain(11), S_OK);
    EXPECT_EQ(aspect->SetSizeX(0.5), S_OK);
    EXPECT_EQ(mode3d->SetDepth(12), S_OK);
    EXPECT_EQ(reference->GetLineOffset(&a), S_OK);
    // Each value comes from the fed blocks, not from the setters above: -5, -6, 1.5 and -30.
    EXPECT_EQ(a, -5);
    EXPECT_EQ(audio->GetAudioGain(&a), S_OK);
    EXPECT_EQ(a, -6);
    double sizeX = 0;
    EXPECT_EQ(aspect->GetSizeX(&sizeX), S_OK);
    EXPECT_EQ(sizeX, 1.5);
    EXPECT_EQ(mode3d->GetDepth(&a), S_OK);
    EXPECT_EQ(a, -30);
    // Drains the four queued changes so that later checks start from an empty queue.
    device.sent();

    uint32_t bcd = 0;
    EXPECT_EQ(timecode->GetGenerateValue(&bcd), S_OK);
    // The generate value comes back packed, the inverse of how the setter's 0x01020304 was
    // written.
    EXPECT_EQ(bcd, 0x01020304u);
    EXPECT_EQ(timecode->IsModeAvailable(vorlantAPITimecodeModeGenerator, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(timecode->IsModeAvailable(vorlantAPITimecodeModeJamSync, &flag), S_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(timecode->IsModeAvailable(_VorlantAPITimecodeMode(5), &flag), E_INVALIDARG);
    // Line ranges are kept per frame height: 1080 has 9 through 21, and 1081 has no entry, so it
    // fails.
    EXPECT_EQ(timecode->GetLineRange(1080, &low, &high), S_OK);
    EXPECT_EQ(low, 9u);
    EXPECT_EQ(high, 21u);
    EXPECT_EQ(timecode->GetLineRange(1081, &low, &high), E_FAIL);
    EXPECT_EQ(timecode->GetLineRange(1080, &low, nullptr), E_POINTER);
    const auto i50 = vorlantAPIVideoMode1080i50;
    EXPECT_EQ(timecode->IsDropFrameModeAvailable(i50, vorlantAPITimecodeDropFrameModeNDF, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(timecode->IsDropFrameModeAvailable(i50, vorlantAPITimecodeDropFrameModeDF, &flag), S_OK);
    EXPECT_EQ(flag, 0);
    // Video mode 34 lies outside the accepted modes and gives E_INVALIDARG here, while the pixel
    // offset range getter below answers E_FAIL for the same mode.
    EXPECT_EQ(timecode->IsDropFrameModeAvailable(_VorlantAPIVideoMode(34), vorlantAPITimecodeDropFrameModeDF,
                                                 &flag),
              E_INVALIDARG);
    EXPECT_EQ(timecode->IsDropFrameModeAvailable(i50, _VorlantAPITimecodeDropFrameMode(3), &flag),
              E_INVALIDARG);

    EXPECT_EQ(cc->GetOutputLine(&low), S_OK);
    EXPECT_EQ(low, 284u);
    // Only the upper end is checked; it equals the current output line of 284.
    EXPECT_EQ(cc->GetOutputLineRange(&low, &high), S_OK);
    EXPECT_EQ(high, 284u);
    EXPECT_EQ(cc->GetEnabled(&flag), S_OK);
    EXPECT_EQ(flag, 0);
    _VorlantAPIAFDInsertType afd = vorlantAPIAFDInsertTypeOff;
    EXPECT_EQ(index->GetAFDInsertType(&afd), S_OK);
    EXPECT_EQ(afd, vorlantAPIAFDInsertTypeA);
    // The AFD availability list contains type F but not type 1.
    EXPECT_EQ(index->IsAFDInsertTypeAvailable(vorlantAPIAFDInsertTypeF, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(index->IsAFDInsertTypeAvailable(vorlantAPIAFDInsertType1, &flag), S_OK);
    EXPECT_EQ(flag, 0);
    // AFD output ranges are also looked up by frame height, here 2160.
    EXPECT_EQ(index->GetAFDOutputLineRange(2160, &low, &high), S_OK);
    EXPECT_EQ(low, 15u);

    // Offsets for 1080p25 come from that mode's entry in GenlockAvailabilityBlock.
    EXPECT_EQ(reference->GetLineOffsetRange(vorlantAPIVideoMode1080p25, &a, &b), S_OK);
    EXPECT_EQ(a, -21);
    EXPECT_EQ(b, 21);
    EXPECT_EQ(reference->GetPixelOffsetRange(vorlantAPIVideoMode1080p25, &a, &b), S_OK);
    EXPECT_EQ(b, 111);
    EXPECT_EQ(reference->GetPixelOffsetRange(_VorlantAPIVideoMode(34), &a, &b), E_FAIL);
    EXPECT_EQ(reference->GetPixelOffsetRange(_VorlantAPIVideoMode(-1), &a, &b), E_FAIL);
    EXPECT_EQ(reference->IsGenRefAvailable(vorlantAPIGenReferenceBlackburst, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(reference->IsGenRefAvailable(vorlantAPIGenReferenceTriLevel, &flag), S_OK);
    EXPECT_EQ(flag, 0);
    // A reference value of 2 is rejected, so only the two signal values 0 and 1 are accepted,
    // matching the two words the reader keeps.
    EXPECT_EQ(reference->IsGenRefAvailable(_VorlantAPIGenReference(2), &flag), E_INVALIDARG);
    EXPECT_EQ(reference->GetSignalLocked(&flag), S_OK);
    EXPECT_EQ(flag, 0);

    EXPECT_EQ(audio->GetAudioGain(&a), S_OK);
    EXPECT_EQ(a, -6);
    _VorlantAPIAudioSelect selection = vorlantAudSelIn1;
    EXPECT_EQ(audio->GetAudioMap(3, &selection), S_OK);
    EXPECT_EQ(selection, vorlantAudSelDolbyE2);
    // Channel 4 is a valid index that the block did not report, so it gives E_FAIL, while 16 is
    // out of range and gives E_INVALIDARG.
    EXPECT_EQ(audio->GetAudioMap(4, &selection), E_FAIL);
    EXPECT_EQ(audio->GetAudioMap(16, &selection), E_INVALIDARG);
    // With both an invalid index and a null pointer, E_POINTER wins.
    EXPECT_EQ(audio->GetAudioMap(16, nullptr), E_POINTER);
    EXPECT_EQ(audio->GetAudioDelay(&a), E_FAIL); // only user delay 7 was reported
    EXPECT_EQ(audio->GetAnaInRefLevelRange(&a, &b), S_OK);
    EXPECT_EQ(b, 24);
    // Selection availability is per value: DolbyD8 is listed and DolbyD7 is not.
    EXPECT_EQ(audio->IsAudioSelectionAvailable(vorlantAudSelDolbyD8, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(audio->IsAudioSelectionAvailable(vorlantAudSelDolbyD7, &flag), S_OK);
    EXPECT_EQ(flag, 0);

    double size = 0, min = 0, max = 0;
    EXPECT_EQ(aspect->GetSizeX(&size), S_OK);
    EXPECT_EQ(size, 1.5);
    EXPECT_EQ(aspect->GetPositionYRange(&min, &max), S_OK);
    EXPECT_EQ(max, 1.0);
    EXPECT_EQ(aspect->GetTrimYRange(&low, &high), S_OK);
    EXPECT_EQ(high, 32u);
    EXPECT_EQ(aspect->GetLastOutputHeight(&low), S_OK);
    EXPECT_EQ(low, 720u);
    _VorlantAPI3dMode m = vorlantAPI3dModeOff;
    EXPECT_EQ(mode3d->GetMode(&m), S_OK);
    // The mode is compared as an int; 3 is the value the setter rows write as 3DModeAlign.
    EXPECT_EQ(int(m), 3);
    EXPECT_EQ(mode3d->GetDepthRange(&a, &b), S_OK);
    EXPECT_EQ(a, -50);

    // A disconnect forgets everything.
    device.ClearState();
    // After ClearState, getters fail exactly as they did before any block arrived.
    EXPECT_EQ(timecode->GetMode(&mode), E_FAIL);
    EXPECT_EQ(aspect->GetSizeXRange(&min, &max), E_FAIL);
    // Availability flags read as cleared again, still with S_OK.
    EXPECT_EQ(reference->IsGenRefAvailable(vorlantAPIGenReferenceBlackburst, &flag), S_OK);
    EXPECT_EQ(flag, 0);

    for (IUnknown *feature :
         std::initializer_list<IUnknown *>{timecode, cc, index, reference, audio, aspect, mode3d})
        feature->Release();
}

// Short names for the property-set ids, used in the announced columns below.
const int32_t timeId = vorlantTimecodePropertySetId;
const int32_t clca = vorlantClosedCaptionPropertySetId;
const int32_t viin = vorlantVideoIndexPropertySetId;
const int32_t refe = vorlantReferencePropertySetId;
const int32_t vara = vorlantVariableAspectRatioPropertySetId;
const int32_t aump = vorlantAudioMappingPropertySetId;
const int32_t mo3d = vorlant3dModePropertySetId;

TEST(FeatureObjects, AnnouncementsFollowTheFieldsEachObjectShows)
{
    // Blocks fed first, an optional setter whose message goes out before the reply, the reply
    // text, and the ids the observer must see in order.
    struct Row
    {
        const char *name;
        std::vector<std::string> before;
        std::function<HRESULT(CVorlantDevice &)> send;
        std::string received;
        std::vector<int32_t> announced;
    };
    // A block announces each feature whose shown fields changed. A full ancillary block announces
    // timecode, captions and video index, while a captions-only change announces captions alone.
    // Requests, the last input height and the echo of a pending change announce nothing.
    // Ancillary, audio and 3D availability never announce. VAR availability announces the first
    // time but not when repeated. A genlock type list with the same flags in a different order
    // announces nothing, and different flags announce the reference.
    const std::vector<Row> rows = {
        {"a full ancillary block", {}, nullptr, AncillaryDataBlock, {timeId, clca, viin}},
        {"captions only", {AncillaryDataBlock}, nullptr, "ANCILLARY DATA:\nCC enabled: true\n\n", {clca}},
        {"requests and the last input height belong to nobody",
         {AncillaryDataBlock},
         nullptr,
         "ANCILLARY DATA:\nResetValues: 1\nAncillary Data last input height: 576\nTimecode start: false\n\n",
         {}},
        {"the echo of our change",
         {AncillaryDataBlock},
         through<IVorlantTimecode>(IID_IVorlantTimecode,
                              [](IVorlantTimecode *f) { return f->SetMode(vorlantAPITimecodeModeOff); }),
         "ANCILLARY DATA:\nTimecode mode: Off\n\n",
         {}},
        {"ancillary availability is never announced", {}, nullptr, AncillaryDataAvailabilityBlock, {}},
        {"a right-eye value nobody reads",
         {VariableAspectRatioBlock},
         nullptr,
         "VARIABLE ASPECT RATIO:\nVariable Aspect Ratio size X right: 2.000000\n\n",
         {vara}},
        {"variable aspect ratio availability", {}, nullptr, VariableAspectRatioAvailabilityBlock, {vara}},
        {"the same availability again",
         {VariableAspectRatioAvailabilityBlock},
         nullptr,
         VariableAspectRatioAvailabilityBlock,
         {}},
        {"reference availability", {}, nullptr, GenlockAvailabilityBlock, {refe}},
        {"a reference list with the same flags",
         {GenlockAvailabilityBlock},
         nullptr,
         "GENLOCK AVAILABILITY:\nTypes: External Internal Input\n\n",
         {}},
        {"a reference list with other flags",
         {GenlockAvailabilityBlock},
         nullptr,
         "GENLOCK AVAILABILITY:\nTypes: Internal\n\n",
         {refe}},
        {"audio", {}, nullptr, "AUDIO:\nAudioOut0: AudioIn2\n\n", {aump}},
        {"audio availability is never announced", {}, nullptr, AudioAvailabilityBlock, {}},
        {"3D", {}, nullptr, Mode3DBlock, {mo3d}},
        {"3D availability is never announced", {}, nullptr, Mode3DAvailabilityBlock, {}},
        {"align has no observers", {}, nullptr, AlignBlock, {}},
    };
    // The observer is registered for all seven sets, so any stray announcement shows up in the
    // comparison.
    const int32_t ids[] = {timeId, clca, viin, refe, vara, aump, mo3d};
    for (const Row &row : rows) {
        DeviceHolder holder;
        TestDevice &device = *holder.device;
        Observer observer;
        // ASSERT_EQ ends the test at once if registration fails, since every later check depends
        // on it.
        for (int32_t id : ids)
            ASSERT_EQ(device.AddPropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id)), S_OK);
        for (const auto &block : row.before)
            device.feed(block);
        // Clears anything the setup produced, both queued messages and announcements, so only the
        // reply's effects are measured.
        device.sent();
        observer.take();
        if (row.send) {
            ASSERT_EQ(row.send(device), S_OK) << row.name;
            // Once sent, the change is pending until its echo arrives in row.received.
            device.sent();
        }
        device.feed(row.received);
        EXPECT_EQ(observer.take(), row.announced) << row.name;
        // After the reply, no change is still awaiting its echo; in the echo row, the reply is
        // what settles the pending change.
        EXPECT_EQ(device.PendingCount(), 0u) << row.name;
        // The observer is destroyed before the device at the end of each iteration, so it is
        // removed first to keep the device from holding its address.
        for (int32_t id : ids)
            device.RemovePropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
    }
}

TEST(VorlantDevice, AChangedReferenceLockAsksForTheReferenceAvailability)
{
    // The request is an availability header followed by an empty body.
    const std::string query = "GENLOCK AVAILABILITY:\n\n";
    struct Row
    {
        const char *name;
        std::vector<std::string> before;
        std::string received;
        // Whether the reply must produce exactly one availability request; otherwise nothing must
        // be sent.
        bool asks;
        std::vector<int32_t> announced;
    } rows[] = {
        {"the first lock the device reports", {}, "GENLOCK:\nSignal locked: false\n\n", true, {refe}},
        {"the lock changes alone", {GenlockBlock}, "GENLOCK:\nSignal locked: true\n\n", true, {refe}},
        {"the same lock again",
         {GenlockBlock},
         "GENLOCK:\nSignal locked: false\nLine offset: 3\n\n",
         false,
         {refe}},
        {"a block without the lock", {GenlockBlock}, "GENLOCK:\nType: Input\n\n", false, {refe}},
        {"a lock before the rest is known",
         {"GENLOCK:\nType: Input\n\n"},
         "GENLOCK:\nSignal locked: true\n\n",
         true,
         {refe}},
    };
    for (const Row &row : rows) {
        DeviceHolder holder;
        TestDevice &device = *holder.device;
        Observer observer;
        // Only the reference set is observed, since only its announcements are checked.
        device.AddPropertyObserver(&observer, vorlantReferencePropertySetId);
        for (const auto &block : row.before)
            device.feed(block);
        device.sent();
        observer.take();
        device.feed(row.received);
        // sent() drains the queue, so each row sees only what this one reply caused.
        EXPECT_EQ(device.sent(), row.asks ? std::vector<std::string>{query} : std::vector<std::string>{})
            << row.name;
        EXPECT_EQ(observer.take(), row.announced) << row.name;
        device.RemovePropertyObserver(&observer, vorlantReferencePropertySetId);
    }
}

TEST(FeatureObjects, RequestsAreNotKeptAsSettings)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    // One feed carries three blocks, each ended by its blank line.
    device.feed("ANCILLARY DATA:\nTimecode mode: Off\nTimecode start: true\nResetValues: 3\n\n"
                "AUDIO:\nAudioOut0: AudioIn1\nResetValues: 1\n\n"
                "VARIABLE ASPECT RATIO:\nVariable Aspect Ratio zoom/crop: true\nResetValues: 1\n\n");
    auto *timecode = query<IVorlantTimecode>(device, IID_IVorlantTimecode);
    auto *audio = query<IVorlantAudioMapping>(device, IID_IVorlantAudioMapping);
    auto *aspect = query<IVorlantVariableAspectRatio>(device, IID_IVorlantVariableAspectRatio);
    // The rendered settings keep the mode but drop the start request and the reset request.
    EXPECT_EQ(static_cast<CVorlantTimecode *>(timecode)->RenderSettings(),
              "ANCILLARY DATA:\nTimecode mode: Off\n\n");
    EXPECT_EQ(static_cast<CVorlantAudioMapping *>(audio)->RenderSettings(),
              "AUDIO:\nAudioOut0: AudioIn1\n\n");
    EXPECT_EQ(static_cast<CVorlantVariableAspectRatio *>(aspect)->RenderSettings(),
              "VARIABLE ASPECT RATIO:\nVariable Aspect Ratio zoom/crop: true\n\n");
    timecode->Release();
    audio->Release();
    aspect->Release();
}

TEST(VorlantDevice, AlignIsKeptButNeverSentNorHandedOut)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    // A non-null start value proves that the failed QueryInterface writes nullptr to the out
    // pointer.
    IUnknown *align = reinterpret_cast<IUnknown *>(0x1);
    EXPECT_EQ(device.QueryInterface(IID_IVorlantAlign, reinterpret_cast<void **>(&align)), E_NOINTERFACE);
    EXPECT_EQ(align, nullptr);
    Observer observer;
    // Observers cannot be added for align, unlike the seven sets above, which return S_OK.
    EXPECT_EQ(device.AddPropertyObserver(&observer, vorlantAlignPropertySetId), E_FAIL);
    // An ALIGN change (a settings file brings them) waits for ever, absorbing
    // later ones, and lets the others pass.
    auto first = std::make_unique<AlignMessage>();
    first->sizeXLeft.Set(1.0);
    EXPECT_EQ(device.QueueMessage(first.release()), S_OK);
    auto second = std::make_unique<AlignMessage>();
    second->trimXLeft.Set(2);
    // The second ALIGN change merges into the first one still waiting, rather than queuing behind
    // it.
    EXPECT_EQ(device.QueueMessage(second.release()), S_OK);
    auto aspect = std::make_unique<VariableAspectRatioMessage>();
    aspect->zoomCrop.Set(true);
    EXPECT_EQ(device.QueueMessage(aspect.release()), S_OK);
    // Only the aspect change goes out; the ALIGN change queued before it does not block it.
    EXPECT_EQ(device.sent(),
              std::vector<std::string>{"VARIABLE ASPECT RATIO:\nVariable Aspect Ratio zoom/crop: true\n\n"});
    // A second drain finds nothing, so the ALIGN change is still held back rather than sent late.
    EXPECT_TRUE(device.sent().empty());
    // ALIGN AVAILABILITY is read and dropped; the ALIGN block is merged.
    device.feed(AlignAvailabilityBlock);
    // Reading these blocks must not settle or replace the held ALIGN change; the count below shows
    // one pending change.
    device.feed(AlignBlock);
    EXPECT_EQ(device.PendingCount(), 1u); // only the aspect change awaits its echo
}

} // namespace
