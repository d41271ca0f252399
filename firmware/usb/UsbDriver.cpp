#include "UsbDriver.h"

#include "HotplugMonitor.h"
#include "UsbBus.h"
#include "UsbDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>

namespace QZN {
namespace USB {

using PlatformUsb::UsbDevice;

void QZNUsb_MakeVendorRequest(USBDeviceRequest *request, int direction, std::uint8_t bRequest)
{
    if (!request)
        return;
    *request = USBDeviceRequest();
    request->bmRequestType = static_cast<std::uint8_t>((direction ? 0x80 : 0x00) + 0x40);
    request->bRequest = bRequest;
}

namespace {

// Atomic reference counting for the objects handed out: they start with one
// reference for their creator and delete themselves at the last Release.
template <class Interface> class RefCounted : public Interface
{
public:
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<std::uint32_t> refs_{1};
};

class CUSBDevice;

class CUSBInterface : public RefCounted<IUSBInterface>
{
public:
    CUSBInterface(CUSBDevice *device, PlatformUsb::InterfaceId id);

    int GetInterfaceByte830(std::uint8_t *value) override { return modelByte(value, 0); }
    int GetInterfaceNumber(std::uint8_t *number) override;
    int GetInterfaceByte832(std::uint8_t *value) override { return modelByte(value, 1); }
    int GetInterfaceByte833(std::uint8_t *value) override { return modelByte(value, 2); }
    int GetNumberOfPipes(std::uint8_t *count) override;
    int GetPipeProperties(std::uint8_t pipe, std::uint8_t *direction, std::uint8_t *transferType,
                          std::uint16_t *maxPacketSize, std::uint8_t *interval) override;
    int ResetPipe(std::uint8_t pipe) override;
    int ReadPipe(std::uint8_t pipe, void *buffer, std::uint32_t *size, std::uint32_t noDataTimeoutMs,
                 std::uint32_t completionTimeoutMs) override;
    int WritePipe(std::uint8_t pipe, const void *data, std::uint32_t length, std::uint32_t noDataTimeoutMs,
                  std::uint32_t completionTimeoutMs) override;
    // Overlapped transfers are not offered by this build: nothing uses them,
    // so they report that the transfer could not be started.
    int ReadPipeAsync(std::uint8_t, void *, std::uint32_t, USBTransferCallback, void *) override
    {
        return kUsbFailure;
    }
    int WritePipeAsync(std::uint8_t, const void *, std::uint32_t, USBTransferCallback, void *) override
    {
        return kUsbFailure;
    }
    int Open() override;
    int Close() override;
    int GetPendingEvents(void **events, std::uint32_t, std::uint32_t *count) override
    {
        if (!events || !count)
            return kUsbInvalidArgument;
        *count = 0;
        return kUsbSuccess;
    }
    int CompleteAsyncTransfer(void *) override { return kUsbInvalidArgument; }

    void setAsyncNotification(QObject *receiver, std::uint32_t message)
    {
        receiver_ = receiver;
        message_ = message;
    }

private:
    ~CUSBInterface() override;
    int modelByte(std::uint8_t *value, int which);
    static std::uint32_t effectiveTimeout(std::uint32_t noData, std::uint32_t completion)
    {
        return std::max(noData, completion);
    }

    CUSBDevice *device_;
    PlatformUsb::InterfaceId id_;
    bool open_ = false;
    QObject *receiver_ = nullptr;
    std::uint32_t message_ = 0;
};

class CUSBDevice : public RefCounted<IUSBDevice>
{
public:
    explicit CUSBDevice(std::shared_ptr<UsbDevice> device) : device_(std::move(device)) {}

