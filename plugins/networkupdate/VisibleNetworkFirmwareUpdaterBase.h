#pragma once

#include "NetworkUpdateWorker.h"

#include "contract/DeviceFirmwareUpdater.h"
#include "discovery/BonjourInfo.h"

#include <functional>

// The firmware updater of a network gallery entry, shared by the families,
// over its family's worker: the firmware check compares the entry's TXT
// "internal version" with the package, an update (or a family's own job)
// starts the worker for the entry's dotted IPv4 address, and the worker's
// progress and end come out as the framework's signals. GUI thread.
class VisibleNetworkFirmwareUpdaterBase : public DeviceFirmwareUpdater
{
    Q_OBJECT

public:
    // Owns the worker: destroying the updater ends a running update and
    // waits for the worker's thread before deleting it.
    VisibleNetworkFirmwareUpdaterBase(NetworkUpdateWorker *worker, const BonjourInfo &info,
                                      QObject *parent = nullptr);
    ~VisibleNetworkFirmwareUpdaterBase() override;

    // The address of the next check and update (the entry found it later).
    void setDeviceAddress(const QString &address);
    const BonjourInfo &info() const { return m_info; }

    bool checkFirmwareCurrent() override;
    // The worker's package's problem: why an update could not run.
    QString packageProblem() const override;
    // While a job of this updater runs.
    bool isBusy() const override { return m_running; }
    // Starts the worker for the entry's address. Without a usable address,
    // or when the worker refuses, the update fails at once. While an update
    // runs this does nothing: the running one reports its outcome.
    void startUpdate() override;

    // The device went away: a running update ends as failed.
    void abortTransfer();

    bool isRunning() const { return m_running; }
    NetworkUpdateWorker *worker() const { return m_worker; }

public slots:
    void onFirmwareUpdateCompletion(int result, const QString &firmwareVersions, const QString &releaseVersion,
                                    const QString &failure);
    void onFirmwareUpdateProgress(int percent);

protected:
    // Starts a job of the worker for the entry's address (an update, or a
    // family's own job); reports a failure at once when it cannot start.
    // While a job runs this does nothing: the running one reports.
    void startJob(const std::function<bool(const std::array<uint8_t, 4> &address)> &start);

private:
    NetworkUpdateWorker *m_worker;
    BonjourInfo m_info;
    bool m_running = false;
};
