/*
 * Drives one firmware-update session with a device: it turns the network connection's signals into
 * a state machine and reports each outcome to the delegate. A session runs connect, device info
 * (Ready), sendImage (PrepareSent), an ack that starts the upload (Uploading), an ack that accepts
 * it (ImageAccepted), then commit (CommitSent) and finish (FinishSent), each acked back to Ready.
 * The challenge from the device info signs the next image. m_accepted records that an image was
 * accepted, so a later failed send falls back to ImageAccepted rather than Ready.
 */
#include "UpdateProtocolController.h"

#include "UpdateProtocolSignature.h"

#include <cstdio>
#include <cstring>

// Device error codes not listed here, including unknown ones, map to UpdateProtocolFailureOther.
UpdateProtocolFailureCode updateProtocolFailureCode(UpdateProtocolErrorCodeId error)
{
    switch (error) {
    case UpdateProtocolErrorSyntax:
    case UpdateProtocolErrorInvalidValue:
    case UpdateProtocolErrorUnsupportedRequest:
    case UpdateProtocolErrorUnsupportedParameter:
    case UpdateProtocolErrorInvalidSize:
        return UpdateProtocolFailureInvalidRequest;
    case UpdateProtocolErrorNoResource:
        return UpdateProtocolFailureNoResource;
    case UpdateProtocolErrorInvalidState:
        return UpdateProtocolFailureInvalidState;
    case UpdateProtocolErrorChecksumMismatch:
        return UpdateProtocolFailureChecksumMismatch;
    case UpdateProtocolErrorCommitFailed:
        return UpdateProtocolFailureCommitFailed;
    case UpdateProtocolErrorRejected:
        return UpdateProtocolFailureRejected;
    default:
        return UpdateProtocolFailureOther;
    }
}

UpdateProtocolController::UpdateProtocolController(IUpdateProtocolControllerDelegate *delegate,
                                                   const UpdateProtocolConnectionSettings &settings,
                                                   QObject *parent)
    : QObject(parent), m_delegate(delegate), m_connection(settings, this)
{
    auto *c = &m_connection;
    connect(c, &UpdateProtocolNetworkConnection::connection, this,
            &UpdateProtocolController::connectionStatus);
    connect(c, &UpdateProtocolNetworkConnection::receivedDeviceInfo, this,
            &UpdateProtocolController::receivedDeviceInfo);
    connect(c, &UpdateProtocolNetworkConnection::sendFailed, this, &UpdateProtocolController::sendFailed);
    connect(c, &UpdateProtocolNetworkConnection::missedAck, this, &UpdateProtocolController::missedAck);
    connect(c, &UpdateProtocolNetworkConnection::receivedAck, this, &UpdateProtocolController::receivedAck);
    connect(c, &UpdateProtocolNetworkConnection::receivedImcompatibleAck, this,
            &UpdateProtocolController::receivedImcompatibleAck);
    connect(c, &UpdateProtocolNetworkConnection::receivedNak, this, &UpdateProtocolController::receivedNak);
    connect(c, &UpdateProtocolNetworkConnection::percentageSent, this,
            &UpdateProtocolController::percentageSent);
    connect(c, &UpdateProtocolNetworkConnection::percentageVerify, this,
            &UpdateProtocolController::percentageVerify);
    connect(c, &UpdateProtocolNetworkConnection::percentageErased, this,
            &UpdateProtocolController::percentageErased);
    connect(c, &UpdateProtocolNetworkConnection::percentageWritten, this,
            &UpdateProtocolController::percentageWritten);
    connect(c, &UpdateProtocolNetworkConnection::sendingText, this, &UpdateProtocolController::sendText);
    connect(c, &UpdateProtocolNetworkConnection::receivedText, this, &UpdateProtocolController::receivedText);
    // Before the image is handed on, so that a request made on receiving it counts.
    connect(c, &UpdateProtocolNetworkConnection::imageReadyToSave, this,
            [this] { m_imageRequested = false; });
    connect(c, &UpdateProtocolNetworkConnection::imageReadyToSave, this,
            &UpdateProtocolController::imageReadyToSave);
    connect(c, &UpdateProtocolNetworkConnection::firmwareUpdateProgressSig, this,
            &UpdateProtocolController::firmwareUpdateProgressSig);
}

