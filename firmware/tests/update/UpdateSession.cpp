/*
 * Runs one controller exchange to its end inside a local event loop and turns the delegate
 * callbacks into a single Outcome. runUpdate and runImageRequest set up the job, then run() builds
 * the controller, two single-shot timers and the loop, connects to loopback and blocks until end()
 * is called. Device information starts the first send or the image request. Each accepted image
 * sends the next or commits, a successful commit asks to finish, and finishSucceeded or a received
 * image ends the run with Succeeded.
 */
#include "UpdateSession.h"

UpdateSession::Outcome UpdateSession::runUpdate(const std::vector<UpdateImage> &images, int deviceInfoMs,
                                                int totalMs)
{
    m_imageJob = false;
    m_images = images;
    m_next = 0;
    return run(deviceInfoMs, totalMs);
}

UpdateSession::Outcome UpdateSession::runImageRequest(uint32_t count, QByteArray *image, int deviceInfoMs,
                                                      int totalMs)
{
    m_imageJob = true;
    m_requestCount = count;
    m_receivedImage = image;
    return run(deviceInfoMs, totalMs);
}

UpdateSession::Outcome UpdateSession::run(int deviceInfoMs, int totalMs)
{
    // Reset so that an outcome left by an earlier run does not count; end() ignores every call
    // once the outcome is no longer Pending.
    m_outcome = Pending;
    QEventLoop loop;
    m_loop = &loop;
    UpdateProtocolController controller(this, m_settings);
    // The controller, loop and timer live in this stack frame; the member pointers let the
    // delegate callbacks reach them.
    m_controller = &controller;
    QObject::connect(&controller, &UpdateProtocolController::imageReadyToSave, &controller,
                     [this](uint8_t *data, uint32_t count) {
                         // The bytes are copied while the signal is delivered; with no target
                         // (runUpdate) the run still ends with Succeeded.
                         if (m_receivedImage)
                             *m_receivedImage = QByteArray(reinterpret_cast<const char *>(data), int(count));
                         end(Succeeded);
                     });
    QObject::connect(&controller, &UpdateProtocolController::firmwareUpdateProgressSig, &controller,
                     [this](int p) { receiveProgress.push_back(p); });
    QTimer deviceInfoTimer;
    deviceInfoTimer.setSingleShot(true);
    m_deviceInfoTimer = &deviceInfoTimer;
    QObject::connect(&deviceInfoTimer, &QTimer::timeout, [this] { end(NoDeviceInfo); });
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, [this] { end(TimedOut); });

    const uint8_t loopback[4] = {127, 0, 0, 1};
    controller.connectToDevice(loopback);
    // The timers start after connectToDevice returns, so the time that call takes is not counted.
    deviceInfoTimer.start(deviceInfoMs);
    total.start(totalMs);
    // end() may already have run during connectToDevice; exec() is then skipped, since a quit()
    // issued before the loop runs would not stop it.
    if (m_outcome == Pending)
        loop.exec();
    // Cleared because the objects die with this frame, so a later end() no longer touches them.
    m_deviceInfoTimer = nullptr;
    m_controller = nullptr;
    m_loop = nullptr;
    return m_outcome;
}

void UpdateSession::end(Outcome outcome)
{
    // The first outcome wins: a TimedOut arriving after Succeeded is dropped.
    if (m_outcome != Pending)
        return;
    m_outcome = outcome;
    if (m_controller)
        m_controller->disconnectFromDevice();
    if (m_loop)
        m_loop->quit();
}

bool UpdateSession::sendNext()
{
    // Precondition: m_next < m_images.size(), which the callers check. The index advances only
    // when the controller takes the image, so after a refusal the same image is still next.
    const UpdateImage &image = m_images[m_next];
    if (!m_controller->sendImage(reinterpret_cast<const uint8_t *>(image.data.constData()),
                                 uint32_t(image.data.size()), image.chip, image.address))
        return false;
    ++m_next;
    return true;
}

void UpdateSession::deviceInfoReceived(const UpdateProtocolDeviceInfo &i)
{
    info = i;
    // Stopping the timer here keeps NoDeviceInfo from firing once the information has arrived.
    if (m_deviceInfoTimer)
        m_deviceInfoTimer->stop();
    if (m_imageJob) {
        if (!m_controller->requestImageData(m_requestCount))
            end(NotSent);
        return;
    }
    // An empty image list ends at once with NotSent, before anything is sent or committed.
    if (m_images.empty() || !sendNext())
        end(NotSent);
}

void UpdateSession::imageAccepted()
{
    // After the last accepted image, m_next equals the size and the commit follows.
    if (m_next < m_images.size()) {
        if (!sendNext())
            end(NotSent);
        return;
    }
    if (!m_controller->commit())
        end(CommitFailed);
}

void UpdateSession::imageFailed(int code)
{
    // Kept so the test can read it after the run.
    failureCode = code;
    if (!m_controller->isReady())
        m_controller->finish();
    end(ImageFailed);
}

void UpdateSession::commitSucceeded()
{
    // Success is reported later through finishSucceeded; only a refused finish ends the run here.
    if (!m_controller->finish())
        end(NotSent);
}

void UpdateSession::commitFailed(int code)
{
    failureCode = code;
    end(CommitFailed);
}
