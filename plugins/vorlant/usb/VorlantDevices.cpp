/*
 * Implements the large family's device objects. It maps product ids to register mappers and
 * supplies the shared reference counting, ready polling and big-endian register reads. FX2 and
 * Xmega subclasses read versions through their own ReadByte and program firmware items. The FX2
 * path writes items one at a time to EEPROM or NOR in 64 KiB pieces and reports one fraction
 * across all items. The Xmega path wraps the items in loader stages between a begin and an end
 * stage, runs a staged loader and forwards its percentage. Xmega reads take a device reference
 * under a mutex, so the device can be replaced while another thread uses it.
 */
#include "usb/VorlantDevices.h"

#include "MakerUsbVendor.h"
#include "UsbClock.h"
#include "package/FirmwarePackageFile.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using PlatformUsb::usbSleep;
using namespace QZN::USB;

namespace QZN::VorlantAPI {

// One mapper object per model; vorlantMapperForProductId hands out pointers to these, so they live
// for the whole program.
const VorlantMapperTemplate<0> VorlantTovelMapper;
const VorlantMapperTemplate<1> VorlantBrisenMapper;
const VorlantMapperTemplate<2> VorlantKelmarMapper;
const VorlantMapperTemplate<3> VorlantOdrinMapper;

// Null for any id outside the four models; readEmulatedVorlantUnit relies on that null to reject
// an item.
const VorlantRegisterMapper *vorlantMapperForProductId(uint32_t productId)
{
    switch (productId) {
    case 0xBD5D:
        return &VorlantTovelMapper;
    case 0xBD6C:
        return &VorlantBrisenMapper;
    case 0xBD8A:
        return &VorlantKelmarMapper;
    case 0xBDD8:
        return &VorlantOdrinMapper;
    default:
        return nullptr;
    }
}

namespace {

// Largest write handed to the device at once; ProgramEeprom and ProgramNor split data into pieces
// of this size and report progress after each one.
constexpr uint32_t kPieceSize = 65536;
// Ready-poll rounds, one second apart, which gives the bound of about 60 s.
constexpr int kReadyRounds = 60;
constexpr uint8_t kReadyValue = 0xAA;

} // namespace

// ---- shared --------------------------------------------------------------------

uint32_t VorlantUnit::Release()
{
    // The zero test uses the value returned by the atomic decrement, so two threads releasing at
    // the same time cannot both see zero; nothing may touch members after the delete.
    const uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

bool VorlantUnit::PollReady()
{
    // The unplugged flag is tested before each sleep and again after it, so a unit marked
    // unplugged during a one-second wait stops without another read.
    for (int round = 0; round < kReadyRounds && !m_unplugged; ++round) {
        usbSleep(1000);
        if (m_unplugged)
            break;
        if (ReadyOnce())
            return true;
    }
    return false;
}

bool VorlantUnit::WaitUntilReady(bool *ready)
{
    // The answer goes to m_ready as well as to the out-argument; the return value is true even
    // when the unit never became ready, so callers must look at ready.
    const bool answer = PollReady();
    m_ready = answer;
    if (ready)
        *ready = answer;
    return true;
}

bool VorlantUnit::ReadBigEndian(uint8_t first, int count, uint32_t *value)
{
    // Example: two registers holding 0x12 and 0x34 give 0x1234. On a failed read, the bytes read
    // before it are still written to value and false is returned.
    uint32_t result = 0;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        uint8_t byte = 0;
        if (!ReadByte(uint8_t(first + i), &byte)) {
            ok = false;
            break;
        }
        result = result << 8 | byte;
    }
    if (value)
        *value = result;
    return ok;
}

bool VorlantUnit::GetFPGAVersion(uint32_t *version)
{
    uint8_t byte = 0;
    // Only one byte is read, so the version is 0 to 255; the out-argument is left untouched when
    // the read fails.
    if (!ReadByte(m_mapper.FpgaVersionRegister(), &byte))
        return false;
    if (version)
        *version = byte;
    return true;
}

bool VorlantUnit::GetAuxVersion(uint32_t *version)
{
    uint8_t byte = 0;
    if (!ReadByte(m_mapper.AuxVersionRegister(), &byte))
        return false;
    if (version)
        *version = byte;
    return true;
}

bool VorlantUnit::GetChecksum(uint32_t *checksum)
{
    return ReadBigEndian(m_mapper.ChecksumRegister(), 4, checksum);
}

// ---- FX2 -----------------------------------------------------------------------

VorlantFX2Impl::VorlantFX2Impl(QZN::Vorlant::VorlantUSBInstance *device, const VorlantRegisterMapper &mapper)
    : VorlantUnit(mapper), m_device(device)
{
    // The reference taken here is dropped in the destructor, so the USB instance lives at least as
    // long as this object.
    if (m_device)
        m_device->AddRef();
}

VorlantFX2Impl::~VorlantFX2Impl()
{
    if (m_device)
        m_device->Release();
}

bool VorlantFX2Impl::ReadByte(uint8_t reg, uint8_t *value)
{
    return m_device && m_device->ReadRegister(reg, value);
}

bool VorlantFX2Impl::ReadyOnce()
{
    uint8_t value = 0;
    if (!ReadByte(0, &value))
        return false;
    uint32_t engine = 0;
    const bool engineRead = GetLumaroVersion(&engine);
    // Ready needs register 0 to hold the ready value and a Lumaro version that was read and is not
    // 0xFFFF; the version is read even when register 0 already disagrees.
    return value == kReadyValue && engineRead && engine != 0xFFFF;
}

bool VorlantFX2Impl::GetLumaroVersion(uint32_t *version)
{
    return ReadBigEndian(m_mapper.LumaroVersionRegister(), 2, version);
}

bool VorlantFX2Impl::GetProductId(uint32_t *productId)
{
    uint16_t id = 0;
    if (!m_device || !m_device->GetProductId(&id))
        return false;
    if (productId)
        *productId = id;
    return true;
}

bool VorlantFX2Impl::IsFirmwareCurrent(bool *current)
{
    uint32_t fpga = 0, checksum = 0, engine = 0;
    // Any failed read returns false with current left untouched.
    if (!GetFPGAVersion(&fpga) || !GetChecksum(&checksum) || !GetLumaroVersion(&engine))
        return false;
    const bool isCurrent = fpga == m_mapper.ExpectedFpgaVersion() && checksum == m_mapper.ExpectedChecksum() &&
                           engine == m_mapper.ExpectedLumaroVersion();
    if (current)
        *current = isCurrent;
    std::printf("FX2::IsFirmwareCurrent: FPGA = %#x, Expected = %#x, Checksum = %#x, Expected = %#x; Lumaro = %#x, "
                "Expected = %#x, Current = %d\n",
                fpga, m_mapper.ExpectedFpgaVersion(), checksum, m_mapper.ExpectedChecksum(), engine,
                m_mapper.ExpectedLumaroVersion(), isCurrent ? 1 : 0);
    std::fflush(stdout);
    return true;
}

void VorlantFX2Impl::Report(ProgressCallback callback, void *context, uint32_t size, uint32_t remaining)
{
    if (!callback || size == 0)
        return;
    // Guards against a division by zero when no item count was set.
    const int count = m_itemCount > 0 ? m_itemCount : 1;
    // The item's own fraction is scaled to its share and added to the share of the items already
    // done. With 4 items and the third one half written: 0.5 / 4 + 0.5 = 0.625.
    callback(context, float(size - remaining) / float(size) / float(count) + m_progressBase);
}

bool VorlantFX2Impl::ProgramFx2(FirmwareItemList &items, ProgressCallback callback, void *context)
{
    const int count = items.count();
    std::printf("ProgramFx2\n");
    std::printf("NumFirmwareItems:%d\n", count);
    std::fflush(stdout);
    // An empty list fails without touching the progress state.
    bool ok = count > 0;
    int programmed = 0;
    if (ok) {
        const float step = 1.0f / float(count);
        m_itemCount = count;
        m_progressBase = 0;
        for (int i = 0; i < count && ok; ++i) {
            FirmwareItem *item = items.itemAt(i);
            std::printf("Loading firmware progress = %f\n", double(m_progressBase));
            std::fflush(stdout);
            const uint8_t chip = item->chip();
            // Chips 3, 4 and 7 upward are skipped but still advance the progress base; an item on
            // a programmable chip with no data or size fails the whole run.
            if (chip <= 2 || chip == 5 || chip == 6) {
                const uint8_t *data = item->data();
                const uint32_t size = item->size();
                if (!data || size == 0)
                    ok = false;
                else if (chip <= 2)
                    ok = ProgramEeprom(chip, data, item->loadAddress(), size, callback, context);
                else
                    ok = ProgramNor(chip, data, item->loadAddress(), size, callback, context);
                if (ok)
                    ++programmed;
            }
            m_progressBase += step;
        }
        // Resetting lets a later direct ProgramNor or ProgramEeprom report its own fraction from 0
        // to 1.
        m_itemCount = 1;
        m_progressBase = 0;
    }
    // Success needs at least one programmed item, so a list with only skipped chips fails.
    if (ok && programmed > 0) {
        std::printf("ProgramFx2 SUCCESS\n");
        std::fflush(stdout);
        return true;
    }
    std::printf("ProgramFx2 Failed\n");
    std::fflush(stdout);
    return false;
}

bool VorlantFX2Impl::ProgramEeprom(uint8_t chip, const uint8_t *data, uint32_t address, uint32_t size,
                                   ProgressCallback callback, void *context)
{
    std::printf("Programing Eeprom, chip = %d...\n", chip);
    std::fflush(stdout);
    if (!m_device || !data || size == 0 || !m_device->SetChip(chip))
        return false;
    // −1 tells the caller that the erase is running and no fraction is known.
    if (callback)
        callback(context, -1);
    std::printf("Erasing Eeprom...\n");
    std::fflush(stdout);
    if (!m_device->BeginProgramming(address, size)) {
        // A transaction that opened before the erase failed is closed again.
        if (m_device->transactionOpen())
            m_device->EndTransaction();
        return false;
    }
    std::printf("Writing Eeprom...\n");
    std::fflush(stdout);
    uint32_t remaining = size;
    while (remaining > 0) {
        const uint32_t piece = std::min(remaining, kPieceSize);
        // The offset into data is the amount written so far; a failed piece closes the programming
        // before returning false.
        if (!m_device->WriteData(data + (size - remaining), piece)) {
            m_device->EndProgramming(false);
            return false;
        }
        remaining -= piece;
        Report(callback, context, size, remaining);
    }
    std::printf("Done Eeprom Chip = %d...\n", chip);
    std::fflush(stdout);
    // The result of closing the programming is the result of the whole call.
    return m_device->EndProgramming(false);
}

bool VorlantFX2Impl::ProgramNor(uint8_t chip, const uint8_t *data, uint32_t address, uint32_t size,
                                ProgressCallback callback, void *context)
{
    std::printf("Programing NOR, chip = %d...\n", chip);
    std::fflush(stdout);
    if (!m_device || !data || size == 0 || !m_device->SetChip(chip))
        return false;
    NorFlashHardwareAccess *nor = m_device->GetNorAccess();
    if (!nor)
        return false;
    if (callback)
        callback(context, -1);
    std::printf("Erasing NOR...\n");
    std::fflush(stdout);
    // A failed BeginWrite returns without EndWrite; once the write has begun, every path ends with
    // EndWrite.
    if (!nor->BeginWrite(address))
        return false;
    if (!nor->EraseRange(address, size)) {
        nor->EndWrite();
        return false;
    }
    std::printf("Writing NOR...\n");
    std::fflush(stdout);
    uint32_t remaining = size;
    while (remaining > 0) {
        const uint32_t piece = std::min(remaining, kPieceSize);
        // A failed write breaks out of the loop, so the remaining check below closes the write and
        // fails.
        if (!nor->Write(data + (size - remaining), piece))
            break;
        remaining -= piece;
        Report(callback, context, size, remaining);
    }
    if (remaining != 0) {
        nor->EndWrite();
        return false;
    }
    std::printf("Done NOR Chip = %d...\n", chip);
    std::fflush(stdout);
    return nor->EndWrite();
}

// ---- Xmega ---------------------------------------------------------------------

VorlantXmega::VorlantXmega(XmegaUSBDevice *device, const VorlantRegisterMapper &mapper)
    : VorlantUnit(mapper), m_device(device)
{
    if (m_device)
        m_device->addRef();
}

VorlantXmega::~VorlantXmega()
{
    if (m_device)
        m_device->release();
}

XmegaUSBDevice *VorlantXmega::AcquireDevice() const
{
    // The reference is taken while the mutex is held, so ReplaceDevice cannot release this device
    // between reading m_device and calling addRef.
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    if (m_device)
        m_device->addRef();
    return m_device;
}

void VorlantXmega::ReplaceDevice(XmegaUSBDevice *device)
{
    // The new device's reference is taken before the swap, so passing the current device again
    // never lets its count reach zero; the old device is released after the lock is dropped.
    if (device)
        device->addRef();
    XmegaUSBDevice *old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        old = m_device;
        m_device = device;
    }
    if (old)
        old->release();
}

