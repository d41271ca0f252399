/*
 * Implements a mini box's register-level operations over an Xmega USB device, on top of
 * RegisterBox's reads, writes and firmware handling. The model index is derived from the product
 * id at construction and again on each setDevice; it picks which audio registers a source uses and
 * the capability mask. Each settings getter fills its record from a fixed set of registers and
 * fails on the first failed read or out-of-range value. Each setter writes only the fields whose
 * bits are set in the matching Changes masks, and rewrites shared flag registers by
 * read-modify-write so that bits owned by other fields survive. The audio and video get and set
 * methods each hold the recursive m_lock across their whole sequence of transfers.
 */
#include "VorlantMiniImpl.h"

#include "DottedAddress.h"

#include "usb/XmegaUSBDevice.h"

#include <cstdio>
#include <cstring>

namespace VorlantMini {

using QZN::USB::XmegaUSBDevice;

namespace {

// Routing registers exist in two layouts: fourteen registers for the models
// with an odd index below 15 (and any index above 15), seven for the others.
bool usesWideRouting(int modelIndex)
{
    // Example: indices 3 and 17 are wide and 14 is narrow; 15 is also narrow, because odd indices
    // count only up to 13.
    return modelIndex > 15 || (modelIndex >= 1 && modelIndex <= 13 && modelIndex % 2 == 1);
}

// The largest routing or assign value that readAudioCommon accepts; a register reading 27 or more
// fails the whole read.
constexpr uint8_t maxAudioValue = 26;

} // namespace

// Maps an audio source (0 to 26) to its gain, assign and routing registers and to its bit in the
// bypass register. Fields a case doesn't set keep AudioSourceRegisters' defaults, and an unknown
// source gets only defaults; callers skip a register of zero and a bypass bit below zero. Routing
// depends on the layout: source 4 uses 0xD9 when wide and has no register when narrow, while
// source 16 routes through 0xD5 only when narrow.
AudioSourceRegisters audioSourceRegisters(int source, int modelIndex)
{
    AudioSourceRegisters r;
    const bool wide = usesWideRouting(modelIndex);
    switch (source) {
    case 0: r.routing = wide ? 0xDC : 0; break;
    case 1: r.routing = wide ? 0xDD : 0; break;
    case 2: r.assign = 0xC4; r.routing = wide ? 0 : 0xD4; break;
    case 3: case 4: case 5: case 6:
        r.routing = wide ? static_cast<uint8_t>(0xD8 + source - 3) : 0;
        break;
    case 7: r.assign = 0xC1; r.routing = wide ? 0 : 0xD1; break;
    case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
        r.routing = wide ? static_cast<uint8_t>(0xD0 + source - 8) : 0;
        break;
    case 16: r.gain = 0xE2; r.assign = 0xC5; r.bypassBit = 2; r.routing = wide ? 0 : 0xD5; break;
    case 17: r.gain = 0xE3; r.assign = 0xC6; r.bypassBit = 3; r.routing = wide ? 0 : 0xD6; break;
    case 18: r.gain = 0xE8; r.assign = 0xC0; r.routing = wide ? 0 : 0xD0; break;
    case 19: r.gain = 0xE9; r.assign = 0xC2; r.routing = wide ? 0 : 0xD2; break;
    case 20: r.gain = 0xEA; r.assign = 0xC3; r.routing = wide ? 0 : 0xD3; break;
    case 21: r.gain = 0xE4; r.bypassBit = 4; break;
    case 22: r.gain = 0xE5; r.bypassBit = 5; break;
    case 23: r.gain = 0xE6; r.bypassBit = 6; break;
    case 24: r.gain = 0xE7; r.bypassBit = 7; break;
    case 25: r.gain = 0xE0; r.bypassBit = 0; break;
    case 26: r.gain = 0xE1; r.bypassBit = 1; break;
    default: break;
    }
    return r;
}

namespace {

// Describes the firmware-info record that RegisterBox reads for this family: 84 bytes, the ready
// value, at most five entries.
constexpr XmegaBox::FirmwareRecordFormat miniRecord{firmwareInfoSize, firmwareInfoReadyValue, firmwareInfoMaxEntries,
                                                    "GetFirmwareInfoData", 4};

} // namespace

VorlantMiniImpl::VorlantMiniImpl(XmegaUSBDevice *device) : RegisterBox(device, miniRecord)
{
    // The identity is read after the base has been constructed with the device, since the model
    // index comes from that device's product id.
    readIdentity();
}

VorlantMiniImpl::~VorlantMiniImpl() = default;

void VorlantMiniImpl::readIdentity()
{
    m_modelIndex = modelIndexFromProductId(productId());
    m_capabilities = modelCapabilities(m_modelIndex);
}

void VorlantMiniImpl::setDevice(XmegaUSBDevice *device)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RegisterBox::setDevice(device);
    // A new device may be a different model, so the index and capabilities are refreshed under the
    // same lock as the swap.
    readIdentity();
}