UpdateProtocolController::~UpdateProtocolController()
{
    // The connection's signals must not reach a half-destroyed controller.
    m_connection.disconnect(this);
    // Clears the stored challenge.
    std::memset(m_challenge, 0, sizeof m_challenge);
}

void UpdateProtocolController::setSignatureConstant(const FirmwareKeys::Key &constant)
{
    m_constant = constant;
    m_explicitConstant = true;
}

void UpdateProtocolController::dropImage()
{
    m_image = nullptr;
    m_imageSize = 0;
    m_imageSent = 0;
}

void UpdateProtocolController::setState(int state)
{
    // The image pointer is kept only while it is being prepared or uploaded; every other state
    // forgets it.
    if (state != StatePrepareSent && state != StateUploading)
        dropImage();
    // Reaching Ready by any path, including a failed commit or finish, forgets an earlier accepted
    // image.
    if (state == StateNotConnected || state == StateWaitingForDeviceInfo || state == StateReady)
        m_accepted = false;
    if (state == StateImageAccepted)
        m_accepted = true;
    m_state = state;
}

bool UpdateProtocolController::connectToDevice(const uint8_t address[4])
{
    if (m_state == StatePrepareSent || m_state == StateUploading || m_state == StateCommitSent)
        return false;
    m_connection.setAddress(address);
    m_connection.setLocalHost(false);
    m_connection.connectNetwork();
    return true;
}

bool UpdateProtocolController::disconnectFromDevice()
{
    if (m_state == StatePrepareSent || m_state == StateUploading || m_state == StateCommitSent)
        return false;
    m_connection.disconnectNetwork();
    return true;
}

bool UpdateProtocolController::sendImage(const uint8_t *image, uint32_t size, uint32_t chip, uint32_t address)
{
    if (m_state != StateReady && m_state != StateImageAccepted) {
        std::printf("wrong state: %d\n", m_state);
        std::fflush(stdout);
        return false;
    }
    // An empty image is refused before anything is sent.
    if (!image || size == 0)
        return false;
    // The image is not copied here: it must stay valid at least until the prepare is acknowledged,
    // because receivedAck passes it to uploadImage.
    m_image = image;
    m_imageSize = size;
    m_imageSent = 0;

    UpdateProtocolPrepareParams params{};
    params.chipId = chip;
    params.address = address;
    params.size = size;
    // The signature covers the device's challenge, the constant and the image, so a device info
    // must have arrived first; that is implied by the Ready check above.
    const FirmwareKeys::Key constant = m_explicitConstant ? m_constant : FirmwareKeys::updateSignatureKey();
    signUpdateImage(m_challenge, constant, image, size, params.signature);
    if (m_connection.prepare(params)) {
        setState(StatePrepareSent);
        return true;
    }
    // The state is unchanged on failure, so setState never dropped the image; it is dropped here.
    dropImage();
    return false;
}

bool UpdateProtocolController::commit()
{
    if (m_state != StateImageAccepted)
        return false;
    if (m_connection.commit()) {
        setState(StateCommitSent);
        return true;
    }
    // A commit that cannot be sent leaves the session in Ready, so the image must be sent again
    // before another commit.
    setState(StateReady);
    return false;
}

bool UpdateProtocolController::finish()
{
    switch (m_state) {
    case StateNotConnected:
    case StateWaitingForDeviceInfo:
        // Without a session there is nothing to finish, so this counts as done without sending
        // anything.
        return true;
    case StatePrepareSent:
    case StateUploading:
    case StateCommitSent:
        return false;
    default:
        break;
    }
    if (m_connection.finish()) {
        setState(StateFinishSent);
        return true;
    }
    setState(StateReady);
    return false;
}

bool UpdateProtocolController::requestImageData(uint32_t count)
{
    if (!m_connection.requestImageData(count))
        return false;
    // The flag is set only once the request went out, so that a NAK outside a transfer is reported
    // as imageFailed; a connection change or the image's arrival clears it.
    m_imageRequested = true;
    return true;
}