bool VorlantXmega::Drives(XmegaUSBDevice *device) const
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    // A null device never matches, even when no device is driven.
    return device && m_device == device;
}

bool VorlantXmega::ReadByte(uint8_t reg, uint8_t *value)
{
    // The read goes through a reference of its own, so a concurrent ReplaceDevice cannot free the
    // device during it.
    XmegaUSBDevice *device = AcquireDevice();
    if (!device)
        return false;
    // A null value pointer counts as a failed read.
    const bool ok = value && device->readMemory(reg, 1, value);
    device->release();
    return ok;
}

bool VorlantXmega::ReadyOnce()
{
    uint8_t value = 0;
    // Unlike the FX2 check, only register 0 is checked.
    return ReadByte(0, &value) && value == kReadyValue;
}

bool VorlantXmega::GetProductId(uint32_t *productId)
{
    XmegaUSBDevice *device = AcquireDevice();
    if (!device)
        return false;
    uint16_t id = 0;
    const bool ok = device->usbDevice() && device->usbDevice()->GetDeviceProduct(&id) == kUsbSuccess;
    device->release();
    if (ok && productId)
        *productId = id;
    return ok;
}

bool VorlantXmega::IsFirmwareCurrent(bool *current)
{
    uint32_t fpga = 0, checksum = 0;
    if (!GetFPGAVersion(&fpga) || !GetChecksum(&checksum))
        return false;
    // The Xmega models have no Lumaro version, so only the FPGA version and the checksum are
    // compared.
    const bool isCurrent = fpga == m_mapper.ExpectedFpgaVersion() && checksum == m_mapper.ExpectedChecksum();
    if (current)
        *current = isCurrent;
    std::printf("Xmega::IsFirmwareCurrent: FPGA = %#x, Expected = %#x, Checksum = %#x, Expected = %#x; Current = "
                "%d\n",
                fpga, m_mapper.ExpectedFpgaVersion(), checksum, m_mapper.ExpectedChecksum(), isCurrent ? 1 : 0);
    std::fflush(stdout);
    return true;
}

