/*
 * Wraps platform USB devices in reference-counted device, interface and iterator objects, and adds
 * device lists and arrival/removal notifiers. A CUSBDevice runs control requests and hands out
 * CUSBInterface objects through an iterator. An interface runs bulk transfers either blocking, or
 * queued to one worker thread per interface; each queued transfer is finished by
 * CompleteAsyncTransfer, called by the owner or posted to a receiver's thread through the device's
 * HandleAsyncEvent. An interface must be opened, which registers it with its device and claims it,
 * before it accepts queued transfers. Notifiers keep one device object per bus path, and notifiers
 * with the same recipient share one hotplug watch in a registry that lasts for the whole process.
 */
#include "UsbDriver.h"

#include "HotplugMonitor.h"
#include "UsbBus.h"
#include "UsbDevice.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

namespace QZN {
namespace USB {

using PlatformUsb::UsbDevice;

// Resets every field, then sets the type byte to a vendor request for the device, adding 0x80 for
// device-to-host: direction 1 gives 0xC0 and direction 0 gives 0x40. A null request is ignored.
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
    // Returns the count after the increment.
    std::uint32_t AddRef() override { return ++refs_; }
    // After a zero return the object has deleted itself, so the caller must not touch it again.
    std::uint32_t Release() override
    {
        const std::uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // The creator's reference; the first Release deletes the object unless AddRef was called.
    std::atomic<std::uint32_t> refs_{1};
};

class CUSBDevice;

// Holds a device reference for its whole life, so the device outlives every interface object made
// for it.
class CUSBInterface : public RefCounted<IUSBInterface>
{
public:
    CUSBInterface(CUSBDevice *device, PlatformUsb::InterfaceId id);

    // GetInterfaceByte830, 832 and 833 return the interface class, subclass and protocol, through
    // modelByte indices 0, 1 and 2.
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
    int ReadPipeAsync(std::uint8_t pipe, void *buffer, std::uint32_t length, USBTransferCallback callback,
                      void *userData) override;
    int WritePipeAsync(std::uint8_t pipe, const void *data, std::uint32_t length,
                       USBTransferCallback callback, void *userData) override;
    int Open() override;
    int Close() override;
    int GetPendingEvents(void **events, std::uint32_t capacity, std::uint32_t *count) override;
    int CompleteAsyncTransfer(void *event) override;

    // With a receiver, each finished transfer is completed on the receiver's
    // thread (its callback runs there); without one, the owner completes
    // transfers with CompleteAsyncTransfer.
    void setAsyncNotification(QObject *receiver, std::uint32_t message);
    // Completes the transfer when it belongs to this interface.
    bool handleAsyncEvent(void *event, IUSBInterface *iface)
    {
        // Returns false for another interface's event, so the device goes on to its next open
        // interface.
        return iface == this && CompleteAsyncTransfer(event) == kUsbSuccess;
    }

    // One limit as on the desktop system: 64 wait handles, one for waking.
    static constexpr size_t kMaxPending = 63;

private:
    ~CUSBInterface() override;
    int modelByte(std::uint8_t *value, int which);
    // The platform calls take a single time-out, so the larger one is used: 1000 and 5000 give
    // 5000.
    static std::uint32_t effectiveTimeout(std::uint32_t noData, std::uint32_t completion)
    {
        return std::max(noData, completion);
    }

    // One overlapped transfer: run by the interface's transfer thread,
    // completed (callback called) by CompleteAsyncTransfer.
    struct PendingTransfer
    {
        USBTransferCallback callback = nullptr;
        void *userData = nullptr;
        bool in = false;
        std::uint8_t pipe = 0;
        // Filled by the worker for a read; for a write it holds the data copied at issue.
        std::vector<std::uint8_t> buffer; // the data to write, or room for the data read
        // The caller's buffer; it receives the data only in CompleteAsyncTransfer, so it must stay
        // valid until then.
        void *readTarget = nullptr;
        // Set by the worker under mutex_; CompleteAsyncTransfer waits for it.
        bool done = false;
        bool failed = false;
        // Stays 0 for a failed transfer.
        std::uint32_t bytes = 0;
    };
    int startTransfer(PendingTransfer *transfer);
    void transferLoop();
    void notifyCompletion(PendingTransfer *transfer);