int VorlantMiniImpl::modelIndex() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_modelIndex;
}

uint32_t VorlantMiniImpl::AddRef()
{
    return ++m_refs;
}

uint32_t VorlantMiniImpl::Release()
{
    // Returns the local count, because the object is deleted when the count reaches zero and
    // m_refs is gone with it.
    const uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

bool VorlantMiniImpl::getModelName(std::string *name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The model table has no name for the smart panel's own product id.
    const char *text = modelName(m_modelIndex);
    // Fails for a null out-parameter as well as for an index that has no name.
    if (!text || !name)
        return false;
    *name = text;
    return true;
}

bool VorlantMiniImpl::getProductId(uint16_t *id)
{
    return readProductId(id);
}

bool VorlantMiniImpl::isReady(bool *ready)
{
    return readReady(ready);
}

bool VorlantMiniImpl::getVersion(uint16_t *version)
{
    return readVersion(version);
}

bool VorlantMiniImpl::hasSmartPanel()
{
    return readSmartPanel();
}

bool VorlantMiniImpl::getRegister174(uint8_t *value)
{
    return readRegister174(value);
}

bool VorlantMiniImpl::getControlBit2()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    bool bit = false;
    // Returns false both when the read fails and when bit 2 of the control register is clear, so
    // false covers both cases.
    return getBit(Register::control, 2, &bit) && bit;
}

bool VorlantMiniImpl::getControlBit5()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    bool bit = false;
    return getBit(Register::control, 5, &bit) && bit;
}

bool VorlantMiniImpl::identify()
{
    return setIdentify();
}

bool VorlantMiniImpl::setControlBit3()
{
    return setBit(Register::control, 3);
}

bool VorlantMiniImpl::getLabel(std::string *label)
{
    return readLabel(label);
}

bool VorlantMiniImpl::setLabel(const std::string &label)
{
    return writeLabel(label);
}

bool VorlantMiniImpl::getUniqueId(std::string *uniqueId)
{
    return readUniqueId(uniqueId);
}

bool VorlantMiniImpl::getNetwork(NetworkSettings &network)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t dynamic = 0;
    // Any nonzero value in the network register counts as dynamic addressing (1); the addresses
    // then come from readAddresses.
    if (!read(Register::network, &dynamic))
        return false;
    network.dynamicIp = dynamic != 0 ? 1 : 0;
    return readAddresses(network);
}

bool VorlantMiniImpl::setNetwork(const NetworkSettings &network)
{
    // dynamicIp is normalised to 0 or 1 before the base writes it together with the addresses.
    return writeConfiguredNetwork(network.dynamicIp ? 1 : 0, network);
}

bool VorlantMiniImpl::getCapabilities(uint32_t *mask)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A null mask fails; otherwise the mask cached by readIdentity is returned without any USB
    // transfer.
    if (!mask)
        return false;
    *mask = m_capabilities;
    return true;
}

