#pragma once

// The transport of a protocol client's connection thread: one TCP socket, and
// one queue of small event codes for everything that thread waits for (a
// request to send, a request to stop, an extra signal, socket readiness, a
// time-out).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace QZN::Core {

// Event codes handed out by Wait.
enum CommsEvent : uint32_t {
    commsSendRequested = 0,
    commsStopRequested = 1,
    commsSignalled = 2,
    commsReadable = 3,
    commsWritable = 4,
    commsClosed = 5, // the peer closed, or the socket failed
    commsTimeout = 6,
};

class AbstractComms
{
public:
    virtual ~AbstractComms() = default;
    virtual bool Init() = 0;
    virtual bool Connect(const std::string &host, uint16_t port, bool nonBlocking) = 0;
    virtual bool WaitConnected(int32_t timeoutMs) = 0;
    virtual bool Attach(int socket, bool nonBlocking) = 0;
    virtual int Close() = 0;
    virtual void SetTimeout(bool includeSocket, uint32_t timeoutMs) = 0;
    virtual uint32_t Wait() = 0;
    virtual int Recv(void *buffer, size_t length, int flags) = 0;
    virtual int Send(const void *data, size_t length, int flags) = 0;
    virtual bool Signal(uint32_t code) = 0;
};

// The transport on POSIX sockets and poll().
//
// Wait hands out the oldest queued code; with none queued it waits. Pending
// signals go first, in the order stop, send, extra signal, and one wake-up
// takes only the first of them (the others stay pending for the next wait).
// Only when no signal is pending is the socket looked at: readable queues 3,
// writable 4. When the peer has closed, data it sent before closing is still
// handed out as readable, and the close (5) comes once nothing is left to
// read; a failed socket gives 5 at once. Writability is reported once after a
// connect or attach and again after a send that would block, as the socket
// turns writable, not all the time.
class PosixComms : public AbstractComms
{
public:
    PosixComms();
    ~PosixComms() override;
    PosixComms(const PosixComms &) = delete;
    PosixComms &operator=(const PosixComms &) = delete;

    bool Init() override;
    // Resolves the host (IPv4, first address) and starts the connection. The
    // connect itself never blocks, so that WaitConnected can bound it: true
    // when connected or still connecting, false (nothing left open) when the
    // host does not resolve or the connect is refused at once.
    bool Connect(const std::string &host, uint16_t port, bool nonBlocking) override;
    // Waits for the connection to complete; a negative time-out waits without
    // limit. False on a time-out or a failed connection; the socket stays open
    // until Close.
    bool WaitConnected(int32_t timeoutMs) override;
    // Adopts a connected socket; this transport closes it from then on.
    bool Attach(int socket, bool nonBlocking) override;
    int Close() override;
    // With the socket included Wait times out after `timeoutMs`; without it
    // Wait watches only the signals and times out after 1000 ms whatever is
    // given.
    void SetTimeout(bool includeSocket, uint32_t timeoutMs) override;
    uint32_t Wait() override;
    // The count received, 0 when the peer closed, -2 when nothing is there to
    // read yet, -1 on a socket error.
    int Recv(void *buffer, size_t length, int flags) override;
    // The count sent, -2 when the socket would block, -1 on any other error.
    // A peer that has gone never raises a signal in the process.
    int Send(const void *data, size_t length, int flags) override;
    // 0 send, 1 stop, 2 extra signal; may be called from any thread. False for
    // any other code or before Init.
    bool Signal(uint32_t code) override;

    int socket() const { return socket_; }

private:
    void prepare();
    // Queues the codes of one wake-up; false when nothing was queued.
    bool takeSignal();

    int socket_ = -1;
    int wakeFd_ = -1;
    bool includeSocket_ = false;
    uint32_t timeoutMs_ = 0;
    bool wantWritable_ = false;
    std::atomic<bool> pending_[3];
    std::deque<uint32_t> queue_;
};

} // namespace QZN::Core
