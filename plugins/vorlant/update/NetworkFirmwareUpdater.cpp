#include "update/NetworkFirmwareUpdater.h"

#include "still/VorlantStillFrame.h"

#include <QStringList>
#include <QTimer>

namespace {

bool isKnownProduct(uint16_t productId)
{
    return productId == 0xBD5D || productId == 0xBD6C || productId == 0xBD8A || productId == 0xBDD8;
}

QString imageFailureText(const char *what)
{
    return QStringLiteral("%1\n%2").arg(QLatin1String(what), QLatin1String(VorlantStillFrame::kSupportedFormatsText));
}

} // namespace

bool parseDottedIPv4(const QString &text, std::array<uint8_t, 4> *address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    std::array<uint8_t, 4> bytes{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const int value = part.toInt();
        if (value > 255)
            return false;
        bytes[size_t(i)] = uint8_t(value);
    }
    if (address)
        *address = bytes;
    return true;
}

// ---- worker ------------------------------------------------------------------------

NetworkFirmwareUpdater::NetworkFirmwareUpdater(uint16_t productId, const UpdateProtocolConnectionSettings &settings,
                                               QObject *parent)
    : QThread(parent), m_productId(productId), m_settings(settings)
{}

NetworkFirmwareUpdater::~NetworkFirmwareUpdater()
{
    abortTransfer();
    wait();
}

void NetworkFirmwareUpdater::setSignatureConstant(const FirmwareKeys::Key &constant)
{
    m_constant = constant;
    m_explicitConstant = true;
}

bool NetworkFirmwareUpdater::isRunningJob() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_job != Idle;
}

bool NetworkFirmwareUpdater::begin(Job job, const std::array<uint8_t, 4> &address, int videoMode,
                                   const QString &file, const QString &packagePath)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_job != Idle)
            return false;
        m_job = job;
        m_abortPending = false;
    }
    wait(); // the previous run's thread has left run()
    m_address = address;
    m_videoMode = videoMode;
    m_file = file;
    m_packagePath = packagePath;
    start();
    return true;
}

bool NetworkFirmwareUpdater::startFirmwareUpdate(const std::array<uint8_t, 4> &address, const QString &packagePath)
{
    return begin(Firmware, address, 0, QString(), packagePath);
}

bool NetworkFirmwareUpdater::startStillFrame(Job job, const std::array<uint8_t, 4> &address, int videoMode,
                                             const QString &file)
{
    if (job != StillLoad && job != StillSave)
        return false;
    return begin(job, address, videoMode, file, QString());
}

void NetworkFirmwareUpdater::abortTransfer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_job != Firmware && m_job != StillLoad && m_job != StillSave)
        return;
    if (!m_runContext) {
        m_abortPending = true; // the run has not reached its event loop yet
        return;
    }
    QMetaObject::invokeMethod(
        m_runContext, [this] { endRun(ConnectionFailed, QStringLiteral("The transfer was stopped.")); },
        Qt::QueuedConnection);
}

NetworkFirmwareUpdater::Job NetworkFirmwareUpdater::currentJob() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_job;
}