// Reads the fields that input and output audio share. Bit 0 of audioFlags is timecode and bit 1,
// inverted, is the XLR format, so flags 0x02 gives timecodeEnabled 0 and xlrFormat 0. Gain,
// routing and assign registers are read only for sources that have one on this model; entries
// without one keep their values.
bool VorlantMiniImpl::readAudioCommon(AudioOutputSettings &record)
{
    uint8_t flags = 0;
    if (!read(Register::audioFlags, &flags))
        return false;
    record.timecodeEnabled = flags & 1;
    record.xlrFormat = (flags & 2) ? 0 : 1;
    for (SourceGain &entry : record.gains) {
        const uint8_t reg = audioSourceRegisters(entry.source, m_modelIndex).gain;
        if (reg && !read(reg, &entry.gain))
            return false;
    }
    for (SourcePair &entry : record.routing) {
        const uint8_t reg = audioSourceRegisters(entry.source, m_modelIndex).routing;
        uint8_t value = 0;
        if (!reg)
            continue;
        if (!read(reg, &value) || value > maxAudioValue)
            return false;
        entry.value = value;
    }
    for (SourcePair &entry : record.assign) {
        const uint8_t reg = audioSourceRegisters(entry.source, m_modelIndex).assign;
        uint8_t value = 0;
        if (!reg)
            continue;
        if (!read(reg, &value) || value > maxAudioValue)
            return false;
        entry.value = value;
    }
    return true;
}

// audioFlags is always read first, so a failed read fails the call even when no flag changed; it
// is written back only if the XLR or timecode bit is set in fields. Each list entry is written
// when its source's bit is set in the matching mask and the model has that register. A changed
// source that has no register is skipped silently.
bool VorlantMiniImpl::writeAudioCommon(const AudioOutputSettings &record, uint32_t fields, uint32_t gains,
                                       uint32_t routing, uint32_t assign)
{
    uint8_t flags = 0;
    if (!read(Register::audioFlags, &flags))
        return false;
    const bool xlrChanged = fields & Changes::bit(Changes::XlrFormat);
    const bool timecodeChanged = fields & Changes::bit(Changes::TimecodeEnabled);
    if (xlrChanged)
        flags = record.xlrFormat == 0 ? (flags | 2) : (flags & ~2);
    if (timecodeChanged)
        flags = record.timecodeEnabled ? (flags | 1) : (flags & ~1);
    if ((xlrChanged || timecodeChanged) && !write(Register::audioFlags, flags))
        return false;
    for (const SourceGain &entry : record.gains) {
        const uint8_t reg = audioSourceRegisters(entry.source, m_modelIndex).gain;
        if (reg && (gains & Changes::bit(entry.source)) && !write(reg, entry.gain))
            return false;
    }
    for (const SourcePair &entry : record.routing) {
        const uint8_t reg = audioSourceRegisters(entry.source, m_modelIndex).routing;
        if (reg && (routing & Changes::bit(entry.source)) && !write(reg, static_cast<uint8_t>(entry.value)))
            return false;
    }
    for (const SourcePair &entry : record.assign) {
        const uint8_t reg = audioSourceRegisters(entry.source, m_modelIndex).assign;
        if (reg && (assign & Changes::bit(entry.source)) && !write(reg, static_cast<uint8_t>(entry.value)))
            return false;
    }
    return true;
}

// Sample-rate conversion is bit 2 of audioFlags. Bypass entries take their source's bit of
// audioBypass, and entries with no bit keep their values.
bool VorlantMiniImpl::getAudioInput(AudioInputSettings &record)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t flags = 0, bypass = 0;
    if (!read(Register::audioFlags, &flags))
        return false;
    record.sampleRateConversion = (flags >> 2) & 1;
    if (!read(Register::audioBypass, &bypass))
        return false;
    for (SourcePair &entry : record.bypass) {
        const int bit = audioSourceRegisters(entry.source, m_modelIndex).bypassBit;
        if (bit >= 0)
            entry.value = (bypass >> bit) & 1;
    }
    return readAudioCommon(record);
}