    // Holds the reference taken in the constructor.
    CUSBDevice *device_;
    PlatformUsb::InterfaceId id_;
    bool open_ = false;
    QObject *receiver_ = nullptr;
    std::uint32_t message_ = 0;
    QObject *notifyContext_ = nullptr; // lives on the receiver's thread

    std::mutex mutex_; // guards everything below
    std::condition_variable changed_;
    // Owns every transfer that has been issued and not yet completed, finished or not; queue_
    // holds those the worker has not yet picked up.
    std::vector<PendingTransfer *> pending_; // in issue order
    std::deque<PendingTransfer *> queue_;    // not yet run
    // Started by the first accepted transfer and joined only in the destructor.
    std::thread worker_;
    bool stopping_ = false;
};

// Shares ownership of the platform device and keeps a list of its open interfaces, which routes
// queued completions and passes the notification setting on.
class CUSBDevice : public RefCounted<IUSBDevice>
{
public:
    explicit CUSBDevice(std::shared_ptr<UsbDevice> device) : device_(std::move(device)) {}

    int DeviceRequest(USBDeviceRequest *request) override;
    // This getter and the other one-byte getters copy a descriptor field through byteOut, failing
    // only for a null output.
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
    // GetDeviceLong829 and GetDeviceLong82C write nothing to their argument.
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
        // Any platform error, a time-out included, reaches the caller as kUsbFailure.
        return device_->configurationCount(*count) == kUsbSuccess ? kUsbSuccess : kUsbFailure;
    }
    int SetConfiguration(std::uint8_t index) override
    {
        return device_->setConfigurationByIndex(index) == kUsbSuccess ? kUsbSuccess : kUsbFailure;
    }
    // Open and Close do nothing here; the platform device is opened by ConnectToDriverWithPath
    // before it is wrapped. Command838 always fails.
    int Open() override { return kUsbSuccess; }
    int Close() override { return kUsbSuccess; }
    int Command838() override { return kUsbFailure; }
    int CreateInterfaceIterator(const USBInterfaceMatch *match, IUSBInterfaceIterator **iterator) override;
    // Returns kUsbNotHandled when iface is not open on this device or does not complete the event.
    int HandleAsyncEvent(void *event, IUSBInterface *iface) override
    {
        for (CUSBInterface *open : open_) {
            if (open->handleAsyncEvent(event, iface))
                return kUsbSuccess;
        }
        return kUsbNotHandled;
    }
    // The setting is kept so that interfaces opened later get it too, through registerOpen.
    void SetAsyncNotification(QObject *receiver, std::uint32_t message) override
    {
        receiver_ = receiver;
        message_ = message;
        for (CUSBInterface *iface : open_)
            iface->setAsyncNotification(receiver, message);
    }

