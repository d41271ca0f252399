/*
 * Drives a USB-attached box through a worker queue. Each post takes a job that calls the box and a
 * completion that applies the job's result to this object. Opening reads the label and every
 * settings group in one job; once that succeeds, a timer polls the groups and feeds them to the
 * update operations. A write copies the record and runs the set calls in one job, and a write
 * counter makes a poll that began before the write discard its result. A flush is queued behind
 * the writes and reports whether any write failed since the last flush.
 */
#include "QuessaUSBConnection.h"

#include "BoxWorker.h"
#include "contract/VisibleDevice.h"
#include "family/VisibleQuessa.h"

#include <utility>

using namespace Quessa;
using XmegaBox::BoxWorker;

QuessaUSBConnection::QuessaUSBConnection(VisibleDevice *device, IQuessa *box, std::shared_ptr<BoxWorker> worker,
                                         QObject *parent)
    : QuessaConnection(unknownModel, device, parent), m_box(box), m_worker(std::move(worker))
{
    m_pollTimer.setInterval(pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &QuessaUSBConnection::onPollTimeout);
    // A worker may be shared with other users of the box; when none is given, the connection makes
    // its own.
    if (!m_worker)
        m_worker = std::make_shared<BoxWorker>();
    // The product id comes from the descriptors, without a transfer.
    if (m_box)
        m_box->getProductId(&m_productId);
    // The model index is derived from the product id; with no box, m_productId keeps its initial
    // value.
    updateModel(modelIndexFromProductId(m_productId));
    if (device) {
        m_settings.label = device->displayName().toStdString();
        m_firmware = XmegaBox::OpenedBoxFirmware(device->firmwareUpdater());
    }
    // Only a VisibleQuessa entry supplies the liveness token used by the flush's name refresh.
    if (auto *entry = dynamic_cast<VisibleQuessa *>(device))
        m_entry = entry->liveness();
    // Opening starts at once, and its result arrives later as connectionOpened or connectionLost.
    open();
}

QuessaUSBConnection::~QuessaUSBConnection()
{
    m_pollTimer.stop();
}

void QuessaUSBConnection::open()
{
    struct Result
    {
        Settings settings;
        bool labelRead = false;
        bool ok = false;
    };
    auto result = std::make_shared<Result>();
    // The job fills a copy of the record, so the box calls never touch m_settings, and fields the
    // box does not report keep their current values.
    result->settings = m_settings;
    BoxReference box = m_box;
    m_worker->post(
        this,
        [box, result] {
            // With no box, ok stays false, so the completion reports the connection as lost.
            if (!box)
                return;
            Settings &s = result->settings;
            std::string label;
            // An empty label counts as not read, so the display name taken from the entry stays.
            result->labelRead = box->getLabel(&label) && !label.empty();
            if (result->labelRead)
                s.label = label;
            // Each read only while every read before it succeeded.
            result->ok = box->getNetwork(s.network) && box->getTxSettings(s.tx) && box->getRxSettings(s.rx) &&
                         box->getVoipDeviceSettings(s.device);
        },
        [this, result] {
            // Applied even when a later read failed, so a box that answered with its name still
            // shows it.
            if (result->labelRead)
                m_settings.label = result->settings.label;
            if (!result->ok) {
                emit connectionLost();
                return;
            }
            // The whole record is replaced without settingsChanged; readers pick up the values
            // after connectionOpened.
            m_settings = result->settings;
            m_open = true;
            m_pollTimer.start();
            emit connectionOpened();
        });
}

void QuessaUSBConnection::close()
{
    m_pollTimer.stop();
    emit connectionClosed();
}

void QuessaUSBConnection::flush()
{
    // Queued behind every write handed over so far; the entry's name is read
    // again on the way, so that a renamed box shows its new name.
    VisibleUSBQuessa::refreshFromDeviceAfterWrites(*m_worker, this, m_box, m_entry, [this] {
        // std::exchange reports the flag and resets it in one step, so each failure is reported by
        // exactly one flush.
        reportFlush(std::exchange(m_writeFailedSinceFlush, false));
    });
}

