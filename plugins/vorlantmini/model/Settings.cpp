/*
 * Compares an edited copy of each settings record with the current one, writes the differing
 * fields into the current record and returns a Changes set whose words hold one bit per changed
 * field or per changed audio source. copyChangedFields goes the other way, copying only the
 * flagged fields from one record to another. Video fields are walked through two lists that pair
 * each member pointer with its change bit, so updateFields and copyChangedFields visit the same
 * fields in the same order. Audio settings are vectors of per-source entries, built per model by
 * resetForModel; an edited entry whose source the current list lacks is ignored. Changes also
 * groups its words under the SettingsMask bits for has and clear.
 */
#include "Settings.h"

#include <algorithm>
#include <cmath>

namespace VorlantMini {

namespace {

// Returns the value of the first entry with the given source; when there is none it returns false
// and leaves *out untouched.
template <typename Entry, typename Value>
bool findIn(const std::vector<Entry> &list, int32_t source, Value Entry::*member, Value *out)
{
    for (const Entry &e : list)
        if (e.source == source) {
            *out = e.*member;
            return true;
        }
    return false;
}

// Changes only the first entry with that source; when the source is absent nothing happens, so a
// list never grows here.
template <typename Entry, typename Value>
void setIn(std::vector<Entry> &list, int32_t source, Value Entry::*member, Value value)
{
    for (Entry &e : list)
        if (e.source == source) {
            e.*member = value;
            return;
        }
}

// The fields of the video records with their change bits, in the order the
// setters compare them. The input record's force flags are not among them:
// the device takes those only in a VIDEO OUTPUT block.
template <typename F>
void forEachVideoInputField(F &&f)
{
    using V = VideoInputSettings;
    // f is called with a bit number and member pointers of different types, so callers pass a
    // generic lambda.
    f(Changes::SourceOrVideoOutput, &V::source);
    f(Changes::UpConversionMode, &V::upConversionMode);
    f(Changes::UpConversionSD, &V::upConversionSD);
    f(Changes::UpConversionHD, &V::upConversionHD);
    f(Changes::FrameRateConversion, &V::frameRateConversion);
    f(Changes::MultiplexLevel, &V::multiplexLevel);
    f(Changes::LumaGain, &V::lumaGain);
    f(Changes::ChromaRYGain, &V::chromaRYGain);
    f(Changes::ChromaBYGain, &V::chromaBYGain);
    f(Changes::BlackLevel, &V::blackLevel);
    f(Changes::ComponentLevel, &V::componentLevel);
}

template <typename F>
void forEachVideoOutputField(F &&f)
{
    using V = VideoOutputSettings;
    f(Changes::HdmiClamping, &V::hdmiClamping);
    f(Changes::HdmiResync, &V::hdmiResync);
    f(Changes::DownConversion, &V::downConversion);
    // videoOutput shares the SourceOrVideoOutput bit with the input record's source; each record's
    // bits are kept in its own Changes word, so the two never collide.
    f(Changes::SourceOrVideoOutput, &V::videoOutput);
    f(Changes::ForceToDual, &V::forceToDual);
    f(Changes::ForceToQuad, &V::forceToQuad);
    f(Changes::MultiplexLevel, &V::multiplexLevel);
    f(Changes::DistributionConversion, &V::distributionConversion);
    f(Changes::VideoDisplay, &V::videoDisplay);
    f(Changes::LutSelection, &V::lutSelection);
    f(Changes::LutOnLoop, &V::lutOnLoop);
    f(Changes::DigitalInput, &V::digitalInput);
    f(Changes::LumaGain, &V::lumaGain);
    f(Changes::ChromaRYGain, &V::chromaRYGain);
    f(Changes::ChromaBYGain, &V::chromaBYGain);
    f(Changes::BlackLevel, &V::blackLevel);
    f(Changes::ComponentLevel, &V::componentLevel);
}

// The words of one audio direction.
struct AudioWords
{
    // These are references into a Changes, so setting bits through an AudioWords sets them in that
    // Changes; it must not outlive it.
    uint32_t &fields;
    uint32_t &gains;
    uint32_t &assign;
    uint32_t &routing;
};

// Choosing the input or output words lets updateCommon and copyCommon serve both audio directions.
AudioWords inputWords(Changes &c)
{
    return {c.audioInputFields, c.audioInputGains, c.audioInputAssign, c.audioInputRouting};
}

AudioWords outputWords(Changes &c)
{
    return {c.audioOutputFields, c.audioOutputGains, c.audioOutputAssign, c.audioOutputRouting};
}

// For example, with current gains {25: 64} and edited gains {25: 70, 30: 64}, source 25 becomes 70
// and its bit is set, while source 30 is ignored because current has no entry for it.
template <typename Entry, typename Value>
void updateList(std::vector<Entry> &current, const std::vector<Entry> &edited, Value Entry::*member,
                uint32_t &word)
{
    for (const Entry &e : edited) {
        Value old{};
        if (findIn(current, e.source, member, &old) && old != e.*member) {
            setIn(current, e.source, member, e.*member);
            word |= Changes::bit(e.source);
        }
    }
}

// The per-field bits go into words.fields, and the three lists keep separate per-source words, so
// a gain and a routing change on the same source stay distinguishable.
void updateCommon(AudioOutputSettings &current, const AudioOutputSettings &edited, AudioWords words)
{
    if (current.xlrFormat != edited.xlrFormat) {
        current.xlrFormat = edited.xlrFormat;
        words.fields |= Changes::bit(Changes::XlrFormat);
    }
    if (current.timecodeEnabled != edited.timecodeEnabled) {
        current.timecodeEnabled = edited.timecodeEnabled;
        words.fields |= Changes::bit(Changes::TimecodeEnabled);
    }
    updateList(current.gains, edited.gains, &SourceGain::gain, words.gains);
    updateList(current.assign, edited.assign, &SourcePair::value, words.assign);
    updateList(current.routing, edited.routing, &SourcePair::value, words.routing);
}

// Only sources 0 to audioSourceCount - 1 are examined, and a flagged source missing from either
// list is skipped.
template <typename Entry, typename Value>
void copyList(const std::vector<Entry> &from, std::vector<Entry> &to, Value Entry::*member, uint32_t word)
{
    for (int source = 0; source < audioSourceCount; ++source) {
        Value value{};
        if ((word & Changes::bit(source)) && findIn(from, source, member, &value))
            setIn(to, source, member, value);
    }
}

// Mirrors updateCommon but only reads the words: the flags say what to copy, and nothing is
// compared.
void copyCommon(const AudioOutputSettings &from, AudioOutputSettings &to, AudioWords words)
{
    if (words.fields & Changes::bit(Changes::XlrFormat))
        to.xlrFormat = from.xlrFormat;
    if (words.fields & Changes::bit(Changes::TimecodeEnabled))
        to.timecodeEnabled = from.timecodeEnabled;
    copyList(from.gains, to.gains, &SourceGain::gain, words.gains);
    copyList(from.assign, to.assign, &SourcePair::value, words.assign);
    copyList(from.routing, to.routing, &SourcePair::value, words.routing);
}

} // namespace

bool AudioOutputSettings::findGain(int32_t source, uint8_t *gain) const
{
    return findIn(gains, source, &SourceGain::gain, gain);
}

void AudioOutputSettings::setGain(int32_t source, uint8_t gain)
{
    setIn(gains, source, &SourceGain::gain, gain);
}

bool AudioOutputSettings::findRouting(int32_t source, int32_t *destination) const
{
    return findIn(routing, source, &SourcePair::value, destination);
}

void AudioOutputSettings::setRouting(int32_t source, int32_t destination)
{
    setIn(routing, source, &SourcePair::value, destination);
}

// Routes every listed source back to itself.
void AudioOutputSettings::resetRouting()
{
    for (SourcePair &e : routing)
        e.value = e.source;
}

bool AudioOutputSettings::findAssign(int32_t source, int32_t *assigned) const
{
    return findIn(assign, source, &SourcePair::value, assigned);
}

void AudioOutputSettings::setAssign(int32_t source, int32_t assigned)
{
    setIn(assign, source, &SourcePair::value, assigned);
}

// Vector comparison also compares order, so two records holding the same entries in a different
// order are unequal.
bool AudioOutputSettings::operator==(const AudioOutputSettings &o) const
{
    return xlrFormat == o.xlrFormat && gains == o.gains && routing == o.routing && assign == o.assign &&
           timecodeEnabled == o.timecodeEnabled;
}

bool AudioInputSettings::findBypass(int32_t source, int32_t *mode) const
{
    return findIn(bypass, source, &SourcePair::value, mode);
}

void AudioInputSettings::setBypass(int32_t source, int32_t mode)
{
    setIn(bypass, source, &SourcePair::value, mode);
}

bool AudioInputSettings::operator==(const AudioInputSettings &o) const
{
    // The shared audio fields are compared by the base class's operator, then the input-only
    // fields.
    return AudioOutputSettings::operator==(o) && sampleRateConversion == o.sampleRateConversion &&
           bypass == o.bypass;
}

bool VideoInputSettings::operator==(const VideoInputSettings &o) const
{
    // This includes forceToDual and forceToQuad, which the input field list leaves out, so two
    // records can be unequal here while updateFields reports no change.
    return lumaGain == o.lumaGain && chromaBYGain == o.chromaBYGain && chromaRYGain == o.chromaRYGain &&
           blackLevel == o.blackLevel && componentLevel == o.componentLevel && forceToDual == o.forceToDual &&
           forceToQuad == o.forceToQuad && multiplexLevel == o.multiplexLevel && source == o.source &&
           upConversionMode == o.upConversionMode && upConversionSD == o.upConversionSD &&
           upConversionHD == o.upConversionHD && frameRateConversion == o.frameRateConversion;
}

bool VideoOutputSettings::operator==(const VideoOutputSettings &o) const
{
    // hdmiResyncPresent is compared here but has no change bit in the output field list.
    return lumaGain == o.lumaGain && chromaBYGain == o.chromaBYGain && chromaRYGain == o.chromaRYGain &&
           blackLevel == o.blackLevel && componentLevel == o.componentLevel && forceToDual == o.forceToDual &&
           forceToQuad == o.forceToQuad && multiplexLevel == o.multiplexLevel &&
           distributionConversion == o.distributionConversion && videoDisplay == o.videoDisplay &&
           hdmiClamping == o.hdmiClamping && hdmiResyncPresent == o.hdmiResyncPresent &&
           hdmiResync == o.hdmiResync && downConversion == o.downConversion && videoOutput == o.videoOutput &&
           lutSelection == o.lutSelection && lutOnLoop == o.lutOnLoop && digitalInput == o.digitalInput;
}

Lut::Lut() : words(wordCount, 0)
{
    fillIdentity();
}

void Lut::fillIdentity()
{
    words.assign(wordCount, 0);
    // Each word packs three 10-bit grid values: i in bits 20 to 29, j in bits 10 to 19, k in bits
    // 0 to 9, with k varying fastest in the index. point(31) is 992, and point(32) would be 1024,
    // so it is capped at 1023.
    auto point = [](int n) { return static_cast<uint32_t>(std::min(32 * n, 1023)); };
    for (int i = 0; i < gridSize; ++i)
        for (int j = 0; j < gridSize; ++j)
            for (int k = 0; k < gridSize; ++k)
                words[static_cast<size_t>((i * gridSize + j) * gridSize + k)] =
                    (point(i) << 20) | (point(j) << 10) | point(k);
}

bool Changes::isEmpty() const
{
    // True only when every word of the set is zero.
    return !(flags | videoInputFields | videoOutputFields | audioInputFields | audioOutputFields |
             audioInputBypass | audioInputGains | audioOutputGains | audioInputAssign | audioOutputAssign |
             audioInputRouting | audioOutputRouting);
}

void Changes::merge(const Changes &o)
{
    // Merging is a bitwise OR, so the result flags everything flagged in either set and nothing is
    // ever unflagged.
    flags |= o.flags;
    videoInputFields |= o.videoInputFields;
    videoOutputFields |= o.videoOutputFields;
    audioInputFields |= o.audioInputFields;
    audioOutputFields |= o.audioOutputFields;
    audioInputBypass |= o.audioInputBypass;
    audioInputGains |= o.audioInputGains;
    audioOutputGains |= o.audioOutputGains;
    audioInputAssign |= o.audioInputAssign;
    audioOutputAssign |= o.audioOutputAssign;
    audioInputRouting |= o.audioInputRouting;
    audioOutputRouting |= o.audioOutputRouting;
}

bool Changes::has(uint32_t group) const
{
    // Only the first group in this order is examined, so has(AudioInputMask | VideoInputMask)
    // answers for audio input alone; the word is then converted to bool.
    if (group & DeviceMask)
        return flags & (Label | Identify | DeviceReserved);
    if (group & NetworkMask)
        return flags & Network;
    if (group & AudioInputMask)
        return audioInputFields | audioInputBypass | audioInputGains | audioInputAssign | audioInputRouting;
    if (group & AudioOutputMask)
        return audioOutputFields | audioOutputGains | audioOutputAssign | audioOutputRouting;
    if (group & VideoInputMask)
        return videoInputFields;
    if (group & VideoOutputMask)
        return videoOutputFields;
    if (group & Lut0NameMask)
        return flags & Lut0Name;
    if (group & Lut1NameMask)
        return flags & Lut1Name;
    if (group & Lut0TableMask)
        return flags & Lut0Table;
    if (group & Lut1TableMask)
        return flags & Lut1Table;
    return false;
}

void Changes::clear(uint32_t groups)
{
    // Unlike has, clear handles every group set in the mask.
    if (groups & DeviceMask)
        flags &= ~uint32_t(Label | Identify | DeviceReserved);
    if (groups & NetworkMask)
        flags &= ~uint32_t(Network);
    if (groups & AudioInputMask)
        audioInputFields = audioInputBypass = audioInputGains = audioInputAssign = audioInputRouting = 0;
    if (groups & AudioOutputMask)
        audioOutputFields = audioOutputGains = audioOutputAssign = audioOutputRouting = 0;
    if (groups & VideoInputMask)
        videoInputFields = 0;
    if (groups & VideoOutputMask)
        videoOutputFields = 0;
    if (groups & Lut0NameMask)
        flags &= ~uint32_t(Lut0Name);
    if (groups & Lut1NameMask)
        flags &= ~uint32_t(Lut1Name);
    if (groups & Lut0TableMask)
        flags &= ~uint32_t(Lut0Table);
    if (groups & Lut1TableMask)
        flags &= ~uint32_t(Lut1Table);
}

bool Changes::operator==(const Changes &o) const
{
    return flags == o.flags && videoInputFields == o.videoInputFields && videoOutputFields == o.videoOutputFields &&
           audioInputFields == o.audioInputFields && audioOutputFields == o.audioOutputFields &&
           audioInputBypass == o.audioInputBypass && audioInputGains == o.audioInputGains &&
           audioOutputGains == o.audioOutputGains && audioInputAssign == o.audioInputAssign &&
           audioOutputAssign == o.audioOutputAssign && audioInputRouting == o.audioInputRouting &&
           audioOutputRouting == o.audioOutputRouting;
}

void resetForModel(Settings &settings, int model)
{
    // The records return to their defaults first, so lists left from a previous model do not
    // survive a model change.
    settings.audioInput = AudioInputSettings();
    settings.audioOutput = AudioOutputSettings();
    settings.videoInput = VideoInputSettings();
    settings.videoOutput = VideoOutputSettings();

    AudioOutputSettings &out = settings.audioOutput;
    AudioInputSettings &in = settings.audioInput;
    auto gains = [](std::vector<SourceGain> &list, std::initializer_list<int32_t> sources) {
        // The default gain 64 is 0 dB by audioGainToDb.
        for (int32_t s : sources)
            list.push_back({s, 64});
    };
    auto pairs = [](std::vector<SourcePair> &list, std::initializer_list<SourcePair> entries) {
        list.insert(list.end(), entries.begin(), entries.end());
    };

    switch (model) {
    case 0: case 2: case 4: case 6: case 8: case 10:
        gains(out.gains, {25, 26, 16, 17});
        if (model == 4 || model == 10)
            gains(out.gains, {21, 22, 23, 24});
        pairs(out.assign, {{18, 8}, {7, 3}});
        if (model == 2 || model == 8)
            pairs(out.assign, {{2, 0}});
        if (model == 4 || model == 10)
            pairs(out.assign, {{19, 8}, {20, 8}});
        // Routing starts as a copy of the assignment entries, same sources and values.
        out.routing = out.assign;
        return;
    // Through the fallthroughs, model 5 collects its own entries and then those of 3 and 1: bypass
    // for 21 to 24 and then 25, 26, 16, 17, gains in the same order, and assign for 19, 20, 18 and
    // 7, without {2, 0}, which only models 3 and 9 add.
    case 5: case 11:
        gains(in.gains, {21, 22, 23, 24});
        pairs(in.bypass, {{21, 0}, {22, 0}, {23, 0}, {24, 0}});
        pairs(in.assign, {{19, 8}, {20, 8}});
        [[fallthrough]];
    case 3: case 9:
        pairs(in.bypass, {{25, 0}, {26, 0}, {16, 0}, {17, 0}});
        [[fallthrough]];
    case 1: case 7:
        gains(in.gains, {25, 26, 16, 17});
        pairs(in.assign, {{18, 8}, {7, 3}});
        if (model == 3 || model == 9)
            pairs(in.assign, {{2, 0}});
        // Input routing maps each listed source to itself.
        pairs(in.routing, {{8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15},
                           {3, 3}, {4, 4}, {5, 5}, {6, 6}, {0, 0}, {1, 1}});
        return;
    // Other models, 12 to 15 and unknown ones, keep empty audio lists, so audio lookups fail and
    // audio updates flag nothing for them.
    default:
        return;
    }
}

void resizeLutList(std::vector<Lut> &luts, int count)
{
    // A negative count is treated as 0, and new entries come from Lut(), so they hold the identity
    // table.
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    if (luts.size() > wanted)
        luts.resize(wanted);
    while (luts.size() < wanted)
        luts.emplace_back();
}

float audioGainToDb(uint32_t gain)
{
    // Only the low 8 bits count. 64 is 0 dB, 128 about +6.02 dB, 32 about -6.02 dB, 255 about
    // +12.0 dB; 0 is fixed at -37 because log10(0) has no finite value.
    const uint32_t v = gain & 0xFF;
    return v == 0 ? -37.0f : static_cast<float>(20.0 * std::log10(v / 64.0));
}

float videoGainToDb(uint32_t gain)
{
    // Same scheme as audio but with 128 as unity: 128 is 0 dB, 255 about +5.99 dB, 0 is fixed at
    // -43.
    const uint32_t v = gain & 0xFF;
    return v == 0 ? -43.0f : static_cast<float>(20.0 * std::log10(v / 128.0));
}

void copyChangedFields(const Changes &changes, const VideoInputSettings &from, VideoInputSettings &to)
{
    forEachVideoInputField([&](int bit, auto member) {
        if (changes.videoInputFields & Changes::bit(bit))
            to.*member = from.*member;
    });
}

void copyChangedFields(const Changes &changes, const VideoOutputSettings &from, VideoOutputSettings &to)
{
    forEachVideoOutputField([&](int bit, auto member) {
        if (changes.videoOutputFields & Changes::bit(bit))
            to.*member = from.*member;
    });
}

void copyChangedFields(const Changes &changes, const AudioInputSettings &from, AudioInputSettings &to)
{
    // inputWords needs a non-const Changes, so a copy is used; copyCommon only reads the words,
    // and the caller's set is not touched.
    Changes c = changes;
    copyCommon(from, to, inputWords(c));
    if (c.audioInputFields & Changes::bit(Changes::SampleRateConversion))
        to.sampleRateConversion = from.sampleRateConversion;
    copyList(from.bypass, to.bypass, &SourcePair::value, c.audioInputBypass);
}

void copyChangedFields(const Changes &changes, const AudioOutputSettings &from, AudioOutputSettings &to)
{
    Changes c = changes;
    copyCommon(from, to, outputWords(c));
}

void copyChangedFields(const Changes &changes, const NetworkSettings &from, NetworkSettings &to)
{
    // The network record has no per-field bits; one flag copies all the user fields through
    // takeUserFields.
    if (changes.flags & Changes::Network)
        to.takeUserFields(from);
}

Changes updateFields(VideoInputSettings &current, const VideoInputSettings &edited)
{
    // The returned set holds only videoInputFields bits; callers combine sets with merge.
    Changes c;
    forEachVideoInputField([&](int bit, auto member) {
        if (current.*member != edited.*member) {
            current.*member = edited.*member;
            c.videoInputFields |= Changes::bit(bit);
        }
    });
    return c;
}

Changes updateFields(VideoOutputSettings &current, const VideoOutputSettings &edited)
{
    Changes c;
    forEachVideoOutputField([&](int bit, auto member) {
        if (current.*member != edited.*member) {
            current.*member = edited.*member;
            c.videoOutputFields |= Changes::bit(bit);
        }
    });
    return c;
}

Changes updateFields(AudioInputSettings &current, const AudioInputSettings &edited)
{
    Changes c;
    // The input-only fields are handled first, then the fields shared with the output record
    // through the input words.
    if (current.sampleRateConversion != edited.sampleRateConversion) {
        current.sampleRateConversion = edited.sampleRateConversion;
        c.audioInputFields |= Changes::bit(Changes::SampleRateConversion);
    }
    updateList(current.bypass, edited.bypass, &SourcePair::value, c.audioInputBypass);
    updateCommon(current, edited, inputWords(c));
    return c;
}

Changes updateFields(AudioOutputSettings &current, const AudioOutputSettings &edited)
{
    Changes c;
    // An output record has no bypass list or sample-rate field, so only the shared fields are
    // compared.
    updateCommon(current, edited, outputWords(c));
    return c;
}

} // namespace VorlantMini