void VorlantXmega::statusChanged(DeviceLoader *loader)
{
    // m_loading is read once, so the delegate that was tested is the one that gets called, even if
    // ProgramXmega clears it meanwhile.
    XmegaLoadingDelegate *delegate = m_loading;
    if (delegate && loader)
        delegate->progress(loader->progress());
}

bool VorlantXmega::ProgramXmega(FirmwareItemList &items, XmegaLoadingDelegate *delegate)
{
    std::printf("ProgramXmega\n");
    std::vector<XmegaLoaderStage *> stages;
    // Stages are built even for unusable items, so the single cleanup loop below frees every
    // stage.
    stages.push_back(new XmegaBeginEepromStage);
    // An empty list, or any item without data or size, keeps the loader from running, and the call
    // returns false.
    bool usable = items.count() > 0;
    for (int i = 0; i < items.count(); ++i) {
        FirmwareItem *item = items.itemAt(i);
        const uint8_t *data = item->data();
        if (!data || item->size() == 0)
            usable = false;
        stages.push_back(new XmegaFirmwareStage(item->size(), data, item->chip(), item->loadAddress()));
    }
    stages.push_back(new XmegaEndEepromStage);
    std::printf("NumFirmwareItems:%d\n", items.count());
    std::printf("loader\n");
    std::fflush(stdout);

    bool ok = false;
    // Cleared on every call, so RestartedFromBootloader describes only the latest programming.
    m_restarted = false;
    XmegaUSBDevice *device = AcquireDevice();
    if (usable && device) {
        auto *loader = new XmegaStagedLoader(device, stages);
        loader->setDelegate(this);
        // m_loading is set only while program() runs, so statusChanged forwards percentages to the
        // caller's delegate only during the run.
        m_loading = delegate;
        std::printf("ProgramDevice\n");
        std::fflush(stdout);
        ok = loader->program();
        // Set only for a failed run whose loader has a restart pending.
        m_restarted = !ok && loader->isRestartPending();
        m_loading = nullptr;
        loader->setDelegate(nullptr);
        loader->Release();
    }
    if (device)
        device->release();
    // Stages are deleted on every path, after the loader that used them has been released.
    for (XmegaLoaderStage *stage : stages)
        delete stage;
    return ok;
}

} // namespace QZN::VorlantAPI
