/*
 * Declares the programming front for devices built around an FX2 USB controller, and the notifier
 * that turns device arrivals and removals into such fronts. A product entry carries the product
 * id, a factory and the firmware image, and the notifier's FindProduct maps a product id to its
 * entry. The device object wraps an IUSBDevice, sends vendor requests to the controller's firmware
 * and holds a shared reference count and the state of one open programming transaction. The chip
 * access objects in HardwareAccess.cpp use that transaction and the device's ready flag to erase
 * and write flash and EEPROM.
 */
#pragma once

#include "UsbDriver.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace QZN {
namespace USB {

class AbstractUSBDevice;
class AtmelAT25HardwareAccess;
class NxpLpcHardwareAccess;

// One FX2 product: its id, the factory of its device object and the 8051
// firmware image that is downloaded when the device comes up without it.
struct Fx2ProductEntry
{
    std::uint32_t productId = 0;
    // The factory is given the raw platform device and the entry it was reached through, so the
    // object it makes knows its own product id and firmware image.
    AbstractUSBDevice *(*factory)(IUSBDevice *device, const Fx2ProductEntry *entry) = nullptr;
    const std::uint8_t *firmwareImage = nullptr;
    std::uint32_t firmwareImageSize = 0;
    std::uint32_t reserved = 0;
};

// Vendor requests of the FX2 firmware.
enum Fx2Request : std::uint8_t {
    kFx2WriteRam = 0xA0,
    kFx2Select = 0xD2,
    kFx2WriteEeprom = 0xD3,
    kFx2ReadEeprom = 0xD4,
    kFx2VendorByteD5 = 0xD5,
    kFx2ReadRegister = 0xD6,
    kFx2WriteRegister = 0xD7,
    kFx2TransactionBegin = 0xDB,
    kFx2TransactionEnd = 0xDC,
    kFx2PageAddress = 0xDE,
    kFx2ReadyFlag = 0xDF,
    kFx2SectorErase = 0xE0,
    kFx2VendorByteE1 = 0xE1,
};

constexpr std::uint16_t kFx2CpuCsAddress = 0xE600;

// Programming front of one device with an FX2 controller: configuration,
// firmware download into the FX2's RAM, registers, the boot EEPROM and flash
// chips programmed in transactions of erase and write. Reference counted;
// every operation reports failure as false.
class AbstractUSBDevice
{
public:
    AbstractUSBDevice(IUSBDevice *device, const Fx2ProductEntry *entry);

    virtual bool Open();

protected:
    // Protected, so outside code cannot delete the object directly and its lifetime goes only
    // through AddRef and Release.
    virtual ~AbstractUSBDevice();

public:
    // Both return a count, which is kept in refs_.
    virtual std::uint32_t AddRef();
    virtual std::uint32_t Release();
    virtual bool ReadVendorByteE1(std::uint8_t *value);
    virtual bool ReadVendorByteD5(std::uint8_t *value);
    virtual bool GetDeviceLong829(std::uint32_t *value);
    virtual bool GetDeviceLong82C(std::uint32_t *value);
    virtual bool ReadRegister0(std::uint8_t *value);
    virtual bool GetProductId(std::uint16_t *productId);
    virtual bool GetVendorId(std::uint16_t *vendorId);
    virtual bool GetReleaseNumber(std::uint16_t *release);
    virtual bool ReadRegister(std::uint8_t reg, std::uint8_t *value);
    virtual bool WriteRegister(std::uint8_t reg, std::uint8_t value);
    // Both numbered hooks refuse in this base class, and only an override can make them do
    // anything.
    virtual bool Unsupported14(std::uint32_t, std::uint32_t) { return false; }
    virtual bool Unsupported15(std::uint32_t, std::uint32_t) { return false; }
    virtual bool ReadRegister1(std::uint8_t *value);
    virtual bool BeginProgramming(std::uint32_t address, std::uint32_t length);
    virtual bool WriteData(const std::uint8_t *data, std::uint32_t length);
    virtual bool EndProgramming(bool waitForReady);
    virtual bool BeginTransaction(std::uint32_t address);
    virtual bool EndTransaction();
    virtual bool SetChip(std::uint8_t chip);
    virtual bool GetChip(std::uint8_t *chip);
    virtual bool WriteBootHeader();
    virtual bool ClearBootHeader();
    virtual bool Select(std::uint8_t target, std::uint8_t mode);
    virtual bool WriteBulk(const std::uint8_t *data, std::uint32_t length);
    // Each of the four hardware-access getters returns null here, and a product with that kind of
    // chip overrides the matching one, so callers must check the result for null before use.
    virtual void *GetHardwareAccess28() { return nullptr; }
    virtual AtmelAT25HardwareAccess *GetAT25Access() { return nullptr; }
    virtual NxpLpcHardwareAccess *GetNxpLpcAccess() { return nullptr; }
    virtual void *GetHardwareAccess31() { return nullptr; }
    virtual bool SendCommand838();
    virtual bool Configure();
    virtual bool OpenBulkPipe();
    virtual bool NeedsFirmwareDownload(bool *needed);
    virtual bool DownloadFirmware();
    virtual bool WriteRam(std::uint16_t address, std::uint16_t length, const std::uint8_t *data);
    virtual bool ReadEepromByte(std::uint16_t address, std::uint8_t *value);
    virtual bool WriteEepromByte(std::uint16_t address, std::uint8_t value);
    // Every concrete product has to supply its erase and write kinds, because the base class gives
    // no default.
    virtual int EraseKind() const = 0;
    virtual int WriteKind() const = 0;
    virtual int BootEepromMode() const { return 0; }
    virtual bool WantsConfigByte41() const { return false; }
    // The default geometry is 64 sectors of 0x10000 bytes, 4 MiB in all, written in 256-byte pages
    // with 3-byte addresses, and products with other chips override these values.
    virtual std::uint32_t PageSize() const { return 256; }
    virtual std::uint32_t SectorCount() const { return 64; }
    virtual std::uint32_t SectorSize() const { return 0x10000; }
    virtual std::uint32_t AddressLength() const { return 3; }
    virtual bool EraseRange(std::uint32_t address, std::uint32_t length);
    virtual bool WaitChipErase();
    virtual bool WritePages(const std::uint8_t *data, std::uint32_t length);
    virtual bool WriteAddressed(const std::uint8_t *data, std::uint32_t length);
    virtual bool WriteStream(const std::uint8_t *data, std::uint32_t length);
    virtual bool WriteBootImage();
    virtual bool WriteBootHeaderBytes(std::uint8_t *buffer, std::uint32_t length);
    virtual bool GetTransactionValue(std::uint8_t *value);
    virtual bool SendTransactionBegin(std::uint8_t value);
    virtual bool SendTransactionEnd();

