/*
 * The session is its own controller's delegate, so every controller report lands in one of its
 * methods. Progress callbacks only append to the public vectors, while the others move the
 * exchange on or call end(). After a run the caller reads the returned Outcome, failureCode, info
 * and the progress vectors, none of which is cleared between runs.
 */
#pragma once

// A test driver for one update-protocol exchange: connects, then either sends
// images and commits them or requests a still frame, and reports how it ended.

#include "update/UpdateProtocolController.h"

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>

#include <vector>

// One image to send: its bytes, plus the chip and address that are passed to sendImage with them.
struct UpdateImage
{
    QByteArray data;
    uint32_t chip = 0;
    uint32_t address = 0;
};

class UpdateSession : public IUpdateProtocolControllerDelegate
{
public:
    // Pending means the run is still going; end() sets any other value once, and the run returns
    // it.
    enum Outcome {
        Pending,
        Succeeded,
        NoDeviceInfo,
        ConnectionLost,
        ImageFailed,
        CommitFailed,
        NotSent,
        TimedOut
    };

    explicit UpdateSession(const UpdateProtocolConnectionSettings &settings) : m_settings(settings) {}

    // deviceInfoMs bounds the wait for device information and totalMs bounds the whole run; when
    // one expires, the run ends with NoDeviceInfo or TimedOut.
    Outcome runUpdate(const std::vector<UpdateImage> &images, int deviceInfoMs = 1500, int totalMs = 15000);
    // The requested frame is written to image, which must outlive the call; count is passed to
    // requestImageData.
    Outcome runImageRequest(uint32_t count, QByteArray *image, int deviceInfoMs = 1500, int totalMs = 15000);

    // Set from the controller's code by imageFailed and commitFailed; it stays 0 otherwise.
    int failureCode = 0;
    UpdateProtocolDeviceInfo info{};
    std::vector<uint32_t> sendProgress, verifyProgress, eraseProgress, writeProgress;
    std::vector<int> receiveProgress;

    // IUpdateProtocolControllerDelegate
    void deviceInfoReceived(const UpdateProtocolDeviceInfo &info) override;
    void connectionLost() override { end(ConnectionLost); }
    void imageSendProgress(uint32_t p) override { sendProgress.push_back(p); }
    void imageVerifyProgress(uint32_t p) override { verifyProgress.push_back(p); }
    void imageAccepted() override;
    void imageFailed(int code) override;
    void commitEraseProgress(uint32_t p) override { eraseProgress.push_back(p); }
    void commitWriteProgress(uint32_t p) override { writeProgress.push_back(p); }
    void commitSucceeded() override;
    void commitFailed(int code) override;
    void finishSucceeded() override { end(Succeeded); }
    void textSent(const QString &) override {}
    void textReceived(const QString &) override {}

private:
    Outcome run(int deviceInfoMs, int totalMs);
    bool sendNext();
    void end(Outcome outcome);

    UpdateProtocolConnectionSettings m_settings;
    // These point at objects local to run() and are null outside it.
    UpdateProtocolController *m_controller = nullptr;
    QEventLoop *m_loop = nullptr;
    QTimer *m_deviceInfoTimer = nullptr;
    Outcome m_outcome = Pending;
    bool m_imageJob = false;
    uint32_t m_requestCount = 0;
    QByteArray *m_receivedImage = nullptr;
    std::vector<UpdateImage> m_images;
    // Index of the next image that sendNext will offer.
    size_t m_next = 0;
};