void UpdateProtocolController::connectionStatus(bool up)
{
    m_imageRequested = false;
    if (up) {
        if (m_state != StateWaitingForDeviceInfo)
            setState(StateWaitingForDeviceInfo);
        return;
    }
    // The enum's numeric order matters: the delegate hears of a lost connection only when the
    // state was numerically above StateWaitingForDeviceInfo.
    const int previous = m_state;
    if (previous != StateNotConnected)
        setState(StateNotConnected);
    if (previous > StateWaitingForDeviceInfo)
        m_delegate->connectionLost();
}

// A failed send is handled the same as a dropped connection.
void UpdateProtocolController::sendFailed()
{
    connectionStatus(false);
}

// A missing ack is handled the same as a dropped connection.
void UpdateProtocolController::missedAck()
{
    connectionStatus(false);
}

void UpdateProtocolController::receivedAck()
{
    switch (m_state) {
    case StatePrepareSent:
        // Within the transfer states, the same ack means something different in each state; acks
        // in any other state are ignored.
        if (m_connection.uploadImage(m_image, m_imageSize)) {
            setState(StateUploading);
        } else {
            // If the upload cannot start, the session returns to its state before the image and
            // reports NotStarted.
            setState(m_accepted ? StateImageAccepted : StateReady);
            m_delegate->imageFailed(UpdateProtocolFailureNotStarted);
        }
        break;
    case StateUploading:
        m_accepted = true;
        setState(StateImageAccepted);
        m_delegate->imageAccepted();
        break;
    case StateCommitSent:
        setState(StateReady);
        m_delegate->commitSucceeded();
        break;
    case StateFinishSent:
        setState(StateReady);
        m_delegate->finishSucceeded();
        break;
    default:
        break;
    }
}

void UpdateProtocolController::receivedImcompatibleAck()
{
    // An incompatible ack moves the state machine just as a normal ack does.
    receivedAck();
}

void UpdateProtocolController::receivedNak(UpdateProtocolErrorCodeId error)
{
    const int code = updateProtocolFailureCode(error);
    switch (m_state) {
    case StatePrepareSent:
    case StateUploading:
        // A refused transfer leaves an earlier accepted image in place.
        setState(m_accepted ? StateImageAccepted : StateReady);
        m_delegate->imageFailed(code);
        break;
    case StateCommitSent:
        setState(StateReady);
        m_delegate->commitFailed(code);
        break;
    default:
        // The device refused to hand out the image asked of it.
        if (m_imageRequested) {
            m_imageRequested = false;
            m_delegate->imageFailed(code);
        }
        break;
    }
}

void UpdateProtocolController::receivedDeviceInfo(const UpdateProtocolDeviceInfo &info)
{
    // The challenge is replaced on every device info and used by the next sendImage; moving to
    // Ready also clears m_accepted.
    std::memcpy(m_challenge, info.challenge, sizeof m_challenge);
    setState(StateReady);
    m_delegate->deviceInfoReceived(info);
}

void UpdateProtocolController::percentageSent(uint32_t percent)
{
    // Progress arriving outside the matching state is ignored, so stale reports never reach the
    // delegate.
    if (m_state == StateUploading)
        m_delegate->imageSendProgress(percent);
}

void UpdateProtocolController::percentageVerify(uint32_t percent)
{
    if (m_state == StateUploading)
        m_delegate->imageVerifyProgress(percent);
}

void UpdateProtocolController::percentageErased(uint32_t percent)
{
    // Erase and write progress only belong to a commit.
    if (m_state == StateCommitSent)
        m_delegate->commitEraseProgress(percent);
}

void UpdateProtocolController::percentageWritten(uint32_t percent)
{
    if (m_state == StateCommitSent)
        m_delegate->commitWriteProgress(percent);
}

void UpdateProtocolController::sendText(const QString &text)
{
    // Protocol text is forwarded unchanged, in either direction, for display or logging by the
    // delegate.
    m_delegate->textSent(text);
}

void UpdateProtocolController::receivedText(const QString &text)
{
    m_delegate->textReceived(text);
}
