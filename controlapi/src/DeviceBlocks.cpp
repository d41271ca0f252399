/*
 * Gives each change set of the device protocol its table of fields, which reads key and value
 * lines into the set, writes them back out, merges one set into another and tells whether anything
 * is present. Most entries are built from the generic field helpers. Two classes, one for the
 * preamble's version and one for the supported-conversions table, handle lines the helpers cannot.
 * Each fields() builds its table once, on the first call, as a function-local static, and returns
 * the same table after that.
 */
#include "DeviceBlocks.h"

namespace QZN::VorlantAPI {

namespace {

// "Version: M.N": two decimal numbers joined by a point, both in range.
class VersionField : public FieldSpec<ProtocolPreambleChangeSet>
{
public:
    VersionField() : FieldSpec(true) {}
    bool Read(ProtocolPreambleChangeSet &cs, const char *key, const char *value,
              TextProtocolParser &parser) const override
    {
        // False lets the parser offer the line to the other fields in the table.
        if (!equalsIgnoringCase(key, "Version"))
            return false;
        ProtocolVersion v;
        const char *end = nullptr;
        // "2.5" reads major 2, stops at the point and reads minor 5; "2" or "2,5" fails the point
        // test and is reported. Nothing after the minor number is checked here.
        if (readInt32(value, &v.major, &end) && *end == '.' && readInt32(end + 1, &v.minor, &end))
            cs.version.Set(v);
        else
            parser.ReportError("Failed to parse %s string \"%s\"\n", "Version", value);
        // A matching key counts as handled even when the value is bad, so the line is reported
        // once and not passed to any other field.
        return true;
    }
    void Write(const ProtocolPreambleChangeSet &cs, IMessageSender &sender) const override
    {
        if (cs.version.present)
            sender.Printf("%s: %d.%d\n", "Version", cs.version.value.major, cs.version.value.minor);
    }
    bool Merge(ProtocolPreambleChangeSet &cs, const ProtocolPreambleChangeSet &other) const override
    {
        // True only when the other set carries a version and cs.version.Set returns true for it.
        return other.version.present && cs.version.Set(other.version.value);
    }
    bool Present(const ProtocolPreambleChangeSet &cs) const override { return cs.version.present; }
};

// The "Input", "Output" and "Aspect ratio" lines, and the table's writer.
class ConversionTableField : public FieldSpec<SupportedConversionsChangeSet>
{
public:
    using CS = SupportedConversionsChangeSet;
    ConversionTableField() : FieldSpec(true) {}
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const override
    {
        if (equalsIgnoringCase(key, "Input") || equalsIgnoringCase(key, "Output")) {
            const bool input = equalsIgnoringCase(key, "Input");
            // The mode is stored in the parser even when it is invalid, so the following "Aspect
            // ratio" lines are ignored until a valid Input and Output come.
            const int32_t mode = videoModeValue(value);
            (input ? parser.currentInputMode : parser.currentOutputMode) = mode;
            if (mode >= VideoModeCount)
                parser.ReportError("Received invalid Supported Conversions %s mode string \"%s\"\n",
                                   input ? "Input" : "Output", value);
            return true;
        }
        if (equalsIgnoringCase(key, "Aspect ratio")) {
            // An aspect line is meaningful only after both an Input line and an Output line;
            // before them or after a bad mode it is consumed silently.
            if (parser.currentInputMode >= VideoModeCount || parser.currentOutputMode >= VideoModeCount)
                return true;
            std::vector<int32_t> aspects;
            TextProtocolParser::ParseEnumList(value, wordTable<_VorlantAPIAspectRatio>(), aspects);
            cs.SetSupported(parser.currentInputMode, parser.currentOutputMode, aspects);
            return true;
        }
        return false;
    }
    void Write(const CS &cs, IMessageSender &sender) const override
    {
        // Lines are grouped by input. For example, input 0 with output 1 allowing aspects 0 and 2
        // writes "Input", then "Output", then "Aspect ratio" with two words. An input with no
        // supported pair writes nothing, not even its Input line.
        for (int32_t in = 0; in < VideoModeCount; ++in) {
            bool inputWritten = false;
            for (int32_t out = 0; out < VideoModeCount; ++out) {
                bool any = false;
                for (int32_t a = 0; a < CS::AspectCount; ++a)
                    any |= cs.IsSupported(in, out, a);
                if (!any)
                    continue;
                if (!inputWritten) {
                    sender.Printf("%s: %s\n", "Input", VideoModeTable[in].word);
                    inputWritten = true;
                }
                sender.Printf("%s: %s\n", "Output", VideoModeTable[out].word);
                sender.Printf("%s:", "Aspect ratio");
                for (int32_t a = 0; a < CS::AspectCount; ++a)
                    if (cs.IsSupported(in, out, a))
                        sender.Printf(" %s", valueWord(static_cast<_VorlantAPIAspectRatio>(a)));
                sender.Printf("\n");
            }
        }
    }
    // The table is merged as a whole by SupportedConversionsChangeSet::Merge, so this field never
    // merges anything itself.
    bool Merge(CS &, const CS &) const override { return false; } // the change set merges the table
    bool Present(const CS &cs) const override { return cs.present; }
};

} // namespace

const FieldTable<ProtocolPreambleChangeSet> &ProtocolPreambleChangeSet::fields()
{
    static const auto table = makeFieldTable<ProtocolPreambleChangeSet>(std::make_unique<VersionField>());
    return table;
}

const FieldTable<VorlantDeviceChangeSet> &VorlantDeviceChangeSet::fields()
{
    using CS = VorlantDeviceChangeSet;
    // Two of the entries use HexCodec and one NonEmptyTextCodec; the rest take the helper's
    // default handling for their member's type.
    static const auto table =
        makeFieldTable<CS>(field<NonEmptyTextCodec>("Model name", &CS::modelName),
                           field<HexCodec>("Software Version", &CS::softwareVersion),
                           field<HexCodec>("FPGA Version", &CS::fpgaVersion),
                           field("Panel lock", &CS::panelLock), field("Remote lock", &CS::remoteLock));
    return table;
}

const FieldTable<SupportedConversionsChangeSet> &SupportedConversionsChangeSet::fields()
{
    static const auto table =
        makeFieldTable<SupportedConversionsChangeSet>(std::make_unique<ConversionTableField>());
    return table;
}

bool SupportedConversionsChangeSet::IsSupported(int32_t input, int32_t output, int32_t aspect) const
{
    // Indices out of range answer false instead of reaching the bit set.
    if (input < 0 || input >= VideoModeCount || output < 0 || output >= VideoModeCount || aspect < 0 ||
        aspect >= AspectCount)
        return false;
    return table.test(bit(input, output, aspect));
}

void SupportedConversionsChangeSet::SetSupported(int32_t input, int32_t output,
                                                 const std::vector<int32_t> &aspects)
{
    if (input < 0 || input >= VideoModeCount || output < 0 || output >= VideoModeCount)
        return;
    // An empty aspect list leaves the set absent, and aspects out of range are skipped. Bits are
    // only ever set, so repeated lines for a pair add up.
    if (!aspects.empty())
        present = true;
    for (int32_t a : aspects)
        if (a >= 0 && a < AspectCount)
            table.set(bit(input, output, a));
}

bool SupportedConversionsChangeSet::Merge(const SupportedConversionsChangeSet &other)
{
    if (!other.present)
        return false;
    // The other set replaces the whole table. The result is true when this set had no table
    // before, or when any bit differs from the other's.
    const bool changed = !present || table != other.table;
    table = other.table;
    present = true;
    return changed;
}

const FieldTable<NetworkConfigChangeSet> &NetworkConfigChangeSet::fields()
{
    using CS = NetworkConfigChangeSet;
    static const auto table = makeFieldTable<CS>(
        field("Friendly name", &CS::friendlyName), field("DHCP enabled", &CS::dhcpEnabled),
        field("IP address", &CS::ipAddress), field("Gateway", &CS::gateway), field("Subnet", &CS::subnet));
    return table;
}

const FieldTable<DeviceFilenamesChangeSet> &DeviceFilenamesChangeSet::fields()
{
    using CS = DeviceFilenamesChangeSet;
    static const auto table = makeFieldTable<CS>(field("Still frame name", &CS::stillFrameName));
    return table;
}

const FieldTable<PresetChangeSet> &PresetChangeSet::fields()
{
    using CS = PresetChangeSet;
    static const auto table =
        makeFieldTable<CS>(field("Save", &CS::save, commandField), field("Recall", &CS::recall, commandField),
                           indexedField("PresetName", &CS::names));
    return table;
}

const FieldTable<PresetAvailabilityChangeSet> &PresetAvailabilityChangeSet::fields()
{
    using CS = PresetAvailabilityChangeSet;
    static const auto table = makeFieldTable<CS>(field("Preset range", &CS::presetRange));
    return table;
}

} // namespace QZN::VorlantAPI