    UsbDevice &platform() { return *device_; }
    // Refusing an interface already in the list is what makes a second Open fail before the
    // platform claim.
    bool registerOpen(CUSBInterface *iface)
    {
        if (std::find(open_.begin(), open_.end(), iface) != open_.end())
            return false;
        open_.push_back(iface);
        if (receiver_)
            iface->setAsyncNotification(receiver_, message_);
        return true;
    }
    // False for an interface not in the list, which lets Close skip the release of a claim it
    // never made.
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
    // Holds no references; each interface removes itself in Close, which its destructor calls
    // while it is open.
    std::vector<CUSBInterface *> open_;
    QObject *receiver_ = nullptr;
    std::uint32_t message_ = 0;
};

// Holds a device reference; each Next makes a new interface object whose single reference goes to
// the caller, who must Release it.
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
        // Fails on a null output or once every id has been handed out; the iterator never rewinds.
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

// Turns the request into a platform setup packet and runs one control transfer.
int CUSBDevice::DeviceRequest(USBDeviceRequest *request)
{
    if (!request)
        return kUsbInvalidArgument;
    // Only a request with a data stage needs a buffer; a zero-length request may pass null data.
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
    // For host-to-device requests the caller's data goes into the private buffer first.
    if (!setup.isIn() && request->wLength > 0)
        std::memcpy(buffer.data(), request->data, request->wLength);
    unsigned transferred = 0;
    // The same larger-of-two rule as effectiveTimeout.
    const std::uint32_t timeout = std::max(request->noDataTimeoutMs, request->completionTimeoutMs);
    const int result =
        device_->controlTransfer(setup, buffer.empty() ? nullptr : buffer.data(), timeout, transferred);
    if (result != kUsbSuccess)
        return result;
    // Success needs exactly wLength bytes: a 64-byte read answered with 10 gives kUsbFailure, and
    // the count is not reported.
    if (transferred != request->wLength)
        return kUsbFailure;
    // Only device-to-host data is copied back.
    if (setup.isIn() && request->wLength > 0)
        std::memcpy(request->data, buffer.data(), request->wLength);
    return kUsbSuccess;
}

// The platform resolves the matching interface ids once; the iterator walks that snapshot and is
// returned with its single reference to the caller.
int CUSBDevice::CreateInterfaceIterator(const USBInterfaceMatch *match, IUSBInterfaceIterator **iterator)
{
    if (!match || !iterator)
        return kUsbFailure;
    std::vector<PlatformUsb::InterfaceId> ids;
    if (device_->findInterfaces(*match, ids) != kUsbSuccess)
        return kUsbFailure;
    *iterator = new CUSBInterfaceIterator(this, std::move(ids));
    return kUsbSuccess;
}

CUSBInterface::CUSBInterface(CUSBDevice *device, PlatformUsb::InterfaceId id) : device_(device), id_(id)
{
    device_->AddRef();
}

// Closes first, which unregisters, drops the notification and releases the claim; then stops and
// joins the worker before freeing transfers it could still be writing to; the device reference
// goes last because every earlier step uses it.
CUSBInterface::~CUSBInterface()
{
    if (open_)
        Close();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join(); // a running transfer ends with its time-out at the latest
    // Pending transfers are dropped without their callbacks.
    for (PendingTransfer *transfer : pending_)
        delete transfer;
    // The queue holds only pointers already freed through pending_, so it is just emptied.
    pending_.clear();
    queue_.clear();
    // Removes completions posted but not yet run, so none reaches this deleted interface;
    // deleteLater is used because the context lives on the receiver's thread.
    if (notifyContext_) {
        QCoreApplication::removePostedEvents(notifyContext_);
        notifyContext_->deleteLater();
    }
    device_->Release();
}

// Under mutex_ because the worker reads notifyContext_ in notifyCompletion.
void CUSBInterface::setAsyncNotification(QObject *receiver, std::uint32_t message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    receiver_ = receiver;
    message_ = message;
    // Completions queued for the old context are discarded; those transfers stay in pending_ until
    // CompleteAsyncTransfer or the destructor.
    if (notifyContext_) {
        QCoreApplication::removePostedEvents(notifyContext_);
        notifyContext_->deleteLater();
        notifyContext_ = nullptr;
    }
    if (receiver) {
        notifyContext_ = new QObject;
        // Posted calls on the context run in the event loop of the receiver's thread.
        notifyContext_->moveToThread(receiver->thread());
    }
}

// Only room for the data is reserved now; the caller's buffer is written at completion.
int CUSBInterface::ReadPipeAsync(std::uint8_t pipe, void *buffer, std::uint32_t length,
                                 USBTransferCallback callback, void *userData)
{
    if (length > 0 && !buffer)
        return kUsbFailure;
    auto *transfer = new PendingTransfer;
    transfer->callback = callback;
    transfer->userData = userData;
    transfer->in = true;
    transfer->pipe = pipe;
    transfer->buffer.resize(length);
    transfer->readTarget = buffer;
    return startTransfer(transfer);
}

// The data is copied at once, so the caller may reuse its buffer after the call returns.
int CUSBInterface::WritePipeAsync(std::uint8_t pipe, const void *data, std::uint32_t length,
                                  USBTransferCallback callback, void *userData)
{
    if (length > 0 && !data)
        return kUsbFailure;
    auto *transfer = new PendingTransfer;
    transfer->callback = callback;
    transfer->userData = userData;
    transfer->pipe = pipe;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    transfer->buffer.assign(bytes, bytes + length);
    return startTransfer(transfer);
}

// Takes ownership of the transfer; on failure it is deleted and its callback never runs. It fails
// when the interface is not open, is being destroyed, or already has 63 pending transfers.
int CUSBInterface::startTransfer(PendingTransfer *transfer)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_ || stopping_ || pending_.size() >= kMaxPending) {
            delete transfer;
            return kUsbFailure;
        }
        pending_.push_back(transfer);
        queue_.push_back(transfer);
        // One worker per interface, so transfers run one at a time in issue order.
        if (!worker_.joinable())
            worker_ = std::thread(&CUSBInterface::transferLoop, this);
    }
    // Notifies after the lock is dropped, so the woken worker does not block on it at once.
    changed_.notify_all();
    return kUsbSuccess;
}

