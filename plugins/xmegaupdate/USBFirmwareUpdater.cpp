#include "USBFirmwareUpdater.h"

#include "BoxWorker.h"

#include <QMetaObject>

using XmegaBox::IXmegaProgramming;

// ---- the thread ----------------------------------------------------------------------

USBFirmwareUpdateThread::USBFirmwareUpdateThread(IXmegaProgramming *box, std::shared_ptr<void> keepAlive,
                                                 std::shared_ptr<const BroadcastXmegaFirmware> package,
                                                 QObject *parent)
    : QObject(parent), m_box(box), m_keepAlive(std::move(keepAlive)), m_package(std::move(package))
{
}

USBFirmwareUpdateThread::~USBFirmwareUpdateThread() = default; // the worker waits for a running body

void USBFirmwareUpdateThread::Progress::firmwareProgress(int percent)
{
    USBFirmwareUpdateThread *thread = m_thread;
    thread->m_worker.postToOwner([thread, percent] { emit thread->firmwareProgress(percent); });
}

bool USBFirmwareUpdateThread::start()
{
    return m_worker.start(
        [this] {
            // Nothing is written for a package without firmware.
            const bool ok = m_box && m_package && m_package->itemCount(true) > 0 &&
                            m_box->programFirmware(*m_package, &m_progress);
            m_result = ok ? Programmed : ProgrammingFailed;
        },
        [this] { ended(); });
}

void USBFirmwareUpdateThread::ended()
{
    // The slots may let go of this object (the updater is deleted when it
    // hears the outcome): it goes once both signals are out.
    m_telling = true;
    emit firmwareUpdated(m_result);
    emit finished();
    m_telling = false;
    if (m_deleteWhenFinished && !isRunning()) // a run started from a slot ends first
        delete this;
}

void USBFirmwareUpdateThread::deleteWhenFinished()
{
    if (!isRunning() && !m_telling) {
        delete this;
        return;
    }
    m_deleteWhenFinished = true;
}

// ---- the updater ---------------------------------------------------------------------

VisibleUSBFirmwareUpdater::VisibleUSBFirmwareUpdater(IXmegaProgramming *box,
                                                     std::shared_ptr<void> keepAlive, PackageMaker makePackage,
                                                     std::shared_ptr<XmegaBox::BoxWorker> worker,
                                                     QObject *parent)
    : DeviceFirmwareUpdater(parent), m_box(box), m_keepAlive(std::move(keepAlive)),
      m_package(std::make_shared<PackageSource>(std::move(makePackage))), m_worker(std::move(worker))
{
}

VisibleUSBFirmwareUpdater::~VisibleUSBFirmwareUpdater()
{
    if (!m_thread)
        return;
    m_thread->disconnect(this);
    // A running programming is not waited for here: it finishes (its box
    // and package with it) and its object goes then.
    m_thread->setParent(nullptr);
    m_thread->deleteWhenFinished();
}

std::shared_ptr<const BroadcastXmegaFirmware> VisibleUSBFirmwareUpdater::PackageSource::get()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_package && m_maker)
        m_package = m_maker();
    return m_package;
}

bool VisibleUSBFirmwareUpdater::checkFirmwareCurrent()
{
    bool current = false;
    const std::shared_ptr<const BroadcastXmegaFirmware> firmware = m_package->get();
    const bool answered = m_box && firmware && m_box->isFirmwareCurrent(*firmware, &current);
    return answered && current;
}

void VisibleUSBFirmwareUpdater::startFirmwareCheck()
{
    if (!m_worker) {
        DeviceFirmwareUpdater::startFirmwareCheck();
        return;
    }
    struct Answer
    {
        bool answered = false;
        bool current = false;
    };
    auto answer = std::make_shared<Answer>();
    // The package is read, and the box asked, on the worker; the task holds
    // what it uses, since it runs even when this updater is gone by then.
    m_worker->post(
        this,
        [answer, keepAlive = m_keepAlive, box = m_box, source = m_package] {
            const std::shared_ptr<const BroadcastXmegaFirmware> firmware = source->get();
            answer->answered = box && firmware && box->isFirmwareCurrent(*firmware, &answer->current);
        },
        [this, answer] {
            // Always after startFirmwareCheck has returned, also with a
            // worker that runs its tasks at once.
            QMetaObject::invokeMethod(
                this,
                [this, answer] { emit isFirmwareCurrent(answer->answered && answer->current); },
                Qt::QueuedConnection);
        });
}

QString VisibleUSBFirmwareUpdater::packageProblem() const
{
    const std::shared_ptr<const BroadcastXmegaFirmware> firmware = m_package->get();
    if (firmware && firmware->itemCount(true) > 0)
        return QString();
    return firmware && !firmware->problem().isEmpty() ? firmware->problem()
                                                      : tr("There is no firmware package for this device.");
}

void VisibleUSBFirmwareUpdater::startUpdate()
{
    if (m_running)
        return; // the running update reports its own outcome
    setFailureReason(packageProblem());
    if (!failureReason().isEmpty()) {
        emit firmwareUpdated(Failed);
        return;
    }
    const std::shared_ptr<const BroadcastXmegaFirmware> firmware = m_package->get();
    if (!m_thread) {
        m_thread = new USBFirmwareUpdateThread(m_box, m_keepAlive, firmware, this);
        connect(m_thread, &USBFirmwareUpdateThread::firmwareProgress, this,
                &VisibleUSBFirmwareUpdater::onFirmwareUpdateProgress);
        connect(m_thread, &USBFirmwareUpdateThread::firmwareUpdated, this,
                &VisibleUSBFirmwareUpdater::onFirmwareUpdateCompletion);
    } else if (m_thread->isRunning()) {
        // A run whose outcome was already told (the box went away) still
        // ends: it is not started again meanwhile.
        setFailureReason(tr("The previous update of this device is still ending."));
        emit firmwareUpdated(Failed);
        return;
    }
    m_running = true;
    m_completed = false;
    m_thread->start();
}

void VisibleUSBFirmwareUpdater::reportUpdateFailed()
{
    if (!m_running)
        return;
    m_running = false;
    setFailureReason(tr("The device was disconnected during the update."));
    emit firmwareUpdated(Failed);
}

void VisibleUSBFirmwareUpdater::onFirmwareUpdateProgress(int percent)
{
    if (m_running)
        emit firmwareUpdateProgress(percent);
}

void VisibleUSBFirmwareUpdater::onFirmwareUpdateCompletion(int status)
{
    if (!m_running)
        return; // already told (the box went away)
    if (status == USBFirmwareUpdateThread::Programmed) {
        m_running = false;
        m_completed = true;
        emit firmwareUpdated(Succeeded);
    } else if (status >= 1 && status <= 3) {
        m_running = false;
        setFailureReason(tr("Programming the device failed."));
        emit firmwareUpdated(Failed);
    }
}
