#pragma once

// A mini box on USB as the settings model's transport: it reads the box's
// settings when made, polls them every second and writes each change set to
// the registers at once. The box's transfers run on the entry's worker, so a
// box that stops answering never holds up the window; results come back to
// the GUI thread. The connection holds its own reference to the box, so a
// poll or a write still running after the entry went away is safe.

#include "IVorlantMini.h"
#include "OpenedBoxFirmware.h"
#include "VorlantMiniConnection.h"

#include <QTimer>

#include <memory>

class VisibleUSBVorlantMini;
class VisibleVorlantMini;

namespace XmegaBox {
class BoxWorker;
}

class VorlantMiniUSBConnection : public VorlantMiniConnection
{
    Q_OBJECT
public:
    // Opens at once: with the entry's worker in its inline mode (tests) the
    // connection is open or lost when the constructor returns, otherwise
    // connectionOpened or connectionLost follows.
    explicit VorlantMiniUSBConnection(VisibleUSBVorlantMini *device, QObject *parent = nullptr);
    ~VorlantMiniUSBConnection() override;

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
    void write(VorlantMini::Changes changes) override;
    // The box's own capability word decides what is read and written.
    uint32_t capabilities() const override { return m_deviceCapabilities; }

    virtual VorlantMini::IVorlantMini *device() const { return m_box.get(); }
    virtual void open();

    uint16_t productId() const { return m_productId; }
    bool isPolling() const { return m_pollTimer.isActive(); }

public slots:
    void boxRemoved(VorlantMini::IVorlantMini *box);
    // One poll of the box (the poll timer's tick; tests call it directly).
    void onPollTimeout();

private:
    VorlantMini::BoxReference m_box;
    uint16_t m_productId = 0;
    uint32_t m_deviceCapabilities = 0;
    QTimer m_pollTimer;
    std::shared_ptr<XmegaBox::BoxWorker> m_worker;
    std::weak_ptr<VisibleVorlantMini *> m_device;
    XmegaBox::OpenedBoxFirmware m_firmware;
    // Counts the writes handed to the worker; a poll that started before
    // the latest one is dropped, so that it never undoes an edit.
    uint64_t m_writeSerial = 0;
    bool m_pollRunning = false;
    bool m_writeFailedSinceFlush = false;
};
