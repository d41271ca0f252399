#pragma once

// The blocks that describe the device as a whole: the protocol version, the
// device block (model, versions, locks), the supported conversions, the
// network settings, the still-frame name and the presets.

#include "BlockTable.h"
#include "ChangeSet.h"

#include <bitset>

namespace QZN::VorlantAPI {

struct ProtocolVersion
{
    int32_t major = 0;
    int32_t minor = 0;
    bool operator==(const ProtocolVersion &o) const { return major == o.major && minor == o.minor; }
};

// "Version: M.N"; the library never writes this block.
struct ProtocolPreambleChangeSet : ChangeSetBase<ProtocolPreambleChangeSet>
{
    static constexpr const char *header = "PROTOCOL PREAMBLE";
    static constexpr int32_t blockIndex = blockProtocolPreamble;
    static constexpr const char *unknownLineText = "Unknown protocol preamble line \"%s\"\n";
    static const FieldTable<ProtocolPreambleChangeSet> &fields();

    Opt<ProtocolVersion> version;
};

struct VorlantDeviceChangeSet : ChangeSetBase<VorlantDeviceChangeSet>
{
    static constexpr const char *header = "VORLANT DEVICE";
    static constexpr int32_t blockIndex = blockVorlantDevice;
    static constexpr const char *unknownLineText = "Unknown vorlant device line \"%s\"\n";
    static const FieldTable<VorlantDeviceChangeSet> &fields();

    OptText modelName;
    Opt<uint32_t> softwareVersion;
    Opt<uint32_t> fpgaVersion;
    Opt<bool> panelLock;
    Opt<bool> remoteLock;

    // Take only one lock from another change set (settings files write the
    // lock lines alone).
    bool MergePanelLock(const VorlantDeviceChangeSet &other)
    {
        return other.panelLock.present && panelLock.Set(other.panelLock.value);
    }
    bool MergeRemoteLock(const VorlantDeviceChangeSet &other)
    {
        return other.remoteLock.present && remoteLock.Set(other.remoteLock.value);
    }
};

// Which input mode converts to which output mode with which aspect ratio.
struct SupportedConversionsChangeSet : ChangeSetBase<SupportedConversionsChangeSet>
{
    static constexpr const char *header = "SUPPORTED CONVERSIONS";
    static constexpr int32_t blockIndex = blockSupportedConversions;
    static constexpr const char *unknownLineText = "Unknown supported conversions line \"%s\"\n";
    static constexpr int32_t AspectCount = 5;
    static const FieldTable<SupportedConversionsChangeSet> &fields();

    bool IsSupported(int32_t input, int32_t output, int32_t aspect) const;
    // Sets the flags of one mode pair from a list of aspect values (values
    // outside the enum set nothing) and marks the table present when the list
    // is not empty.
    void SetSupported(int32_t input, int32_t output, const std::vector<int32_t> &aspects);
    // Replaces the whole table when the other is present.
    bool Merge(const SupportedConversionsChangeSet &other);

    bool present = false;
    std::bitset<VideoModeCount * VideoModeCount * AspectCount> table;

    static size_t bit(int32_t input, int32_t output, int32_t aspect)
    {
        return (size_t(input) * VideoModeCount + size_t(output)) * AspectCount + size_t(aspect);
    }
};

struct NetworkConfigChangeSet : ChangeSetBase<NetworkConfigChangeSet>
{
    static constexpr const char *header = "NETWORK CONFIG";
    static constexpr int32_t blockIndex = blockNetworkConfig;
    static constexpr const char *unknownLineText = "Unknown network config line \"%s\"\n";
    static const FieldTable<NetworkConfigChangeSet> &fields();

    OptText friendlyName{true};
    Opt<bool> dhcpEnabled;
    Opt<uint32_t> ipAddress;
    Opt<uint32_t> gateway;
    Opt<uint32_t> subnet;
};

struct DeviceFilenamesChangeSet : ChangeSetBase<DeviceFilenamesChangeSet>
{
    static constexpr const char *header = "DEVICE FILENAMES";
    static constexpr int32_t blockIndex = blockDeviceFilenames;
    static constexpr const char *unknownLineText = "Unknown device filename line \"%s\"\n";
    static const FieldTable<DeviceFilenamesChangeSet> &fields();

    OptText stillFrameName;
};

struct PresetChangeSet : ChangeSetBase<PresetChangeSet>
{
    static constexpr const char *header = "PRESET";
    static constexpr int32_t blockIndex = blockPreset;
    static constexpr const char *unknownLineText = "Unknown preset command \"%s\"\n";
    static constexpr size_t NameCount = 6;
    static const FieldTable<PresetChangeSet> &fields();

    Opt<int32_t> save;
    Opt<int32_t> recall;
    std::array<OptText, NameCount> names{true, true, true, true, true, true};
};

struct PresetAvailabilityChangeSet : ChangeSetBase<PresetAvailabilityChangeSet>
{
    static constexpr const char *header = "PRESET AVAILABILITY";
    static constexpr int32_t blockIndex = blockPresetAvailability;
    static constexpr const char *unknownLineText = "Unknown preset availability command \"%s\"\n";
    static const FieldTable<PresetAvailabilityChangeSet> &fields();

    Opt<Range<int32_t>> presetRange;
};

using VorlantDeviceMessage = TextProtocolMessage<VorlantDeviceChangeSet>;
using SupportedConversionsMessage = TextProtocolMessage<SupportedConversionsChangeSet>;
using NetworkConfigMessage = TextProtocolMessage<NetworkConfigChangeSet>;
using DeviceFilenamesMessage = TextProtocolMessage<DeviceFilenamesChangeSet>;
using PresetMessage = TextProtocolMessage<PresetChangeSet>;
using PresetAvailabilityMessage = TextProtocolMessage<PresetAvailabilityChangeSet>;

} // namespace QZN::VorlantAPI

namespace QZN::VorlantAPI {

// An empty block of any kind: sent, it asks the device for that block. It
// needs no change-set type, so every block can be asked for.
class BlockQueryMessage : public TextProtocolMessageBase
{
public:
    explicit BlockQueryMessage(int32_t kind) : kind_(kind) { pending = false; }
    void ToString(IMessageSender &sender) const override
    {
        sender.Clear();
        sender.Printf("%s:\n\n", blockHeader(kind_) ? blockHeader(kind_) : "");
        sender.Flush();
    }
    int32_t Kind() const override { return kind_; }
    // Nothing to add to a waiting message: any block of the kind brings the
    // device's answer.
    bool MergeInto(TextProtocolMessageBase &) const override { return true; }
    std::unique_ptr<TextProtocolMessageBase> NewQuery() const override
    {
        return std::make_unique<BlockQueryMessage>(kind_);
    }

private:
    int32_t kind_;
};

} // namespace QZN::VorlantAPI
