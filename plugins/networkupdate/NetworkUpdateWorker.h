#pragma once

#include "NetworkUpdatePackage.h"

#include "thread/WorkerThread.h"
#include "update/UpdateProtocolController.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QEventLoop;
class QTimer;

// The worker thread of a network device's firmware update, shared by the
// families: each run opens one update-protocol session with the device inside
// the thread's own event loop and does one job. The firmware job compares the
// versions the device reports with the family's package, sends only the items
// the device lacks (and the firmware-info record where the family programs
// it), commits, and reports a result code with the package's version texts.
// A family adds its product ids, its package and any jobs of its own (the
// hooks below). Everything of a run (controller, socket, timer, package)
// lives and ends on the worker thread, inside its own event loop; the object
// lives on the GUI thread and emits its signals there: progress and the end
// of a run cross from the worker through the WorkerThread hand-over, and an
// abort crosses the other way through the run's own mailbox.
class NetworkUpdateWorker : public QObject, protected IUpdateProtocolControllerDelegate
{
    Q_OBJECT

public:
    // Jobs; a family numbers its own from FamilyJob.
    enum Job { Idle = 0, Firmware = 1, FamilyJob = 2, Ending = 100 };
    // Result codes of a run.
    enum Result {
        Done = 0,             // committed, or the device already had the package's firmware
        ConnectionFailed = 1, // no answer in time, the connection lost, or aborted
        WrongProduct = 2,     // not a product this worker updates, or the device is another one
        ImageFailed = 4,      // an image could not be sent or was refused (also: no package)
        CommitFailed = 5,     // the commit could not be started or was refused
    };

    NetworkUpdateWorker(uint16_t productId, const UpdateProtocolConnectionSettings &settings,
                        QObject *parent = nullptr);
    // Ends a running job and waits for the thread; its end is not told.
    ~NetworkUpdateWorker() override;

    // Whether a device that reports these versions (its "internal version"
    // text) runs the firmware of the package. Any thread; touches nothing of
    // a running job.
    bool checkDeviceVersions(const QString &versions) const;
    // Empty while the package holds firmware; else why it holds none, for
    // the user (the file that is missing, damaged or empty). Any thread.
    QString packageProblem() const;
    // Starts a firmware update of the device at the address; false while a
    // job runs (that job goes on and keeps its result).
    bool startWork(const std::array<uint8_t, 4> &address);
    // Ends a running job as a lost connection (result 1) on the worker's own
    // thread; nothing when none runs. Any thread.
    void abortTransfer();
    bool isRunningJob() const;
    int currentJob() const;
    // GUI thread: from a start until the run's end has been told.
    bool isRunning() const { return m_thread.isRunning(); }
    // GUI thread: waits for the run; its signals are emitted before this
    // returns.
    void wait() { m_thread.wait(); }

    // Milliseconds the device has to give its information after the
    // connection starts (2000).
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    // The signature constant; by default the setting.
    void setSignatureConstant(const FirmwareKeys::Key &constant);
    uint16_t productId() const { return m_productId; }

    // The progress of a firmware job, each division unsigned and of its own:
    // sending and verifying image k of n run from 50k/n to 50(k+1)/n,
    // erasing from 50 to 75 and writing from 75 to 100, by stage c of n.
    static int sendProgress(uint32_t percent, uint32_t k, uint32_t n);
    static int verifyProgress(uint32_t percent, uint32_t k, uint32_t n);
    static int eraseProgress(uint32_t percent, uint32_t c, uint32_t n);
    static int writeProgress(uint32_t percent, uint32_t c, uint32_t n);

    // Reads a device's versions text against a package: true when the
    // device lists every item of the package (at least two) at the package's
    // version, chip and address. With `removeMatched` the items the device
    // already has leave the package. The package's versions and release texts
    // come out through the last two arguments when given.
    static bool compareVersions(const QString &text, bool removeMatched, NetworkUpdatePackage &package,
                                QString *firmwareVersions = nullptr, QString *releaseVersion = nullptr);

signals:
    void firmwareUpdateProgressSig(int percent);
    // The end of a run: its result, the package's versions text and release
    // text, and for a failure a text for the user (may be empty).
    void firmwaresUpdateCompleteSig(int result, const QString &firmwareVersions, const QString &releaseVersion,
                                    const QString &failure);

protected:
    // What the device is called in failure texts ("device", "unit").
    virtual QString deviceNoun() const { return QStringLiteral("device"); }
    // Whether this worker updates a product id over the network; another
    // ends with result 2 before anything is reached.
    virtual bool acceptsProductId(uint16_t productId) const = 0;
    // The package of the product id.
    virtual std::unique_ptr<NetworkUpdatePackage> createPackage() const = 0;
    // Whether the firmware-info record is sent after the items.
    virtual bool sendsRecord() const { return true; }

