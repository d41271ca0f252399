/*
 * Adapts a network update worker to the framework's firmware-updater interface for one discovered
 * device. The constructor routes the worker's progress and completion signals to this object.
 * startUpdate, and a family's own job through startJob, parse the stored address text into four
 * bytes and pass them to a start callback; m_running is set only when the worker accepts. While
 * m_running is set, progress is forwarded and the first completion clears it and emits the
 * outcome; outside a job both worker signals are ignored.
 */
#include "VisibleNetworkFirmwareUpdaterBase.h"

#include "update/UpdateProtocolSignature.h"

VisibleNetworkFirmwareUpdaterBase::VisibleNetworkFirmwareUpdaterBase(NetworkUpdateWorker *worker,
                                                                     const BonjourInfo &info, QObject *parent)
    : DeviceFirmwareUpdater(parent), m_worker(worker), m_info(info)
{
    connect(m_worker, &NetworkUpdateWorker::firmwareUpdateProgressSig, this,
            &VisibleNetworkFirmwareUpdaterBase::onFirmwareUpdateProgress);
    connect(m_worker, &NetworkUpdateWorker::firmwaresUpdateCompleteSig, this,
            &VisibleNetworkFirmwareUpdaterBase::onFirmwareUpdateCompletion);
}

VisibleNetworkFirmwareUpdaterBase::~VisibleNetworkFirmwareUpdaterBase()
{
    // Cut the worker's signals to this updater before deleting it, so a completion emitted while
    // the worker shuts down never reaches this object's slots during destruction.
    m_worker->disconnect(this);
    delete m_worker; // ends a running update and waits for its thread
}

void VisibleNetworkFirmwareUpdaterBase::setDeviceAddress(const QString &address)
{
    m_info.setAddressText(address);
}

bool VisibleNetworkFirmwareUpdaterBase::checkFirmwareCurrent()
{
    return m_worker->checkDeviceVersions(m_info.internalVersion());
}

QString VisibleNetworkFirmwareUpdaterBase::packageProblem() const
{
    return m_worker->packageProblem();
}

void VisibleNetworkFirmwareUpdaterBase::startUpdate()
{
    startJob([this](const std::array<uint8_t, 4> &address) { return m_worker->startWork(address); });
}

void VisibleNetworkFirmwareUpdaterBase::startJob(
    const std::function<bool(const std::array<uint8_t, 4> &address)> &start)
{
    // A second start while a job runs is ignored without emitting Failed; the running job's
    // completion reports the outcome.
    if (m_running)
        return;
    // Clear the previous failure first, so a start that succeeds leaves no stale reason behind.
    setFailureReason(QString());
    std::array<uint8_t, 4> address{};
    const QString text = m_info.addressText();
    // The reason separates an address not known yet (empty text) from text that is not an IPv4
    // address.
    if (!parseDottedQuad(text, address.data())) {
        setFailureReason(text.isEmpty() ? tr("The device's network address is not known yet.")
                                        : tr("\"%1\" is not an IPv4 address.").arg(text));
        emit firmwareUpdated(Failed);
        return;
    }
    // The callback returns false when the worker refuses to start, which is reported as an update
    // already running.
    if (!start(address)) {
        setFailureReason(tr("An update of this device is already running."));
        emit firmwareUpdated(Failed);
        return;
    }
    // Set only after the worker accepted, so every failure above leaves the updater idle and its
    // worker signals ignored.
    m_running = true;
}

void VisibleNetworkFirmwareUpdaterBase::abortTransfer()
{
    m_worker->abortTransfer();
}

void VisibleNetworkFirmwareUpdaterBase::onFirmwareUpdateProgress(int percent)
{
    // Progress arriving outside a job of this updater is dropped.
    if (m_running)
        emit firmwareUpdateProgress(percent);
}

void VisibleNetworkFirmwareUpdaterBase::onFirmwareUpdateCompletion(int result, const QString &, const QString &,
                                                                   const QString &failure)
{
    if (!m_running)
        return;
    // Cleared before emitting, so a receiver of firmwareUpdated can start the next update at once
    // without being ignored.
    m_running = false;
    // Only a Done result clears the reason; any other result keeps the worker's failure text.
    setFailureReason(result == NetworkUpdateWorker::Done ? QString() : failure);
    emit firmwareUpdated(result == NetworkUpdateWorker::Done ? Succeeded : Failed);
}
