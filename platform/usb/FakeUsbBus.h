#pragma once

#include "UsbBus.h"
#include "UsbResult.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PlatformUsb {

class FakeUsbBus;

// What a scripted device does with its transfers. The default refuses
// everything with a stall. Calls come from the thread that makes the
// transfer; an implementation guards its own state.
class FakeDeviceBehaviour
{
public:
    virtual ~FakeDeviceBehaviour() = default;
    // `data` has `setup.length` bytes: the data to take (OUT) or room for the
    // answer (IN); `transferred` gets the bytes moved.
    virtual int control(const ControlSetup & /*setup*/, std::uint8_t * /*data*/, unsigned &transferred)
    {
        transferred = 0;
        return kStall;
    }
    virtual int bulkOut(std::uint8_t /*endpoint*/, const std::uint8_t * /*data*/, std::uint32_t /*length*/)
    {
        return kStall;
    }
    // On entry `length` is the room; on success the bytes given.
    virtual int bulkIn(std::uint8_t /*endpoint*/, std::uint8_t * /*buffer*/, std::uint32_t &length)
    {
        length = 0;
        return kStall;
    }
};

// One entry of the bus's transfer log.
struct TransferRecord
{
    enum class Kind { Control, BulkOut, BulkIn, ClearHalt, SetConfiguration, Claim, Release };
    Kind kind = Kind::Control;
    std::string path;
    ControlSetup setup;             // control transfers
    std::uint8_t endpoint = 0;      // bulk and clear-halt; configuration value; interface number
    std::vector<std::uint8_t> data; // OUT data, or the IN data returned
    unsigned timeoutMs = 0;
    int result = kSuccess;
    std::thread::id thread = std::this_thread::get_id(); // the thread that made the transfer
};

// A device on the fake bus: descriptors from its model, transfers answered by
// its behaviour and logged by the bus.
class FakeUsbDevice : public UsbDevice
{
public:
    FakeUsbDevice(FakeUsbBus &bus, std::string path, DeviceModel model,
                  std::shared_ptr<FakeDeviceBehaviour> behaviour);

    int open() override;
    void close() override;
    int controlTransfer(const ControlSetup &setup, std::uint8_t *data, unsigned timeoutMs,
                        unsigned &transferred) override;

    bool isGone() const;
    bool isOpen() const;

protected:
    int doSetConfiguration(std::uint8_t value) override;
    int doClaim(std::uint8_t number, std::uint8_t alternate) override;
    int doRelease(std::uint8_t number) override;
    int doBulk(std::uint8_t endpoint, std::uint8_t *data, std::uint32_t &length, unsigned timeoutMs) override;
    int doClearHalt(std::uint8_t endpoint) override;

private:
    friend class FakeUsbBus;
    int simpleOperation(TransferRecord::Kind kind, std::uint8_t value, bool injectable);
    FakeUsbBus &bus_;
    std::shared_ptr<FakeDeviceBehaviour> behaviour_;
    mutable std::mutex stateMutex_;
    bool gone_ = false;
    bool open_ = false;
};

// An in-memory USB bus with scripted devices, a log of every transfer and
// injectable failures. Plugging and unplugging notify the listeners at once,
// on the calling thread.
class FakeUsbBus : public UsbBus
{
public:
    FakeUsbBus();
    ~FakeUsbBus() override;

    bool available() const override { return available_; }
    // A bus that behaves like a machine without USB.
    void setAvailable(bool available) { available_ = available; }
    std::vector<std::shared_ptr<UsbDevice>> presentDevices() override;
    std::shared_ptr<UsbDevice> deviceAt(const std::string &path) override;

    // Adds a device (an empty path picks a fresh one) and reports its arrival.
    std::shared_ptr<FakeUsbDevice> plug(const DeviceModel &model,
                                        std::shared_ptr<FakeDeviceBehaviour> behaviour,
                                        std::string path = std::string());
    // Removes the device at this path and reports its removal; transfers on
    // it fail with kDeviceGone from now on. False when no such device.
    bool unplug(const std::string &path);
    // Removal followed by arrival of a new device at the same path, as a
    // device does when it restarts or re-enumerates with new descriptors.
    std::shared_ptr<FakeUsbDevice> reenumerate(const std::string &path, const DeviceModel &model);

    std::vector<TransferRecord> log() const;
    void clearLog();

    // The next `times` transfers that `match` accepts fail with `result`
    // (the behaviour is not called). A negative count means every one.
    using FailureMatch = std::function<bool(const TransferRecord &)>;
    void injectFailure(FailureMatch match, int result, int times = 1);
    void clearFailures();

private:
    friend class FakeUsbDevice;
    int checkInjected(const TransferRecord &record);
    void record(const TransferRecord &record);

    struct Failure
    {
        FailureMatch match;
        int result;
        int times;
    };

    mutable std::mutex mutex_;
    bool available_ = true;
    std::map<std::string, std::shared_ptr<FakeUsbDevice>> devices_;
    std::vector<TransferRecord> log_;
    std::vector<Failure> failures_;
    int nextPort_ = 1;
};

// A bulk OUT/IN pair on one vendor interface, the usual shape of the maker's
// devices.
InterfaceModel makeVendorInterface(std::uint8_t number, std::uint8_t interfaceClass, std::uint8_t outEndpoint,
                                   std::uint8_t inEndpoint, std::uint16_t maxPacketSize);

} // namespace PlatformUsb
