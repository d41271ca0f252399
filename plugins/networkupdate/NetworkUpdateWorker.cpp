/*
 * Runs one firmware update, or one family job, of a network device on a worker thread. startJob
 * claims the job under the mutex and starts the thread. run builds the event loop, mailbox, timer
 * and controller on that thread, connects to the device and spins the loop until endRun quits it.
 * The controller's delegate callbacks drive the sequence: the device's identity and versions, then
 * images one per acceptance, then the commit, with progress mapped into fixed bands. endRun sets
 * the job to Ending so later callbacks return early, and runEnded then resets it to Idle on the
 * owner thread and emits the result.
 */
#include "NetworkUpdateWorker.h"

#include "update/DeviceVersions.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// The text buffer the versions text is formatted into.
constexpr size_t kVersionsBufferSize = 256;

// Caps the controller's percent, so a value above 100 cannot push a formula past the end of its
// band.
uint32_t clampPercent(uint32_t percent)
{
    return std::min<uint32_t>(percent, 100);
}

} // namespace

// ---- progress ------------------------------------------------------------------------

int NetworkUpdateWorker::sendProgress(uint32_t percent, uint32_t k, uint32_t n)
{
    // n of zero would divide by zero, so the band's start is returned instead.
    if (n == 0)
        return 0;
    // Sending fills the first quarter of image k's band of 50/n. Example: percent 60, k 1, n 2
    // gives 60/8 = 7 plus 50/2 = 25, so 32; each division truncates separately.
    return int(clampPercent(percent) / (4 * n) + 50 * k / n);
}

int NetworkUpdateWorker::verifyProgress(uint32_t percent, uint32_t k, uint32_t n)
{
    if (n == 0)
        return 0;
    // Verifying fills the second quarter. Example: percent 60, k 1, n 2 gives 160/8 = 20 plus 25,
    // so 45; at 100 it reaches 200/8 + 25 = 50, the end of the image's band.
    return int((clampPercent(percent) + 100) / (4 * n) + 50 * k / n);
}

int NetworkUpdateWorker::eraseProgress(uint32_t percent, uint32_t c, uint32_t n)
{
    if (n == 0)
        return 50;
    // Example: percent 50, stage 1, n 2 gives 50 + 12 + 6 = 68.
    return int(50 + 25 * c / n + clampPercent(percent) / (4 * n));
}

int NetworkUpdateWorker::writeProgress(uint32_t percent, uint32_t c, uint32_t n)
{
    if (n == 0)
        return 75;
    // Example: percent 100, stage 1, n 2 gives 75 + 12 + 12 = 99 after truncation; the final 100
    // comes from commitSucceeded.
    return int(75 + 25 * c / n + clampPercent(percent) / (4 * n));
}

// ---- versions ------------------------------------------------------------------------

bool NetworkUpdateWorker::compareVersions(const QString &text, bool removeMatched, NetworkUpdatePackage &package,
                                          QString *firmwareVersions, QString *releaseVersion)
{
    char buffer[kVersionsBufferSize];
    // When formatVersions fails, *firmwareVersions keeps its old value.
    if (firmwareVersions && package.record().formatVersions(buffer, sizeof buffer))
        *firmwareVersions = QString::fromLatin1(buffer);
    if (releaseVersion)
        *releaseVersion = QString::fromStdString(package.record().releaseText());
    // A text that does not parse leaves the package whole: it is sent in full.
    if (!removeMatched)
        return compareDeviceVersions(text, package.record(), package.itemCount(false));
    // compareDeviceVersions calls the lambda with the id of each item the device already has, so
    // the package shrinks to what must still be sent. itemCount(false) is evaluated before any
    // removal.
    return compareDeviceVersions(text, package.record(), package.itemCount(false),
                                 [&package](uint8_t id) { package.removeItem(id); });
}

bool NetworkUpdateWorker::checkDeviceVersions(const QString &versions) const
{
    // A fresh package is made on each call, so a running job's package is never touched; a null
    // package answers false.
    const std::unique_ptr<NetworkUpdatePackage> package = createPackage();
    return package && compareVersions(versions, false, *package);
}

QString NetworkUpdateWorker::packageProblem() const
{
    return problemOf(createPackage().get());
}

QString NetworkUpdateWorker::problemOf(const NetworkUpdatePackage *package) const
{
    // At least one item counts as firmware, so there is no problem to report.
    if (package && package->itemCount(false) > 0)
        return QString();
    // The generic text covers a null package and a package that gave no reason of its own.
    return package && !package->problem().isEmpty() ? package->problem()
                                                    : deviceText("There is no firmware package for this %1.");
}

// ---- jobs ----------------------------------------------------------------------------