// Picks the oldest queued transfer, copies what it needs under the lock, runs the blocking bulk
// call without the lock so issuing and completing are not held up, then stores the result and
// wakes waiters.
void CUSBInterface::transferLoop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Checked before the queue, so no queued transfer starts once destruction has begun.
        if (stopping_)
            return;
        PendingTransfer *transfer = queue_.front();
        queue_.pop_front();
        const bool in = transfer->in;
        const std::uint8_t pipe = transfer->pipe;
        // A copy, so the transfer's own buffer is only touched under the lock.
        std::vector<std::uint8_t> buffer = transfer->buffer;
        lock.unlock();
        // A time-out of its own bounds how long deleting the interface can
        // wait for a transfer that the device never answers.
        constexpr unsigned kTimeoutMs = 5000;
        std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
        const int result = in ? device_->platform().bulkRead(id_, pipe, buffer.data(), length, kTimeoutMs)
                              : device_->platform().bulkWrite(id_, pipe, buffer.data(), length, kTimeoutMs);
        lock.lock();
        transfer->failed = result != kUsbSuccess;
        // For a read the platform may report fewer bytes than were asked for; that count is what
        // the callback gets.
        transfer->bytes = transfer->failed ? 0 : length;
        if (in)
            transfer->buffer = std::move(buffer);
        transfer->done = true;
        // Wakes CompleteAsyncTransfer if the owner is already waiting on this transfer.
        changed_.notify_all();
        notifyCompletion(transfer);
    }
}

void CUSBInterface::notifyCompletion(PendingTransfer *transfer)
{
    // Called with mutex_ held. The completion runs on the receiver's thread
    // and only while this interface exists (the context dies with it).
    if (!notifyContext_)
        return;
    CUSBDevice *device = device_;
    // The posted call reaches HandleAsyncEvent and then CompleteAsyncTransfer, so the callback
    // runs on the receiver's thread; with no receiver set, the owner must find transfers with
    // GetPendingEvents and complete them itself.
    QMetaObject::invokeMethod(
        notifyContext_, [device, transfer, this]() { device->HandleAsyncEvent(transfer, this); },
        Qt::QueuedConnection);
}