    int DeviceRequest(USBDeviceRequest *request) override;
    int GetDeviceByte823(std::uint8_t *value) override
    {
        return byteOut(value, device_->model().deviceClass);
    }
    int GetDeviceByte825(std::uint8_t *value) override
    {
        return byteOut(value, device_->model().deviceSubClass);
    }
    int GetDeviceProduct(std::uint16_t *productId) override
    {
        if (!productId)
            return kUsbFailure;
        *productId = device_->productId();
        return kUsbSuccess;
    }
    int GetDeviceByte827(std::uint8_t *value) override
    {
        return byteOut(value, device_->model().deviceProtocol);
    }
    int GetDeviceReleaseNumber(std::uint16_t *release) override
    {
        if (!release)
            return kUsbFailure;
        *release = device_->releaseNumber();
        return kUsbSuccess;
    }
    int GetDeviceLong829(std::uint32_t *) override { return 1; }
    int GetDeviceByte82A(std::uint8_t *value) override
    {
        return byteOut(value, device_->model().maxPacketSize0);
    }
    int GetDeviceVendor(std::uint16_t *vendorId) override
    {
        if (!vendorId)
            return kUsbFailure;
        *vendorId = device_->vendorId();
        return kUsbSuccess;
    }
    int GetDeviceLong82C(std::uint32_t *) override { return 1; }
    int GetNumberOfConfigurations(std::uint8_t *count) override
    {
        if (!count)
            return kUsbFailure;
        return device_->configurationCount(*count) == kUsbSuccess ? kUsbSuccess : kUsbFailure;
    }
    int SetConfiguration(std::uint8_t index) override
    {
        return device_->setConfigurationByIndex(index) == kUsbSuccess ? kUsbSuccess : kUsbFailure;
    }
    int Open() override { return kUsbSuccess; }
    int Close() override { return kUsbSuccess; }
    int Command838() override { return kUsbFailure; }
    int CreateInterfaceIterator(const USBInterfaceMatch *match, IUSBInterfaceIterator **iterator) override;
    int HandleAsyncEvent(void *event, IUSBInterface *iface) override
    {
        // No overlapped transfer is ever pending in this build.
        (void)event;
        (void)iface;
        return kUsbNotHandled;
    }
    void SetAsyncNotification(QObject *receiver, std::uint32_t message) override
    {
        receiver_ = receiver;
        message_ = message;
        for (CUSBInterface *iface : open_)
            iface->setAsyncNotification(receiver, message);
    }

    UsbDevice &platform() { return *device_; }
    bool registerOpen(CUSBInterface *iface)
    {
        if (std::find(open_.begin(), open_.end(), iface) != open_.end())
            return false;
        open_.push_back(iface);
        if (receiver_)
            iface->setAsyncNotification(receiver_, message_);
        return true;
    }
    bool unregisterOpen(CUSBInterface *iface)
    {
        auto it = std::find(open_.begin(), open_.end(), iface);
        if (it == open_.end())
            return false;
        open_.erase(it);
        return true;
    }

private:
    ~CUSBDevice() override = default;
    static int byteOut(std::uint8_t *out, std::uint8_t value)
    {
        if (!out)
            return kUsbFailure;
        *out = value;
        return kUsbSuccess;
    }

