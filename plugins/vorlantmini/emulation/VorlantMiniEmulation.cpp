/*
 * An in-memory box behind the box interface. Audio and video records live in a Settings record
 * reset for the model, and the label and the ready and smart-panel flags can be changed while it
 * runs. All of these are guarded by one mutex, while the product id and unique id never change
 * after construction. Reference counting deletes the object at the last release. Firmware, version
 * and several register calls give fixed answers.
 */
#include "VorlantMiniEmulation.h"

#include <algorithm>

namespace VorlantMini {

namespace {

// These lengths are the buffer sizes minus one.
constexpr size_t maxUniqueId = uniqueIdBufferSize - 1;
constexpr size_t maxName = labelBufferSize - 1;

} // namespace

VorlantMiniEmulation::VorlantMiniEmulation(uint16_t productId, const std::string &uniqueId)
    : m_productId(productId), m_uniqueId(uniqueId.substr(0, maxUniqueId))
{
    resetForModel(m_settings, modelIndexFromProductId(productId));
    // Only product ids from 0xBDAC to 0xBDB7 that have a model name get that name; every other id
    // is named "Unknown".
    const bool named = productId >= 0xBDAC && productId <= 0xBDB7;
    const char *model = modelName(modelIndexFromProductId(productId));
    m_name = named && model ? std::string(model).substr(0, maxName) : std::string("Unknown");
}

uint32_t VorlantMiniEmulation::AddRef()
{
    // This returns the count after the increment.
    return static_cast<uint32_t>(++m_refs);
}

uint32_t VorlantMiniEmulation::Release()
{
    // Once the count reaches zero or below the object deletes itself, and the caller must not
    // touch it again.
    const int left = --m_refs;
    if (left <= 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32_t>(left);
}

bool VorlantMiniEmulation::getFirmwareChecksum(uint32_t *)
{
    return false;
}

bool VorlantMiniEmulation::isFirmwareCurrent(const XmegaFirmwareItems &, bool *current)
{
    // Every firmware package is reported as current, so the box passes its firmware check without
    // a checksum.
    if (current)
        *current = true;
    return true;
}

bool VorlantMiniEmulation::programFirmware(const XmegaFirmwareItems &, ProgrammingDelegate *)
{
    return false;
}

bool VorlantMiniEmulation::getModelName(std::string *name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A null pointer is allowed and the call still succeeds.
    if (name)
        *name = m_name;
    return true;
}

bool VorlantMiniEmulation::getProductId(uint16_t *productId)
{
    if (productId)
        *productId = m_productId;
    return true;
}

bool VorlantMiniEmulation::isReady(bool *ready)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (ready)
        *ready = m_ready;
    return true;
}

bool VorlantMiniEmulation::getVersion(uint16_t *)
{
    return false;
}

bool VorlantMiniEmulation::hasSmartPanel()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_smartPanel;
}

bool VorlantMiniEmulation::getRegister174(uint8_t *)
{
    return true;
}

bool VorlantMiniEmulation::getControlBit2()
{
    return false;
}

bool VorlantMiniEmulation::getControlBit5()
{
    return false;
}

bool VorlantMiniEmulation::identify()
{
    return true;
}

bool VorlantMiniEmulation::getLabel(std::string *label)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The label and the model name share m_name, so after setLabel getModelName reports the new
    // label.
    if (label)
        *label = m_name;
    return true;
}

bool VorlantMiniEmulation::setLabel(const std::string &label)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The label is cut at its first NUL and at maxName; "Bay\0x" becomes "Bay", and with no NUL,
    // find gives npos and maxName applies.
    m_name = label.substr(0, std::min(label.find('\0'), maxName));
    return true;
}

bool VorlantMiniEmulation::getUniqueId(std::string *uniqueId)
{
    if (uniqueId)
        *uniqueId = m_uniqueId;
    return true;
}

bool VorlantMiniEmulation::getNetwork(NetworkSettings &)
{
    // Nothing is written into the record, so a read keeps the network values the caller passed in.
    return true;
}

bool VorlantMiniEmulation::setNetwork(const NetworkSettings &)
{
    return true;
}

bool VorlantMiniEmulation::getCapabilities(uint32_t *mask)
{
    // The capabilities come from the model table for the product id, so they match the model
    // chosen at construction.
    if (mask)
        *mask = modelCapabilities(modelIndexFromProductId(m_productId));
    return true;
}

bool VorlantMiniEmulation::getAudioInput(AudioInputSettings &record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    record = m_settings.audioInput;
    return true;
}

bool VorlantMiniEmulation::setAudioInput(const AudioInputSettings &record, const Changes &)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The Changes argument is ignored and the whole record is stored.
    m_settings.audioInput = record;
    return true;
}

bool VorlantMiniEmulation::getAudioOutput(AudioOutputSettings &record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    record = m_settings.audioOutput;
    return true;
}

bool VorlantMiniEmulation::setAudioOutput(const AudioOutputSettings &record, const Changes &)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings.audioOutput = record;
    return true;
}

bool VorlantMiniEmulation::getVideoInput(VideoInputSettings &record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    record = m_settings.videoInput;
    return true;
}

bool VorlantMiniEmulation::setVideoInput(const VideoInputSettings &record, const Changes &)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings.videoInput = record;
    return true;
}

bool VorlantMiniEmulation::getVideoOutput(VideoOutputSettings &record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    record = m_settings.videoOutput;
    return true;
}

bool VorlantMiniEmulation::setVideoOutput(const VideoOutputSettings &record, const Changes &)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings.videoOutput = record;
    return true;
}

bool VorlantMiniEmulation::setRegister166(uint8_t)
{
    return false;
}

bool VorlantMiniEmulation::setRegister184Field(uint8_t)
{
    return true;
}

bool VorlantMiniEmulation::getRegister184Field(uint8_t *value)
{
    // This always reads 0, whatever setRegister184Field was given.
    if (value)
        *value = 0;
    return true;
}

bool VorlantMiniEmulation::setControlBit3()
{
    return false;
}

void VorlantMiniEmulation::setSmartPanel(bool attached)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The test dialog's smart-panel switch drives this flag while the box is plugged in.
    m_smartPanel = attached;
}

void VorlantMiniEmulation::setReady(bool ready)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ready = ready;
}

} // namespace VorlantMini
