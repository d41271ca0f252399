#pragma once

#include "contract/DeviceFirmwareUpdater.h"
#include "thread/WorkerThread.h"
#include "usb/IVorlant.h"

class FirmwareUpdater;

// Receives the Xmega loader's percentage on the worker and passes it on as
// the worker's progress fraction (−1 while unknown).
class VorlantXmegaLoaderCallbacks : public QZN::VorlantAPI::IVorlant::XmegaLoadingDelegate
{
public:
    explicit VorlantXmegaLoaderCallbacks(FirmwareUpdater *worker) : m_worker(worker) {}
    void progress(int percent) override;

private:
    FirmwareUpdater *m_worker;
};

// The worker of a USB unit's updater: checks the unit's firmware or programs
// it from the model's firmware package, on a thread of its own. The object
// lives on the GUI thread and emits its signals there: progress and the end
// of a run cross from the thread through the WorkerThread hand-over. It holds
// its own reference on the unit, so the device object outlives an unplugged
// unit's gallery entry; a worker whose updater went away while it ran deletes
// itself when its run ends.
class FirmwareUpdater : public QObject
{
    Q_OBJECT

public:
    // Results of a programming run.
    enum Result { Programmed = 0, NoPackage = 2, ProgrammingFailed = 3 };

    explicit FirmwareUpdater(QObject *parent = nullptr);
    // Waits for a running run (an updater detaches a running worker instead).
    ~FirmwareUpdater() override;

    // Takes a reference on the unit and reads its product id once.
    void setDevice(QZN::VorlantAPI::IVorlant *device);
    QZN::VorlantAPI::IVorlant *device() const { return m_device; }
    uint32_t productId() const { return m_productId; }

    // False while a run is going on.
    bool startCheck();
    // From a start until the run's last signal has been emitted.
    bool isRunning() const { return m_thread.isRunning(); }
    // Waits for the run to end; its signals are emitted before this returns.
    void wait() { m_thread.wait(); }
    // Programs from the package at this path (empty: no package).
    bool startProgramming(const QString &packagePath);

    // Drops the unit unless a run uses it (a running worker keeps it until
    // it is destroyed).
    void releaseDeviceIfIdle();

    // Called once by the updater that owns this worker when it goes: a
    // running worker then deletes itself when its run ends (true); a worker
    // that is not running is the caller's to delete (false).
    bool detach();

    // The progress of the run (a fraction 0 to 1, or −1), told on the run's
    // thread: firmwareProgress follows on the GUI thread when it changed.
    void reportProgress(float fraction);

    // Workers alive in the process (tests wait for detached ones to end).
    static int liveCount();

signals:
    void firmwareProgress(float fraction);
    void firmwareUpdated(int result);
    void firmwareStatus(bool status);
    // The unit's firmware is current (true) or not, or the unit did not answer.
    void firmwareChecked(bool current);
    // Why the run failed, emitted just before firmwareUpdated.
    void failureReason(const QString &reason);

private:
    enum Job { NoJob, CheckJob, ProgramJob };
    bool begin(Job job, const QString &packagePath);
    // The run's thread.
    void run();
    void check();
    void program();
    void runEnded();
    // Emits on the GUI thread, after what was told before.
    template <class Emit> void tell(Emit emitter);

    QZN::VorlantAPI::IVorlant *m_device = nullptr;
    uint32_t m_productId = 0;
    Job m_job = NoJob;
    QString m_packagePath;
    VorlantXmegaLoaderCallbacks *m_callbacks = nullptr;
    float m_lastProgress = -2; // the run's
    bool m_detached = false;
    WorkerThread m_thread; // last: a running run ends before the rest goes
};

// The firmware updater of a USB unit of the large family: the check and the
// programming run on the worker; progress (−1 while a chip is erased) and the
// result come back as the framework's signals on the GUI thread.
class VisibleUSBFirmwareUpdater : public DeviceFirmwareUpdater
{
    Q_OBJECT

public:
    explicit VisibleUSBFirmwareUpdater(QZN::VorlantAPI::IVorlant *device, QObject *parent = nullptr);
    ~VisibleUSBFirmwareUpdater() override;

    // Synchronous: polls the unit (up to about 60 s) on the caller's thread.
    bool checkFirmwareCurrent() override;
    void startFirmwareCheck() override;
    void startUpdate() override;
    void loadStillFrameFromFile(int videoMode, QString path) override;
    void saveStillFrameToFile(int videoMode, QString path) override;
    bool isBusy() const override;
    QString packageProblem() const override;

    // The unit was unplugged: an update in progress ends as failed, and an
    // idle worker lets the unit go at once.
    void reportUpdateFailed();

    FirmwareUpdater *worker() const { return m_worker; }

public slots:
    void firmwareUpdateProgress_fl(float fraction);
    void onFirmwareUpdateCompletion(int status);

private:
    void onChecked(bool current);

    enum Job { NoJob, CheckJob, UpdateJob };
    FirmwareUpdater *m_worker;
    Job m_job = NoJob;
    int m_lastPercent = -2;
};