    std::shared_ptr<UsbDevice> device_;
    std::vector<CUSBInterface *> open_;
    QObject *receiver_ = nullptr;
    std::uint32_t message_ = 0;
};

class CUSBInterfaceIterator : public RefCounted<IUSBInterfaceIterator>
{
public:
    CUSBInterfaceIterator(CUSBDevice *device, std::vector<PlatformUsb::InterfaceId> ids)
        : device_(device), ids_(std::move(ids))
    {
        device_->AddRef();
    }
    bool Next(IUSBInterface **iface) override
    {
        if (!iface || next_ >= ids_.size())
            return false;
        *iface = new CUSBInterface(device_, ids_[next_++]);
        return true;
    }

private:
    ~CUSBInterfaceIterator() override { device_->Release(); }
    CUSBDevice *device_;
    std::vector<PlatformUsb::InterfaceId> ids_;
    size_t next_ = 0;
};

int CUSBDevice::DeviceRequest(USBDeviceRequest *request)
{
    if (!request)
        return kUsbInvalidArgument;
    if (request->wLength > 0 && !request->data)
        return kUsbInvalidArgument;
    PlatformUsb::ControlSetup setup;
    setup.requestType = request->bmRequestType;
    setup.request = request->bRequest;
    setup.value = request->wValue;
    setup.index = request->wIndex;
    setup.length = request->wLength;
    // The data stage goes through a buffer of its own, so that a short
    // answer leaves the caller's buffer untouched.
    std::vector<std::uint8_t> buffer(request->wLength);
    if (!setup.isIn() && request->wLength > 0)
        std::memcpy(buffer.data(), request->data, request->wLength);
    unsigned transferred = 0;
    const std::uint32_t timeout = std::max(request->noDataTimeoutMs, request->completionTimeoutMs);
    const int result =
        device_->controlTransfer(setup, buffer.empty() ? nullptr : buffer.data(), timeout, transferred);
    if (result != kUsbSuccess)
        return result;
    if (transferred != request->wLength)
        return kUsbFailure;
    if (setup.isIn() && request->wLength > 0)
        std::memcpy(request->data, buffer.data(), request->wLength);
    return kUsbSuccess;
}

int CUSBDevice::CreateInterfaceIterator(const USBInterfaceMatch *match, IUSBInterfaceIterator **iterator)
{
    if (!match || !iterator)
        return kUsbFailure;
    PlatformUsb::InterfaceMatch m;
    m.interfaceClass = match->interfaceClass;
    m.interfaceSubClass = match->interfaceSubClass;
    m.interfaceProtocol = match->interfaceProtocol;
    m.alternateSetting = match->alternateSetting;
    std::vector<PlatformUsb::InterfaceId> ids;
    if (device_->findInterfaces(m, ids) != kUsbSuccess)
        return kUsbFailure;
    *iterator = new CUSBInterfaceIterator(this, std::move(ids));
    return kUsbSuccess;
}

CUSBInterface::CUSBInterface(CUSBDevice *device, PlatformUsb::InterfaceId id) : device_(device), id_(id)
{
    device_->AddRef();
}

CUSBInterface::~CUSBInterface()
{
    if (open_)
        Close();
    device_->Release();
}

int CUSBInterface::modelByte(std::uint8_t *value, int which)
{
    if (!value)
        return kUsbFailure;
    PlatformUsb::InterfaceModel model;
    if (device_->platform().interfaceModel(id_, model) != kUsbSuccess)
        return kUsbFailure;
    *value = which == 0   ? model.interfaceClass
             : which == 1 ? model.interfaceSubClass
                          : model.interfaceProtocol;
    return kUsbSuccess;
}

int CUSBInterface::GetInterfaceNumber(std::uint8_t *number)
{
    if (!number)
        return kUsbFailure;
    return device_->platform().interfaceNumber(id_, *number) == kUsbSuccess ? kUsbSuccess : kUsbFailure;
}

int CUSBInterface::GetNumberOfPipes(std::uint8_t *count)
{
    if (!count)
        return kUsbFailure;
    return device_->platform().pipeCount(id_, *count) == kUsbSuccess ? kUsbSuccess : kUsbFailure;
}

int CUSBInterface::GetPipeProperties(std::uint8_t pipe, std::uint8_t *direction, std::uint8_t *transferType,
                                     std::uint16_t *maxPacketSize, std::uint8_t *interval)
{
    PlatformUsb::PipeProperties props;
    if (device_->platform().pipeProperties(id_, pipe, props) != kUsbSuccess)
        return kUsbFailure;
    if (direction)
        *direction = props.direction;
    if (transferType)
        *transferType = props.transferType;
    if (maxPacketSize)
        *maxPacketSize = props.maxPacketSize;
    if (interval)
        *interval = props.interval;
    return kUsbSuccess;
}

int CUSBInterface::ResetPipe(std::uint8_t pipe)
{
    return device_->platform().clearHalt(id_, pipe) == kUsbSuccess ? kUsbSuccess : kUsbFailure;
}

int CUSBInterface::ReadPipe(std::uint8_t pipe, void *buffer, std::uint32_t *size,
                            std::uint32_t noDataTimeoutMs, std::uint32_t completionTimeoutMs)
{
    if (!size)
        return kUsbInvalidArgument;
    std::uint32_t length = *size;
    const int result = device_->platform().bulkRead(id_, pipe, static_cast<std::uint8_t *>(buffer), length,
                                                    effectiveTimeout(noDataTimeoutMs, completionTimeoutMs));
    if (result == kUsbSuccess) {
        *size = length;
        return kUsbSuccess;
    }
    return result == kUsbTimeout ? kUsbTimeout : kUsbFailure;
}

int CUSBInterface::WritePipe(std::uint8_t pipe, const void *data, std::uint32_t length,
                             std::uint32_t noDataTimeoutMs, std::uint32_t completionTimeoutMs)
{
    const int result =
        device_->platform().bulkWrite(id_, pipe, static_cast<const std::uint8_t *>(data), length,
                                      effectiveTimeout(noDataTimeoutMs, completionTimeoutMs));
    if (result == kUsbSuccess)
        return kUsbSuccess;
    return result == kUsbTimeout ? kUsbTimeout : kUsbFailure;
}

int CUSBInterface::Open()
{
    if (!device_->registerOpen(this))
        return kUsbFailure;
    if (device_->platform().claimInterface(id_) != kUsbSuccess) {
        device_->unregisterOpen(this);
        return kUsbFailure;
    }
    open_ = true;
    return kUsbSuccess;
}

int CUSBInterface::Close()
{
    if (device_->unregisterOpen(this)) {
        setAsyncNotification(nullptr, 0);
        device_->platform().releaseInterface(id_);
    }
    open_ = false;
    return kUsbSuccess;
}

} // namespace

IUSBDevice *QZNUsb_WrapDevice(std::shared_ptr<PlatformUsb::UsbDevice> device)
{
    if (!device)
        return nullptr;
    return new CUSBDevice(std::move(device));
}

bool USBDeviceFilter::accepts(std::uint16_t vendorId, std::uint16_t productId) const
{
    auto listed = [](const std::vector<std::uint32_t> &list, std::uint16_t id) {
        return list.empty() || std::any_of(list.begin(), list.end(), [id](std::uint32_t v) {
                   return static_cast<std::uint16_t>(v & 0xFFFF) == id;
               });
    };
    return listed(vendorIds, vendorId) && listed(productIds, productId);
}

bool ConnectToDriverWithPath(const std::string &path, std::shared_ptr<PlatformUsb::UsbDevice> &connection)
{
    connection.reset();
    std::shared_ptr<UsbDevice> device = PlatformUsb::defaultBus().deviceAt(path);
    if (!device)
        return false;
    const int result = device->open();
    if (result != kUsbSuccess) {
        std::fprintf(stderr,
                     "Cannot open USB device %04x:%04x at %s (result %d); the device may need the udev rule "
                     "that gives users access.\n",
                     device->vendorId(), device->productId(), path.c_str(), result);
        return false;
    }
    connection = std::move(device);
    return true;
}

bool DeviceInterfaceForInstance(const std::shared_ptr<PlatformUsb::UsbDevice> &connection,
                                IUSBDevice **device)
{
    if (!connection || !device)
        return false;
    *device = new CUSBDevice(connection);
    return true;
}

struct QZNUsb_DeviceList
{
    std::vector<std::shared_ptr<UsbDevice>> present;
    size_t next = 0;
    USBDeviceFilter filter;
};

QZNUsb_DeviceList *QZNUsb_CreateDeviceList(const USBDeviceFilter *filter)
{
    auto *list = new QZNUsb_DeviceList;
    list->present = PlatformUsb::defaultBus().presentDevices();
    if (filter)
        list->filter = *filter;
    return list;
}

bool QZNUsb_NextDevice(QZNUsb_DeviceList *list, std::shared_ptr<PlatformUsb::UsbDevice> &connection,
                       std::string *path)
{
    connection.reset();
    if (!list)
        return false;
    // The bus lists every device, not only the maker's, so the filter is
    // applied to the descriptors before anything is opened, and a device
    // that cannot be opened is skipped rather than ending the walk.
    while (list->next < list->present.size()) {
        std::shared_ptr<UsbDevice> device = list->present[list->next++];
        if (!list->filter.accepts(device->vendorId(), device->productId()))
            continue;
        if (!ConnectToDriverWithPath(device->path(), connection))
            continue;
        if (path)
            *path = device->path();
        return true;
    }
    return false;
}

void QZNUsb_DestroyDeviceList(QZNUsb_DeviceList *list)
{
    delete list;
}

namespace {

// One device-change watch per recipient, shared by every notifier on it.
struct RecipientEntry
{
    int count = 0;
    std::unique_ptr<PlatformUsb::HotplugMonitor> monitor;
};

std::map<DeviceChangeRecipient *, RecipientEntry> &recipientRegistry()
{
    static std::map<DeviceChangeRecipient *, RecipientEntry> registry;
    return registry;
}

} // namespace

struct QZNUsb_DeviceNotifier
{
    QZNUsb_ArrivalCallback arrival = nullptr;
    void *arrivalData = nullptr;
    QZNUsb_RemovalCallback removal = nullptr;
    void *removalData = nullptr;
    USBDeviceFilter filter;
    // Bus path → device object (one reference each).
    std::map<std::string, IUSBDevice *> devices;
    DeviceChangeRecipient *recipient = nullptr;
    std::uint32_t flags = 0;
};

int QZNUsb_RegisteredRecipientCount()
{
    return static_cast<int>(recipientRegistry().size());
}

namespace {

bool registerRecipient(DeviceChangeRecipient *recipient)
{
    auto &registry = recipientRegistry();
    RecipientEntry &entry = registry[recipient];
    if (entry.count == 0) {
        entry.monitor = std::make_unique<PlatformUsb::HotplugMonitor>(
            PlatformUsb::defaultBus(), std::vector<std::uint16_t>(), std::vector<std::uint16_t>());
        if (!entry.monitor->start(
                [recipient](const DeviceChangeMessage &message) { recipient->deviceChangeMessage(message); },
                false)) {
            registry.erase(recipient);
            return false;
        }
    }
    ++entry.count;
    return true;
}

void unregisterRecipient(DeviceChangeRecipient *recipient)
{
    auto &registry = recipientRegistry();
    auto it = registry.find(recipient);
    if (it == registry.end())
        return;
    if (--it->second.count <= 0)
        registry.erase(it);
}

void addDevice(QZNUsb_DeviceNotifier *notifier, const std::string &path, IUSBDevice *device)
{
    notifier->devices[path] = device;
    if (notifier->arrival)
        notifier->arrival(device, notifier->arrivalData);
}

bool handleArrival(QZNUsb_DeviceNotifier *notifier, const DeviceChangeMessage &message)
{
    if (notifier->devices.count(message.path))
        return false; // already reported
    if (!notifier->filter.accepts(message.vendorId, message.productId))
        return false;
    std::shared_ptr<UsbDevice> connection;
    if (!ConnectToDriverWithPath(message.path, connection)) {
        std::fprintf(stderr, "*** %s[%d]: ConnectToDriverWithPath failed\n",
                     "QZN::USB::QZNUsb_HandleDeviceArrivalMessage", 615);
        return false;
    }
    // The descriptors of the opened device decide, not the message.
    if (!notifier->filter.accepts(connection->vendorId(), connection->productId()))
        return false;
    IUSBDevice *device = nullptr;
    if (!DeviceInterfaceForInstance(connection, &device)) {
        std::fprintf(stderr, "*** %s[%d]: DeviceInterfaceForInstance failed\n",
                     "QZN::USB::QZNUsb_HandleDeviceArrivalMessage", 623);
        return false;
    }
    addDevice(notifier, message.path, device);
    return true;
}

bool handleRemoval(QZNUsb_DeviceNotifier *notifier, const DeviceChangeMessage &message)
{
    auto it = notifier->devices.find(message.path);
    if (it == notifier->devices.end())
        return false;
    IUSBDevice *device = it->second;
    notifier->devices.erase(it);
    if (notifier->removal)
        notifier->removal(device, notifier->removalData);
    device->Release();
    return true;
}

} // namespace

QZNUsb_DeviceNotifier *QZNUsb_CreateDeviceNotifier(QZNUsb_ArrivalCallback arrival, void *arrivalData,
                                                   QZNUsb_RemovalCallback removal, void *removalData,
                                                   const USBDeviceFilter *filter,
                                                   DeviceChangeRecipient *recipient, std::uint32_t flags)
{
    if (flags > 1)
        return nullptr;
    auto *notifier = new QZNUsb_DeviceNotifier;
    notifier->arrival = arrival;
    notifier->arrivalData = arrivalData;
    notifier->removal = removal;
    notifier->removalData = removalData;
    if (filter)
        notifier->filter = *filter;
    notifier->recipient = recipient;
    notifier->flags = flags;
    if (recipient && !registerRecipient(recipient)) {
        delete notifier;
        return nullptr;
    }
    // Report the devices present now, before returning.
    QZNUsb_DeviceList *list = QZNUsb_CreateDeviceList(&notifier->filter);
    std::shared_ptr<UsbDevice> connection;
    std::string path;
    while (QZNUsb_NextDevice(list, connection, &path)) {
        IUSBDevice *device = nullptr;
        if (notifier->devices.count(path) == 0 && DeviceInterfaceForInstance(connection, &device))
            addDevice(notifier, path, device);
    }
    QZNUsb_DestroyDeviceList(list);
    return notifier;
}

void QZNUsb_DestroyDeviceNotifier(QZNUsb_DeviceNotifier *notifier)
{
    if (!notifier)
        return;
    if (notifier->recipient)
        unregisterRecipient(notifier->recipient);
    for (auto &entry : notifier->devices)
        entry.second->Release();
    delete notifier;
}

bool QZNUsb_HandleDeviceChangeMessage(QZNUsb_DeviceNotifier *notifier, const DeviceChangeMessage &message)
{
    if (!notifier)
        return false;
    if (message.kind == DeviceChangeMessage::Kind::Arrival)
        return handleArrival(notifier, message);
    if (message.kind == DeviceChangeMessage::Kind::Removal)
        return handleRemoval(notifier, message);
    return false;
}

} // namespace USB
} // namespace QZN
