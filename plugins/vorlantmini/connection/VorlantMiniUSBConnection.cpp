/*
 * Drives a USB mini box from the GUI thread by posting each transfer to a worker, with a second
 * callback that applies the result to the record. Each job carries its own copies of the box
 * reference, the capability word and a shared result, so the worker side never reads the
 * connection's members. open reads every part once and starts the poll. write sends the changed
 * parts, each poll reads them back unless a write was queued meanwhile, and flush is queued behind
 * the writes.
 */
#include "VorlantMiniUSBConnection.h"

#include "BoxWorker.h"
#include "family/VisibleVorlantMini.h"

#include <utility>

using namespace VorlantMini;
using XmegaBox::BoxWorker;

namespace {

// The poll reads the box once a second.
constexpr int pollIntervalMs = 1000;

// The parts of the record a read or write touches, as copies that travel to
// the worker.
struct Parts
{
    NetworkSettings network;
    AudioInputSettings audioInput;
    AudioOutputSettings audioOutput;
    VideoInputSettings videoInput;
    VideoOutputSettings videoOutput;
    std::string label;
};

// The copy starts each job from the record as it is now, so a part that is not read or not written
// keeps its current value.
Parts partsOf(const Settings &settings)
{
    return {settings.network, settings.audioInput, settings.audioOutput, settings.videoInput, settings.videoOutput,
            settings.label};
}

} // namespace

// With a null entry the model is unknownModel, no box is held and a fresh worker is made; open
// then finds no box and emits connectionLost.
VorlantMiniUSBConnection::VorlantMiniUSBConnection(VisibleUSBVorlantMini *device, QObject *parent)
    : VorlantMiniConnection(device ? device->modelIndex() : unknownModel, parent)
{
    m_pollTimer.setInterval(pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &VorlantMiniUSBConnection::onPollTimeout);
    if (device) {
        m_box = BoxReference(device->box());
        m_worker = device->worker();
        m_device = device->liveness();
        m_firmware = XmegaBox::OpenedBoxFirmware(device->firmwareUpdater());
    }
    // This covers an entry that gave no worker.
    if (!m_worker)
        m_worker = std::make_shared<BoxWorker>();
    // Identity and capabilities come from the descriptors, without transfers.
    if (m_box)
        m_box->getProductId(&m_productId);
    // With no box the product id stays 0 and the capability word stays 0, so every optional part
    // is skipped.
    updateModel(modelIndexFromProductId(m_productId));
    if (m_box)
        m_box->getCapabilities(&m_deviceCapabilities);
    // m_capabilities mirrors the box's word so the base class's readers agree with the
    // capabilities override.
    m_capabilities = m_deviceCapabilities;
    // The entry's name is overwritten once open reads a non-empty label from the box.
    if (device)
        m_settings.label = device->displayName().toStdString();
    open();
}

VorlantMiniUSBConnection::~VorlantMiniUSBConnection()
{
    m_pollTimer.stop();
}

void VorlantMiniUSBConnection::open()
{
    struct Result
    {
        Parts parts;
        bool labelRead = false;
        bool ok = false;
    };
    // The result is shared between both callbacks, because the worker fills it and the GUI side
    // reads it.
    auto result = std::make_shared<Result>();
    result->parts = partsOf(m_settings);
    const uint32_t caps = m_deviceCapabilities;
    BoxReference box = m_box;
    m_worker->post(
        this,
        [box, caps, result] {
            if (!box)
                return;
            Parts &p = result->parts;
            std::string label;
            // An empty label counts as not read, so the entry's name is kept.
            result->labelRead = box->getLabel(&label) && !label.empty();
            if (result->labelRead)
                p.label = label.substr(0, labelBufferSize - 1);
            // Each read only while every read before it succeeded.
            result->ok = box->getNetwork(p.network) && (!(caps & AudioInputMask) || box->getAudioInput(p.audioInput)) &&
                         (!(caps & AudioOutputMask) || box->getAudioOutput(p.audioOutput)) &&
                         (!(caps & VideoInputMask) || box->getVideoInput(p.videoInput)) &&
                         (!(caps & VideoOutputMask) || box->getVideoOutput(p.videoOutput));
        },
        [this, result] {
            // The label is applied even when a later read failed.
            if (result->labelRead)
                m_settings.label = result->parts.label;
            // On failure no part of the record is replaced and the poll is not started.
            if (!result->ok) {
                emit connectionLost();
                return;
            }
            const Parts &p = result->parts;
            m_settings.network = p.network;
            m_settings.audioInput = p.audioInput;
            m_settings.audioOutput = p.audioOutput;
            m_settings.videoInput = p.videoInput;
            m_settings.videoOutput = p.videoOutput;
            m_open = true;
            m_pollTimer.start();
            emit connectionOpened();
        });
}

void VorlantMiniUSBConnection::close()
{
    m_pollTimer.stop();
    emit connectionClosed();
}

void VorlantMiniUSBConnection::flush()
{
    // Queued behind every write handed over so far; the entry's name is read
    // again on the way.
    VisibleUSBVorlantMini::refreshFromDeviceAfterWrites(*m_worker, this, m_box, m_device, [this] {
        reportFlush(std::exchange(m_writeFailedSinceFlush, false));
    });
}