bool VorlantMiniImpl::setAudioInput(const AudioInputSettings &record, const Changes &changes)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The shared fields go first, so the later audioFlags read sees any XLR or timecode bit just
    // written, and the sample-rate bit is added on top of it.
    if (!writeAudioCommon(record, changes.audioInputFields, changes.audioInputGains, changes.audioInputRouting,
                          changes.audioInputAssign))
        return false;
    uint8_t value = 0;
    if (changes.audioInputFields & Changes::bit(Changes::SampleRateConversion)) {
        if (!read(Register::audioFlags, &value))
            return false;
        value = record.sampleRateConversion ? (value | 4) : (value & ~4);
        if (!write(Register::audioFlags, value))
            return false;
    }
    // The bypass register is read and written back on every call. Only entries that have a bypass
    // bit and a set change bit alter it: value 1 sets the bit and any other value clears it.
    if (!read(Register::audioBypass, &value))
        return false;
    for (const SourcePair &entry : record.bypass) {
        const int bit = audioSourceRegisters(entry.source, m_modelIndex).bypassBit;
        if (bit >= 0 && (changes.audioInputBypass & Changes::bit(entry.source)))
            value = entry.value == 1 ? (value | (1u << bit)) : (value & ~(1u << bit));
    }
    return write(Register::audioBypass, value);
}

bool VorlantMiniImpl::getAudioOutput(AudioOutputSettings &record)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return readAudioCommon(record);
}

bool VorlantMiniImpl::setAudioOutput(const AudioOutputSettings &record, const Changes &changes)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return writeAudioCommon(record, changes.audioOutputFields, changes.audioOutputGains, changes.audioOutputRouting,
                            changes.audioOutputAssign);
}

// Gains are read into gains[0..2] as luma, B-Y and R-Y; black level is bit 0 and component level
// is bit 1 of videoFlags.
bool VorlantMiniImpl::readVideoCommon(uint8_t gains[3], int32_t *blackLevel, int32_t *componentLevel)
{
    uint8_t flags = 0;
    if (!read(Register::lumaGain, &gains[0]) || !read(Register::chromaBYGain, &gains[1]) ||
        !read(Register::chromaRYGain, &gains[2]) || !read(Register::videoFlags, &flags))
        return false;
    *blackLevel = flags & 1;
    *componentLevel = (flags >> 1) & 1;
    return true;
}

namespace {

// Reads a register whose value must stay below a limit.
template <typename Read> bool readBelow(Read read, uint8_t reg, uint8_t limit, int32_t *out)
{
    uint8_t value = 0;
    if (!read(reg, &value) || value >= limit)
        return false;
    *out = value;
    return true;
}

// Sets or clears one bit; for example, withBit(0x05, 1, true) is 0x07.
uint8_t withBit(uint8_t value, int bit, bool on)
{
    return on ? static_cast<uint8_t>(value | (1u << bit)) : static_cast<uint8_t>(value & ~(1u << bit));
}

} // namespace

// Source and up-conversion mode must each read below 3. Up-conversion SD and HD are bits 2 and 3
// of videoFlags, frame-rate conversion is bit 5, and multiplex level is bit 2 of videoFlags2.
bool VorlantMiniImpl::getVideoInput(VideoInputSettings &record)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto reader = [this](uint8_t reg, uint8_t *value) { return read(reg, value); };
    uint8_t flags = 0, flags2 = 0;
    if (!readBelow(reader, Register::analogFormat, 3, &record.source) ||
        !readBelow(reader, Register::upConversionMode, 3, &record.upConversionMode) ||
        !read(Register::videoFlags, &flags))
        return false;
    record.upConversionSD = (flags >> 2) & 1;
    record.upConversionHD = (flags >> 3) & 1;
    record.frameRateConversion = (flags >> 5) & 1;
    if (!read(Register::videoFlags2, &flags2))
        return false;
    record.multiplexLevel = (flags2 >> 2) & 1;
    uint8_t gains[3];
    if (!readVideoCommon(gains, &record.blackLevel, &record.componentLevel))
        return false;
    record.lumaGain = gains[0];
    record.chromaBYGain = gains[1];
    record.chromaRYGain = gains[2];
    return true;
}