// Reports every uncompleted transfer in issue order, finished or not. count is set even when
// capacity is too small: 5 pending with capacity 3 gives count 5, kUsbInvalidArgument and nothing
// written.
int CUSBInterface::GetPendingEvents(void **events, std::uint32_t capacity, std::uint32_t *count)
{
    if (!events || !count)
        return kUsbInvalidArgument;
    std::lock_guard<std::mutex> lock(mutex_);
    *count = static_cast<std::uint32_t>(pending_.size());
    if (pending_.size() > capacity)
        return kUsbInvalidArgument;
    for (size_t i = 0; i < pending_.size(); ++i)
        events[i] = pending_[i];
    return kUsbSuccess;
}

// The handle leaves pending_ first, so a second completion of the same transfer, by the owner and
// a posted call, returns kUsbInvalidArgument and the callback runs once.
int CUSBInterface::CompleteAsyncTransfer(void *event)
{
    if (!event)
        return kUsbInvalidArgument;
    PendingTransfer *transfer = nullptr;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = std::find(pending_.begin(), pending_.end(), static_cast<PendingTransfer *>(event));
        if (it == pending_.end())
            return kUsbInvalidArgument;
        transfer = *it;
        pending_.erase(it);
        // Waits for the transfer, as a completion of an overlapped request
        // does; a transfer not yet started is run first.
        changed_.wait(lock, [&] { return transfer->done || stopping_; });
        // Only reached unfinished when the interface is being destroyed.
        if (!transfer->done) {
            queue_.erase(std::remove(queue_.begin(), queue_.end(), transfer), queue_.end());
            transfer->failed = true;
            transfer->bytes = 0;
        }
    }
    // Copies outside the lock; bytes may be less than the length asked for.
    if (transfer->in && !transfer->failed && transfer->readTarget)
        std::memcpy(transfer->readTarget, transfer->buffer.data(), transfer->bytes);
    // Status is 1 for failure and 0 for success; the callback runs on the thread calling this
    // method.
    if (transfer->callback)
        transfer->callback(transfer->failed ? 1 : 0, static_cast<int>(transfer->bytes), transfer->userData);
    // The handle is invalid from here on.
    delete transfer;
    return kUsbSuccess;
}

// Asks the platform for the interface model on every call: index 0 gives the class, 1 the subclass
// and any other value the protocol.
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

// Null outputs are skipped; only a failing platform query fails the call.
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

// size is the room in the buffer on entry and the bytes read on success; on failure it is left
// unchanged and errors other than a time-out become kUsbFailure.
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

// Registers before claiming so a second Open fails without claiming twice; a failed claim undoes
// the registration. registerOpen also passes on the device's current receiver.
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

// Always succeeds; the claim and notification are dropped only when registered. Transfers still
// pending stay until completed or destroyed, while startTransfer refuses new ones.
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

// The new object's single reference goes to the caller; a null device gives null.
IUSBDevice *QZNUsb_WrapDevice(std::shared_ptr<PlatformUsb::UsbDevice> device)
{
    if (!device)
        return nullptr;
    return new CUSBDevice(std::move(device));
}

// An empty list accepts any id; listed values are compared by their low 16 bits, so 0x00010005
// matches id 0x0005.
bool USBDeviceFilter::accepts(std::uint16_t vendorId, std::uint16_t productId) const
{
    auto listed = [](const std::vector<std::uint32_t> &list, std::uint16_t id) {
        return list.empty() || std::any_of(list.begin(), list.end(), [id](std::uint32_t v) {
                   return static_cast<std::uint16_t>(v & 0xFFFF) == id;
               });
    };
    return listed(vendorIds, vendorId) && listed(productIds, productId);
}

// The connection is cleared first, so false always leaves it empty.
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

// The wrapper shares the connection with the caller; its single reference goes to the caller.
bool DeviceInterfaceForInstance(const std::shared_ptr<PlatformUsb::UsbDevice> &connection,
                                IUSBDevice **device)
{
    if (!connection || !device)
        return false;
    *device = new CUSBDevice(connection);
    return true;
}