void VorlantMiniUSBConnection::write(Changes changes)
{
    // LUT names and tables do not travel over USB.
    const uint32_t caps = m_deviceCapabilities;
    // Label and Identify always count, but a part counts only when the box has its capability. For
    // example, a change set touching only video output on a box without VideoOutputMask posts
    // nothing and leaves the serial alone.
    const bool anything = (changes.flags & (Changes::Label | Changes::Identify)) || changes.has(NetworkMask) ||
                          ((caps & AudioInputMask) && changes.has(AudioInputMask)) ||
                          ((caps & AudioOutputMask) && changes.has(AudioOutputMask)) ||
                          ((caps & VideoInputMask) && changes.has(VideoInputMask)) ||
                          ((caps & VideoOutputMask) && changes.has(VideoOutputMask));
    if (!anything)
        return;
    // The serial is raised before the post, so a poll already running is discarded when it
    // returns.
    ++m_writeSerial;
    // The setters have already applied the edit to the record, so this snapshot holds the values
    // to write.
    auto parts = std::make_shared<Parts>(partsOf(m_settings));
    auto failed = std::make_shared<bool>(false);
    // After a failed write of the label, what the box holds (a label write
    // may stop half-way): read back, so that the name shown is the box's.
    auto labelHeld = std::make_shared<std::pair<bool, std::string>>(false, std::string());
    BoxReference box = m_box;
    m_worker->post(
        this,
        [box, caps, changes, parts, failed, labelHeld] {
            // After the first failure the remaining parts are skipped; a missing box counts as a
            // failure.
            auto due = [&](bool wanted, auto &&writeIt) {
                if (!wanted || *failed)
                    return;
                if (!box || !writeIt())
                    *failed = true;
            };
            // Parts are written in a fixed order: label, identify, network, audio input, audio
            // output, video input, video output.
            due(changes.flags & Changes::Label, [&] { return box->setLabel(parts->label); });
            due(changes.flags & Changes::Identify, [&] { return box->identify(); });
            due(changes.has(NetworkMask), [&] { return box->setNetwork(parts->network); });
            due((caps & AudioInputMask) && changes.has(AudioInputMask),
                [&] { return box->setAudioInput(parts->audioInput, changes); });
            due((caps & AudioOutputMask) && changes.has(AudioOutputMask),
                [&] { return box->setAudioOutput(parts->audioOutput, changes); });
            due((caps & VideoInputMask) && changes.has(VideoInputMask),
                [&] { return box->setVideoInput(parts->videoInput, changes); });
            due((caps & VideoOutputMask) && changes.has(VideoOutputMask),
                [&] { return box->setVideoOutput(parts->videoOutput, changes); });
            // The label is read back after any failure in a set that carried the label, whether or
            // not the label write was the one that failed.
            if (*failed && (changes.flags & Changes::Label) && box)
                labelHeld->first = box->getLabel(&labelHeld->second);
        },
        [this, failed, labelHeld] {
            if (!*failed)
                return;
            m_writeFailedSinceFlush = true;
            if (labelHeld->first)
                updateName(labelHeld->second.substr(0, labelBufferSize - 1));
            emit connectionLost();
        });
}

void VorlantMiniUSBConnection::boxRemoved(IVorlantMini *box)
{
    // A null box, or another connection's box, is ignored.
    if (!box || box != m_box.get())
        return;
    m_open = false;
    emit connectionLost();
}

void VorlantMiniUSBConnection::onPollTimeout()
{
    // Only one poll runs at a time, and nothing is polled without a box.
    if (m_pollRunning || !m_box)
        return;
    m_pollRunning = true;
    struct Result
    {
        Parts parts;
        bool read[5] = {false, false, false, false, false};
    };
    auto result = std::make_shared<Result>();
    result->parts = partsOf(m_settings);
    const uint32_t caps = m_deviceCapabilities;
    const uint64_t serial = m_writeSerial;
    BoxReference box = m_box;
    m_worker->post(
        this,
        [box, caps, result] {
            Parts &p = result->parts;
            result->read[0] = box->getNetwork(p.network);
            // A part outside the capability word reads as false and is not updated.
            result->read[1] = (caps & AudioInputMask) && box->getAudioInput(p.audioInput);
            result->read[2] = (caps & AudioOutputMask) && box->getAudioOutput(p.audioOutput);
            result->read[3] = (caps & VideoInputMask) && box->getVideoInput(p.videoInput);
            result->read[4] = (caps & VideoOutputMask) && box->getVideoOutput(p.videoOutput);
        },
        [this, result, serial] {
            // The flag is cleared before the checks so the next tick can poll again.
            m_pollRunning = false;
            // A write made meanwhile may not be in what was read.
            if (serial != m_writeSerial || !m_pollTimer.isActive())
                return;
            const Parts &p = result->parts;
            if (result->read[0])
                updateNetwork(p.network);
            if (result->read[1])
                updateAudioInput(p.audioInput);
            if (result->read[2])
                updateAudioOutput(p.audioOutput);
            if (result->read[3])
                updateVideoInput(p.videoInput);
            if (result->read[4])
                updateVideoOutput(p.videoOutput);
        });
}