// Reads the same analogFormat register that getVideoInput reads as source, here as videoOutput;
// down-conversion must read below 4 and digital input below 2. HDMI clamping, distribution
// conversion and video display are bits 4, 6 and 7 of videoFlags. Force-to-dual and force-to-quad
// are bits 0 and 1 of videoFlags2, and only bit 0 of hdmiResync counts.
bool VorlantMiniImpl::getVideoOutput(VideoOutputSettings &record)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto reader = [this](uint8_t reg, uint8_t *value) { return read(reg, value); };
    uint8_t flags = 0, resync = 0, flags2 = 0;
    if (!readBelow(reader, Register::analogFormat, 3, &record.videoOutput) ||
        !readBelow(reader, Register::downConversion, 4, &record.downConversion) ||
        !read(Register::videoFlags, &flags))
        return false;
    record.hdmiClamping = (flags >> 4) & 1;
    record.distributionConversion = (flags >> 6) & 1;
    record.videoDisplay = (flags >> 7) & 1;
    if (!read(Register::hdmiResync, &resync))
        return false;
    record.hdmiResync = resync & 1;
    if (!read(Register::videoFlags2, &flags2))
        return false;
    record.forceToDual = flags2 & 1;
    record.forceToQuad = (flags2 >> 1) & 1;
    record.multiplexLevel = (flags2 >> 2) & 1;
    if (!readBelow(reader, Register::digitalInput, 2, &record.digitalInput))
        return false;
    uint8_t gains[3];
    if (!readVideoCommon(gains, &record.blackLevel, &record.componentLevel))
        return false;
    record.lumaGain = gains[0];
    record.chromaBYGain = gains[1];
    record.chromaRYGain = gains[2];
    return true;
}

// Writes the changed gains, then updates black level (bit 0) and component level (bit 1) of
// videoFlags by read-modify-write. videoFlags is read even when neither level changed, so a failed
// read fails the call after the gain writes have already gone out.
bool VorlantMiniImpl::writeVideoCommon(uint8_t luma, uint8_t chromaBY, uint8_t chromaRY, int32_t blackLevel,
                                       int32_t componentLevel, uint32_t fields)
{
    auto has = [fields](int field) { return (fields & Changes::bit(field)) != 0; };
    if (has(Changes::LumaGain) && !write(Register::lumaGain, luma))
        return false;
    if (has(Changes::ChromaBYGain) && !write(Register::chromaBYGain, chromaBY))
        return false;
    if (has(Changes::ChromaRYGain) && !write(Register::chromaRYGain, chromaRY))
        return false;
    uint8_t flags = 0;
    if (!read(Register::videoFlags, &flags))
        return false;
    if (!has(Changes::BlackLevel) && !has(Changes::ComponentLevel))
        return true;
    if (has(Changes::BlackLevel))
        flags = withBit(flags, 0, blackLevel == 1);
    if (has(Changes::ComponentLevel))
        flags = withBit(flags, 1, componentLevel == 1);
    return write(Register::videoFlags, flags);
}

bool VorlantMiniImpl::setVideoInput(const VideoInputSettings &record, const Changes &changes)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const uint32_t fields = changes.videoInputFields;
    auto has = [fields](int field) { return (fields & Changes::bit(field)) != 0; };
    if (has(Changes::SourceOrVideoOutput) && !write(Register::analogFormat, static_cast<uint8_t>(record.source)))
        return false;
    if (has(Changes::UpConversionMode) &&
        !write(Register::upConversionMode, static_cast<uint8_t>(record.upConversionMode)))
        return false;
    uint8_t flags = 0;
    // videoFlags is read after the format writes and written once with all changed bits, so the
    // up-conversion and frame-rate changes together cost one write.
    if (!read(Register::videoFlags, &flags))
        return false;
    if (has(Changes::FrameRateConversion) || has(Changes::UpConversionSD) || has(Changes::UpConversionHD)) {
        if (has(Changes::FrameRateConversion))
            flags = withBit(flags, 5, record.frameRateConversion);
        if (has(Changes::UpConversionSD))
            flags = withBit(flags, 2, record.upConversionSD);
        if (has(Changes::UpConversionHD))
            flags = withBit(flags, 3, record.upConversionHD);
        if (!write(Register::videoFlags, flags))
            return false;
    }
    // videoFlags2 is read on every call, even when multiplex level is unchanged.
    if (!read(Register::videoFlags2, &flags))
        return false;
    if (has(Changes::MultiplexLevel) && !write(Register::videoFlags2, withBit(flags, 2, record.multiplexLevel == 1)))
        return false;
    // writeVideoCommon rereads videoFlags, so it keeps the bits written just above when it sets
    // the level bits.
    return writeVideoCommon(record.lumaGain, record.chromaBYGain, record.chromaRYGain, record.blackLevel,
                            record.componentLevel, fields);
}

