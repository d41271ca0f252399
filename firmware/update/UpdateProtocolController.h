#pragma once

#include "UpdateProtocolNetworkConnection.h"
#include "package/FirmwareKeys.h"

#include <QObject>
#include <QString>

// Why an image or a commit failed.
enum UpdateProtocolFailureCode : int {
    UpdateProtocolFailureNotStarted = 1, // the upload could not be started
    UpdateProtocolFailureInvalidRequest =
        2, // syntax, invalid value, unsupported request or parameter, invalid size
    UpdateProtocolFailureInvalidState = 3,
    UpdateProtocolFailureNoResource = 4,
    UpdateProtocolFailureChecksumMismatch = 5,
    UpdateProtocolFailureCommitFailed = 6,
    UpdateProtocolFailureRejected = 7,
    UpdateProtocolFailureOther = 8,
};

UpdateProtocolFailureCode updateProtocolFailureCode(UpdateProtocolErrorCodeId error);

// Told of every step of an exchange, on the thread that runs the controller.
class IUpdateProtocolControllerDelegate
{
public:
    virtual ~IUpdateProtocolControllerDelegate() = default;
    virtual void deviceInfoReceived(const UpdateProtocolDeviceInfo &info) = 0;
    virtual void connectionLost() = 0;
    virtual void imageSendProgress(uint32_t percent) = 0;
    virtual void imageVerifyProgress(uint32_t percent) = 0;
    virtual void imageAccepted() = 0;
    virtual void imageFailed(int failureCode) = 0;
    virtual void commitEraseProgress(uint32_t percent) = 0;
    virtual void commitWriteProgress(uint32_t percent) = 0;
    virtual void commitSucceeded() = 0;
    virtual void commitFailed(int failureCode) = 0;
    virtual void finishSucceeded() = 0;
    virtual void textSent(const QString &text) = 0;
    virtual void textReceived(const QString &text) = 0;
};

// Runs one firmware-update exchange with one device: signs each image, and
// moves through prepare, upload, commit and finish.
class UpdateProtocolController : public QObject
{
    Q_OBJECT
public:
    enum State {
        StateNotConnected = 1,
        StateWaitingForDeviceInfo = 2,
        StateReady = 3,
        StatePrepareSent = 4,
        StateUploading = 5,
        StateImageAccepted = 6,
        StateCommitSent = 7,
        StateFinishSent = 8,
    };

    explicit UpdateProtocolController(IUpdateProtocolControllerDelegate *delegate,
                                      const UpdateProtocolConnectionSettings &settings = {},
                                      QObject *parent = nullptr);
    ~UpdateProtocolController() override;

    // The signature constant; by default the setting (FirmwareKeys) read at each signature.
    void setSignatureConstant(const FirmwareKeys::Key &constant);

    bool connectToDevice(const uint8_t address[4]);
    bool disconnectFromDevice();
    bool isReady() const { return m_state == StateReady; }
    // The caller keeps the image bytes alive until the image is accepted or failed.
    bool sendImage(const uint8_t *image, uint32_t size, uint32_t chip, uint32_t address);
    bool commit();
    bool finish();
    // Asks for a still frame; it arrives as imageReadyToSave, a refusal as
    // imageFailed.
    bool requestImageData(uint32_t count);

    int state() const { return m_state; }
    UpdateProtocolNetworkConnection &connection() { return m_connection; }

signals:
    void imageReadyToSave(uint8_t *data, uint32_t count);
    void firmwareUpdateProgressSig(int percent);

private slots:
    void connectionStatus(bool up);
    void sendFailed();
    void missedAck();
    void receivedAck();
    void receivedImcompatibleAck();
    void receivedNak(UpdateProtocolErrorCodeId error);
    void receivedDeviceInfo(const UpdateProtocolDeviceInfo &info);
    void percentageSent(uint32_t percent);
    void percentageVerify(uint32_t percent);
    void percentageErased(uint32_t percent);
    void percentageWritten(uint32_t percent);
    void sendText(const QString &text);
    void receivedText(const QString &text);

private:
    void setState(int state);
    void dropImage();

    IUpdateProtocolControllerDelegate *m_delegate;
    UpdateProtocolNetworkConnection m_connection;
    const uint8_t *m_image = nullptr;
    uint32_t m_imageSize = 0;
    uint32_t m_imageSent = 0;
    uint8_t m_challenge[20] = {};
    bool m_explicitConstant = false;
    FirmwareKeys::Key m_constant{};
    int m_state = StateNotConnected;
    bool m_accepted = false;
    // An image asked of the device whose bytes or refusal have not come yet.
    bool m_imageRequested = false;
};
