#include "TextProtocolClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace QZN::VorlantAPI {

using namespace QZN::Core;

bool TextProtocolClient::echoReceived()
{
    static const bool echo = [] {
        const char *value = std::getenv("VORLANT_API_DEBUG");
        return value && std::strcmp(value, "1") == 0;
    }();
    return echo;
}

TextProtocolClient::TextProtocolClient() : comms_(std::make_unique<PosixComms>())
{
    comms_->Init();
}

TextProtocolClient::~TextProtocolClient()
{
    Stop();
    if (thread_.joinable())
        thread_.detach(); // destroyed on the connection thread: it ends by itself
}

bool TextProtocolClient::SetServer(const std::string &host, unsigned port)
{
    if (running_.load())
        return false;
    host_ = host;
    port_ = port;
    return true;
}

bool TextProtocolClient::SetTimeouts(const ClientTimeouts &timeouts)
{
    if (running_.load())
        return false;
    timeouts_ = timeouts;
    return true;
}

bool TextProtocolClient::Connect(uint32_t timeoutMs)
{
    if (port_ > 0xFFFF || !comms_->Connect(host_, static_cast<uint16_t>(port_), false) ||
        !comms_->WaitConnected(static_cast<int32_t>(timeoutMs))) {
        comms_->Close();
        std::printf("Error connecting to server\n");
        return false;
    }
    awaitingAck_ = false;
    pingAwaited_ = false;
    connected_ = true;
    OnConnectionChanged(true);
    return true;
}

bool TextProtocolClient::Start()
{
    std::unique_lock<std::mutex> guard(controlMutex_);
    if (running_.load())
        return true;
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        // A thread that has ended its loop; it may still be reporting the
        // link down, which can call Stop, so it is joined without the lock.
        std::thread ended = std::move(thread_);
        guard.unlock();
        ended.join();
        guard.lock();
        if (running_.load() || thread_.joinable())
            return running_.load();
    }
    if (!Connect(timeouts_.connectMs))
        return false;
    running_ = true;
    try {
        thread_ = std::thread([this] { ThreadMain(); });
    } catch (...) {
        running_ = false;
        awaitingAck_ = false;
        connected_ = false;
        comms_->Close();
        guard.unlock();
        if (connectionCallbacks_.load() > 0)
            OnConnectionChanged(false);
        return false;
    }
    return true;
}

void TextProtocolClient::requestStop()
{
    if (!comms_->Signal(commsStopRequested))
        std::printf("Could not signal the connection thread to stop\n");
}

void TextProtocolClient::Stop()
{
    std::thread ending;
    {
        // Serialised with Start: a Stop during a Start waits until the thread
        // has been started (or has failed to start), then stops it.
        std::lock_guard<std::mutex> guard(controlMutex_);
        if (!thread_.joinable())
            return;
        if (thread_.get_id() == std::this_thread::get_id()) {
            requestStop();
            return;
        }
        if (running_.load())
            requestStop();
        ending = std::move(thread_);
    }
    // Joined without the lock: the ending thread reports the link down, and
    // what it runs then may call Stop itself.
    ending.join();
}

HRESULT TextProtocolClient::SignalSend()
{
    return comms_->Signal(commsSendRequested) ? S_OK : E_FAIL;
}

void TextProtocolClient::SendNextMessage()
{
    awaitingAck_ = false;
    std::unique_ptr<TextProtocolMessageBase> message = GetNextMessage();
    if (!message)
        return;
    message->ToString(*this);
    awaitingAck_ = true;
    OnMessageSent(std::move(message));
}

bool TextProtocolClient::TakeAnswer()
{
    if (awaitingAck_.load())
        return true;
    pingAwaited_ = false;
    return false;
}

void TextProtocolClient::ThreadMain()
{
    using Clock = std::chrono::steady_clock;
    bool lastReferenceGone = false;
    for (bool go = true; go;) {
        uint32_t waitMs = timeouts_.idleMs;
        if (pingAwaited_) {
            const auto now = Clock::now();
            if (now >= pingDeadline_) {
                // No answer to the PING: the device does not answer them, and
                // what waits goes out now.
                pingAwaited_ = false;
                SendNextMessage();
            } else {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(pingDeadline_ - now).count();
                waitMs = std::min<uint32_t>(waitMs, static_cast<uint32_t>(left));
            }
        }
        comms_->SetTimeout(connected_.load(), waitMs);
        switch (comms_->Wait()) {
        case commsSendRequested:
            if (!awaitingAck_.load() && !pingAwaited_)
                SendNextMessage();
            break;
        case commsStopRequested:
            go = false;
            break;
        case commsReadable:
            if (!BeginDispatch()) {
                go = false; // the object is going: its destructor stops the link
                break;
            }
            ReceiveData();
            if (EndDispatch()) {
                lastReferenceGone = true; // nothing more is done for it here
                go = false;
            }
            break;
        case commsClosed:
            std::printf("Network error on the socket\n");
            go = false;
            break;
        case commsTimeout:
            if (pingAwaited_)
                break; // its time is looked at above
            if (awaitingAck_.load()) {
                go = false; // the device stopped answering
            } else {
                Printf("PING\n\n");
                pingAwaited_ = true;
                pingDeadline_ = Clock::now() + std::chrono::milliseconds(timeouts_.pingAnswerMs);
            }
            break;
        default:
            break;
        }
    }
    OnLinkEnded();
    running_ = false;
    connected_ = false;
    awaitingAck_ = false;
    pingAwaited_ = false;
    comms_->Close();
    // A released object hears no report: its destruction tells its observers.
    if (!lastReferenceGone && connectionCallbacks_.load() > 0 && BeginDispatch()) {
        OnConnectionChanged(false);
        lastReferenceGone = EndDispatch();
    }
    if (lastReferenceGone)
        handOffDestruction();
}