bool VorlantMiniImpl::setVideoOutput(const VideoOutputSettings &record, const Changes &changes)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const uint32_t fields = changes.videoOutputFields;
    auto has = [fields](int field) { return (fields & Changes::bit(field)) != 0; };
    if (has(Changes::SourceOrVideoOutput) &&
        !write(Register::analogFormat, static_cast<uint8_t>(record.videoOutput)))
        return false;
    if (has(Changes::DownConversion) && !write(Register::downConversion, static_cast<uint8_t>(record.downConversion)))
        return false;
    uint8_t flags = 0;
    if (!read(Register::videoFlags, &flags))
        return false;
    if (has(Changes::HdmiClamping) || has(Changes::DistributionConversion) || has(Changes::VideoDisplay)) {
        if (has(Changes::HdmiClamping))
            flags = withBit(flags, 4, record.hdmiClamping);
        if (has(Changes::DistributionConversion))
            flags = withBit(flags, 6, record.distributionConversion);
        if (has(Changes::VideoDisplay))
            flags = withBit(flags, 7, record.videoDisplay == 1);
        if (!write(Register::videoFlags, flags))
            return false;
    }
    // hdmiResync is written whole as 0 or 1, not merged with its other bits.
    if (has(Changes::HdmiResync) && !write(Register::hdmiResync, record.hdmiResync ? 1 : 0))
        return false;
    if (!read(Register::videoFlags2, &flags))
        return false;
    if (has(Changes::ForceToDual) || has(Changes::ForceToQuad) || has(Changes::MultiplexLevel)) {
        if (has(Changes::ForceToDual))
            flags = withBit(flags, 0, record.forceToDual);
        if (has(Changes::ForceToQuad))
            flags = withBit(flags, 1, record.forceToQuad);
        if (has(Changes::MultiplexLevel))
            flags = withBit(flags, 2, record.multiplexLevel == 1);
        if (!write(Register::videoFlags2, flags))
            return false;
    }
    if (has(Changes::DigitalInput) && !write(Register::digitalInput, static_cast<uint8_t>(record.digitalInput)))
        return false;
    return writeVideoCommon(record.lumaGain, record.chromaBYGain, record.chromaRYGain, record.blackLevel,
                            record.componentLevel, fields);
}

bool VorlantMiniImpl::setRegister166(uint8_t value)
{
    return writeRegister166(value);
}

// Puts a value of 0 to 3 into bits 3 and 4 of videoFlags2 and keeps the other bits: value 2 with
// flags 0x1F writes 0x17. A value above 3 fails before any transfer.
bool VorlantMiniImpl::setRegister184Field(uint8_t value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t flags = 0;
    if (value > 3 || !read(Register::videoFlags2, &flags))
        return false;
    return write(Register::videoFlags2, static_cast<uint8_t>((flags & ~0x18) | (value << 3)));
}

bool VorlantMiniImpl::getRegister184Field(uint8_t *value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t flags = 0;
    // Reads back the same two bits as a value of 0 to 3; a null out-parameter fails before the
    // read.
    if (!value || !read(Register::videoFlags2, &flags))
        return false;
    *value = (flags >> 3) & 3;
    return true;
}

// The firmware methods forward to RegisterBox, which was given miniRecord at construction.
bool VorlantMiniImpl::isFirmwareCurrent(const XmegaFirmwareItems &package, bool *current)
{
    return firmwareCurrent(package, current);
}

bool VorlantMiniImpl::getFirmwareChecksum(uint32_t *checksum)
{
    return firmwareChecksum(checksum);
}

bool VorlantMiniImpl::programFirmware(const XmegaFirmwareItems &package, ProgrammingDelegate *delegate)
{
    return program(package, delegate);
}

} // namespace VorlantMini