NetworkUpdateWorker::NetworkUpdateWorker(uint16_t productId, const UpdateProtocolConnectionSettings &settings,
                                         QObject *parent)
    : QObject(parent), m_productId(productId), m_settings(settings)
{
}

NetworkUpdateWorker::~NetworkUpdateWorker()
{
    // The run calls virtual hooks, so a family's destructor must already have called endAndJoin;
    // by this point only the base's hooks are left.
    endAndJoin();
}

void NetworkUpdateWorker::endAndJoin()
{
    // The abort makes the run leave its loop, so the join does not have to wait for a whole
    // transfer.
    abortTransfer();
    m_thread.join();
}

void NetworkUpdateWorker::setSignatureConstant(const FirmwareKeys::Key &constant)
{
    m_constant = constant;
    // Only with this flag does run pass the constant to the controller.
    m_explicitConstant = true;
}

bool NetworkUpdateWorker::isRunningJob() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_job != Idle;
}

int NetworkUpdateWorker::currentJob() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_job;
}

QString NetworkUpdateWorker::deviceText(const char *text) const
{
    // Fills %1 with the device noun; callers fill any later placeholders with further arg calls.
    return QString::fromLatin1(text).arg(deviceNoun());
}

bool NetworkUpdateWorker::startWork(const std::array<uint8_t, 4> &address)
{
    return startJob(Firmware, address);
}

bool NetworkUpdateWorker::startJob(int job, const std::array<uint8_t, 4> &address)
{
    // A thread that is still running refuses a new job even after m_job is Idle again. Idle and
    // Ending are states, not jobs.
    if (job == Idle || job == Ending || m_thread.isRunning())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Claiming the job under the lock means that only one of two concurrent starts can pass.
        // It also clears an abort left over from an earlier run.
        if (m_job != Idle)
            return false;
        m_job = job;
        m_abortPending = false;
    }
    // Written before the thread starts, and read only by the run afterwards.
    m_address = address;
    // run executes on the worker thread; runEnded follows once that thread is over.
    return m_thread.start([this] { run(); }, [this] { runEnded(); });
}

void NetworkUpdateWorker::abortTransfer()
{
    ThreadMailbox::Address inbox;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!isTransferJob(m_job))
            return;
        // The run reads m_abortPending under the same lock as it opens its inbox, so the abort
        // takes effect at that point.
        if (!m_inboxOpen) {
            m_abortPending = true; // the run has not reached its event loop yet
            return;
        }
        // The address is copied under the lock and the post is made after the lock is released.
        inbox = m_runInbox;
    }
    // The controller and its socket belong to the worker's thread: the abort
    // is carried out there. A run that has left its loop meanwhile is ending
    // anyway, and the call is dropped.
    inbox.post([this] { endRun(ConnectionFailed, QStringLiteral("The transfer was stopped.")); });
}

bool NetworkUpdateWorker::postToRun(std::function<void()> step)
{
    ThreadMailbox::Address inbox;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!isTransferJob(m_job) || !m_inboxOpen)
            return false;
        inbox = m_runInbox;
    }
    // Run by the run's event loop, after the current callback; dropped with
    // the run's mailbox when the run ends first.
    return inbox.post(std::move(step));
}