void TextProtocolClient::handOffDestruction()
{
    std::thread self;
    {
        std::lock_guard<std::mutex> guard(controlMutex_);
        self = std::move(thread_);
    }
    if (auto *ending = new (std::nothrow) std::thread(std::move(self))) {
        try {
            std::thread([this, ending] {
                if (ending->joinable())
                    ending->join();
                delete ending;
                DestroyAfterLink();
            }).detach();
            return;
        } catch (...) {
            self = std::move(*ending);
            delete ending;
        }
    }
    // No thread to hand it to: destroyed here, as the last thing this thread
    // does, with its own handle let go.
    if (self.joinable())
        self.detach();
    DestroyAfterLink();
}

void TextProtocolClient::ReceiveData()
{
    const int count = comms_->Recv(receiveBuffer_, sizeof(receiveBuffer_), 0);
    if (count > 0) {
        if (echoReceived())
            std::fwrite(receiveBuffer_, 1, static_cast<size_t>(count), stdout);
        OnDataReceived(receiveBuffer_, count);
        return;
    }
    if (count == -2)
        return; // nothing there after all
    if (running_.load())
        requestStop();
}

void TextProtocolClient::Write(const char *data, size_t length)
{
    // A socket that stays full for a whole idle time counts as failed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts_.idleMs);
    while (length > 0) {
        const int sent = comms_->Send(data, length, 0);
        if (sent > 0) {
            data += sent;
            length -= static_cast<size_t>(sent);
            continue;
        }
        if (sent == -2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (running_.load())
            requestStop();
        return;
    }
}

// ---------------------------------------------------------------------------

VorlantTextProtocolClient::VorlantTextProtocolClient()
{
    parser_.SetSink(this);
}

VorlantTextProtocolClient::~VorlantTextProtocolClient()
{
    Stop();
}

HRESULT VorlantTextProtocolClient::QueueMessage(TextProtocolMessageBase *message)
{
    if (!message)
        return E_POINTER;
    std::unique_ptr<TextProtocolMessageBase> owned(message);
    const int32_t kind = owned->Kind();
    if (kind <= blockNone || kind >= blockCount)
        return E_INVALIDARG;
    {
        Lock lock(slotsLock_, nullptr);
        if (slots_[kind]) {
            if (!owned->MergeInto(*slots_[kind]))
                slots_[kind] = std::move(owned);
            return S_OK;
        }
        slots_[kind] = std::move(owned);
    }
    return SignalSend();
}

std::unique_ptr<TextProtocolMessageBase> VorlantTextProtocolClient::GetNextMessage()
{
    std::unique_ptr<TextProtocolMessageBase> message;
    {
        Lock lock(slotsLock_, nullptr);
        for (BlockIndex kind : SendOrder)
            if (slots_[kind]) {
                message = std::move(slots_[kind]);
                break;
            }
    }
    if (message && message->pending)
        AddPending(*message);
    return message;
}

void VorlantTextProtocolClient::AddPending(const TextProtocolMessageBase &message)
{
    pending_.push_back(message.Text());
    while (pending_.size() > MaxPending)
        pending_.pop_front();
}

bool VorlantTextProtocolClient::FindPending(const TextProtocolMessageBase &message) const
{
    const std::string text = message.Text();
    for (const auto &entry : pending_)
        if (entry == text)
            return true;
    return false;
}

void VorlantTextProtocolClient::RemovePending(const TextProtocolMessageBase &message)
{
    const std::string text = message.Text();
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (*it == text) {
            pending_.erase(pending_.begin(), it + 1);
            return;
        }
}

void VorlantTextProtocolClient::OnDataReceived(const char *data, int length)
{
    parser_.ProcessData(data, length);
}

void VorlantTextProtocolClient::OnMessageSent(std::unique_ptr<TextProtocolMessageBase> message)
{
    inFlight_ = std::move(message);
}

void VorlantTextProtocolClient::OnAck(bool positive)
{
    // The answer to a PING (or to nothing) lets waiting blocks go out.
    if (!TakeAnswer()) {
        SendNextMessage();
        return;
    }
    std::unique_ptr<TextProtocolMessageBase> answered = std::move(inFlight_);
    // A refused query is not asked again (that would repeat for ever).
    if (!positive && answered && answered->Text() != answered->NewQuery()->Text()) {
        // Refused: the change will not be echoed, so it leaves the pending
        // list; the device's own state is asked for again and the refusal
        // reported.
        const std::string text = answered->Text();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (*it == text) {
                pending_.erase(it);
                break;
            }
        std::unique_ptr<TextProtocolMessageBase> query = answered->NewQuery();
        query->pending = false;
        const int32_t kind = answered->Kind();
        QueueMessage(query.release());
        OnMessageRefused(kind);
    }
    SendNextMessage();
}

void VorlantTextProtocolClient::OnLinkEnded()
{
    inFlight_.reset();
}

} // namespace QZN::VorlantAPI
