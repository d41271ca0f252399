/*
 * Runs firmware checks and programming of a USB unit on a worker thread and adapts the results to
 * the shared device updater. VisibleUSBFirmwareUpdater owns one FirmwareUpdater, connects its
 * signals and tracks its single job in m_job. The worker starts one run at a time, runs check or
 * program, and posts every signal back to its owner thread through tell. If the updater goes while
 * a run is still on, the worker is detached and deletes itself when the run ends. Still frames are
 * not handled over USB and fail at once.
 */
#include "update/UsbFirmwareUpdater.h"

#include "package/FirmwarePackageFile.h"
#include "update/FirmwareBundle.h"
#include "usb/VorlantDevices.h"

#include <atomic>


using QZN::VorlantAPI::IVorlant;

namespace {

// Raised in each worker's constructor and lowered in its destructor, so liveCount includes
// detached workers still finishing a run.
std::atomic<int> liveWorkers{0};

// program picks its loader from these two lists; a product id found in neither is refused.
bool isFx2Model(uint32_t productId)
{
    return productId == 0xBD5D || productId == 0xBD6C;
}

bool isXmegaModel(uint32_t productId)
{
    return productId == 0xBD8A || productId == 0xBDD8;
}

void fx2Progress(void *context, float fraction)
{
    // `context` is the worker passed to ProgramFx2. Any negative fraction becomes -1, and other
    // fractions pass unchanged.
    static_cast<FirmwareUpdater *>(context)->reportProgress(fraction < 0 ? -1.0f : fraction);
}

} // namespace

// ---- Xmega progress ----------------------------------------------------------------

void VorlantXmegaLoaderCallbacks::progress(int percent)
{
    // 0 to 100 becomes a fraction, e.g. 40 gives 0.4; a negative value becomes -1; anything above
    // 100 is dropped.
    if (percent >= 0 && percent <= 100)
        m_worker->reportProgress(float(percent) / 100.0f);
    else if (percent < 0)
        m_worker->reportProgress(-1.0f);
}

// ---- worker --------------------------------------------------------------------------

FirmwareUpdater::FirmwareUpdater(QObject *parent) : QObject(parent)
{
    ++liveWorkers;
}

FirmwareUpdater::~FirmwareUpdater()
{
    // An updater detaches a running worker instead of destroying it; should
    // one be destroyed while it runs, the run ends before the unit goes, and
    // what it still had to tell is dropped.
    m_thread.join();
    // Deleted only after the join, so the run no longer uses the callbacks.
    delete m_callbacks;
    // Gives back the reference taken in setDevice.
    if (m_device)
        m_device->Release();
    --liveWorkers;
}

int FirmwareUpdater::liveCount()
{
    return liveWorkers;
}

void FirmwareUpdater::setDevice(IVorlant *device)
{
    // AddRef comes before the old Release, so setting the same device again does not drop its last
    // reference.
    if (device)
        device->AddRef();
    if (m_device)
        m_device->Release();
    m_device = device;
    // The product id stays 0 when there is no device or GetProductId fails, and 0 is in neither
    // model list, so program refuses it.
    m_productId = 0;
    uint32_t id = 0;
    if (m_device && m_device->GetProductId(&id))
        m_productId = id;
}

template <class Emit> void FirmwareUpdater::tell(Emit emitter)
{
    // The emitter runs on the owner's thread, so the signals are emitted there and not on the
    // worker thread.
    m_thread.postToOwner(std::move(emitter));
}

bool FirmwareUpdater::begin(Job job, const QString &packagePath)
{
    // A detached worker starts nothing more; it only waits to delete itself.
    if (m_thread.isRunning() || m_detached)
        return false;
    m_job = job;
    m_packagePath = packagePath;
    // -2 matches no reported value, not even -1, so the first report of the run is always posted.
    m_lastProgress = -2;
    return m_thread.start([this] { run(); }, [this] { runEnded(); });
}

bool FirmwareUpdater::startCheck()
{
    return begin(CheckJob, QString());
}

bool FirmwareUpdater::startProgramming(const QString &packagePath)
{
    return begin(ProgramJob, packagePath);
}

void FirmwareUpdater::releaseDeviceIfIdle()
{
    // A running job keeps its reference; only an idle worker lets the unit go.
    if (!m_thread.isRunning())
        setDevice(nullptr);
}

