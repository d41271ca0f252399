#pragma once

// What a block protocol's TCP client does the same whatever its vocabulary:
// the ledger of changes (pending, the block in flight, those that could not
// be written) and the transport hooks that move changes through it.
//
// A protocol supplies a change set type with merge() and isEmpty(), a sender
// derived from ChangeLedger that writes one block for the first pending
// group, and a receiver (a TextSink) that can show the device's last
// reported values again after a refusal.

#include "NetworkTransport.h"

#include <QCoreApplication>

namespace BlockProtocol {

template <typename Changes>
class ChangeLedger
{
public:
    virtual ~ChangeLedger() = default;

    void addChanges(const Changes &changes) { m_pending.merge(changes); }

    // Writes the next block; true when the device received one. Blocks whose
    // values cannot be written are dropped and collected in takeUnsendable.
    bool sendNextMessage()
    {
        while (!m_pending.isEmpty()) {
            Changes written;
            if (!writeBlock(written))
                return false; // only bits that no block covers are left
            if (lastBlockSent()) {
                m_inFlight = written;
                return true;
            }
            m_unsendable.merge(written);
        }
        return false;
    }

    Changes pending() const { return m_pending; }
    // The block waiting for its acknowledgement.
    Changes inFlight() const { return m_inFlight; }
    // Pending or in flight: not yet confirmed by the device.
    Changes unconfirmed() const
    {
        Changes all = m_pending;
        all.merge(m_inFlight);
        return all;
    }
    // The block in flight was acknowledged.
    void confirm() { m_inFlight = Changes(); }
    // The block in flight was refused; returns what it carried.
    Changes refuse()
    {
        const Changes refused = m_inFlight;
        m_inFlight = Changes();
        return refused;
    }
    // The block in flight was lost with the link: it is sent again.
    void requeue()
    {
        m_pending.merge(m_inFlight);
        m_inFlight = Changes();
    }
    // Changes dropped because their values could not be written.
    Changes takeUnsendable()
    {
        const Changes dropped = m_unsendable;
        m_unsendable = Changes();
        return dropped;
    }

protected:
    // Writes the first pending block in the protocol's order and moves its
    // bits from the pending set into `written`; false when no block covers
    // what is pending.
    virtual bool writeBlock(Changes &written) = 0;
    // Whether the last block written reached the sink whole.
    virtual bool lastBlockSent() const = 0;

    Changes m_pending;

private:
    Changes m_inFlight;
    Changes m_unsendable;
};

// What a protocol's receiver keeps whatever its vocabulary: the decoder fed
// with the received text (its message sink is the receiver itself), the open
// block, the preamble's version and the transport's handshake.
template <typename Decoder, typename MessageSink>
class BlockReceiver : public TextSink, public MessageSink
{
public:
    int32_t write(const char *text, uint32_t length) override { return m_decoder.write(text, length); }
    // A new connection: no block is open.
    void reset()
    {
        m_decoder.reset();
        m_openBlock = 0;
    }
    void version(uint32_t major, uint32_t minor) override
    {
        m_versionMajor = major;
        m_versionMinor = minor;
    }
    uint32_t versionMajor() const { return m_versionMajor; }
    uint32_t versionMinor() const { return m_versionMinor; }

protected:
    explicit BlockReceiver(IInputHandshake *handshake) : m_handshake(handshake) { m_decoder.setMessageSink(this); }

    // A block begins: it is the open one, and the transport hears of it.
    void blockBegins(int32_t id)
    {
        m_openBlock = id;
        if (m_handshake)
            m_handshake->messageStarted();
    }
    // The open block ends: returns its id, or -1 when it was a flow block
    // (handled here).
    int32_t blockEnds(const FlowBlocks &flow)
    {
        const int32_t id = m_openBlock;
        m_openBlock = 0;
        return endFlowBlock(m_handshake, flow, id, m_versionMajor) ? -1 : id;
    }

    IInputHandshake *m_handshake;
    Decoder m_decoder;
    int32_t m_openBlock = 0;
    uint32_t m_versionMajor = 1;
    uint32_t m_versionMinor = 0;
};

// The transport of one device, joined to its protocol's sender and receiver.
// Sender: a ChangeLedger<typename Sender::ChangeSet> made with (connection,
// TextSink *) with a static groupsOf(changes) → uint32_t. Receiver: a
// TextSink made with (connection, IInputHandshake *, const Sender *), with
// reset() and restoreReported(changes).
template <typename Sender, typename Receiver>
class BlockClient : public NetworkTransport
{
public:
    using ChangeSet = typename Sender::ChangeSet;

    template <typename Connection>
    BlockClient(uint16_t port, Connection *connection, QObject *parent)
        : NetworkTransport(port, parent), m_sender(connection, this), m_receiver(connection, this, &m_sender)
    {
    }

    // Adds the changes to the pending set and sends at once when nothing
    // waits for an acknowledgement.
    void sendChanges(const ChangeSet &changes)
    {
        m_sender.addChanges(changes);
        sendPending();
    }
    // Pending or in flight: not yet confirmed by the device.
    ChangeSet unconfirmed() const { return m_sender.unconfirmed(); }
    // The block waiting for its acknowledgement.
    ChangeSet inFlight() const { return m_sender.inFlight(); }
    bool hasUnconfirmedChanges() const override { return !m_sender.unconfirmed().isEmpty(); }

    const Receiver &receiverState() const { return m_receiver; }

protected:
    TextSink &receiver() override { return m_receiver; }
    void resetReceiver() override { m_receiver.reset(); }

    bool sendNextBlock() override
    {
        const bool sent = m_sender.sendNextMessage();
        const ChangeSet dropped = m_sender.takeUnsendable();
        if (!dropped.isEmpty())
            refused(dropped, QCoreApplication::translate("BlockProtocol",
                                                         "The change holds a value that cannot be sent."));
        return sent;
    }
    void blockAcknowledged() override
    {
        const uint32_t groups = Sender::groupsOf(m_sender.inFlight());
        m_sender.confirm();
        if (groups)
            emit changesConfirmed(groups);
    }
    void blockRefusedByDevice() override
    {
        refused(m_sender.refuse(), QCoreApplication::translate("BlockProtocol", "The device refused the change."));
    }
    void blockNotDelivered() override { m_sender.requeue(); }

    Sender m_sender;
    Receiver m_receiver;

private:
    void refused(const ChangeSet &changes, const QString &reason)
    {
        m_receiver.restoreReported(changes);
        emit changesRefused(Sender::groupsOf(changes), reason);
    }
};

} // namespace BlockProtocol
