#pragma once

// One row of a family's USB test dialog: the box it emulates (product id and
// unique id), its ready and smart-panel switches, and the in-memory box it
// made while switched on, held with one reference. A receiver that keeps the
// box it is told of takes its own reference. Emulation: the family's
// in-memory box, made from a product id and a unique id, with setReady and
// setSmartPanel, reference counted (Release).

#include <cstdint>
#include <string>
#include <utility>

namespace XmegaBox {

template <typename Emulation>
class EmulatedBoxRow
{
public:
    EmulatedBoxRow(uint16_t productId, std::string uniqueId) : m_productId(productId), m_uniqueId(std::move(uniqueId)) {}
    // A row destroyed while on only lets go of its box: its dialog switches
    // its rows off, so that their receivers are told, while it is whole.
    ~EmulatedBoxRow()
    {
        if (m_emulation)
            m_emulation->Release();
    }
    EmulatedBoxRow(const EmulatedBoxRow &) = delete;
    EmulatedBoxRow &operator=(const EmulatedBoxRow &) = delete;

    uint16_t productId() const { return m_productId; }
    const std::string &uniqueId() const { return m_uniqueId; }
    bool ready() const { return m_ready; }
    bool smartPanel() const { return m_smartPanel; }
    Emulation *emulation() const { return m_emulation; }

    // On: a new box with the row's flags, handed to `arrived`. Off: the box
    // is handed to `left`, then let go of. Switching to the present state
    // does nothing.
    template <typename Arrived, typename Left>
    void setPresent(bool on, Arrived arrived, Left left)
    {
        if (on == (m_emulation != nullptr))
            return;
        if (on) {
            m_emulation = new Emulation(m_productId, m_uniqueId);
            m_emulation->setSmartPanel(m_smartPanel);
            m_emulation->setReady(m_ready);
            arrived(m_emulation);
            return;
        }
        Emulation *box = m_emulation;
        m_emulation = nullptr;
        left(box);
        box->Release();
    }

    // Kept for the next box and passed at once to a present one.
    void setSmartPanel(bool on)
    {
        m_smartPanel = on;
        if (m_emulation)
            m_emulation->setSmartPanel(on);
    }
    void setReady(bool on)
    {
        m_ready = on;
        if (m_emulation)
            m_emulation->setReady(on);
    }

private:
    uint16_t m_productId;
    std::string m_uniqueId;
    bool m_ready = true;
    bool m_smartPanel = false;
    Emulation *m_emulation = nullptr;
};

} // namespace XmegaBox
