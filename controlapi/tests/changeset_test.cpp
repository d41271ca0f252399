/*
 * Unit tests for change sets and messages: setters report whether a value changed, getters read
 * values back, text fields are cut and checked, some names compare without case, Merge reports
 * changes, writers use a fixed field order, and IsComplete behaves as shown. Several tests parse a
 * text with parseOne and compare ToText against the same text, so reading and writing must
 * round-trip exactly.
 */
#include "RecordingSink.h"

#include <gtest/gtest.h>

using namespace QZN::VorlantAPI;
using QZN::VorlantAPI::Testing::parseOne;
using QZN::VorlantAPI::Testing::RecordingSink;

namespace {

TEST(ChangeSet, SettersReportChangesAndGettersReadBack)
{
    PresetChangeSet cs;
    int32_t value = 7;
    // Get on an unset field returns false and leaves the output alone, so value stays 7.
    EXPECT_FALSE(cs.save.Get(&value));
    EXPECT_EQ(value, 7);
    // Set returns true only when the stored value changes: 3 then 3 again gives true then false,
    // and 4 gives true.
    EXPECT_TRUE(cs.save.Set(3));
    EXPECT_FALSE(cs.save.Set(3));
    EXPECT_TRUE(cs.save.Set(4));
    EXPECT_TRUE(cs.save.Get(&value));
    EXPECT_EQ(value, 4);
    cs.Clear();
    EXPECT_TRUE(cs.IsEmpty());
}

TEST(ChangeSet, TextIsCutAt49BytesOnACharacterBoundaryAndRefusesLineBreaks)
{
    DeviceFilenamesChangeSet cs;
    const std::string longText(60, 'a');
    // 60 bytes are cut to the first 49 and the change is reported; 49 'a' plus "zzz" is cut to the
    // same 49 bytes, so it is no change.
    EXPECT_TRUE(cs.stillFrameName.Set(longText));
    EXPECT_EQ(cs.stillFrameName.value.value, std::string(49, 'a'));
    EXPECT_FALSE(cs.stillFrameName.Set(std::string(49, 'a') + "zzz"));

    // 48 ASCII bytes and a two-byte character: the character does not fit.
    EXPECT_TRUE(cs.stillFrameName.Set(std::string(48, 'b') + "\xc3\xa9"));
    // 48 bytes plus the two-byte character make 50, so the whole character is dropped rather than
    // split, leaving 48 bytes.
    EXPECT_EQ(cs.stillFrameName.value.value, std::string(48, 'b'));

    // Each text holds a line break that, once written, would start a new line or block; Set
    // refuses it and the earlier 48 'b' stay.
    for (const char *bad : {"x\nPRESET:", "x\r", "a\n\nPRESET:\nRecall: 8"}) {
        EXPECT_FALSE(cs.stillFrameName.Set(std::string_view(bad))) << bad;
        EXPECT_EQ(cs.stillFrameName.value.value, std::string(48, 'b'));
    }
    // The explicit length of 10 keeps the embedded NUL in the view, which a view built from the
    // bare pointer would stop at.
    EXPECT_FALSE(cs.stillFrameName.Set(std::string_view("nul\0inside", 10)));
}

TEST(ChangeSet, FriendlyNameAndPresetNamesCompareWithoutCase)
{
    NetworkConfigChangeSet a;
    EXPECT_TRUE(a.friendlyName.Set("Edit Bay"));
    // friendlyName compares without case, so "EDIT BAY" counts as no change.
    EXPECT_FALSE(a.friendlyName.Set("EDIT BAY"));
    NetworkConfigChangeSet b;
    b.friendlyName.Set("edit bay");
    // Merge uses the same comparison, so a name that differs only in case merges as no change.
    EXPECT_FALSE(a.Merge(b));
    PresetChangeSet p;
    p.names[2].Set("One");
    EXPECT_FALSE(p.names[2].Set("oNE"));
    DeviceFilenamesChangeSet f;
    f.stillFrameName.Set("Still");
    // stillFrameName compares with case, so "still" replaces "Still".
    EXPECT_TRUE(f.stillFrameName.Set("still"));
}

TEST(ChangeSet, MergeTakesPresentFieldsAndReportsChange)
{
    NetworkConfigChangeSet waiting, other, empty;
    waiting.dhcpEnabled.Set(true);
    waiting.gateway.Set(1);
    // An empty set has no present fields, so merging it changes nothing.
    EXPECT_FALSE(waiting.Merge(empty));
    other.gateway.Set(2);
    other.subnet.Set(3);
    // Only present fields are taken: gateway 1 becomes 2, subnet 3 is added, and dhcpEnabled
    // stays; merging the same set again changes nothing.
    EXPECT_TRUE(waiting.Merge(other));
    EXPECT_FALSE(waiting.Merge(other));
    // Only present fields are written, so there is no IP address line, and the block ends with an
    // empty line.
    EXPECT_EQ(waiting.ToText(), "NETWORK CONFIG:\nDHCP enabled: true\nGateway: 2\nSubnet: 3\n\n");
}

TEST(ChangeSet, MessagesRenderInWriterOrderAndEmptyOnesAreQueries)
{
    PresetMessage a, b;
    a.names[4].Set("Four");
    b.recall.Set(2);
    // Recall is written before PresetName4 even though the name was set first, because the
    // writer's field order decides.
    b.MergeInto(a);
    EXPECT_EQ(a.Text(), "PRESET:\nRecall: 2\nPresetName4: Four\n\n");
    // A query is the block header alone, followed by the closing empty line.
    EXPECT_EQ(a.NewQuery()->Text(), "PRESET:\n\n");
    EXPECT_EQ(a.NewQuery()->Kind(), blockPreset);
    EXPECT_TRUE(a.pending);
}

TEST(ChangeSet, Completeness)
{
    PresetChangeSet p;
    for (size_t i = 0; i < 5; ++i)
        p.names[i].Set("n");
    p.save.Set(1);
    // Five names and save are not enough; IsComplete here turns on all six names.
    EXPECT_FALSE(p.IsComplete());
    p.names[5].Set("n");
    EXPECT_TRUE(p.IsComplete());

    auto device = parseOne<VorlantDeviceChangeSet>(
        "VORLANT DEVICE:\nModel name: M\nSoftware Version: 0x1\nFPGA Version: 0x2\nPanel lock: false\n\n");
    // The parsed block has no Remote lock line, so the set stays incomplete until remoteLock is
    // set.
    EXPECT_FALSE(device.IsComplete());
    device.remoteLock.Set(false);
    EXPECT_TRUE(device.IsComplete());

    SupportedConversionsChangeSet conversions;
    EXPECT_FALSE(conversions.IsComplete());
    conversions.SetSupported(0, 0, {99});
    EXPECT_TRUE(conversions.IsComplete()); // a non-empty list marks the table present
    // The list holds only 99, so aspect value 0 is not supported for that pair.
    EXPECT_FALSE(conversions.IsSupported(0, 0, 0));
}

TEST(VorlantDeviceBlock, WriterLeavesOutEmptyNameAndZeroVersions)
{
    VorlantDeviceMessage m;
    m.softwareVersion.Set(0);
    m.modelName.Set("");
    m.fpgaVersion.Set(0xBEEF);
    m.panelLock.Set(true);
    // Version 0 and an empty model name are left out, while the FPGA version is written as
    // lowercase hex with a 0x prefix.
    EXPECT_EQ(m.Text(), "VORLANT DEVICE:\nFPGA Version: 0xbeef\nPanel lock: true\n\n");
    VorlantDeviceChangeSet locks;
    locks.remoteLock.Set(true);
    VorlantDeviceChangeSet target;
    // MergePanelLock copies only the panel lock, which locks lacks, so it reports no change;
    // MergeRemoteLock takes the remote lock.
    EXPECT_FALSE(target.MergePanelLock(locks));
    EXPECT_TRUE(target.MergeRemoteLock(locks));
    EXPECT_EQ(target.ToText(), "VORLANT DEVICE:\nRemote lock: true\n\n");
}

TEST(SupportedConversionsBlock, ReadWriteReadIsIdentityAndMergeReplacesTheTable)
{
    // Each Input line is followed by its Output lines, and each Output line by its own Aspect
    // ratio line listing the allowed ratios.
    const std::string text = "SUPPORTED CONVERSIONS:\n"
                             "Input: 525i59.94 NTSC\nOutput: 525i59.94 NTSC\nAspect ratio: Anamorphic\n"
                             "Output: 1080i59.94\nAspect ratio: Anamorphic 14x9 LetterBox CentreCut Smart\n"
                             "Input: 2160p50\nOutput: 1080p50\nAspect ratio: CentreCut\n\n";
    const auto first = parseOne<SupportedConversionsChangeSet>(text);
    // Writing reproduces the text byte for byte, so the writer keeps inputs and outputs in table
    // order.
    EXPECT_EQ(first.ToText(), text);
    EXPECT_EQ(parseOne<SupportedConversionsChangeSet>(first.ToText()).table, first.table);
    EXPECT_TRUE(first.IsSupported(0, videoModeValue("1080i59.94"), vorlantAPIAspectRatioSmart));
    // Indices outside the table (input -1, output 34, aspect 5) read as unsupported instead of
    // failing.
    EXPECT_FALSE(first.IsSupported(-1, 0, 0));
    EXPECT_FALSE(first.IsSupported(0, 34, 0));
    EXPECT_FALSE(first.IsSupported(0, 0, 5));

    SupportedConversionsChangeSet mine;
    mine.SetSupported(1, 1, {0});
    // Merge replaces the whole table, so the (1, 1, 0) entry set before is gone afterwards.
    EXPECT_TRUE(mine.Merge(first));
    EXPECT_FALSE(mine.IsSupported(1, 1, 0));
    EXPECT_FALSE(mine.Merge(first));
    // A default set has no table, so merging it changes nothing.
    EXPECT_FALSE(mine.Merge(SupportedConversionsChangeSet()));
    EXPECT_EQ(SupportedConversionsMessage().Text(), "SUPPORTED CONVERSIONS:\n\n");
}

TEST(DeviceBlocks, RoundTrips)
{
    const std::string network = "NETWORK CONFIG:\nFriendly name: Bay 3\nDHCP enabled: false\nIP address: "
                                "3232235777\nGateway: 3232235521\nSubnet: 4294967040\n\n";
    const auto n = parseOne<NetworkConfigChangeSet>(network);
    // All six keys are present, and addresses are written as decimal integers.
    EXPECT_TRUE(n.IsComplete());
    EXPECT_EQ(n.ToText(), network);

    const std::string preset =
        "PRESET:\nSave: 1\nRecall: -2\nPresetName0: A\nPresetName1: B\nPresetName2: C\n"
        "PresetName3: D\nPresetName4: E\nPresetName5: F\n\n";
    const auto p = parseOne<PresetChangeSet>(preset);
    EXPECT_TRUE(p.IsComplete());
    EXPECT_EQ(p.ToText(), preset);
    // Six names only: "PresetName6" is no key of this block.
    EXPECT_TRUE(parseOne<PresetChangeSet>("PRESET:\nPresetName6: G\nPresetName06: H\n\n").IsEmpty());
}

} // namespace
