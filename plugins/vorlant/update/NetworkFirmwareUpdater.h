#pragma once

#include "discovery/BonjourInfo.h"
#include "update/FirmwareBundle.h"
#include "update/UpdateProtocolController.h"
#include "update/VorlantFirmwareUpdater.h"

#include <mutex>
#include <QString>
#include <QThread>

#include <array>
#include <memory>

class QTimer;
class VorlantStillFrame;

// Reads a dotted IPv4 address: exactly four decimal numbers 0 to 255 (leading
// zeros read in decimal). Anything else is refused, so that no malformed text
// becomes a connection to 0.0.0.0 or another host.
bool parseDottedIPv4(const QString &text, std::array<uint8_t, 4> *address);

// The worker of a network unit's updater. Each run opens one update-protocol
// session with the unit inside the thread's own event loop and does one job:
// update the firmware (only the items the unit lacks), load a still frame
// from a picture file into the unit, or save the unit's still frame to a
// picture file. Everything of a run (controller, socket, timer, bundle,
// picture conversion and file writing) lives and ends on the worker thread.
class NetworkFirmwareUpdater : public QThread, public IUpdateProtocolControllerDelegate
{
    Q_OBJECT

public:
    enum Job { Idle = 0, Firmware = 1, StillLoad = 2, StillSave = 3, Ending = 4 };
    enum Result { Done = 0, ConnectionFailed = 1, WrongProduct = 2, ImageFailed = 4, CommitFailed = 5 };

    NetworkFirmwareUpdater(uint16_t productId,
                           const UpdateProtocolConnectionSettings &settings = UpdateProtocolConnectionSettings(),
                           QObject *parent = nullptr);
    ~NetworkFirmwareUpdater() override;

    // False while a job runs; otherwise the job starts on the worker thread.
    bool startFirmwareUpdate(const std::array<uint8_t, 4> &address, const QString &packagePath);
    bool startStillFrame(Job job, const std::array<uint8_t, 4> &address, int videoMode, const QString &file);
    // Ends a running job as a lost connection (result 1); any thread.
    void abortTransfer();
    bool isRunningJob() const;

    // Milliseconds the unit has to answer after the connection starts.
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    void setSignatureConstant(const FirmwareKeys::Key &constant);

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

signals:
    // result (0 done, 1, 2, 4, 5), the bundle's versions text, its release
    // text, and for a failure a text for the user (may be empty).
    void firmwaresUpdateCompleteSig(int result, const QString &firmwareVersions, const QString &releaseVersions,
                                    const QString &failure);
    void firmwareUpdateProgressSig(int percentage);

protected:
    void run() override;

private:
    bool begin(Job job, const std::array<uint8_t, 4> &address, int videoMode, const QString &file,
               const QString &packagePath);
    void endRun(int result, const QString &failure = QString());
    void setProgress(int percent);
    bool sendNextImage(bool *allSent);
    void sendCommit();
    void failAfterRefusal(int result, const QString &failure);
    void saveStillFrame(uint8_t *data, uint32_t size);
    void loadBundle();
    Job currentJob() const;

    const uint16_t m_productId;
    const UpdateProtocolConnectionSettings m_settings;
    int m_connectTimeoutMs = 2000;
    bool m_explicitConstant = false;
    FirmwareKeys::Key m_constant{};

    // Guards the job state that other threads read or end.
    mutable std::mutex m_mutex;
    Job m_job = Idle;
    QObject *m_runContext = nullptr;
    bool m_abortPending = false;

    // Set before the thread starts; read by the run.
    std::array<uint8_t, 4> m_address{};
    int m_videoMode = 0;
    QString m_file;
    QString m_packagePath;

    // The run's own (worker thread only).
    int m_result = Done;
    QString m_failure;
    QString m_firmwareVersions;
    QString m_releaseVersions;
    std::unique_ptr<FirmwareBundle> m_bundle;
    std::unique_ptr<VorlantStillFrame> m_still;
    UpdateProtocolController *m_controller = nullptr;
    QTimer *m_connectTimer = nullptr;
    UpdateProtocolDeviceInfo m_info{};
    uint32_t m_total = 0; // images to send (N)
    uint32_t m_sent = 0;
    uint32_t m_stage = 0; // k of the progress formula
    int m_lastProgress = -1;
};

// The firmware updater of a network unit of the large family: it owns the
// worker, knows the unit's address and TXT record, and reports the worker's
// progress and result as the framework's signals on the GUI thread.
class VisibleNetworkFirmwareUpdater : public VorlantFirmwareUpdater
{
    Q_OBJECT

public:
    VisibleNetworkFirmwareUpdater(uint16_t productId, const BonjourInfo &info,
                                  const UpdateProtocolConnectionSettings &settings = UpdateProtocolConnectionSettings(),
                                  QObject *parent = nullptr);
    ~VisibleNetworkFirmwareUpdater() override;

    void setDeviceAddress(const QString &address);
    QString deviceAddress() const { return m_info.addressText(); }

    // Compares the unit's TXT "internal version" with the model's package.
    bool checkFirmwareCurrent() override;
    void startUpdate() override;
    void loadStillFrameFromFile(int videoMode, QString path) override;
    void saveStillFrameToFile(int videoMode, QString path) override;
    bool isBusy() const override;
    QString packageProblem() const override;

    // The unit went away: a running job ends as a lost connection.
    void abortTransfer();

    NetworkFirmwareUpdater *worker() const { return m_worker; }

public slots:
    void onFirmwareUpdateCompletion(int status, const QString &firmwareVersions, const QString &releaseVersions,
                                    const QString &failure);
    void onFirmwareUpdateProgress(int percentage);

private:
    void start(NetworkFirmwareUpdater::Job job, int videoMode, const QString &file);

    uint16_t m_productId;
    BonjourInfo m_info;
    NetworkFirmwareUpdater *m_worker;
    bool m_running = false;
};