void NetworkUpdateWorker::run()
{
    // The object is reused across runs, so every per-run field is reset here.
    m_result = Done;
    m_failure.clear();
    m_firmwareVersions.clear();
    m_releaseVersion.clear();
    m_lastProgress = -1;
    m_imageCount = m_nextImage = m_accepted = m_stage = 0;
    const int job = currentJob();

    if (!acceptsProductId(m_productId)) {
        m_result = WrongProduct;
        m_failure = deviceText("This %1 cannot be updated over the network.");
    } else if (job == Firmware && !(m_package = createPackage(), problemOf(m_package.get()).isEmpty())) {
        // A package without firmware is refused before the device is reached.
        m_result = ImageFailed;
        // The package stays in m_package and is released at the end of run.
        m_failure = problemOf(m_package.get());
    } else {
        QEventLoop loop; // first: it gives this thread its event dispatcher
        ThreadMailbox inbox;
        QObject context;
        QTimer connectTimer;
        // Declared last, the controller is destroyed first when the scope ends, before the timer,
        // the context, the mailbox and the loop.
        UpdateProtocolController controller(this, m_settings);
        if (m_explicitConstant)
            controller.setSignatureConstant(m_constant);
        // These raw pointers let endRun and the callbacks reach the stack objects; they are
        // cleared below before those objects die.
        m_controller = &controller;
        m_connectTimer = &connectTimer;
        m_loop = &loop;
        // Connections a family makes with `context` as their receiver are removed when `context`
        // is destroyed.
        prepareJob(job, controller, &context);
        connectTimer.setSingleShot(true);
        QObject::connect(&connectTimer, &QTimer::timeout, &context, [this] {
            endRun(ConnectionFailed, deviceText("The %1 did not answer at %2.")
                                         .arg(QStringLiteral("%1.%2.%3.%4")
                                                  .arg(m_address[0])
                                                  .arg(m_address[1])
                                                  .arg(m_address[2])
                                                  .arg(m_address[3])));
        });
        // An abort either finds the inbox open and posts into it, or sets the pending flag that is
        // read here. Either way it is not lost.
        bool aborted = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_runInbox = inbox.address();
            m_inboxOpen = true;
            aborted = m_abortPending;
        }
        if (aborted)
            endRun(ConnectionFailed, QStringLiteral("The transfer was stopped."));
        else if (!controller.connectToDevice(m_address.data()))
            endRun(ConnectionFailed, deviceText("The %1 could not be reached."));
        else
            connectTimer.start(m_connectTimeoutMs);
        // quit called before exec has no effect, so a run already ended by the branch above skips
        // the loop.
        if (currentJob() != Ending)
            loop.exec();
        {
            // Closing the inbox makes later calls to abortTransfer and postToRun return early.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_runInbox = ThreadMailbox::Address();
            m_inboxOpen = false;
        }
        connectTimer.stop();
        controller.disconnect(&context);
        m_connectTimer = nullptr;
        m_controller = nullptr;
        m_loop = nullptr;
        // The controller, the timer, the context, the mailbox (with an abort
        // not carried out) and the loop go here, on this thread.
    }
    // jobEnded still runs on the worker thread, before the package goes.
    jobEnded();
    m_package.reset();
    // The end is told by runEnded, on the GUI thread, once the thread is over.
}

void NetworkUpdateWorker::runEnded()
{
    // Values are copied before the job is set to Idle; a failure text is dropped when the result
    // is Done.
    const int result = m_result;
    const QString firmwareVersions = m_firmwareVersions;
    const QString releaseVersion = m_releaseVersion;
    const QString failure = result == Done ? QString() : m_failure;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = Idle;
    }
    emit firmwaresUpdateCompleteSig(result, firmwareVersions, releaseVersion, failure);
}

void NetworkUpdateWorker::endRun(int result, const QString &failure)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first call sets the result; callbacks arriving later, such as connectionLost
        // after the disconnect, return here.
        if (!isTransferJob(m_job))
            return;
        m_job = Ending;
    }
    m_result = result;
    m_failure = failure;
    if (m_connectTimer)
        m_connectTimer->stop();
    if (m_controller) {
        // The controller's signal connections are dropped before the device link is closed.
        m_controller->disconnect();
        m_controller->disconnectFromDevice();
    }
    // Makes loop.exec in run return.
    if (m_loop)
        m_loop->quit();
}

void NetworkUpdateWorker::failAfterRefusal(int result, const QString &failure)
{
    if (m_controller) {
        m_controller->disconnect();
        if (!m_controller->isReady())
            m_controller->finish();
    }
    endRun(result, failure);
}

void NetworkUpdateWorker::setProgress(int percent)
{
    // Equal percents are dropped, so the owner thread only sees changes.
    percent = std::clamp(percent, 0, 100);
    if (percent == m_lastProgress)
        return;
    m_lastProgress = percent;
    m_thread.postToOwner([this, percent] { emit firmwareUpdateProgressSig(percent); });
}

bool NetworkUpdateWorker::sendNextImage(bool *allSent)
{
    *allSent = false;
    // With no package or no controller there is nothing to send.
    if (!m_package || !m_controller)
        return false;
    // allSent separates "nothing left" from a failure; both return false.
    if (m_nextImage >= m_imageCount) {
        *allSent = true;
        return false;
    }
    const int index = int(m_nextImage);
    const uint8_t *data = m_package->itemData(index);
    const uint32_t size = m_package->itemSize(index);
    // An empty or missing item counts as a failure; it is not skipped.
    if (!data || size == 0 ||
        !m_controller->sendImage(data, size, m_package->itemChip(index), m_package->itemAddress(index)))
        return false;
    // The index advances only after sendImage succeeded.
    ++m_nextImage;
    return true;
}

void NetworkUpdateWorker::sendCommit()
{
    // The stage is reset so that erase progress starts at stage 0.
    m_stage = 0;
    if (!m_controller || !m_controller->commit())
        endRun(CommitFailed, deviceText("The %1 did not take the new software."));
}

// ---- the controller's events (worker thread) -------------------------------------------

