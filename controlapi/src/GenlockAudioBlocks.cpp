/*
 * Builds the field tables that tie the key words of the genlock and audio blocks, and of their
 * availability blocks, to change-set members. Each table is built once in a function-local static
 * and returned by reference. Each codec has a Read, which parses the text after a key into an Opt
 * and says whether it succeeded, and a Write, which prints one key line. The local codecs handle
 * the reference-signal word list and the phase values. InterleavedField pairs two indexed arrays
 * so that levels and phases are written channel by channel.
 */
#include "GenlockAudioBlocks.h"

namespace QZN::VorlantAPI {

namespace {

// "Gen references available: true false": the first word for the first
// signal, the second for the second; "true" is true, any other word false.
struct GenReferenceSignalsCodec
{
    using Type = GenReferenceSignals;
    // Reads at most signals.present.size() words and ignores any beyond that. Entries without a
    // word keep their default-constructed value. A value of only blanks returns false and leaves
    // field unchanged.
    static bool Read(TextProtocolParser &, const char *, const char *value, Opt<GenReferenceSignals> &field)
    {
        GenReferenceSignals signals;
        size_t words = 0;
        for (const char *p = value; *p && words < signals.present.size();) {
            while (*p == ' ' || *p == '\t')
                ++p;
            if (!*p)
                break;
            const char *start = p;
            while (*p && *p != ' ' && *p != '\t')
                ++p;
            // The comparison is exact and case-sensitive, so "True" or "1" reads as false.
            signals.present[words++] = std::string_view(start, size_t(p - start)) == "true";
        }
        if (words == 0)
            return false;
        field.Set(signals);
        return true;
    }
    static void Write(IMessageSender &s, const char *key, const GenReferenceSignals &v)
    {
        // Every entry is written, so two entries give "key: true false".
        s.Printf("%s:", key);
        for (bool present : v.present)
            s.Printf(" %s", boolWord(present));
        s.Printf("\n");
    }
};

// A phase: "true" or "false" as written; a number (not zero for true) as
// devices report it.
struct PhaseCodec
{
    using Type = bool;
    static bool Read(TextProtocolParser &p, const char *keyWord, const char *value, Opt<bool> &field)
    {
        const char *start = value;
        while (*start == ' ' || *start == '\t')
            ++start;
        // Only a prefix is compared, so "trueish" reads as true and "falsehood" as false. start[0]
        // then picks between the two.
        if (std::strncmp(start, "true", 4) == 0 || std::strncmp(start, "false", 5) == 0) {
            field.Set(start[0] == 't');
            return true;
        }
        int32_t number = 0;
        // Any other text goes to the parser's number reading with the original key word and value,
        // so its failure handling applies. Example: "-1" gives true and "0" gives false.
        if (!p.ParseValue(keyWord, value, &number))
            return false;
        field.Set(number != 0);
        return true;
    }
    static void Write(IMessageSender &s, const char *key, bool v) { s.Printf("%s: %s\n", key, boolWord(v)); }
};

// Each of these supplies the report text a WordCodec prints for a word it cannot read. The three
// audio word fields differ only in this text.
struct InvalidAudioSelect
{
    static constexpr const char *text = "Received invalid Audio Select Input Source %s string \"%s\"\n";
};
struct InvalidAudioEncode
{
    static constexpr const char *text = "Received invalid Audio Encode Source %s string \"%s\"\n";
};
struct InvalidAudioInputPair
{
    static constexpr const char *text = "Received invalid Audio Input Pair Source %s string \"%s\"\n";
};

// Two indexed arrays written channel by channel: the first array's entry and
// the second's for channel 0, then for channel 1, and so on.
template <typename CS, typename CodecA, typename CodecB, size_t N>
class InterleavedField : public FieldSpec<CS>
{
public:
    using A = IndexedField<CS, CodecA, N>;
    using B = IndexedField<CS, CodecB, N>;
    // The inner IndexedFields get the same prefixes and members, so reading, merging and the
    // presence checks reuse their logic. Only writing is done here, so the two arrays can be
    // interleaved.
    InterleavedField(const char *prefixA, typename A::Member a, const char *prefixB, typename B::Member b)
        : FieldSpec<CS>(true), prefixA_(prefixA), prefixB_(prefixB), memberA_(a), memberB_(b),
          a_(prefixA, a, true), b_(prefixB, b, true)
    {}
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const override
    {
        // A key goes to a_ first and reaches b_ only when a_ does not accept it. For example,
        // "AudioInLevel0" is meant for a_ and "AudioInPhase0" falls through to b_.
        return a_.Read(cs, key, value, parser) || b_.Read(cs, key, value, parser);
    }
    void Write(const CS &cs, IMessageSender &sender) const override
    {
        for (size_t i = 0; i < N; ++i) {
            if ((cs.*memberA_)[i].present)
                CodecA::Write(sender, (prefixA_ + std::to_string(i)).c_str(), (cs.*memberA_)[i].value);
            if ((cs.*memberB_)[i].present)
                CodecB::Write(sender, (prefixB_ + std::to_string(i)).c_str(), (cs.*memberB_)[i].value);
        }
    }
    bool Merge(CS &cs, const CS &other) const override
    {
        // Both merges run before the results are combined. Writing a_.Merge(...) || b_.Merge(...)
        // would skip merging b_ whenever a_ reported a change.
        const bool a = a_.Merge(cs, other);
        const bool b = b_.Merge(cs, other);
        return a || b;
    }
    // The pair is complete only when both arrays are, and counts as holding something when either
    // array does.
    bool Present(const CS &cs) const override { return a_.Present(cs) && b_.Present(cs); }
    bool Any(const CS &cs) const override { return a_.Any(cs) || b_.Any(cs); }

private:
    std::string prefixA_, prefixB_;
    typename A::Member memberA_;
    typename B::Member memberB_;
    A a_;
    B b_;
};

} // namespace

// The static local is initialized once, on the first call; C++11 makes that first initialization
// thread-safe.
const FieldTable<GenlockChangeSet> &GenlockChangeSet::fields()
{
    using CS = GenlockChangeSet;
    static const auto table =
        makeFieldTable<CS>(field("Type", &CS::type), field("Gen reference", &CS::genReference),
                           field("Line offset", &CS::lineOffset), field("Pixel offset", &CS::pixelOffset),
                           field("Signal locked", &CS::signalLocked));
    return table;
}

// The line offset and pixel offset ranges are kept in rows of VideoModeCount, one per mode. Each
// range line is filed under the mode the parser's currentInputMode holds from the last "Video
// mode" line.
const FieldTable<GenlockAvailabilityChangeSet> &GenlockAvailabilityChangeSet::fields()
{
    using CS = GenlockAvailabilityChangeSet;
    using Ranges = RangeRowsField<CS, int32_t, VideoModeCount>;
    // A "Video mode" that names no mode selects none (with a report), so the
    // ranges that follow it are dropped rather than filed under the mode
    // before it.
    static const auto table = makeFieldTable<CS>(
        wordListField<_VorlantAPIVideoReferenceType>("Types", &CS::types, stateField, memberWordPresent),
        wordListField<_VorlantAPIGenReference>("Gen references", &CS::genReferences, stateField,
                                               memberWordPresent),
        field<GenReferenceSignalsCodec>("Gen references available", &CS::genReferencesAvailable),
        std::make_unique<Ranges>(videoModeSelector("Video mode", &TextProtocolParser::currentInputMode,
                                                   "Received invalid Genlock Video Mode %s string \"%s\"\n",
                                                   true),
                                 std::vector<Ranges::RangeKey>{
                                     {"Line offset range", &CS::lineOffsetRanges, "Line offset range"},
                                     {"Pixel offset range", &CS::pixelOffsetRanges, "Pixel offset range"}},
                                 true));
    return table;
}

// Each indexedField reads a key made of its prefix and a channel number into one array element.
// Levels and phases use InterleavedField instead, so their keys come out paired per channel.
// ResetValues is marked commandField, and Metadata program config is marked writeOnlyField, unlike
// the other metadata words.
const FieldTable<AudioChangeSet> &AudioChangeSet::fields()
{
    using CS = AudioChangeSet;
    using Select = _VorlantAPIAudioSelect;
    using InSource = _VorlantAPIAudioInSourceSelect;
    static const auto table = makeFieldTable<CS>(
        indexedField<WordCodec<Select, EnumWords<Select>, InvalidAudioSelect>>("AudioOut", &CS::outputMap),
        indexedField<WordCodec<Select, EnumWords<Select>, InvalidAudioEncode>>("AudioEncode",
                                                                               &CS::encoderSources),
        indexedField<WordCodec<InSource, EnumWords<InSource>, InvalidAudioInputPair>>("AudioInPair",
                                                                                      &CS::inputPairSources),
        std::make_unique<InterleavedField<CS, IntCodec, PhaseCodec, InputChannels>>(
            "AudioInLevel", &CS::inputLevels, "AudioInPhase", &CS::inputPhases),
        std::make_unique<InterleavedField<CS, IntCodec, PhaseCodec, CodedChannels>>(
            "AudioDDLevel", &CS::codedLevels, "AudioDDPhase", &CS::codedPhases),
        indexedField("AudioUserDelay", &CS::userDelays), field("AES output select", &CS::aesOutputSelect),
        field("Analog input ref level", &CS::analogInRefLevel),
        field<WordCodec<uint32_t, TableWords<AudioMetadataSourceWords>>>("Metadata source",
                                                                         &CS::metadataSource),
        field<WordCodec<uint32_t, TableWords<AudioMetadataChannelModeWords>>>("Metadata channel mode",
                                                                              &CS::metadataChannelMode),
        field<WordCodec<uint32_t, TableWords<AudioMetadataDrcProfileWords>>>("Metadata drc profile",
                                                                             &CS::metadataDrcProfile),
        field("Metadata lfe select", &CS::metadataLfeSelect),
        field("Metadata dialog level", &CS::metadataDialogLevel),
        writeOnlyField<WordCodec<uint32_t, TableWords<AudioMetadataProgramConfigWords>>>(
            "Metadata program config", &CS::metadataProgramConfig),
        field("Audio meter channels", &CS::meterChannels),
        field("ResetValues", &CS::resetValues, commandField));
    return table;
}

const FieldTable<AudioAvailabilityChangeSet> &AudioAvailabilityChangeSet::fields()
{
    using CS = AudioAvailabilityChangeSet;
    // Types and audio selections are word lists: each enum member the device names is marked
    // present. The dialog level range is the only range here marked writeOnlyField.
    static const auto table =
        makeFieldTable<CS>(field("Audio level range", &CS::audioLevelRange),
                           field("Analog input ref level range", &CS::analogInRefLevelRange),
                           field("Analog delay range", &CS::analogDelayRange),
                           writeOnlyField("Metadata dialog level range", &CS::metadataDialogLevelRange),
                           wordListField<_VorlantAPIAudioSelect>("Audio selections", &CS::audioSelections,
                                                                 stateField, memberWordPresent));
    return table;
}

} // namespace QZN::VorlantAPI
