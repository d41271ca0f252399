/*
 * Declares the COM feature objects for network settings, the still-frame name and presets. Each
 * binds its interface to one block's change set through CVorlantFeature, which answers getters
 * from the merged state copy and turns setters into queued messages. The preset feature also holds
 * a PRESET AVAILABILITY copy, and the range in that copy bounds its preset numbers. All three pass
 * false for announceAvailability, so a new availability answer alone sends no notification.
 */
#pragma once

// The feature objects of the device-level blocks: network settings, the
// still-frame name and the presets.

#include "DeviceBlocks.h"
#include "Feature.h"

namespace QZN::VorlantAPI {

class CVorlantNetworkConfig : public CVorlantFeature<IVorlantNetworkConfig, NetworkConfigChangeSet>
{
public:
    // The device pointer gives the object its COM identity and its message queue. AddRef and
    // Release are forwarded to the device.
    explicit CVorlantNetworkConfig(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantNetworkConfigPropertySetId, false)
    {}
    // Answers E_FAIL until a reported block has carried the friendly name.
    HRESULT GetFriendlyName(BSTR *name) override { return getText(state_.friendlyName, name); }
    HRESULT SetFriendlyName(BSTR name) override;
    // getState casts the Opt<bool> to LONG, so a true value reads back as 1.
    HRESULT GetDHCPEnabled(LONG *enabled) override { return getState(&State::dhcpEnabled, enabled); }
    HRESULT GetIPAddress(uint32_t *address) override { return getState(&State::ipAddress, address); }
    HRESULT GetGateway(uint32_t *gateway) override { return getState(&State::gateway, gateway); }
    HRESULT GetSubnet(uint32_t *subnet) override { return getState(&State::subnet, subnet); }
};

class CVorlantDeviceFilenames : public CVorlantFeature<IVorlantDeviceFilenames, DeviceFilenamesChangeSet>
{
public:
    explicit CVorlantDeviceFilenames(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantDeviceFilenamesPropertySetId, false)
    {}
    HRESULT GetStillFrameName(BSTR *name) override { return getText(state_.stillFrameName, name); }
    HRESULT SetStillFrameName(BSTR name) override;
};

// The third template argument makes availability_ a PresetAvailabilityChangeSet, which
// MergeAvailability fills and range() reads.
class CVorlantPreset : public CVorlantFeature<IVorlantPreset, PresetChangeSet, PresetAvailabilityChangeSet>
{
public:
    explicit CVorlantPreset(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantPresetPropertySetId, false)
    {}
    HRESULT SavePreset(int32_t preset) override;
    HRESULT RecallPreset(int32_t preset) override;
    HRESULT GetPresetRange(int32_t *min, int32_t *max) override;
    HRESULT GetPresetName(int32_t preset, BSTR *name) override;
    HRESULT SetPresetName(int32_t preset, BSTR name) override;

protected:
    // Save and Recall are commands, not state: only the names count.
    bool OwnFieldsChanged(const State &stored, const State &received) const override;

private:
    // The known range, when a PRESET AVAILABILITY block has given it.
    bool range(int32_t *min, int32_t *max) const;
};

} // namespace QZN::VorlantAPI
