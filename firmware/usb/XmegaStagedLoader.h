/*
 * Declares a loader hierarchy for Xmega units. DeviceLoaderStatus keeps a status text, a display
 * text, a percentage and an error latch, and leaves notify to subclasses. DeviceLoader overrides
 * notify, holds a delegate with a statusChanged callback, and adds an intrusive reference count.
 * XmegaDeviceLoader binds a loader to one XmegaUSBDevice and records a device id and a
 * pending-restart flag. XmegaStagedLoader holds a list of XmegaLoaderStage objects whose body does
 * the device work, firmware stages writing EEPROM items. XmegaLoaderProgress lets
 * XmegaUSBDevice::writeEeprom report chunk progress back into a loader.
 */
#pragma once

#include "XmegaUSBDevice.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace QZN {
namespace USB {

// A status line and a percentage (−1 while unknown) for the user; the first
// error wins.
class DeviceLoaderStatus
{
public:
    virtual ~DeviceLoaderStatus() = default;
    virtual int progress() const { return percent_; }
    virtual std::string displayText() const { return displayText_; }
    // setStatusText and setProgress both route through this virtual, each keeping the other value
    // as it stands, so an override such as XmegaStagedLoader's sees every change.
    virtual void setStatus(const std::string &text, int percent);
    virtual void setStatusText(const std::string &text) { setStatus(text, percent_); }
    virtual void setProgress(int percent) { setStatus(statusText_, percent); }
    virtual void setError(const std::string &text);
    // Builds the error from the current status text: with the status "erasing", the error reads
    // "ERROR: failed while erasing".
    virtual void setFailedWhile() { setError("ERROR: failed while " + statusText_); }
    virtual void notify() = 0;
    virtual const char *prefix() const { return nullptr; }

    const std::string &statusText() const { return statusText_; }
    bool hasError() const { return errorLatched_; }

protected:
    void store(const std::string &text, int percent);

private:
    int percent_ = -1;
    std::string statusText_;
    std::string displayText_;
    bool errorLatched_ = false;
};

class DeviceLoader;

class DeviceLoaderDelegate
{
public:
    virtual ~DeviceLoaderDelegate() = default;
    virtual void statusChanged(DeviceLoader *loader) = 0;
};

class DeviceLoader : public DeviceLoaderStatus
{
public:
    void notify() override;
    // refs_ starts at 1, so the creator holds the first reference. The protected destructor keeps
    // outside code from deleting a loader directly.
    virtual std::uint32_t AddRef() { return ++refs_; }
    virtual std::uint32_t Release();
    virtual bool program() = 0;
    virtual bool prepareDevice() = 0;
    virtual bool isRestartPending() const { return false; }
    virtual std::uint32_t deviceId() const = 0;

    void setDelegate(DeviceLoaderDelegate *delegate) { delegate_ = delegate; }

protected:
    ~DeviceLoader() override = default;

private:
    DeviceLoaderDelegate *delegate_ = nullptr;
    std::atomic<std::uint32_t> refs_{1};
};

class XmegaDeviceLoader : public DeviceLoader
{
public:
    explicit XmegaDeviceLoader(XmegaUSBDevice *device);
    bool prepareDevice() override;
    bool isRestartPending() const override { return restartPending_; }
    std::uint32_t deviceId() const override { return deviceId_; }

protected:
    ~XmegaDeviceLoader() override;
    void readDeviceId();

    XmegaUSBDevice *device_;
    std::uint32_t deviceId_ = 0;
    bool restartPending_ = false;
};

class XmegaStagedLoader;

// One step of a staged run; a stage does nothing when the unit is in its
// bootloader.
class XmegaLoaderStage
{
public:
    virtual ~XmegaLoaderStage() = default;
    // Defaults to false, so every stage counts as used unless a subclass overrides this.
    virtual bool unused() { return false; }
    virtual bool run(XmegaUSBDevice *device, DeviceLoader *loader, bool inBootloader, bool restartPending);
    virtual std::string name() const { return std::string(); }
    virtual bool body(XmegaUSBDevice *device, DeviceLoader *loader) = 0;
};

class XmegaBeginEepromStage : public XmegaLoaderStage
{
public:
    std::string name() const override { return "Begin Eeprom"; }
    bool body(XmegaUSBDevice *device, DeviceLoader *loader) override;
};

class XmegaEndEepromStage : public XmegaLoaderStage
{
public:
    std::string name() const override { return "End Eeprom"; }
    bool body(XmegaUSBDevice *device, DeviceLoader *loader) override;
};

class XmegaEepromStage : public XmegaLoaderStage
{
public:
    XmegaEepromStage(std::uint16_t chip, std::uint32_t offset, std::string name = std::string());
    std::string name() const override;

protected:
    std::uint16_t chip_;
    std::uint32_t offset_;
    std::string name_;
};

// Writes one firmware item into an EEPROM chip of the unit at an offset:
// check, erase, write.
class XmegaFirmwareStage : public XmegaEepromStage
{
public:
    XmegaFirmwareStage(std::uint32_t size, const std::uint8_t *data, std::uint16_t chip, std::uint32_t offset,
                       std::string name = std::string());
    bool body(XmegaUSBDevice *device, DeviceLoader *loader) override;

    // Longest a unit may stay busy erasing or finishing a write.
    static constexpr std::uint64_t kEraseTimeLimitMs = 10 * 60 * 1000;
    // These are ten minutes (600,000 ms) for an erase and two minutes (120,000 ms) for finishing a
    // write.
    static constexpr std::uint64_t kFinishTimeLimitMs = 2 * 60 * 1000;

private:
    bool check(XmegaUSBDevice *device, DeviceLoader *loader, std::uint32_t *sectorSize,
               std::uint32_t *pageSize);
    bool erase(XmegaUSBDevice *device, DeviceLoader *loader);
    bool write(XmegaUSBDevice *device, DeviceLoader *loader);

    std::uint32_t size_;
    // Points at the size_ bytes of the item; the stage stores only the pointer.
    const std::uint8_t *data_;
};

// Runs a list of stages over a unit, with the percentage spread over them.
class XmegaStagedLoader : public XmegaDeviceLoader
{
public:
    XmegaStagedLoader(XmegaUSBDevice *device, std::vector<XmegaLoaderStage *> stages);
    bool program() override;
    void setStatus(const std::string &text, int percent) override;
    const char *prefix() const override;

protected:
    ~XmegaStagedLoader() override = default;

private:
    // Raw pointers, as handed to the constructor.
    std::vector<XmegaLoaderStage *> stages_;
    size_t index_ = 0;
    std::string prefixText_;
};

// Maps a device's chunk progress onto a sub-range of the loader's percentage.
class XmegaLoaderProgress : public XmegaProgress
{
public:
    // low_ and high_ bound the part of the loader's percentage that this transfer's chunks fill.
    XmegaLoaderProgress(DeviceLoader *loader, int low, int high) : loader_(loader), low_(low), high_(high) {}
    void progress(std::uint32_t done, std::uint32_t total) override;

private:
    DeviceLoader *loader_;
    int low_;
    int high_;
};

} // namespace USB
} // namespace QZN