void NetworkFirmwareUpdater::run()
{
    m_result = Done;
    m_failure.clear();
    m_firmwareVersions.clear();
    m_releaseVersions.clear();
    m_lastProgress = -1;
    m_total = m_sent = m_stage = 0;
    m_info = UpdateProtocolDeviceInfo{};

    if (!isKnownProduct(m_productId)) {
        m_result = WrongProduct;
        m_failure = QStringLiteral("This program carries no firmware for this unit.");
    } else {
        QObject context;
        QTimer connectTimer;
        UpdateProtocolController controller(this, m_settings);
        if (m_explicitConstant)
            controller.setSignatureConstant(m_constant);
        m_controller = &controller;
        m_connectTimer = &connectTimer;
        QObject::connect(&controller, &UpdateProtocolController::imageReadyToSave, &context,
                         [this](uint8_t *data, uint32_t size) { saveStillFrame(data, size); });
        QObject::connect(&controller, &UpdateProtocolController::firmwareUpdateProgressSig, &context,
                         [this](int percent) { setProgress(percent); });
        connectTimer.setSingleShot(true);
        QObject::connect(&connectTimer, &QTimer::timeout, &context, [this] {
            endRun(ConnectionFailed, QStringLiteral("The unit did not answer at %1.%2.%3.%4.")
                                         .arg(m_address[0])
                                         .arg(m_address[1])
                                         .arg(m_address[2])
                                         .arg(m_address[3]));
        });
        bool aborted = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_runContext = &context;
            aborted = m_abortPending;
        }
        if (aborted) {
            endRun(ConnectionFailed, QStringLiteral("The transfer was stopped."));
        } else {
            controller.connectToDevice(m_address.data());
            connectTimer.start(m_connectTimeoutMs);
        }
        if (currentJob() != Ending)
            exec();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_runContext = nullptr;
        }
        connectTimer.stop();
        controller.disconnect(&context);
        m_connectTimer = nullptr;
        m_controller = nullptr;
    }
    m_still.reset();
    m_bundle.reset();
    const int result = m_result;
    const QString firmwareVersions = m_firmwareVersions;
    const QString releaseVersions = m_releaseVersions;
    const QString failure = result == Done ? QString() : m_failure;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = Idle;
    }
    emit firmwaresUpdateCompleteSig(result, firmwareVersions, releaseVersions, failure);
}

void NetworkFirmwareUpdater::endRun(int result, const QString &failure)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_job != Firmware && m_job != StillLoad && m_job != StillSave)
            return;
        m_job = Ending;
    }
    m_result = result;
    m_failure = failure;
    if (m_connectTimer)
        m_connectTimer->stop();
    if (m_controller) {
        m_controller->disconnect();
        m_controller->disconnectFromDevice();
    }
    quit();
}

void NetworkFirmwareUpdater::setProgress(int percent)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    if (percent == m_lastProgress)
        return;
    m_lastProgress = percent;
    emit firmwareUpdateProgressSig(percent);
}

void NetworkFirmwareUpdater::loadBundle()
{
    if (!m_bundle)
        m_bundle = std::make_unique<FirmwareBundle>(m_productId, m_packagePath);
}

void NetworkFirmwareUpdater::deviceInfoReceived(const UpdateProtocolDeviceInfo &info)
{
    if (m_connectTimer)
        m_connectTimer->stop();
    const Job job = currentJob();
    if (job != Firmware && job != StillLoad && job != StillSave)
        return;
    const uint32_t product = uint32_t(info.productId[0]) << 24 | uint32_t(info.productId[1]) << 16 |
                             uint32_t(info.productId[2]) << 8 | info.productId[3];
    if (product != m_productId) {
        endRun(WrongProduct, QStringLiteral("The unit at this address is another model."));
        return;
    }
    m_info = info;
    m_sent = 0;
    m_stage = 0;
    if (job == Firmware) {
        loadBundle();
        const bool current = compareUnitVersions(QString::fromLatin1(info.internalVersions), *m_bundle, true);
        char buffer[256];
        if (m_bundle->formatVersions(buffer, sizeof buffer))
            m_firmwareVersions = QString::fromLatin1(buffer);
        m_releaseVersions = m_bundle->versionText();
        if (current) {
            endRun(Done);
            return;
        }
        m_total = uint32_t(m_bundle->itemCount());
        if (m_total == 0) {
            endRun(ImageFailed, m_bundle->problem().isEmpty() ? QStringLiteral("There is no software to send.")
                                                              : m_bundle->problem());
            return;
        }
        setProgress(0);
        bool allSent = false;
        if (!sendNextImage(&allSent))
            endRun(ImageFailed, QStringLiteral("The software could not be sent to the unit."));
        return;
    }
    m_total = 1;
    setProgress(0);
    m_still = std::make_unique<VorlantStillFrame>(m_videoMode);
    if (job == StillLoad) {
        if (!m_still->getImage(m_file)) {
            endRun(ImageFailed, imageFailureText("Image failed to load!"));
            return;
        }
        if (!m_controller->sendImage(m_still->data(), m_still->size(), m_still->chip(), m_still->address())) {
            endRun(ImageFailed, QStringLiteral("The still frame could not be sent to the unit."));
            return;
        }
        m_sent = 1;
        return;
    }
    if (!m_still->hasSize() || !m_controller->requestImageData(m_still->frameBytes()))
        endRun(ImageFailed, QStringLiteral("The still frame could not be requested from the unit."));
}