    // The one-sector form of EraseRange.
    bool EraseAt(std::uint32_t sector);
    // The access objects call this with counts such as 60 tries of 100 ms after a sector erase, or
    // 20 tries per AT25 page.
    bool WaitReady(unsigned tries, unsigned pauseMs);
    // Page by page: request 0xDE with the page's big-endian address, a bulk
    // write of the page (the last one zero-padded), then the ready flag.
    bool WritePagesAt(std::uint32_t start, const std::uint8_t *data, std::uint32_t length,
                      std::uint32_t pageSize, std::uint32_t addressLength, unsigned readyTries);
    bool WriteEepromByteVerified(std::uint16_t address, std::uint8_t value);
    bool WriteEepromBytesVerified(const std::uint8_t *bytes, std::uint32_t length);
    bool FillBootHeader(std::uint8_t *buffer, std::uint32_t length);
    bool WriteBootImageRecords(const std::uint8_t *image, std::uint32_t size);

    // These accessors serve the chip access objects, which take their own reference on usbDevice()
    // for as long as they live.
    IUSBDevice *usbDevice() const { return device_; }
    const Fx2ProductEntry *productEntry() const { return entry_; }
    bool transactionOpen() const { return transactionOpen_; }
    std::uint32_t transactionAddress() const { return transactionAddress_; }
    std::uint8_t chip() const { return chip_; }

    // Sends one vendor request (direction 1 = IN) with a 1000 ms time-out.
    bool VendorRequest(int direction, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                       void *data, std::uint16_t length);

protected:
    std::vector<std::uint8_t> BigEndianAddress(std::uint32_t address, std::uint32_t length) const;

private:
    void DropInterfaceAndDevice();

    // The count is atomic so that concurrent AddRef and Release calls do not lose counts, and it
    // starts at 1 for the creator's reference.
    std::atomic<std::uint32_t> refs_{1};
    // This is the state of the current transaction, read from outside through transactionOpen()
    // and transactionAddress().
    bool transactionOpen_ = false;
    std::uint32_t transactionAddress_ = 0;
    const Fx2ProductEntry *entry_;
    IUSBDevice *device_;
    IUSBInterface *bulkInterface_ = nullptr;
    std::uint8_t bulkOutPipe_ = 0;
    std::uint8_t selectTarget_ = 0xFF;
    std::uint8_t selectMode_ = 0xFF;
    std::uint8_t chip_ = 0;
};

// Turns arrivals and removals of FX2 devices into AbstractUSBDevice objects
// made by the products' factories.
class AbstractUSBDeviceNotifier
{
public:
    AbstractUSBDeviceNotifier(DeviceChangeRecipient *recipient, std::uint32_t flags);
    // Subclasses name the vendor and product ids to watch and map a product id to its table entry.
    // They are then told of each made device on arrival and again on removal.
    virtual std::vector<std::uint32_t> GetVendorIds() = 0;
    virtual std::vector<std::uint32_t> GetProductIds() = 0;
    virtual const Fx2ProductEntry *FindProduct(std::uint32_t productId) = 0;
    virtual void DeviceArrived(AbstractUSBDevice *device) = 0;
    virtual void DeviceRemoved(AbstractUSBDevice *device) = 0;
    virtual bool AcceptDevice(std::uint16_t vendorId, std::uint16_t productId, IUSBDevice *device);
    virtual void WillRemoveDevice(IUSBDevice *device);
    virtual ~AbstractUSBDeviceNotifier();

    // Devices already plugged in arrive during this call.
    QZNUsb_DeviceNotifier *Start();
    bool HandleDeviceChangeMessage(const DeviceChangeMessage &message);
    AbstractUSBDevice *FindOrOpenDevice(bool create, IUSBDevice *device);
    void SetAsyncNotification(QObject *receiver, std::uint32_t message);

private:
    // These are static so they can be handed over as plain function pointers, with the notifier
    // object passed back as self.
    static void OnDeviceArrival(IUSBDevice *device, void *self);
    static void OnDeviceRemoval(IUSBDevice *device, void *self);
    AbstractUSBDevice *MakeDevice(IUSBDevice *device);

    QZNUsb_DeviceNotifier *notifier_ = nullptr;
    // The map has unique keys, so each platform device has at most one made object recorded.
    std::map<IUSBDevice *, AbstractUSBDevice *> devices_;
    DeviceChangeRecipient *recipient_;
    std::uint32_t flags_;
    // Both are set by SetAsyncNotification and stay null and 0 until it is called.
    QObject *asyncReceiver_ = nullptr;
    std::uint32_t asyncMessage_ = 0;
};

} // namespace USB
} // namespace QZN