// A snapshot of the devices present at creation, a cursor into it and a copied filter.
struct QZNUsb_DeviceList
{
    std::vector<std::shared_ptr<UsbDevice>> present;
    size_t next = 0;
    USBDeviceFilter filter;
};

// A null filter leaves the default filter, whose empty lists accept any device.
QZNUsb_DeviceList *QZNUsb_CreateDeviceList(const USBDeviceFilter *filter)
{
    auto *list = new QZNUsb_DeviceList;
    list->present = PlatformUsb::defaultBus().presentDevices();
    if (filter)
        list->filter = *filter;
    return list;
}

// Each call advances the cursor and returns the next device that passes the filter and opens, with
// its bus path when path is given.
bool QZNUsb_NextDevice(QZNUsb_DeviceList *list, std::shared_ptr<PlatformUsb::UsbDevice> &connection,
                       std::string *path)
{
    connection.reset();
    if (!list) {
        // Without a list: the first present device that opens.
        QZNUsb_DeviceList *temporary = QZNUsb_CreateDeviceList(nullptr);
        const bool found = QZNUsb_NextDevice(temporary, connection, path);
        QZNUsb_DestroyDeviceList(temporary);
        return found;
    }
    // The bus lists every device, not only the maker's, so the filter is
    // applied to the descriptors before anything is opened, and a device
    // that cannot be opened is skipped rather than ending the walk.
    while (list->next < list->present.size()) {
        // The cursor moves before the checks, so a rejected device is never tried again by this
        // list.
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
    // Number of notifiers registered for this recipient; the watch exists while it is above zero.
    int count = 0;
    std::unique_ptr<PlatformUsb::HotplugMonitor> monitor;
};

// Never destroyed: a family's notifier lives until the process ends, so its
// watch may still be registered at exit, when the bus it listens on (a
// static made after this registry) is already gone; stopping it then would
// touch the destroyed bus.
std::map<DeviceChangeRecipient *, RecipientEntry> &recipientRegistry()
{
    static auto *registry = new std::map<DeviceChangeRecipient *, RecipientEntry>;
    return *registry;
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

// Counts recipients with a live watch, not notifiers.
int QZNUsb_RegisteredRecipientCount()
{
    return static_cast<int>(recipientRegistry().size());
}

namespace {

// The first registration makes and starts a watch with empty vendor and product lists that
// forwards every message to the recipient; later ones only raise the count. A watch that fails to
// start leaves no entry, so a later call tries again.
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

// The last unregistration erases the entry and with it the watch; an unknown recipient is ignored.
void unregisterRecipient(DeviceChangeRecipient *recipient)
{
    auto &registry = recipientRegistry();
    auto it = registry.find(recipient);
    if (it == registry.end())
        return;
    if (--it->second.count <= 0)
        registry.erase(it);
}

// The map takes over the caller's reference; callers check first that the path is not already
// there.
void addDevice(QZNUsb_DeviceNotifier *notifier, const std::string &path, IUSBDevice *device)
{
    notifier->devices[path] = device;
    if (notifier->arrival)
        notifier->arrival(device, notifier->arrivalData);
}

// A path already reported is ignored; the filter is checked on the message ids before opening and
// on the opened device's descriptors after.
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

// The removal callback gets the device before the notifier's reference is released, so a callback
// that keeps it must AddRef it.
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

// Flags above 1 are rejected. The recipient is registered before the scan, and every matching
// device present now is reported through the arrival callback before this returns.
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
        // Keying by path keeps a device listed twice from being reported twice.
        if (notifier->devices.count(path) == 0 && DeviceInterfaceForInstance(connection, &device))
            addDevice(notifier, path, device);
    }
    QZNUsb_DestroyDeviceList(list);
    return notifier;
}

// No removal callback runs for devices still held; their references are just released.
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

// Messages reach a notifier only through this call; kinds other than arrival and removal return
// false.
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
