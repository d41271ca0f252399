#pragma once

// The network addresses every block-protocol device has: DHCP on or off,
// the static address, gateway and subnet mask the user sets, and the
// current ones the device reports. Texts are dotted IPv4 addresses as the
// device writes them.

#include <cstdint>
#include <string>

namespace BlockProtocol {

struct DeviceAddresses
{
    uint8_t dynamicIp = 0;
    std::string staticAddress = "0.0.0.0";
    std::string staticGateway = "0.0.0.0";
    std::string staticSubnet = "0.0.0.0";
    std::string currentAddress = "0.0.0.0";
    std::string currentGateway = "0.0.0.0";
    std::string currentSubnet = "0.0.0.0";

    bool operator==(const DeviceAddresses &o) const { return sameAddresses(o); }
    bool operator!=(const DeviceAddresses &o) const { return !sameAddresses(o); }
    bool sameAddresses(const DeviceAddresses &o) const
    {
        return dynamicIp == o.dynamicIp && staticAddress == o.staticAddress && staticGateway == o.staticGateway &&
               staticSubnet == o.staticSubnet && currentAddress == o.currentAddress &&
               currentGateway == o.currentGateway && currentSubnet == o.currentSubnet;
    }
    // Takes the fields the user sets (DHCP and the static addresses); the
    // current addresses stay the device's.
    void takeUserFields(const DeviceAddresses &from)
    {
        dynamicIp = from.dynamicIp;
        staticAddress = from.staticAddress;
        staticSubnet = from.staticSubnet;
        staticGateway = from.staticGateway;
    }
};

} // namespace BlockProtocol