bool FirmwareUpdater::detach()
{
    // False means no run is on, and the caller must delete the worker itself.
    if (!m_thread.isRunning())
        return false;
    m_detached = true;
    return true;
}

void FirmwareUpdater::reportProgress(float fraction)
{
    // A repeated value is dropped, e.g. two reports of 0.5 in a row post one signal.
    if (fraction == m_lastProgress)
        return;
    m_lastProgress = fraction;
    tell([this, fraction] { emit firmwareProgress(fraction); });
}

void FirmwareUpdater::run()
{
    if (m_job == CheckJob)
        check();
    else if (m_job == ProgramJob)
        program();
}

void FirmwareUpdater::runEnded()
{
    // Once detached the worker has no owner left, so it frees itself here.
    if (m_detached)
        delete this; // its updater went while it ran
}

void FirmwareUpdater::check()
{
    bool ready = false, current = false;
    // Any failed step, or a unit that is not ready, makes the answer false; the check sends no
    // separate error.
    const bool ok = m_device && m_device->WaitUntilReady(&ready) && ready && m_device->IsFirmwareCurrent(&current);
    tell([this, current = ok && current] { emit firmwareChecked(current); });
}

void FirmwareUpdater::program()
{
    // The reason is emitted before the result, so the owner has stored it when firmwareUpdated
    // arrives.
    const auto finish = [this](int result, const QString &reason) {
        tell([this, result, reason] {
            if (!reason.isEmpty())
                emit failureReason(reason);
            emit firmwareUpdated(result);
        });
    };
    const bool fx2 = isFx2Model(m_productId);
    if (!m_device || !(fx2 || isXmegaModel(m_productId))) {
        finish(ProgrammingFailed, QStringLiteral("This unit cannot be updated over USB."));
        return;
    }
    FirmwareItemList items;
    QString problem;
    // A package that fails to load gives NoPackage with the loader's own problem text.
    if (!loadModelFirmwareItems(uint16_t(m_productId), m_packagePath, items, &problem)) {
        finish(NoPackage, problem);
        return;
    }
    bool ok = false;
    if (fx2) {
        ok = m_device->ProgramFx2(items, &fx2Progress, this);
    } else {
        // Created on the first Xmega run, reused by later runs and deleted in the destructor.
        if (!m_callbacks)
            m_callbacks = new VorlantXmegaLoaderCallbacks(this);
        ok = m_device->ProgramXmega(items, m_callbacks);
    }
    QString reason;
    if (!ok) {
        // The cast is null for a device that is not an Xmega unit, which then gets the general
        // failure text.
        auto *xmega = dynamic_cast<QZN::VorlantAPI::VorlantXmega *>(m_device);
        if (xmega && xmega->RestartedFromBootloader())
            reason = QStringLiteral("The unit was in its start-up mode and has been restarted. "
                                    "Update it again once it shows in the gallery.");
        else
            reason = QStringLiteral("Programming the unit failed. Do not unplug it, then try the update again.");
    }
    items.clear();
    finish(ok ? Programmed : ProgrammingFailed, reason);
}

// ---- the USB unit's updater -------------------------------------------------------

VisibleUSBFirmwareUpdater::VisibleUSBFirmwareUpdater(IVorlant *device, QObject *parent)
    : DeviceFirmwareUpdater(parent), m_worker(new FirmwareUpdater)
{
    // setDevice takes its own reference; the caller keeps whatever reference it holds.
    m_worker->setDevice(device);
    connect(m_worker, &FirmwareUpdater::firmwareProgress, this,
            &VisibleUSBFirmwareUpdater::firmwareUpdateProgress_fl);
    connect(m_worker, &FirmwareUpdater::firmwareUpdated, this,
            &VisibleUSBFirmwareUpdater::onFirmwareUpdateCompletion);
    connect(m_worker, &FirmwareUpdater::firmwareChecked, this, &VisibleUSBFirmwareUpdater::onChecked);
    connect(m_worker, &FirmwareUpdater::failureReason, this,
            [this](const QString &reason) { setFailureReason(reason); });
}

VisibleUSBFirmwareUpdater::~VisibleUSBFirmwareUpdater()
{
    // Disconnecting first means a detached worker's late signals no longer reach this object.
    m_worker->disconnect(this);
    // A worker that still runs (its unit was unplugged) finishes on its own
    // and then deletes itself; no thread is destroyed while it runs.
    if (!m_worker->detach())
        delete m_worker;
}

