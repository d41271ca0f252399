/*
 * Compares and checks the settings records: stream equality is built in layers (sameTx covers the
 * fields the user sets, sameRx adds the latency mode, == adds the compression), and isSendable
 * checks texts and ranges before a record goes to the device.
 */
#include "QuessaSettings.h"

#include "BlockProtocol.h"

namespace Quessa {

bool NetworkSettings::operator==(const NetworkSettings &o) const
{
    return sameAddresses(o) && vlanEnable == o.vlanEnable && vlanId == o.vlanId;
}

bool VoipStreamSettings::operator==(const VoipStreamSettings &o) const
{
    return sameRx(*this, o) && videoCompression == o.videoCompression;
}

bool sameTx(const VoipStreamSettings &a, const VoipStreamSettings &b)
{
    return a.baseAddress == b.baseAddress && a.basePort == b.basePort && a.enableStreaming == b.enableStreaming;
}

bool sameRx(const VoipStreamSettings &a, const VoipStreamSettings &b)
{
    return sameTx(a, b) && a.lowLatency == b.lowLatency;
}

bool isSendable(const NetworkSettings &n)
{
    using BlockProtocol::isSendableText;
    return isSendableText(n.staticAddress) && isSendableText(n.staticSubnet) && isSendableText(n.staticGateway) &&
           n.vlanId <= maxVlanId;
}

bool isSendable(const VoipStreamSettings &s)
{
    return BlockProtocol::isSendableText(s.baseAddress) && s.videoCompression <= maxVideoCompression;
}

bool isSendable(const VoipDeviceSettings &d)
{
    // The direction is a signed int32_t, so both bounds are checked and a negative value fails.
    return d.direction >= DirectionNone && d.direction <= DirectionBoth;
}

} // namespace Quessa
