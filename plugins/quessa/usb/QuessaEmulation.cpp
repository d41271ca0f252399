/*
 * Implements the box interface in memory. The settings records live in m_settings and are copied
 * in and out whole under m_lock, next to the label and the ready and smart-panel flags. Firmware
 * checksum, version, programming, register 166 and the control-bit operations report failure. The
 * object counts its own references and deletes itself when Release brings the count to zero.
 * setReady and setSmartPanel let tests change what the box reports.
 */
#include "QuessaEmulation.h"

#include <algorithm>

namespace Quessa {

QuessaEmulation::QuessaEmulation(uint16_t productId, const std::string &uniqueId)
    : m_productId(productId), m_uniqueId(uniqueId.substr(0, 15)),
      m_name(modelIndexFromProductId(productId) == 0 ? modelName(0) : "Unknown")
{
}

uint32_t QuessaEmulation::AddRef()
{
    return static_cast<uint32_t>(++m_refs);
}

uint32_t QuessaEmulation::Release()
{
    // The remaining count comes from the atomic decrement itself, so only the caller that brings
    // it to 0 deletes the object; the return value uses the local copy.
    const int left = --m_refs;
    if (left == 0)
        delete this;
    return static_cast<uint32_t>(left);
}

bool QuessaEmulation::getFirmwareChecksum(uint32_t *)
{
    return false;
}

bool QuessaEmulation::isFirmwareCurrent(const XmegaBox::FirmwareItems &, bool *current)
{
    // A null out-parameter fails; otherwise every package is reported current.
    if (!current)
        return false;
    *current = true;
    return true;
}

bool QuessaEmulation::programFirmware(const XmegaBox::FirmwareItems &, ProgrammingDelegate *)
{
    return false;
}

bool QuessaEmulation::getModelName(std::string *name)
{
    // The model name is the current label, so setLabel changes both.
    return getLabel(name);
}

bool QuessaEmulation::getProductId(uint16_t *productId)
{
    if (!productId)
        return false;
    *productId = m_productId;
    return true;
}

bool QuessaEmulation::isReady(bool *ready)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!ready)
        return false;
    *ready = m_ready;
    return true;
}

bool QuessaEmulation::getVersion(uint16_t *)
{
    return false;
}

bool QuessaEmulation::hasSmartPanel()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_smartPanel;
}

bool QuessaEmulation::getRegister174(uint8_t *)
{
    // Reports success without writing the out-parameter.
    return true;
}

bool QuessaEmulation::identify()
{
    // The counter is atomic, so no lock is taken.
    ++m_identifies;
    return true;
}

bool QuessaEmulation::getLabel(std::string *label)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!label)
        return false;
    *label = m_name;
    return true;
}

bool QuessaEmulation::setLabel(const std::string &label)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // As the box: at most 63 bytes, up to an embedded zero.
    const std::string text = label.substr(0, std::min(label.find('\0'), size_t(63)));
    // An empty label, or one that starts with a zero byte, fails and leaves the old name in place.
    if (text.empty())
        return false;
    m_name = text;
    return true;
}

bool QuessaEmulation::getUniqueId(std::string *uniqueId)
{
    if (!uniqueId)
        return false;
    *uniqueId = m_uniqueId;
    return true;
}

template <typename Record>
bool QuessaEmulation::copyOut(const Record &from, Record &to) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The whole record is copied under the lock, so a reader on one thread never sees part of a
    // write from the other.
    to = from;
    return true;
}

template <typename Record>
bool QuessaEmulation::replace(Record &stored, const Record &record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    stored = record;
    return true;
}

bool QuessaEmulation::getNetwork(NetworkSettings &network)
{
    return copyOut(m_settings.network, network);
}

bool QuessaEmulation::setNetwork(const NetworkSettings &network)
{
    return replace(m_settings.network, network);
}

bool QuessaEmulation::getTxSettings(VoipStreamSettings &stream)
{
    return copyOut(m_settings.tx, stream);
}

bool QuessaEmulation::setTxSettings(const VoipStreamSettings &stream)
{
    return replace(m_settings.tx, stream);
}

bool QuessaEmulation::getRxSettings(VoipStreamSettings &stream)
{
    return copyOut(m_settings.rx, stream);
}

bool QuessaEmulation::setRxSettings(const VoipStreamSettings &stream)
{
    return replace(m_settings.rx, stream);
}

bool QuessaEmulation::getVoipDeviceSettings(VoipDeviceSettings &device)
{
    return copyOut(m_settings.device, device);
}

bool QuessaEmulation::setVoipDeviceSettings(const VoipDeviceSettings &device)
{
    return replace(m_settings.device, device);
}

bool QuessaEmulation::setRegister166(uint8_t)
{
    return false;
}

bool QuessaEmulation::setControlBit2()
{
    return false;
}

bool QuessaEmulation::setControlBit3AndWait()
{
    return false;
}

void QuessaEmulation::setSmartPanel(bool attached)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_smartPanel = attached;
}

void QuessaEmulation::setReady(bool ready)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ready = ready;
}

} // namespace Quessa
