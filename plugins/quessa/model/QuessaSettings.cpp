#include "QuessaSettings.h"

#include "BlockProtocol.h"

namespace Quessa {

bool NetworkSettings::operator==(const NetworkSettings &o) const
{
    return sameAddresses(o) && vlanEnable == o.vlanEnable && vlanId == o.vlanId;
}

bool VoipStreamSettings::operator==(const VoipStreamSettings &o) const
{
    return baseAddress == o.baseAddress && basePort == o.basePort && enableStreaming == o.enableStreaming &&
           videoCompression == o.videoCompression && lowLatency == o.lowLatency;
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
    return d.direction >= DirectionNone && d.direction <= DirectionBoth;
}

} // namespace Quessa
