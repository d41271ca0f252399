#pragma once

#include "usb/IVorlant.h"
#include "usb/VorlantRegisterMapper.h"

#include "usb/AbstractUSBDevice.h"
#include "usb/HardwareAccess.h"
#include "usb/XmegaStagedLoader.h"

#include <atomic>
#include <mutex>

namespace QZN::Vorlant {

// The FX2 device object of the large family's FX2 models: the vendor-request
// device with its NOR flash, AT25 EEPROM and LPC debug-port access, sector
// erase and page writes, 256 sectors, and chip numbers mapped onto the
// transaction values of the unit's chips.
class VorlantUSBInstance : public QZN::USB::AbstractUSBDevice
{
public:
    VorlantUSBInstance(QZN::USB::IUSBDevice *device, const QZN::USB::Fx2ProductEntry *entry);

    QZN::USB::AtmelAT25HardwareAccess *GetAT25Access() override { return &m_at25; }
    QZN::USB::NxpLpcHardwareAccess *GetNxpLpcAccess() override { return &m_lpc; }
    int EraseKind() const override { return 0; }
    int WriteKind() const override { return 0; }
    std::uint32_t SectorCount() const override { return 256; }
    // Chip 0 → 1, 1 → 2, 2 → 1, 3 → 4, 4 → 5, 5 → 6, 6 → 7; 7 and up fail.
    bool GetTransactionValue(std::uint8_t *value) override;
    virtual QZN::USB::NorFlashHardwareAccess *GetNorAccess() { return &m_nor; }

protected:
    ~VorlantUSBInstance() override;

private:
    QZN::USB::NorFlashHardwareAccess m_nor;
    QZN::USB::AtmelAT25HardwareAccess m_at25;
    QZN::USB::NxpLpcHardwareAccess m_lpc;
};

// The product table entry (with its RAM firmware image) of an FX2 model, or
// null for another product id.
const QZN::USB::Fx2ProductEntry *vorlantFx2Product(std::uint32_t productId);

} // namespace QZN::Vorlant

namespace QZN::VorlantAPI {

// What both device objects share: the reference count, the model's register
// mapper, the last ready answer and whether the unit has been unplugged (a
// unit that left stops polling at once).
class VorlantUnit : public IVorlant
{
public:
    explicit VorlantUnit(const VorlantRegisterMapper &mapper) : m_mapper(mapper) {}

    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override;
    bool WaitUntilReady(bool *ready) override;
    bool PollReady() override;
    bool Reserved13(uint32_t *) override { return false; }
    bool GetFPGAVersion(uint32_t *version) override;
    bool GetAuxVersion(uint32_t *version) override;
    bool GetChecksum(uint32_t *checksum) override;

    // Called when the unit left the bus: polling stops and answers not ready.
    void MarkUnplugged() { m_unplugged = true; }
    bool IsUnplugged() const { return m_unplugged; }
    const VorlantRegisterMapper &Mapper() const { return m_mapper; }

protected:
    ~VorlantUnit() override = default;
    // One round of the ready poll: register 0 read and checked.
    virtual bool ReadyOnce() = 0;
    // Reads `count` registers from `first` upward, most significant first;
    // a failed read stops, and the value read so far is written.
    bool ReadBigEndian(uint8_t first, int count, uint32_t *value);
    // One version register (FX2: a register read; Xmega: a memory byte).
    virtual bool ReadByte(uint8_t reg, uint8_t *value) = 0;

    const VorlantRegisterMapper &m_mapper;

private:
    std::atomic<uint32_t> m_refs{1};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_unplugged{false};
};

class VorlantFX2Impl : public VorlantUnit
{
public:
    // Takes a reference on the device.
    VorlantFX2Impl(QZN::Vorlant::VorlantUSBInstance *device, const VorlantRegisterMapper &mapper);

    bool ProgramFx2(FirmwareItemList &items, ProgressCallback callback, void *context) override;
    bool ProgramNor(uint8_t chip, const uint8_t *data, uint32_t address, uint32_t size, ProgressCallback callback,
                    void *context) override;
    bool ProgramEeprom(uint8_t chip, const uint8_t *data, uint32_t address, uint32_t size,
                       ProgressCallback callback, void *context) override;
    bool ProgramXmega(FirmwareItemList &, XmegaLoadingDelegate *) override { return false; }
    bool IsFirmwareCurrent(bool *current) override;
    bool GetLumaroVersion(uint32_t *version) override;
    bool GetProductId(uint32_t *productId) override;

    QZN::Vorlant::VorlantUSBInstance *Device() const { return m_device; }

protected:
    ~VorlantFX2Impl() override;
    bool ReadyOnce() override;
    bool ReadByte(uint8_t reg, uint8_t *value) override;

private:
    void Report(ProgressCallback callback, void *context, uint32_t size, uint32_t remaining);

    QZN::Vorlant::VorlantUSBInstance *m_device;
    float m_progressBase = 0;
    int m_itemCount = 1;
};

class VorlantXmega : public VorlantUnit, public QZN::USB::DeviceLoaderDelegate
{
public:
    // Takes a reference on the device.
    VorlantXmega(QZN::USB::XmegaUSBDevice *device, const VorlantRegisterMapper &mapper);

    bool ProgramFx2(FirmwareItemList &, ProgressCallback, void *) override { return false; }
    bool ProgramNor(uint8_t, const uint8_t *, uint32_t, uint32_t, ProgressCallback, void *) override
    {
        return false;
    }
    bool ProgramEeprom(uint8_t, const uint8_t *, uint32_t, uint32_t, ProgressCallback, void *) override
    {
        return false;
    }
    bool ProgramXmega(FirmwareItemList &items, XmegaLoadingDelegate *delegate) override;
    bool IsFirmwareCurrent(bool *current) override;
    bool GetLumaroVersion(uint32_t *) override { return false; }
    bool GetProductId(uint32_t *productId) override;

    // DeviceLoaderDelegate: passes the loader's percentage on.
    void statusChanged(QZN::USB::DeviceLoader *loader) override;

    // The device it drives now, with a reference for the caller.
    QZN::USB::XmegaUSBDevice *AcquireDevice() const;
    // Drives another device from now on (a reference is taken on it).
    void ReplaceDevice(QZN::USB::XmegaUSBDevice *device);
    bool Drives(QZN::USB::XmegaUSBDevice *device) const;
    // Whether the last programming found the unit in its bootloader and
    // restarted it into its application instead of programming it.
    bool RestartedFromBootloader() const { return m_restarted; }

protected:
    ~VorlantXmega() override;
    bool ReadyOnce() override;
    bool ReadByte(uint8_t reg, uint8_t *value) override;

private:
    mutable std::mutex m_deviceMutex;
    QZN::USB::XmegaUSBDevice *m_device;
    std::atomic<XmegaLoadingDelegate *> m_loading{nullptr};
    std::atomic<bool> m_restarted{false};
};

} // namespace QZN::VorlantAPI
