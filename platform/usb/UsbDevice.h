#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace PlatformUsb {

// The eight bytes of a control request's set-up stage.
struct ControlSetup
{
    std::uint8_t requestType = 0; // bmRequestType; bit 7 set = device to host
    std::uint8_t request = 0;     // bRequest
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0; // bytes of the data stage
    bool isIn() const { return (requestType & 0x80) != 0; }
};

// Which interfaces to list: 0xFFFF in a field matches any value.
struct InterfaceMatch
{
    std::uint16_t interfaceClass = 0xFFFF;
    std::uint16_t interfaceSubClass = 0xFFFF;
    std::uint16_t interfaceProtocol = 0xFFFF;
    std::uint16_t alternateSetting = 0xFFFF;
};

enum TransferType : std::uint8_t { kControl = 0, kIsochronous = 1, kBulk = 2, kInterrupt = 3 };

struct PipeProperties
{
    std::uint8_t direction = 0; // 0 out, 1 in
    std::uint8_t transferType = 0;
    std::uint16_t maxPacketSize = 0;
    std::uint8_t interval = 0;
};

// The parts of a device's descriptors that this layer uses.
struct EndpointModel
{
    std::uint8_t address = 0; // bit 7 set = IN
    std::uint8_t attributes = kBulk;
    std::uint16_t maxPacketSize = 512;
    std::uint8_t interval = 0;
};

struct InterfaceModel
{
    std::uint8_t number = 0;
    std::uint8_t alternateSetting = 0;
    std::uint8_t interfaceClass = 0xFF;
    std::uint8_t interfaceSubClass = 0;
    std::uint8_t interfaceProtocol = 0;
    std::vector<EndpointModel> endpoints; // pipes 1..n in this order
};

struct ConfigurationModel
{
    std::uint8_t value = 1; // bConfigurationValue
    std::vector<InterfaceModel> interfaces;
};

struct DeviceModel
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0; // bcdDevice
    std::uint8_t deviceClass = 0;
    std::uint8_t deviceSubClass = 0;
    std::uint8_t deviceProtocol = 0;
    std::uint8_t maxPacketSize0 = 64;
    std::vector<ConfigurationModel> configurations;
};

// An interface of the device, as the layer names it: the interface number in
// the low byte and the alternate setting in the next.
using InterfaceId = std::uint32_t;
inline InterfaceId makeInterfaceId(std::uint8_t number, std::uint8_t alternate)
{
    return number | (static_cast<InterfaceId>(alternate) << 8);
}

// One device on the bus. Every operation returns a result code (UsbResult.h).
// The descriptor-based operations (interfaces, pipes) are answered from the
// device model; the backend supplies opening, configuration, claiming and
// the transfers.
class UsbDevice
{
public:
    explicit UsbDevice(std::string path, DeviceModel model);
    virtual ~UsbDevice();
    UsbDevice(const UsbDevice &) = delete;
    UsbDevice &operator=(const UsbDevice &) = delete;

    const std::string &path() const { return path_; }
    const DeviceModel &model() const { return model_; }
    std::uint16_t vendorId() const { return model_.vendorId; }
    std::uint16_t productId() const { return model_.productId; }
    std::uint16_t releaseNumber() const { return model_.releaseNumber; }

    virtual int open() = 0;
    virtual void close() = 0;

    int configurationCount(std::uint8_t &count) const;
    // Selects the configuration at this index of the descriptor list.
    int setConfigurationByIndex(std::uint8_t index);
    // The interfaces of the selected configuration (the first one until a
    // configuration is set) that the match accepts, in descriptor order.
    int findInterfaces(const InterfaceMatch &match, std::vector<InterfaceId> &ids) const;
    int interfaceNumber(InterfaceId id, std::uint8_t &number) const;
    int interfaceModel(InterfaceId id, InterfaceModel &out) const;
    int pipeCount(InterfaceId id, std::uint8_t &count) const;
    // Pipes are numbered 1 to pipeCount.
    int pipeProperties(InterfaceId id, std::uint8_t pipe, PipeProperties &out) const;

    int claimInterface(InterfaceId id);
    int releaseInterface(InterfaceId id);

    // The data stage is `setup.length` bytes at `data`; `transferred` gets the
    // bytes moved.
    virtual int controlTransfer(const ControlSetup &setup, std::uint8_t *data, unsigned timeoutMs,
                                unsigned &transferred) = 0;
    // A length of 0 sends a zero-length packet.
    int bulkWrite(InterfaceId id, std::uint8_t pipe, const std::uint8_t *data, std::uint32_t length,
                  unsigned timeoutMs);
    // On entry `length` is the room in `buffer`, on success the bytes read.
    int bulkRead(InterfaceId id, std::uint8_t pipe, std::uint8_t *buffer, std::uint32_t &length,
                 unsigned timeoutMs);
    int clearHalt(InterfaceId id, std::uint8_t pipe);

protected:
    virtual int doSetConfiguration(std::uint8_t configurationValue) = 0;
    virtual int doClaim(std::uint8_t number, std::uint8_t alternate) = 0;
    virtual int doRelease(std::uint8_t number) = 0;
    virtual int doBulk(std::uint8_t endpoint, std::uint8_t *data, std::uint32_t &length,
                       unsigned timeoutMs) = 0;
    virtual int doClearHalt(std::uint8_t endpoint) = 0;
    void setModel(DeviceModel model);

private:
    const ConfigurationModel *activeConfiguration() const;
    const InterfaceModel *findInterface(InterfaceId id) const;
    int bulk(InterfaceId id, std::uint8_t pipe, bool in, std::uint8_t *data, std::uint32_t &length,
             unsigned timeoutMs);
    int endpointFor(InterfaceId id, std::uint8_t pipe, bool wantIn, std::uint8_t &endpoint) const;

    std::string path_;
    DeviceModel model_;
    mutable std::mutex mutex_;
    int activeIndex_ = 0;
    std::set<std::uint8_t> claimed_;
};

} // namespace PlatformUsb