bool NetworkFirmwareUpdater::sendNextImage(bool *allSent)
{
    *allSent = false;
    if (currentJob() != Firmware || !m_bundle)
        return false;
    if (m_sent >= m_total) {
        *allSent = true;
        return false;
    }
    const int index = int(m_sent);
    if (!m_controller->sendImage(m_bundle->itemData(index), m_bundle->itemSize(index), m_bundle->itemChip(index),
                                 m_bundle->itemAddress(index)))
        return false;
    ++m_sent;
    return true;
}

void NetworkFirmwareUpdater::sendCommit()
{
    m_stage = 0;
    if (!m_controller->commit())
        endRun(CommitFailed, QStringLiteral("The unit did not take the new software."));
}

void NetworkFirmwareUpdater::connectionLost()
{
    endRun(ConnectionFailed, QStringLiteral("The connection to the unit was lost."));
}

void NetworkFirmwareUpdater::imageSendProgress(uint32_t percent)
{
    if (m_total == 0)
        return;
    setProgress(int(percent / (4 * m_total) + 50 * m_stage / m_total));
}

void NetworkFirmwareUpdater::imageVerifyProgress(uint32_t percent)
{
    if (m_total == 0)
        return;
    setProgress(int((percent + 100) / (4 * m_total) + 50 * m_stage / m_total));
}

void NetworkFirmwareUpdater::imageAccepted()
{
    const Job job = currentJob();
    if (job != Firmware && job != StillLoad)
        return;
    if (job == Firmware && m_sent < m_total) {
        bool allSent = false;
        if (sendNextImage(&allSent)) {
            ++m_stage;
            return;
        }
        if (!allSent) {
            failAfterRefusal(ImageFailed, QStringLiteral("The software could not be sent to the unit."));
            return;
        }
    }
    sendCommit();
}

void NetworkFirmwareUpdater::failAfterRefusal(int result, const QString &failure)
{
    if (m_controller) {
        m_controller->disconnect();
        if (!m_controller->isReady())
            m_controller->finish();
    }
    endRun(result, failure);
}

void NetworkFirmwareUpdater::imageFailed(int failureCode)
{
    QString failure = QStringLiteral("The unit refused the transfer.");
    if (failureCode == UpdateProtocolFailureChecksumMismatch)
        failure = QStringLiteral("The unit refused the software: its signature does not match.");
    failAfterRefusal(ImageFailed, failure);
}

void NetworkFirmwareUpdater::commitEraseProgress(uint32_t percent)
{
    if (m_total == 0)
        return;
    setProgress(int(percent / (4 * m_total) + 25 * m_stage / m_total + 50));
    if (percent == 100 && ++m_stage == m_total)
        m_stage = 0;
}

void NetworkFirmwareUpdater::commitWriteProgress(uint32_t percent)
{
    if (m_total == 0)
        return;
    setProgress(int(percent / (4 * m_total) + 25 * m_stage / m_total + 75));
    if (percent == 100)
        ++m_stage;
}

void NetworkFirmwareUpdater::commitSucceeded()
{
    setProgress(100);
    endRun(Done);
}

void NetworkFirmwareUpdater::commitFailed(int)
{
    failAfterRefusal(CommitFailed, QStringLiteral("The unit did not take the new software."));
}

void NetworkFirmwareUpdater::finishSucceeded()
{
    endRun(m_result, m_failure);
}

