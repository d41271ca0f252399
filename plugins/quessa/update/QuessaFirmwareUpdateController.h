#pragma once

// The update controller of the video-over-IP plug-in: the shared controller
// with the family's texts, and the wait for a box that restarts after its
// update. After a successful update of a USB box the dialog says that the
// box is restarting (busy, no buttons) and asks the box every 500 ms whether
// it is ready again; then it says that the update is complete. The wait
// ends, with a message and a Close button, when the box does not answer
// ready within the restart time-out or goes away meanwhile; Close then
// reports false (the box cannot be used now), as does stopping the wait at
// the busy indicator. A box on the network is ready at once.
//
// The device is not owned: it is held through its entry's liveness, so a
// removed entry is never used.

#include "FirmwareUpdateController.h"

#include <QTimer>

#include <memory>

class QuessaFamily;
class VisibleDevice;
class VisibleQuessa;

class QuessaFirmwareUpdateController : public FirmwareUpdateController
{
    Q_OBJECT

public:
    static constexpr int readyPollMs = 500;
    // How long a box may take to restart after its update.
    static constexpr int restartTimeoutMs = 60000;

    QuessaFirmwareUpdateController(QWidget *parent, VisibleQuessa *device);

    static FirmwareUpdateDialog::Texts quessaTexts();

    // Makes the family run a controller before a USB box's card opens (the
    // update, when needed, is required) and the product card run one for
    // "Update Now"; each one's wait ends when the family removes its box.
    static void installFor(QuessaFamily *family);

    // Ends the wait when `family` announces the device's removal
    // (deviceRemoved(VisibleDevice*)).
    void watchRemovals(QObject *family);
    void setRestartTimeout(int ms) { m_restartTimeoutMs = ms; }
    bool isWaitingForReady() const { return m_waiting; }

public slots:
    // One step of the wait: asks the box again unless an answer is still
    // due; ends the wait when the device is gone.
    void waitForReady();
    void onDeviceRemoved(VisibleDevice *device);
    // The busy indicator stops a running wait: the box is not ready, so it
    // cannot be used now.
    void onCloseOrDeclineClicked() override;

protected:
    FirmwareUpdateDialog *createDialog(QWidget *parent) override;
    void updateSucceeded() override;

private:
    VisibleQuessa *liveDevice() const;
    void onReadyAnswer(bool ready);
    void stopWaiting(bool usable);
    void endWait(int state, bool usable);

    VisibleQuessa *m_device;
    std::weak_ptr<VisibleQuessa *> m_alive;
    QTimer m_poll;
    QTimer m_deadline;
    int m_restartTimeoutMs = restartTimeoutMs;
    bool m_waiting = false;
    bool m_asking = false;
};
