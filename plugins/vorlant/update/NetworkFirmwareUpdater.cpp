/*
 * Fills the hooks of the shared network update worker for the large family and adds its two
 * still-frame jobs. startStillFrame stores the video mode and file on the calling side before the
 * worker thread starts. The run then builds a still frame and either sends the picture or requests
 * the unit's frame. The job ends through endRun, called from these hooks and from the controller's
 * callbacks. The visible updater wraps this worker and turns its still-frame calls into jobs
 * started with the unit's address.
 */
#include "update/NetworkFirmwareUpdater.h"

#include "still/VorlantStillFrame.h"

namespace {

// Joins a failure line and the supported-formats text into two lines, e.g. "Image failed to load!"
// then the format list on the next line.
QString imageFailureText(const char *what)
{
    return QStringLiteral("%1\n%2").arg(QLatin1String(what), QLatin1String(VorlantStillFrame::kSupportedFormatsText));
}

} // namespace

// ---- worker ------------------------------------------------------------------------

NetworkFirmwareUpdater::NetworkFirmwareUpdater(uint16_t productId, const UpdateProtocolConnectionSettings &settings,
                                               QObject *parent)
    : NetworkUpdateWorker(productId, settings, parent)
{
}

NetworkFirmwareUpdater::~NetworkFirmwareUpdater()
{
    // The run uses this class's hooks: it ends before they go.
    endAndJoin();
}

bool NetworkFirmwareUpdater::acceptsProductId(uint16_t productId) const
{
    // A product id is taken only when FirmwareBundle names a package file for it; an empty name
    // means the model has none.
    return !FirmwareBundle::packageFileName(productId).isEmpty();
}

std::unique_ptr<NetworkUpdatePackage> NetworkFirmwareUpdater::createPackage() const
{
    return std::make_unique<FirmwareBundle>(productId());
}

bool NetworkFirmwareUpdater::startStillFrame(int job, const std::array<uint8_t, 4> &address, int videoMode,
                                             const QString &file)
{
    // Any other job number, or any start while a job runs, is refused before the fields change, so
    // a running job's video mode and file are not overwritten.
    if ((job != StillLoad && job != StillSave) || isRunningJob())
        return false;
    m_videoMode = videoMode;
    m_file = file;
    return startJob(job, address);
}

void NetworkFirmwareUpdater::prepareJob(int, UpdateProtocolController &controller, QObject *context)
{
    // Both connections are tied to `context` and go away with it. The unit's image data reaches
    // saveStillFrame, and progress percents are passed on.
    QObject::connect(&controller, &UpdateProtocolController::imageReadyToSave, context,
                     [this](uint8_t *data, uint32_t size) { saveStillFrame(data, size); });
    QObject::connect(&controller, &UpdateProtocolController::firmwareUpdateProgressSig, context,
                     [this](int percent) { setProgress(percent); });
}

void NetworkFirmwareUpdater::startFamilyJob(int job)
{
    // A fresh still frame is made for each family job with the stored video mode; jobEnded drops
    // it again.
    m_still = std::make_unique<VorlantStillFrame>(m_videoMode);
    if (job == StillLoad) {
        // Load: the picture file is converted first. On success the run does not end here; it goes
        // on until the unit accepts the image and familyImageAccepted commits.
        if (!m_still->getImage(m_file)) {
            endRun(ImageFailed, imageFailureText("Image failed to load!"));
            return;
        }
        if (!controller()->sendImage(m_still->data(), m_still->size(), m_still->chip(), m_still->address()))
            endRun(ImageFailed, QStringLiteral("The still frame could not be sent to the unit."));
        return;
    }
    // Save: the frame size must be known before its bytes are requested. The data comes back
    // through imageReadyToSave into saveStillFrame, which ends the run.
    if (!m_still->hasSize() || !controller()->requestImageData(m_still->frameBytes()))
        endRun(ImageFailed, QStringLiteral("The still frame could not be requested from the unit."));
}

void NetworkFirmwareUpdater::familyImageAccepted(int job)
{
    // Only a load commits; a save has already ended in saveStillFrame.
    if (job == StillLoad)
        sendCommit();
}

void NetworkFirmwareUpdater::jobEnded()
{
    // Runs at each job end, so a later job starts with no still frame left over.
    m_still.reset();
}

void NetworkFirmwareUpdater::saveStillFrame(uint8_t *data, uint32_t size)
{
    // Image data that arrives outside a save job, or after the frame was dropped, is ignored.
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
    : VisibleNetworkFirmwareUpdaterBase(new NetworkFirmwareUpdater(productId, settings), info, parent),
      m_productId(productId)
{
}

QString VisibleNetworkFirmwareUpdater::packageProblem() const
{
    // Uses the product id kept at construction, not the worker's.
    return FirmwareBundle::missingPackageProblem(m_productId);
}

void VisibleNetworkFirmwareUpdater::loadStillFrameFromFile(int videoMode, QString path)
{
    // The lambda copies the mode and path, so they outlive this call. It gets the unit's address
    // and returns false when the worker already runs a job.
    startJob([this, videoMode, path](const std::array<uint8_t, 4> &address) {
        return worker()->startStillFrame(NetworkFirmwareUpdater::StillLoad, address, videoMode, path);
    });
}

void VisibleNetworkFirmwareUpdater::saveStillFrameToFile(int videoMode, QString path)
{
    startJob([this, videoMode, path](const std::array<uint8_t, 4> &address) {
        return worker()->startStillFrame(NetworkFirmwareUpdater::StillSave, address, videoMode, path);
    });
}
