#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class CommonDialog;
class DeviceFirmwareUpdater;

// Drives one firmware update between a device's updater and the deliverable's
// update dialog (a common dialog with numbered states): Accept starts the
// update and shows its progress, the updater's outcome puts the dialog into
// its succeeded or failed state, and Close (or declining) reports the outcome
// and closes the dialog.
//
// The updater belongs to the device and the dialog to the window, so both are
// held by guarded pointers: an updater that disappears while it runs (the
// device went away) ends the update as failed.
class FirmwareUpdate : public QObject
{
    Q_OBJECT

public:
    // The dialog states the update sets.
    enum DialogState { Updating = 2, Succeeded = 3, Failed = 4 };

    using StateSetter = std::function<void(int state)>;

    // setDialogState puts the dialog into one of the numbered states.
    FirmwareUpdate(DeviceFirmwareUpdater *updater, CommonDialog *dialog, StateSetter setDialogState,
                   QObject *parent = nullptr);

    // For a dialog class with setState(int).
    template <typename Dialog>
    FirmwareUpdate(DeviceFirmwareUpdater *updater, Dialog *dialog, QObject *parent = nullptr)
        : FirmwareUpdate(
              updater, dialog,
              [guard = QPointer<Dialog>(dialog)](int state) {
                  if (guard)
                      guard->setState(state);
              },
              parent)
    {}

    bool succeeded() const { return m_succeeded; }
    bool isRunning() const { return m_running; }

signals:
    void firmwareUpdated(bool succeeded);

public slots:
    void onAcceptClicked();
    void onCloseOrDeclineClicked();
    // 0 succeeded; 1, or any other status, failed.
    void onFirmwareUpdateTermination(int status);

private:
    void disconnectUpdater();
    void onUpdaterDestroyed();

    QPointer<DeviceFirmwareUpdater> m_updater;
    QPointer<CommonDialog> m_dialog;
    StateSetter m_setDialogState;
    bool m_succeeded = false;
    bool m_running = false;
};
