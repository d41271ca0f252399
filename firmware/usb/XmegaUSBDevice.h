#pragma once

#include "UsbDriver.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class WorkerThread;

namespace QZN {
namespace USB {

// The 16-byte identity of an Xmega unit; all 0xFF means it has none.
struct XmegaUuid
{
    std::uint8_t bytes[16];
    XmegaUuid();
    bool isBlank() const;
    bool operator==(const XmegaUuid &other) const;
    bool operator!=(const XmegaUuid &other) const { return !(*this == other); }
};

// Vendor requests of the Xmega's bootloader and application.
enum XmegaRequest : std::uint8_t {
    kXmegaSetIdentity = 0x01,
    kXmegaWriteUuid = 0x02,
    kXmegaGeometry = 0x03,
    kXmegaEraseApplication = 0x04,
    kXmegaWritePages = 0x05,
    kXmegaReadPages = 0x06,
    kXmegaBootloaderFlag = 0x10, // interface request; the uuid as a device request
    kXmegaChecksums = 0x11,
    kXmegaRestart = 0x12,
    kXmegaEepromStatus = 0x30,
    kXmegaEepromOpen = 0x31,
    kXmegaEepromClose = 0x32,
    kXmegaEepromSelect = 0x34,
    kXmegaEepromInfo = 0x35,
    kXmegaEepromErase = 0x37,
    kXmegaEepromEraseProgress = 0x38,
    kXmegaEepromWrite = 0x39,
    kXmegaSelectBank = 0x50,
    kXmegaWriteMemory = 0x52,
    kXmegaReadMemory = 0x53,
};

// The maker's name as sent with identity and uuid writes (ten bytes).
extern const char kXmegaMakerTag[10];
// Product id under which a prepared unit's bootloader enumerates.
constexpr std::uint16_t kXmegaBootloaderProductId = 0xBD86;
// Most bytes moved by one application page request.
constexpr std::uint32_t kXmegaMaxPageTransfer = 2048;
// Most bytes in one EEPROM bulk chunk.
constexpr std::uint32_t kXmegaMaxEepromChunk = 32768;

// Receives the progress of an EEPROM write (chunks done, chunk count).
class XmegaProgress
{
public:
    virtual ~XmegaProgress() = default;
    virtual void progress(std::uint32_t done, std::uint32_t total) = 0;
};

// How a family drives an Xmega unit. The large family closes the device
// after a restart and uses 7000/7000/5000 ms for the EEPROM stream; the mini
// and video-over-IP families keep it open and use 10,000 ms throughout.
struct XmegaDeviceOptions
{
    bool closeAfterRestart = true;
    unsigned eepromChunkTimeoutMs = 7000;
    unsigned eepromZeroLengthTimeoutMs = 7000;
    unsigned eepromEndTimeoutMs = 5000;
};

// One Xmega unit on its vendor interface, in its bootloader or running its
// application. Reference counted; every operation returns false on failure.
class XmegaUSBDevice
{
public:
    using Options = XmegaDeviceOptions;
    static Options compactFamilyOptions();

    explicit XmegaUSBDevice(IUSBDevice *device, Options options = Options());

    std::uint32_t addRef();
    std::uint32_t release();

    bool open();
    bool isInBootloader(bool *inBootloader);
    bool readUuid(XmegaUuid *uuid);
    bool writeUuid(const XmegaUuid &uuid);
    bool setIdentity(std::uint16_t vendorId, std::uint16_t productId);
    bool readChecksums(std::uint32_t *stored, std::uint32_t *current);
    bool readGeometry(std::uint16_t *pageSize, std::uint16_t *pageCount);
    bool eraseApplication();
    bool endApplicationWrite();
    bool writeAndVerify(std::uint32_t size, const std::uint8_t *data);
    bool readApplication(std::uint32_t size, std::uint8_t *buffer);
    bool restartIntoApplication();
    bool restartIntoBootloader();
    bool readEepromStatus(bool *busy);
    bool beginEepromSession();
    bool endEepromSession();
    bool selectEeprom(std::uint16_t chip);
    bool readEepromInfo(std::uint64_t *size, std::uint32_t *sectorSize, std::uint32_t *pageSize);
    bool eraseEepromSectors(std::uint32_t firstSector, std::uint32_t count);
    bool readEraseProgress(bool *busy, bool *progressKnown, std::uint32_t *done, std::uint32_t *total);
    bool writeEeprom(std::uint32_t firstPage, std::uint32_t size, const std::uint8_t *data,
                     XmegaProgress *progress);
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer);
    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data);
    bool getProductId(std::uint16_t *productId);
    bool getVendorId(std::uint16_t *vendorId);

    IUSBDevice *usbDevice() const { return device_; }
    std::uint16_t outPacketSize() const { return outPacketSize_; }

protected:
    virtual ~XmegaUSBDevice();

private:
    bool request(bool in, bool toDevice, std::uint8_t bRequest, std::uint16_t value, void *data,
                 std::uint16_t length);
    bool restart(std::uint16_t mode);
    bool banked(bool write, std::uint32_t address, std::uint32_t length, std::uint8_t *data);
    bool bulkWrite(const std::uint8_t *data, std::uint32_t length, unsigned timeoutMs);
    void closeAll();

