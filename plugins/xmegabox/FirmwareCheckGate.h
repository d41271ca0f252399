#pragma once

// What a family does before a USB box's product card opens: it runs the
// box's firmware check (with its update offer) and opens the card only on
// the check's outcome. The gate makes the check through the family's maker
// and tells the outcome once: an outcome told before the maker returned, or
// told twice, or told by a check that a newer one replaced, counts once or
// not at all. A check that the maker cannot make counts as current. GUI
// thread only; the check object is the gate's until the outcome is in (then
// deleted later).

#include <QObject>
#include <QPointer>

#include <functional>

namespace XmegaBox {

class FirmwareCheckGate
{
public:
    using Done = std::function<void(bool ok)>;
    // Makes and starts a check that calls `done` with its outcome; null
    // when there is none to make.
    using Maker = std::function<QObject *(Done done)>;

    FirmwareCheckGate() = default;
    FirmwareCheckGate(const FirmwareCheckGate &) = delete;
    FirmwareCheckGate &operator=(const FirmwareCheckGate &) = delete;
    ~FirmwareCheckGate() { delete m_check; }

    // Ends a running check and starts a new one; `finished` gets its outcome
    // (at once without a maker). `owner` is the object the gate belongs to:
    // an outcome told after it is gone is dropped.
    void start(QObject *owner, const Maker &maker, std::function<void(bool ok)> finished)
    {
        end();
        m_finished = std::move(finished);
        const unsigned serial = ++m_serial;
        if (!maker) {
            finish(serial, true);
            return;
        }
        QPointer<QObject> alive(owner);
        QObject *check = maker([this, alive, serial](bool ok) {
            if (alive)
                finish(serial, ok);
        });
        if (!check)
            finish(serial, true);
        else if (m_done == serial)
            check->deleteLater(); // told before the maker returned
        else
            m_check = check;
    }

    // Drops the running check (deleted later); its outcome no longer counts.
    void end()
    {
        if (m_check)
            m_check->deleteLater();
        m_check = nullptr;
        m_done = m_serial;
    }

    QObject *check() const { return m_check; }

private:
    void finish(unsigned serial, bool ok)
    {
        if (serial != m_serial || m_done == serial)
            return;
        m_done = serial;
        if (m_finished)
            m_finished(ok);
    }

    QPointer<QObject> m_check;
    unsigned m_serial = 0;
    unsigned m_done = 0;
    std::function<void(bool)> m_finished;
};

} // namespace XmegaBox