void NetworkFirmwareUpdater::saveStillFrame(uint8_t *data, uint32_t size)
{
    if (currentJob() != StillSave || !m_still)
        return;
    if (m_still->saveImage(data, size, m_file))
        endRun(Done);
    else
        endRun(ImageFailed, imageFailureText("Image failed to save!"));
}

// ---- the network unit's updater -----------------------------------------------------

VisibleNetworkFirmwareUpdater::VisibleNetworkFirmwareUpdater(uint16_t productId, const BonjourInfo &info,
                                                             const UpdateProtocolConnectionSettings &settings,
                                                             QObject *parent)
    : VorlantFirmwareUpdater(parent), m_productId(productId), m_info(info),
      m_worker(new NetworkFirmwareUpdater(productId, settings))
{
    connect(m_worker, &NetworkFirmwareUpdater::firmwareUpdateProgressSig, this,
            &VisibleNetworkFirmwareUpdater::onFirmwareUpdateProgress);
    connect(m_worker, &NetworkFirmwareUpdater::firmwaresUpdateCompleteSig, this,
            &VisibleNetworkFirmwareUpdater::onFirmwareUpdateCompletion);
}

VisibleNetworkFirmwareUpdater::~VisibleNetworkFirmwareUpdater()
{
    m_worker->disconnect(this);
    delete m_worker; // ends a running job and waits for its thread
}

void VisibleNetworkFirmwareUpdater::setDeviceAddress(const QString &address)
{
    m_info.setAddressText(address);
}

bool VisibleNetworkFirmwareUpdater::isBusy() const
{
    return m_running;
}

QString VisibleNetworkFirmwareUpdater::packageProblem() const
{
    return FirmwareBundle::missingPackageProblem(m_productId);
}

bool VisibleNetworkFirmwareUpdater::checkFirmwareCurrent()
{
    FirmwareBundle bundle(m_productId);
    return compareUnitVersions(m_info.internalVersion(), bundle, false);
}

void VisibleNetworkFirmwareUpdater::start(NetworkFirmwareUpdater::Job job, int videoMode, const QString &file)
{
    if (m_running)
        return; // the running job goes on and reports its own result
    setFailureReason(QString());
    std::array<uint8_t, 4> address{};
    if (!parseDottedIPv4(m_info.addressText(), &address)) {
        setFailureReason(m_info.addressText().isEmpty()
                             ? QStringLiteral("The unit's network address is not known yet.")
                             : QStringLiteral("\"%1\" is not an IPv4 address.").arg(m_info.addressText()));
        emit firmwareUpdated(Failed);
        return;
    }
    const bool started = job == NetworkFirmwareUpdater::Firmware
                             ? m_worker->startFirmwareUpdate(address, FirmwareBundle::packagePath(m_productId))
                             : m_worker->startStillFrame(job, address, videoMode, file);
    if (started)
        m_running = true;
}

void VisibleNetworkFirmwareUpdater::startUpdate()
{
    start(NetworkFirmwareUpdater::Firmware, 0, QString());
}

void VisibleNetworkFirmwareUpdater::loadStillFrameFromFile(int videoMode, QString path)
{
    start(NetworkFirmwareUpdater::StillLoad, videoMode, path);
}

void VisibleNetworkFirmwareUpdater::saveStillFrameToFile(int videoMode, QString path)
{
    start(NetworkFirmwareUpdater::StillSave, videoMode, path);
}

void VisibleNetworkFirmwareUpdater::abortTransfer()
{
    m_worker->abortTransfer();
}

void VisibleNetworkFirmwareUpdater::onFirmwareUpdateProgress(int percentage)
{
    if (m_running)
        emit firmwareUpdateProgress(percentage);
}

void VisibleNetworkFirmwareUpdater::onFirmwareUpdateCompletion(int status, const QString &, const QString &,
                                                               const QString &failure)
{
    if (!m_running)
        return;
    m_running = false;
    setFailureReason(failure);
    emit firmwareUpdated(status == 0 ? Succeeded : Failed);
}
