#pragma once

// A mini box on USB as the plug-in sees it: a reference-counted object whose
// operations read and write the box's registers record by record. Every
// operation returns true when all of its transfers succeeded; values come
// back through out-parameters. Operations of one box are serialised: two
// threads (the GUI's worker and a firmware update) never interleave their
// transfers inside one operation.

#include "Settings.h"

#include <cstdint>
#include <string>

namespace VorlantMini {

// What the firmware check and programming ask of a firmware package (the
// family's package class derives from it). Items are numbered from 0 in
// package order; with the record, the firmware-info record is the last item.
class XmegaFirmwareItems
{
public:
    virtual ~XmegaFirmwareItems() = default;
    virtual int itemCount(bool withRecord) const = 0;
    virtual const uint8_t *itemData(int index) const = 0;
    virtual uint32_t itemSize(int index) const = 0;
    virtual uint8_t itemChip(int index) const = 0;
    virtual uint32_t itemAddress(int index) const = 0;
    virtual uint8_t itemId(int index) const = 0;
    // Whether the package holds an item with all of these values.
    virtual bool containsItem(uint8_t chip, uint32_t version, uint8_t id, uint32_t address) const = 0;
};

// The firmware-info record that a box and a package both carry.
constexpr int firmwareInfoSize = 84;
constexpr uint32_t firmwareInfoMagic = 0xABEDABED;
constexpr int firmwareInfoMaxEntries = 5;

class IVorlantMiniXmegaProgramming
{
public:
    class ProgrammingDelegate
    {
    public:
        virtual ~ProgrammingDelegate() = default;
        virtual void firmwareProgress(int percent) = 0;
    };

    virtual ~IVorlantMiniXmegaProgramming() = default;
    virtual bool getFirmwareChecksum(uint32_t *checksum) = 0;
    // Succeeds when the box could tell; *current then answers.
    virtual bool isFirmwareCurrent(const XmegaFirmwareItems &package, bool *current) = 0;
    virtual bool programFirmware(const XmegaFirmwareItems &package, ProgrammingDelegate *delegate) = 0;
};

// The size of the label buffer (63 characters and the terminating zero) and
// of the unique-id buffer (12 hexadecimal digits, room for 15 and a zero).
constexpr int labelBufferSize = 64;
constexpr int uniqueIdBufferSize = 16;

class IVorlantMini : public IVorlantMiniXmegaProgramming
{
public:
    virtual uint32_t AddRef() = 0;
    // Deletes the box when the count reaches 0; returns the new count.
    virtual uint32_t Release() = 0;
    virtual bool getModelName(std::string *name) = 0;
    virtual bool getProductId(uint16_t *productId) = 0;
    virtual bool isReady(bool *ready) = 0;
    virtual bool getVersion(uint16_t *version) = 0;
    virtual bool hasSmartPanel() = 0;
    virtual bool getRegister174(uint8_t *value) = 0;
    virtual bool getControlBit2() = 0;
    virtual bool getControlBit5() = 0;
    virtual bool identify() = 0;
    // At most 63 characters; an empty label is a failed read.
    virtual bool getLabel(std::string *label) = 0;
    // An empty label cannot be written; a longer one is cut at 63 bytes.
    virtual bool setLabel(const std::string &label) = 0;
    virtual bool getUniqueId(std::string *uniqueId) = 0;
    virtual bool getNetwork(NetworkSettings &network) = 0;
    virtual bool setNetwork(const NetworkSettings &network) = 0;
    virtual bool getCapabilities(uint32_t *mask) = 0;
    virtual bool getAudioInput(AudioInputSettings &record) = 0;
    virtual bool setAudioInput(const AudioInputSettings &record, const Changes &changes) = 0;
    virtual bool getAudioOutput(AudioOutputSettings &record) = 0;
    virtual bool setAudioOutput(const AudioOutputSettings &record, const Changes &changes) = 0;
    virtual bool getVideoInput(VideoInputSettings &record) = 0;
    virtual bool setVideoInput(const VideoInputSettings &record, const Changes &changes) = 0;
    virtual bool getVideoOutput(VideoOutputSettings &record) = 0;
    virtual bool setVideoOutput(const VideoOutputSettings &record, const Changes &changes) = 0;
    virtual bool setRegister166(uint8_t value) = 0;
    virtual bool setRegister184Field(uint8_t value) = 0;
    virtual bool getRegister184Field(uint8_t *value) = 0;
    virtual bool setControlBit3() = 0;

protected:
    ~IVorlantMini() override = default;
};

// Holds one reference on a box for its own lifetime.
class BoxReference
{
public:
    BoxReference() = default;
    explicit BoxReference(IVorlantMini *box) : m_box(box)
    {
        if (m_box)
            m_box->AddRef();
    }
    BoxReference(const BoxReference &other) : BoxReference(other.m_box) {}
    BoxReference &operator=(const BoxReference &other)
    {
        if (other.m_box)
            other.m_box->AddRef();
        reset();
        m_box = other.m_box;
        return *this;
    }
    ~BoxReference() { reset(); }
    void reset()
    {
        if (m_box)
            m_box->Release();
        m_box = nullptr;
    }
    IVorlantMini *get() const { return m_box; }
    IVorlantMini *operator->() const { return m_box; }
    explicit operator bool() const { return m_box != nullptr; }

private:
    IVorlantMini *m_box = nullptr;
};

} // namespace VorlantMini
