#pragma once

// One video-over-IP device's settings record, the change set that names the
// groups an edit touched, and the range rules of its numbers. Plain values.

#include "DeviceAddresses.h"
#include "QuessaModel.h"

#include <cstdint>
#include <string>

namespace Quessa {

// The largest VLAN identifier (twelve bits).
constexpr uint32_t maxVlanId = 4095;

// The addresses every block-protocol device has, and the VLAN.
struct NetworkSettings : BlockProtocol::DeviceAddresses
{
    uint8_t vlanEnable = 0;
    uint16_t vlanId = 0;

    bool operator==(const NetworkSettings &o) const;
    bool operator!=(const NetworkSettings &o) const { return !(*this == o); }
};

// One video stream: the one the device sends (tx, "Source") or receives
// (rx, "Destination").
struct VoipStreamSettings
{
    std::string baseAddress = "0.0.0.0";
    uint16_t basePort = 16384;
    uint8_t enableStreaming = 0;
    uint8_t videoCompression = 7; // index of the compression table, 7 = "level 4:1"
    uint8_t lowLatency = 1;       // 1 low latency, 0 clean switch

    // All five fields (the connection compares with sameTx and sameRx).
    bool operator==(const VoipStreamSettings &o) const;
    bool operator!=(const VoipStreamSettings &o) const { return !(*this == o); }
};

// Whether two records of the stream the device sends (tx) differ in what
// the user sets there: address, port and streaming. The compression and the
// latency mode are the device's; the client never writes them.
bool sameTx(const VoipStreamSettings &a, const VoipStreamSettings &b);
// The same for the stream the device receives (rx), whose latency mode the
// user sets too.
bool sameRx(const VoipStreamSettings &a, const VoipStreamSettings &b);

enum Direction : int32_t { DirectionNone = 0, DirectionDestination = 1, DirectionSource = 2, DirectionBoth = 3 };

struct VoipDeviceSettings
{
    uint8_t ptpPriority = 128;
    int32_t direction = DirectionDestination;

    bool operator==(const VoipDeviceSettings &o) const
    {
        return ptpPriority == o.ptpPriority && direction == o.direction;
    }
    bool operator!=(const VoipDeviceSettings &o) const { return !(*this == o); }
};

// The largest video compression index (16:1).
constexpr uint8_t maxVideoCompression = 13;

struct Settings
{
    std::string label;
    NetworkSettings network;
    VoipStreamSettings tx;
    VoipStreamSettings rx;
    VoipDeviceSettings device;
};

// Six group bits in one word; the same bits form the mask of
// settingsChanged (where the identify bit never stands).
struct Changes
{
    enum Bit : int { Label = 0, Identify = 1, Network = 2, Tx = 3, Rx = 4, Device = 5 };

    uint32_t bits = 0;

    Changes() = default;
    static Changes of(Bit bit)
    {
        Changes c;
        c.set(bit);
        return c;
    }
    bool has(Bit bit) const { return bits & (1u << bit); }
    void set(Bit bit) { bits |= 1u << bit; }
    void clear(Bit bit) { bits &= ~(1u << bit); }
    bool none() const { return bits == 0; }
    bool isEmpty() const { return none(); }
    void merge(const Changes &o) { bits |= o.bits; }
    bool operator==(const Changes &o) const { return bits == o.bits; }
};

// Whether a record can travel to the device as it is: its texts are not
// empty and hold no CR, LF or NUL, and its numbers are within their ranges
// (VLAN identifier 0-4095, compression 0-13, direction 0-3).
bool isSendable(const NetworkSettings &network);
bool isSendable(const VoipStreamSettings &stream);
bool isSendable(const VoipDeviceSettings &device);

} // namespace Quessa