bool VisibleUSBFirmwareUpdater::isBusy() const
{
    return m_job != NoJob;
}

QString VisibleUSBFirmwareUpdater::packageProblem() const
{
    return FirmwareBundle::missingPackageProblem(uint16_t(m_worker->productId()));
}

// Runs on the calling thread; false when there is no device, a job runs, or the unit is not ready
// or not current.
bool VisibleUSBFirmwareUpdater::checkFirmwareCurrent()
{
    IVorlant *device = m_worker->device();
    if (!device || isBusy())
        return false;
    bool ready = false, current = false;
    return device->WaitUntilReady(&ready) && ready && device->IsFirmwareCurrent(&current) && current;
}

void VisibleUSBFirmwareUpdater::startFirmwareCheck()
{
    if (isBusy())
        return;
    if (!m_worker->device() || !m_worker->startCheck()) {
        // Queued, so the false answer arrives after this call returns, like an answer from the
        // worker would.
        QMetaObject::invokeMethod(this, [this] { emit isFirmwareCurrent(false); }, Qt::QueuedConnection);
        return;
    }
    // The job is marked only after the worker started, so a failed start leaves the updater idle.
    m_job = CheckJob;
}

void VisibleUSBFirmwareUpdater::onChecked(bool current)
{
    // A late answer after the job was cleared, e.g. by reportUpdateFailed, is ignored.
    if (m_job != CheckJob)
        return;
    m_job = NoJob;
    emit isFirmwareCurrent(current);
}

void VisibleUSBFirmwareUpdater::startUpdate()
{
    if (isBusy())
        return; // the running job goes on and reports its own result
    setFailureReason(QString());
    // -2 matches no percent, so the first one, even -1, is emitted.
    m_lastPercent = -2;
    const QString path = FirmwareBundle::packagePath(uint16_t(m_worker->productId()));
    if (!m_worker->device() || !m_worker->startProgramming(path)) {
        setFailureReason(QStringLiteral("The unit cannot be updated now."));
        emit firmwareUpdated(Failed);
        return;
    }
    m_job = UpdateJob;
}

// Still frames are not done over USB; both calls report Failed at once.
void VisibleUSBFirmwareUpdater::loadStillFrameFromFile(int, QString)
{
    emit firmwareUpdated(Failed);
}

void VisibleUSBFirmwareUpdater::saveStillFrameToFile(int, QString)
{
    emit firmwareUpdated(Failed);
}

void VisibleUSBFirmwareUpdater::firmwareUpdateProgress_fl(float fraction)
{
    if (m_job != UpdateJob)
        return;
    int percent = -1;
    // 0.42 gives 42, and the cast cuts 0.999 down to 99; a negative fraction gives -1, and
    // anything above 1 is dropped.
    if (fraction >= 0.0f && fraction <= 1.0f)
        percent = int(fraction * 100.0f);
    else if (fraction >= 0.0f)
        return;
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    emit firmwareUpdateProgress(percent);
}

void VisibleUSBFirmwareUpdater::onFirmwareUpdateCompletion(int status)
{
    if (m_job != UpdateJob)
        return; // already ended (the unit was unplugged)
    // Programmed maps to Succeeded and the listed failure statuses to Failed; any other status
    // leaves the job open.
    if (status == FirmwareUpdater::Programmed) {
        m_job = NoJob;
        emit firmwareUpdated(Succeeded);
    } else if (status == 1 || status == FirmwareUpdater::NoPackage || status == FirmwareUpdater::ProgrammingFailed) {
        m_job = NoJob;
        emit firmwareUpdated(Failed);
    }
}

void VisibleUSBFirmwareUpdater::reportUpdateFailed()
{
    // The job is saved before it is cleared, so only an update in flight reports failure; an open
    // check ends silently.
    const Job job = m_job;
    m_job = NoJob;
    // The worker keeps the unit while it still runs; its late result is then ignored because m_job
    // is cleared.
    m_worker->releaseDeviceIfIdle();
    if (job == UpdateJob) {
        setFailureReason(QStringLiteral("The unit was unplugged during the update."));
        emit firmwareUpdated(Failed);
    }
}