    // A family's own jobs. Each is told on the worker thread: the run is set
    // up (connect to the controller's signals in `context`), the device has
    // identified itself, an image of the job was accepted (by default the
    // commit follows), and the run has ended.
    virtual void prepareJob(int, UpdateProtocolController &, QObject *) {}
    virtual void startFamilyJob(int) { endRun(ImageFailed, QStringLiteral("This job is not known.")); }
    virtual void familyImageAccepted(int) { sendCommit(); }
    virtual void jobEnded() {}
    // Every image of the firmware job was accepted (worker thread): by
    // default the commit starts at once.
    virtual void allImagesSent() { sendCommit(); }

    // Queues a step to the running job's event loop on the worker thread, to
    // run after the current callback has returned; dropped when the run ends
    // first. False when no job is in its event loop.
    bool postToRun(std::function<void()> step);

    // Starts a job; false while one runs.
    bool startJob(int job, const std::array<uint8_t, 4> &address);
    // Ends the running job with this result (worker thread); nothing when
    // it has ended already.
    void endRun(int result, const QString &failure = QString());
    // Ends a running job and waits for its thread, without telling its end.
    // A family's destructor calls this first: the run uses its hooks.
    void endAndJoin();
    // Ends the job after a refusal: a controller that is not ready is asked
    // to finish first.
    void failAfterRefusal(int result, const QString &failure);
    void setProgress(int percent);
    // The number of images of the running job (the progress formulas' n).
    void setImageCount(uint32_t n) { m_imageCount = n; }
    void sendCommit();
    UpdateProtocolController *controller() const { return m_controller; }
    const std::array<uint8_t, 4> &address() const { return m_address; }
    QString deviceText(const char *text) const;
    // packageProblem() of a package made already (null: none).
    QString problemOf(const NetworkUpdatePackage *package) const;

    // The run (worker thread).
    void run();

    // IUpdateProtocolControllerDelegate (worker thread)
    void deviceInfoReceived(const UpdateProtocolDeviceInfo &info) override;
    void connectionLost() override;
    void imageSendProgress(uint32_t percent) override;
    void imageVerifyProgress(uint32_t percent) override;
    void imageAccepted() override;
    void imageFailed(int failureCode) override;
    void commitEraseProgress(uint32_t percent) override;
    void commitWriteProgress(uint32_t percent) override;
    void commitSucceeded() override;
    void commitFailed(int failureCode) override;
    void finishSucceeded() override;
    void textSent(const QString &) override {}
    void textReceived(const QString &) override {}

private:
    void runEnded();
    bool sendNextImage(bool *allSent);
    bool isTransferJob(int job) const { return job != Idle && job != Ending; }

    const uint16_t m_productId;
    const UpdateProtocolConnectionSettings m_settings;
    int m_connectTimeoutMs = 2000;
    bool m_explicitConstant = false;
    FirmwareKeys::Key m_constant{};

    // Guards the job state that other threads read or end.
    mutable std::mutex m_mutex;
    int m_job = Idle;
    ThreadMailbox::Address m_runInbox; // the run's event loop, while it takes calls
    bool m_inboxOpen = false;
    bool m_abortPending = false;

    // Set before the thread starts.
    std::array<uint8_t, 4> m_address{};

    // The run's own (worker thread only).
    int m_result = Done;
    QString m_failure;
    QString m_firmwareVersions;
    QString m_releaseVersion;
    std::unique_ptr<NetworkUpdatePackage> m_package;
    UpdateProtocolController *m_controller = nullptr;
    QTimer *m_connectTimer = nullptr;
    QEventLoop *m_loop = nullptr;
    uint32_t m_imageCount = 0; // n
    uint32_t m_nextImage = 0;
    uint32_t m_accepted = 0;   // k
    uint32_t m_stage = 0;      // c
    int m_lastProgress = -1;

    WorkerThread m_thread; // last: joined before the rest goes
};
