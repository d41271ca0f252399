#pragma once

// A video-over-IP box on USB as the settings model's transport: it reads the
// box's network, stream and device settings when made, polls them every
// second (network, received stream, transmitted stream, device settings)
// and writes each change set to the registers at once (label, identify,
// network, transmitted stream, received stream, device settings; the first
// failed write skips the rest and reports the link lost). The box's
// transfers run on the entry's worker, so a box that stops answering never
// holds up the window; results come back to the GUI thread. The connection
// holds its own reference to the box.

#include "IQuessa.h"
#include "OpenedBoxFirmware.h"
#include "QuessaConnection.h"

#include <QTimer>

#include <memory>

class VisibleQuessa;

namespace XmegaBox {
class BoxWorker;
}

class QuessaUSBConnection : public QuessaConnection
{
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 1000;

    // device: the gallery entry (its display name is the label until the box
    // gives its own); worker: the entry's box worker (a new one when null).
    // Opens at once: with the worker in its inline mode (tests) the
    // connection is open or lost when the constructor returns, otherwise
    // connectionOpened or connectionLost follows.
    QuessaUSBConnection(VisibleDevice *device, Quessa::IQuessa *box,
                        std::shared_ptr<XmegaBox::BoxWorker> worker = nullptr, QObject *parent = nullptr);
    ~QuessaUSBConnection() override;

    void close() override;
    // Reports settingsFlushed once every write made so far has reached the
    // box (the entry's name is read again on the way); when a write failed
    // since the last flush, flushFailed instead.
    void flush() override;
    bool isUSB() const override { return true; }
    bool isNetwork() const override { return false; }
    // The box passed its firmware check before its card opened, unless its
    // package is missing.
    bool isFirmwareCurrent() override { return m_firmware.isCurrent(); }
    QString firmwarePackageProblem() override { return m_firmware.packageProblem(); }
    void write(Quessa::Changes changes) override;

    virtual Quessa::IQuessa *device() const { return m_box.get(); }
    virtual void open();

    uint16_t productId() const { return m_productId; }
    bool isPolling() const { return m_pollTimer.isActive(); }

public slots:
    void boxRemoved(Quessa::IQuessa *box);
    // One poll of the box (the poll timer's tick; tests call it directly).
    void onPollTimeout();

private:
    Quessa::BoxReference m_box;
    uint16_t m_productId = 0;
    QTimer m_pollTimer;
    std::shared_ptr<XmegaBox::BoxWorker> m_worker;
    std::weak_ptr<VisibleQuessa *> m_entry;
    XmegaBox::OpenedBoxFirmware m_firmware;
    // Counts the writes handed to the worker; a poll that started before
    // the latest one is dropped, so that it never undoes an edit.
    uint64_t m_writeSerial = 0;
    bool m_pollRunning = false;
    bool m_writeFailedSinceFlush = false;
};