void NetworkUpdateWorker::deviceInfoReceived(const UpdateProtocolDeviceInfo &info)
{
    // The device answered, so the connect timeout no longer applies.
    if (m_connectTimer)
        m_connectTimer->stop();
    const int job = currentJob();
    if (!isTransferJob(job))
        return;
    // The four bytes are read big-endian. Example: {0, 0, 0x12, 0x34} gives 0x1234. m_productId is
    // 16 bits, so the two upper bytes must be zero for a match.
    const uint32_t product = uint32_t(info.productId[0]) << 24 | uint32_t(info.productId[1]) << 16 |
                             uint32_t(info.productId[2]) << 8 | info.productId[3];
    if (product != m_productId) {
        endRun(WrongProduct, deviceText("The %1 at this address is another model."));
        return;
    }
    // A family job counts as one image in the progress formulas.
    m_nextImage = m_accepted = m_stage = 0;
    if (job != Firmware) {
        m_imageCount = 1;
        setProgress(0);
        startFamilyJob(job);
        return;
    }
    // strnlen stays inside the field, which need not end with a NUL.
    const QString versions =
        QString::fromLatin1(info.internalVersions, int(strnlen(info.internalVersions, sizeof info.internalVersions)));
    if (compareVersions(versions, true, *m_package, &m_firmwareVersions, &m_releaseVersion)) {
        endRun(Done); // nothing to send
        return;
    }
    // Counted after the matched items were removed; the record is counted when sendsRecord holds.
    m_imageCount = uint32_t(m_package->itemCount(sendsRecord()));
    setProgress(0);
    bool allSent = false;
    // Only the first image is sent here; each later one is sent from imageAccepted.
    if (!sendNextImage(&allSent))
        endRun(ImageFailed, deviceText("The software could not be sent to the %1."));
}

void NetworkUpdateWorker::connectionLost()
{
    endRun(ConnectionFailed, deviceText("The connection to the %1 was lost."));
}

void NetworkUpdateWorker::imageSendProgress(uint32_t percent)
{
    if (isTransferJob(currentJob()))
        setProgress(sendProgress(percent, m_accepted, m_imageCount));
}

void NetworkUpdateWorker::imageVerifyProgress(uint32_t percent)
{
    if (isTransferJob(currentJob()))
        setProgress(verifyProgress(percent, m_accepted, m_imageCount));
}

void NetworkUpdateWorker::imageAccepted()
{
    const int job = currentJob();
    if (!isTransferJob(job))
        return;
    if (job != Firmware) {
        familyImageAccepted(job);
        return;
    }
    // Each acceptance sends the next image, and m_accepted (k) grows only after a successful send.
    // Example, n 3: the first image goes from deviceInfoReceived, the first two acceptances send
    // images 2 and 3, and the third acceptance reaches allImagesSent.
    if (m_nextImage < m_imageCount) {
        bool allSent = false;
        if (sendNextImage(&allSent)) {
            ++m_accepted;
            return;
        }
        // sendNextImage failed while images remained, so the run fails.
        if (!allSent) {
            failAfterRefusal(ImageFailed, deviceText("The software could not be sent to the %1."));
            return;
        }
    }
    allImagesSent();
}

void NetworkUpdateWorker::imageFailed(int failureCode)
{
    if (!isTransferJob(currentJob()))
        return;
    failAfterRefusal(ImageFailed, failureCode == UpdateProtocolFailureChecksumMismatch
                                      ? deviceText("The %1 refused the software: its signature does not match.")
                                      : deviceText("The %1 refused the transfer."));
}

void NetworkUpdateWorker::commitEraseProgress(uint32_t percent)
{
    if (!isTransferJob(currentJob()))
        return;
    setProgress(eraseProgress(percent, m_stage, m_imageCount));
    // Each erase stage ends at 100; after the last stage the counter returns to 0, so write
    // progress starts again at stage 0.
    if (percent >= 100 && ++m_stage >= m_imageCount)
        m_stage = 0;
}

void NetworkUpdateWorker::commitWriteProgress(uint32_t percent)
{
    if (!isTransferJob(currentJob()))
        return;
    setProgress(writeProgress(percent, m_stage, m_imageCount));
    // Write stages only count up; sendCommit resets them for the next run.
    if (percent >= 100)
        ++m_stage;
}

void NetworkUpdateWorker::commitSucceeded()
{
    if (!isTransferJob(currentJob()))
        return;
    setProgress(100);
    endRun(Done);
}

// The failure code is not used; every refused commit gets the same text.
void NetworkUpdateWorker::commitFailed(int)
{
    if (!isTransferJob(currentJob()))
        return;
    failAfterRefusal(CommitFailed, deviceText("The %1 did not take the new software."));
}

void NetworkUpdateWorker::finishSucceeded()
{
    // Repeats the stored result and failure; this does nothing once the job is already Ending.
    endRun(m_result, m_failure);
}