void QuessaUSBConnection::write(Changes changes)
{
    // An empty change set posts nothing and leaves the serial alone, so a poll already running
    // still applies its result.
    if (changes.none())
        return;
    // Bumping the serial before posting makes any poll in flight discard its result, since that
    // poll may have read the box before this write.
    ++m_writeSerial;
    // A snapshot of the record at call time: a later setter that changes m_settings does not alter
    // what this job writes.
    auto settings = std::make_shared<Settings>(m_settings);
    auto failed = std::make_shared<bool>(false);
    BoxReference box = m_box;
    m_worker->post(
        this,
        [box, changes, settings, failed] {
            // Each write only when its bit is set and every earlier one succeeded.
            auto due = [&](Changes::Bit bit, auto &&writeIt) {
                // Example: with Label and Network set and setLabel failing, failed becomes true
                // and setNetwork is skipped, so nothing after a failure reaches the box.
                if (!changes.has(bit) || *failed)
                    return;
                // A missing box counts as a failed write.
                if (!box || !writeIt())
                    *failed = true;
            };
            // The groups are written in this fixed order, whatever order the bits were set in.
            due(Changes::Label, [&] { return box->setLabel(settings->label); });
            due(Changes::Identify, [&] { return box->identify(); });
            due(Changes::Network, [&] { return box->setNetwork(settings->network); });
            due(Changes::Tx, [&] { return box->setTxSettings(settings->tx); });
            due(Changes::Rx, [&] { return box->setRxSettings(settings->rx); });
            due(Changes::Device, [&] { return box->setVoipDeviceSettings(settings->device); });
        },
        [this, failed] {
            if (!*failed)
                return;
            // Remembered for the next flush's report, and the loss is also signalled now.
            m_writeFailedSinceFlush = true;
            emit connectionLost();
        });
}

void QuessaUSBConnection::boxRemoved(IQuessa *box)
{
    // Only the box this connection was opened on ends it; a null box or any other box is ignored.
    if (!box || box != m_box.get())
        return;
    m_open = false;
    m_pollTimer.stop();
    emit connectionLost();
}

void QuessaUSBConnection::onPollTimeout()
{
    // At most one poll is in flight; a tick while one runs is skipped, and so is a tick with no
    // box.
    if (m_pollRunning || !m_box)
        return;
    m_pollRunning = true;
    struct Result
    {
        // Starts from the record, so that what the box does not report (the
        // transmitted stream's latency mode, the received stream's
        // compression, a direction it does not know) keeps its value.
        Settings settings;
        bool read[4] = {false, false, false, false};
    };
    auto result = std::make_shared<Result>();
    result->settings = m_settings;
    // Captured so that the completion can tell whether a write was posted while this poll ran.
    const uint64_t serial = m_writeSerial;
    BoxReference box = m_box;
    m_worker->post(
        this,
        [box, result] {
            Settings &s = result->settings;
            // All four reads run even when one fails, and each result is applied on its own.
            result->read[0] = box->getNetwork(s.network);
            result->read[1] = box->getRxSettings(s.rx);
            result->read[2] = box->getTxSettings(s.tx);
            result->read[3] = box->getVoipDeviceSettings(s.device);
        },
        [this, result, serial] {
            m_pollRunning = false;
            // A write made meanwhile may not be in what was read.
            if (serial != m_writeSerial || !m_pollTimer.isActive())
                return;
            const Settings &s = result->settings;
            // Only groups that were read go to the update operations, which emit settingsChanged
            // only when a compared field differs.
            if (result->read[0])
                updateNetwork(s.network);
            if (result->read[1])
                updateRxSettings(s.rx);
            if (result->read[2])
                updateTxSettings(s.tx);
            if (result->read[3])
                updateVoipDeviceSettings(s.device);
        });
}