    std::atomic<std::uint32_t> refs_{1};
    Options options_;
    IUSBDevice *device_;
    IUSBInterface *interface_ = nullptr;
    std::uint8_t interfaceNumber_ = 0;
    std::uint8_t outPipe_ = 0;
    std::uint16_t outPacketSize_ = 0;
    std::uint8_t inPipe_ = 0;
    std::uint16_t inPacketSize_ = 0;
    int bank_ = -1;
};

// Turns arrivals of Xmega units into opened XmegaUSBDevice objects by a
// table of {vendor id, product id, factory} keys.
class XmegaUSBNotifierBase
{
public:
    using Factory = XmegaUSBDevice *(*)(IUSBDevice *device);
    struct Key
    {
        std::uint16_t vendorId;
        std::uint16_t productId;
        Factory factory;
    };
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
    };

    XmegaUSBNotifierBase();
    virtual ~XmegaUSBNotifierBase();
    virtual void addBootloaderKey() {}
    virtual void deviceArrived(XmegaUSBDevice *device) = 0;
    virtual void deviceRemoved(XmegaUSBDevice *device) = 0;

    void addKey(std::uint16_t vendorId, std::uint16_t productId, Factory factory);
    void setRecipient(DeviceChangeRecipient *recipient, std::uint32_t flags);
    // Present units arrive during this call.
    bool start(Delegate *delegate, bool bootloaderFilter);
    bool handleDeviceChangeMessage(const DeviceChangeMessage &message);
    Delegate *delegate() const { return delegate_; }
    size_t deviceCount() const { return devices_.size(); }

private:
    static void onArrival(IUSBDevice *device, void *self);
    static void onRemoval(IUSBDevice *device, void *self);
    bool passesBootloaderFilter(XmegaUSBDevice *device);

    DeviceChangeRecipient *recipient_ = nullptr;
    std::uint32_t flags_ = 0;
    std::vector<Key> keys_;
    Delegate *delegate_ = nullptr;
    bool bootloaderFilter_ = true;
    std::vector<XmegaUuid> restartedUuids_;
    QZNUsb_DeviceNotifier *notifier_ = nullptr;
    std::map<IUSBDevice *, XmegaUSBDevice *> devices_;
};

template <class DeviceType> class XmegaUSBNotifierTemplate : public XmegaUSBNotifierBase
{
public:
    class Delegate : public XmegaUSBNotifierBase::Delegate
    {
    public:
        virtual void arrived(DeviceType *device) = 0;
        virtual void removed(DeviceType *device) = 0;
    };

    void deviceArrived(XmegaUSBDevice *device) override
    {
        auto *d = dynamic_cast<Delegate *>(delegate());
        auto *typed = dynamic_cast<DeviceType *>(device);
        if (d && typed)
            d->arrived(typed);
    }
    void deviceRemoved(XmegaUSBDevice *device) override
    {
        auto *d = dynamic_cast<Delegate *>(delegate());
        auto *typed = dynamic_cast<DeviceType *>(device);
        if (d && typed)
            d->removed(typed);
    }
};

// Replaces a unit's application binary when its checksum is not the
// expected one: restart into the bootloader, write and verify, restart into
// the application, and report the unit as it comes back. The loader is made
// on a thread that runs a Qt event loop (the GUI thread) and is used only
// there. It writes and verifies the binary on a worker thread of its own and
// continues on its own thread when the worker's result arrives there, so the
// event loop never waits for the unit; the delegate is called on the loader's
// thread and may destroy the loader. Destroying the loader waits for a
// running write to end (its USB time-outs bound it).
class XmegaBinaryLoader
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void finished(XmegaUSBDevice *device, XmegaBinaryLoader *loader) = 0;
    };
    enum State { kIdle = 0, kWaitingForBootloader = 1, kWaitingForApplication = 2 };

    XmegaBinaryLoader(const std::uint8_t *data, std::uint32_t size, std::uint32_t expectedChecksum,
                      Delegate *delegate);
    ~XmegaBinaryLoader();

    void start(XmegaUSBDevice *device);
    bool onDeviceArrived(XmegaUSBDevice *device);
    bool onDeviceRemoved(XmegaUSBDevice *device);
    void releaseDevice();
    State state() const { return state_; }
    // True while the binary is being written on the worker.
    bool isLoading() const { return loading_; }

private:
    void load(XmegaUSBDevice *device);
    void loaded(XmegaUSBDevice *device, bool ok);
    static bool writeBinary(XmegaUSBDevice *device, const std::uint8_t *data, std::uint32_t size,
                            std::uint32_t expected);
    void finish(XmegaUSBDevice *device);
    void hold(XmegaUSBDevice *device);

    const std::uint8_t *data_;
    std::uint32_t size_;
    std::uint32_t expected_;
    State state_ = kIdle;
    XmegaUuid uuid_;
    XmegaUSBDevice *device_ = nullptr;
    Delegate *delegate_;
    bool loading_ = false;
    XmegaUSBDevice *writing_ = nullptr; // the unit on the worker, one reference
    bool written_ = false;              // the worker's result, read once it has ended
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace USB
} // namespace QZN
