#pragma once

// An in-memory video-over-IP box: the box interface over a settings record
// kept in the object, so that the USB connection, the product card and the
// tabs run without hardware. It starts not ready and without a smart panel.

#include "IQuessa.h"

#include <atomic>
#include <mutex>

namespace Quessa {

class QuessaEmulation : public IQuessa
{
public:
    // The unique id is kept to 15 characters. The name is "Quessa 12G" for
    // the family's product id and "Unknown" for any other.
    QuessaEmulation(uint16_t productId, const std::string &uniqueId);

    uint32_t AddRef() override;
    uint32_t Release() override;

    bool getFirmwareChecksum(uint32_t *checksum) override;
    bool isFirmwareCurrent(const XmegaBox::FirmwareItems &package, bool *current) override;
    bool programFirmware(const XmegaBox::FirmwareItems &package, ProgrammingDelegate *delegate) override;
    bool getModelName(std::string *name) override;
    bool getProductId(uint16_t *productId) override;
    bool isReady(bool *ready) override;
    bool getVersion(uint16_t *version) override;
    bool hasSmartPanel() override;
    bool getRegister174(uint8_t *value) override;
    bool identify() override;
    bool getLabel(std::string *label) override;
    bool setLabel(const std::string &label) override;
    bool getUniqueId(std::string *uniqueId) override;
    bool getNetwork(NetworkSettings &network) override;
    bool setNetwork(const NetworkSettings &network) override;
    bool getTxSettings(VoipStreamSettings &stream) override;
    bool setTxSettings(const VoipStreamSettings &stream) override;
    bool getRxSettings(VoipStreamSettings &stream) override;
    bool setRxSettings(const VoipStreamSettings &stream) override;
    bool getVoipDeviceSettings(VoipDeviceSettings &device) override;
    bool setVoipDeviceSettings(const VoipDeviceSettings &device) override;
    bool setRegister166(uint8_t value) override;
    bool setControlBit2() override;
    bool setControlBit3AndWait() override;

    void setSmartPanel(bool attached);
    void setReady(bool ready);
    int identifyCount() const { return m_identifies; }

protected:
    ~QuessaEmulation() override = default;

private:
    template <typename Record>
    bool copyOut(const Record &from, Record &to) const;
    template <typename Record>
    bool replace(Record &stored, const Record &record);

    // The record and flags are read and changed from the GUI thread and from
    // a connection's worker.
    mutable std::mutex m_lock;
    uint16_t m_productId;
    std::atomic<int> m_refs{1};
    std::atomic<int> m_identifies{0};
    Settings m_settings;
    std::string m_uniqueId; // at most 15 characters
    std::string m_name;     // at most 63 characters
    bool m_smartPanel = false;
    bool m_ready = false;
};

} // namespace Quessa
