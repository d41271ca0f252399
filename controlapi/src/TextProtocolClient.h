#pragma once

// The library's side of the TCP link to one device.
//
// TextProtocolClient owns the transport and the connection thread: it sends
// one message at a time, waits for the device's ACK or NACK before the next,
// sends PING when the link has been idle and drops the link when an awaited
// answer does not come. ACK carries nothing that says what it answers, so at
// most one thing is ever unanswered: a block waits while a PING's answer is
// awaited (bounded by pingAnswerMs, since a device may ignore PING), and no
// PING goes out while a block's answer is awaited. VorlantTextProtocolClient adds one outgoing slot per
// block kind (a second change of a waiting block merges into it), the fixed
// order in which waiting blocks go out, the list of sent blocks whose echo is
// still awaited, and the parser that feeds its sink side.

#include "Com.h"
#include "Comms.h"
#include "Core.h"
#include "VorlantTextProtocolParser.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace QZN::VorlantAPI {

// Every time-out of a link; tests shorten them.
struct ClientTimeouts
{
    uint32_t connectMs = 2000;
    // Without any event for this long the link sends PING, or is dropped when
    // an answer is awaited.
    uint32_t idleMs = 9000;
    // How long a PING's answer is waited for before waiting blocks go out
    // anyway (a device that does not answer PING).
    uint32_t pingAnswerMs = 1000;
};

class TextProtocolClient : public IMessageSender
{
public:
    TextProtocolClient();
    ~TextProtocolClient() override;
    TextProtocolClient(const TextProtocolClient &) = delete;
    TextProtocolClient &operator=(const TextProtocolClient &) = delete;

    // False, with nothing stored, while the connection thread runs.
    bool SetServer(const std::string &host, unsigned port);
    bool SetTimeouts(const ClientTimeouts &timeouts);
    // Connects and starts the connection thread; true when it runs.
    bool Start();
    // Asks the connection thread to end and waits for it (from the thread
    // itself it only asks).
    void Stop();
    // Wakes the connection thread to send.
    HRESULT SignalSend();

    bool IsRunning() const { return running_.load(); }
    bool IsConnected() const { return connected_.load(); }

    // The socket sender: writes the formatted text to the device.
    void Clear() override {}
    void Flush() override {}

    // Echo every byte received to standard output (a debugging aid, off by
    // default; the environment variable VORLANT_API_DEBUG=1 turns it on).
    static bool echoReceived();

protected:
    // The next message to send, or null; called on the connection thread.
    virtual std::unique_ptr<TextProtocolMessageBase> GetNextMessage() = 0;
    virtual void OnDataReceived(const char *data, int length) = 0;
    virtual void OnConnectionChanged(bool connected) = 0;
    // A message went out and its answer is awaited (connection thread).
    virtual void OnMessageSent(std::unique_ptr<TextProtocolMessageBase> message) { (void)message; }
    // The connection thread is about to end (on that thread).
    virtual void OnLinkEnded() {}

    // Received data and the report of a lost link may reach client code,
    // which may drop its last reference to the object. The connection thread
    // therefore keeps the object alive around each of them: BeginDispatch
    // takes a reference (false when the object is already being destroyed
    // elsewhere: nothing is dispatched, and the thread ends), EndDispatch
    // drops it and answers true when that was the last one. The object is
    // then destroyed by DestroyAfterLink on another thread, once this thread
    // has ended. Without an owner that counts references, nothing is held.
    virtual bool BeginDispatch() { return true; }
    virtual bool EndDispatch() { return false; }
    virtual void DestroyAfterLink() {}

    // Ends the wait for an answer and sends the next message, if any.
    void SendNextMessage();
    // An ACK or NACK came (connection thread): true when it answers the
    // message in flight, false when it answers a PING or nothing was sent.
    bool TakeAnswer();
    void Write(const char *data, size_t length) override;

    // Derived classes raise it while they can take connection reports.
    std::atomic<unsigned> connectionCallbacks_{0};
    std::atomic<bool> awaitingAck_{false};

private:
    bool Connect(uint32_t timeoutMs);
    void ThreadMain();
    void ReceiveData();
    void requestStop();
    // The last reference went with a dispatch: hands this thread's handle to
    // a new thread that joins it and then destroys the object (last act of
    // the connection thread).
    void handOffDestruction();

    std::unique_ptr<Core::AbstractComms> comms_;
    // Guards thread_: Start and Stop may run on different threads (a connect
    // thread starts the link while a client disconnects it).
    std::mutex controlMutex_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> connected_{false};
    std::string host_;
    unsigned port_ = 0;
    ClientTimeouts timeouts_;
    // Connection thread only: a PING went out and its answer has not come,
    // and when the waiting blocks go out without it.
    bool pingAwaited_ = false;
    std::chrono::steady_clock::time_point pingDeadline_;
    char receiveBuffer_[1024];
};

class VorlantTextProtocolClient : public TextProtocolClient, public IVorlantTextProtocolSink
{
public:
    // Sent blocks whose echo is awaited; the oldest go first beyond this.
    static constexpr size_t MaxPending = 64;

    VorlantTextProtocolClient();
    ~VorlantTextProtocolClient() override;

    // Takes the message. A message of a kind that already waits merges into
    // the waiting one. S_OK, or E_FAIL when the connection thread cannot be
    // woken (the message still waits).
    HRESULT QueueMessage(TextProtocolMessageBase *message);
    template <typename CS> HRESULT QueueMessage(std::unique_ptr<TextProtocolMessage<CS>> message)
    {
        return QueueMessage(message.release());
    }

    // Echo test: whether the message's text equals a sent block still awaited.
    bool FindPending(const TextProtocolMessageBase &message) const;
    // Removes the first entry equal to the message's text and every older one.
    void RemovePending(const TextProtocolMessageBase &message);
    size_t PendingCount() const { return pending_.size(); }

    void OnPing() override {}
    void OnAck(bool positive) override;
    void OnUnknownBlock() override {}
    void OnError(const char *text) override { (void)text; }

protected:
    std::unique_ptr<TextProtocolMessageBase> GetNextMessage() override;
    void OnDataReceived(const char *data, int length) override;
    void OnMessageSent(std::unique_ptr<TextProtocolMessageBase> message) override;
    void OnLinkEnded() override;
    // The device refused a block of this kind (NACK). The block's state has
    // already been asked for again; the device object tells its observers.
    virtual void OnMessageRefused(int32_t blockIndex) { (void)blockIndex; }

private:
    void AddPending(const TextProtocolMessageBase &message);

    Core::Lockable slotsLock_;
    std::unique_ptr<TextProtocolMessageBase> slots_[blockCount];
    std::deque<std::string> pending_;
    VorlantTextProtocolParser parser_;
    // Connection thread only: the message whose answer is awaited.
    std::unique_ptr<TextProtocolMessageBase> inFlight_;
};

} // namespace QZN::VorlantAPI
