#pragma once

// The lowest layer of the device-programming library: reference-counted
// device, interface-iterator and interface objects over the platform's USB
// bus, the library's small result codes, and the device notifier that turns
// arrival and removal messages into callbacks.

#include "DeviceChangeMessage.h"
#include "UsbDevice.h"
#include "UsbResult.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace PlatformUsb {
class UsbDevice;
class UsbBus;
class HotplugMonitor;
} // namespace PlatformUsb

namespace QZN {
namespace USB {

// Result codes (0 success). Codes 5 to 8 and 12 to 14 are never produced.
enum UsbResult : int {
    kUsbSuccess = PlatformUsb::kSuccess,
    kUsbFailure = PlatformUsb::kFailure,
    kUsbNoResources = PlatformUsb::kNoResources,
    kUsbDeviceGone = PlatformUsb::kDeviceGone,
    kUsbInvalidArgument = PlatformUsb::kInvalidArgument,
    kUsbNotResponding = PlatformUsb::kNotResponding,
    kUsbNotHandled = PlatformUsb::kNotHandled,
    kUsbInvalidPipe = PlatformUsb::kInvalidPipe,
    kUsbTimeout = PlatformUsb::kTimeout,
    kUsbStall = PlatformUsb::kStall,
    kUsbInterfaceNotFound = PlatformUsb::kInterfaceNotFound,
};

// A control request on endpoint 0.
struct USBDeviceRequest
{
    std::uint8_t bmRequestType = 0;
    std::uint8_t bRequest = 0;
    std::uint16_t wValue = 0;
    std::uint16_t wIndex = 0;
    std::uint16_t wLength = 0;
    void *data = nullptr; // wLength bytes
    std::uint32_t lengthDone = 0;
    std::uint32_t noDataTimeoutMs = 1000;
    std::uint32_t completionTimeoutMs = 1000;
};

// A vendor request to the device (direction 1 = device to host) with no
// data and 1000 ms time-outs.
void QZNUsb_MakeVendorRequest(USBDeviceRequest *request, int direction, std::uint8_t bRequest);

// Interface match record: 0xFFFF in a field matches any value.
using USBInterfaceMatch = PlatformUsb::InterfaceMatch;

using USBTransferCallback = void (*)(int failed, int bytesTransferred, void *userData);

class IUSBInterface;
class IUSBInterfaceIterator;

class IUSBDevice
{
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual int DeviceRequest(USBDeviceRequest *request) = 0;
    virtual int GetDeviceByte823(std::uint8_t *value) = 0;
    virtual int GetDeviceByte825(std::uint8_t *value) = 0;
    virtual int GetDeviceProduct(std::uint16_t *productId) = 0;
    virtual int GetDeviceByte827(std::uint8_t *value) = 0;
    virtual int GetDeviceReleaseNumber(std::uint16_t *release) = 0;
    virtual int GetDeviceLong829(std::uint32_t *value) = 0;
    virtual int GetDeviceByte82A(std::uint8_t *value) = 0;
    virtual int GetDeviceVendor(std::uint16_t *vendorId) = 0;
    virtual int GetDeviceLong82C(std::uint32_t *value) = 0;
    virtual int GetNumberOfConfigurations(std::uint8_t *count) = 0;
    virtual int SetConfiguration(std::uint8_t index) = 0;
    virtual int Open() = 0;
    virtual int Close() = 0;
    virtual int Command838() = 0;
    virtual int CreateInterfaceIterator(const USBInterfaceMatch *match, IUSBInterfaceIterator **iterator) = 0;
    virtual int HandleAsyncEvent(void *event, IUSBInterface *iface) = 0;
    virtual void SetAsyncNotification(QObject *receiver, std::uint32_t message) = 0;

protected:
    virtual ~IUSBDevice() = default;
};

class IUSBInterfaceIterator
{
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual bool Next(IUSBInterface **iface) = 0;

protected:
    virtual ~IUSBInterfaceIterator() = default;
};

class IUSBInterface
{
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual int GetInterfaceByte830(std::uint8_t *value) = 0;
    virtual int GetInterfaceNumber(std::uint8_t *number) = 0;
    virtual int GetInterfaceByte832(std::uint8_t *value) = 0;
    virtual int GetInterfaceByte833(std::uint8_t *value) = 0;
    virtual int GetNumberOfPipes(std::uint8_t *count) = 0;
    virtual int GetPipeProperties(std::uint8_t pipe, std::uint8_t *direction, std::uint8_t *transferType,
                                  std::uint16_t *maxPacketSize, std::uint8_t *interval) = 0;
    virtual int ResetPipe(std::uint8_t pipe) = 0;
    virtual int ReadPipe(std::uint8_t pipe, void *buffer, std::uint32_t *size, std::uint32_t noDataTimeoutMs,
                         std::uint32_t completionTimeoutMs) = 0;
    // A length of 0 sends a zero-length packet.
    virtual int WritePipe(std::uint8_t pipe, const void *data, std::uint32_t length,
                          std::uint32_t noDataTimeoutMs, std::uint32_t completionTimeoutMs) = 0;
    virtual int ReadPipeAsync(std::uint8_t pipe, void *buffer, std::uint32_t length,
                              USBTransferCallback callback, void *userData) = 0;
    virtual int WritePipeAsync(std::uint8_t pipe, const void *data, std::uint32_t length,
                               USBTransferCallback callback, void *userData) = 0;
    virtual int Open() = 0;
    virtual int Close() = 0;
    virtual int GetPendingEvents(void **events, std::uint32_t capacity, std::uint32_t *count) = 0;
    virtual int CompleteAsyncTransfer(void *event) = 0;

protected:
    virtual ~IUSBInterface() = default;
};

// Wraps an opened platform device (for tests and in-process emulations);
// the object starts with one reference for the caller.
IUSBDevice *QZNUsb_WrapDevice(std::shared_ptr<PlatformUsb::UsbDevice> device);

// ---- Device lists and notification ------------------------------------

// Vendor and product ids (low 16 bits compared); an empty list accepts all.
struct USBDeviceFilter
{
    std::vector<std::uint32_t> vendorIds;
    std::vector<std::uint32_t> productIds;
    bool accepts(std::uint16_t vendorId, std::uint16_t productId) const;
};

// Stands for the window that received device-change messages: it gets every
// arrival and removal on the GUI thread and hands each one to the notifiers
// made on it (QZNUsb_HandleDeviceChangeMessage).
class DeviceChangeRecipient
{
public:
    virtual ~DeviceChangeRecipient() = default;
    virtual void deviceChangeMessage(const DeviceChangeMessage &message) = 0;
};

// A recipient that calls a function; a product family passes one that calls
// its deliverDeviceChange.
class FunctionRecipient : public DeviceChangeRecipient
{
public:
    explicit FunctionRecipient(std::function<void(const DeviceChangeMessage &)> deliver)
        : deliver_(std::move(deliver))
    {
    }
    void deviceChangeMessage(const DeviceChangeMessage &message) override
    {
        if (deliver_)
            deliver_(message);
    }

private:
    std::function<void(const DeviceChangeMessage &)> deliver_;
};

using QZNUsb_ArrivalCallback = void (*)(IUSBDevice *device, void *userData);
using QZNUsb_RemovalCallback = void (*)(IUSBDevice *device, void *userData);

struct QZNUsb_DeviceNotifier;
struct QZNUsb_DeviceList;

// Opens the device at a bus path; false when it is not there or cannot be
// opened.
bool ConnectToDriverWithPath(const std::string &path, std::shared_ptr<PlatformUsb::UsbDevice> &connection);
// A new device object (one reference for the caller) over an opened device.
bool DeviceInterfaceForInstance(const std::shared_ptr<PlatformUsb::UsbDevice> &connection,
                                IUSBDevice **device);

QZNUsb_DeviceList *QZNUsb_CreateDeviceList(const USBDeviceFilter *filter);
// The next present device that passes the filter and opens; false at the end.
bool QZNUsb_NextDevice(QZNUsb_DeviceList *list, std::shared_ptr<PlatformUsb::UsbDevice> &connection,
                       std::string *path);
void QZNUsb_DestroyDeviceList(QZNUsb_DeviceList *list);

// Flags: 0 or 1 (kept for callers that pass them); anything else is refused.
// The devices present now are reported through the arrival callback before
// this returns. With a recipient, later arrivals and removals reach it.
QZNUsb_DeviceNotifier *QZNUsb_CreateDeviceNotifier(QZNUsb_ArrivalCallback arrival, void *arrivalData,
                                                   QZNUsb_RemovalCallback removal, void *removalData,
                                                   const USBDeviceFilter *filter,
                                                   DeviceChangeRecipient *recipient, std::uint32_t flags);
void QZNUsb_DestroyDeviceNotifier(QZNUsb_DeviceNotifier *notifier);
// True when the message added or removed a device of this notifier.
bool QZNUsb_HandleDeviceChangeMessage(QZNUsb_DeviceNotifier *notifier, const DeviceChangeMessage &message);

// How many recipients have a registered device-change watch (for tests).
int QZNUsb_RegisteredRecipientCount();

} // namespace USB
} // namespace QZN
