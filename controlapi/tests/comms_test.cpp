/*
 * Exercises the PosixComms transport from the outside, with the test playing the other end. Init
 * must come before Signal or Connect. A transport either attaches one end of a socket pair or
 * connects over loopback TCP, then has its timeout set. Each Wait call hands out one code: a
 * pending signal first, by priority, then socket readiness, closure or a timeout. Send and Recv
 * return -2 when the socket would block and -1 when the send fails.
 */
#include "Comms.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace QZN::Core;
using Clock = std::chrono::steady_clock;

namespace {

// Uses the steady clock, so the timing bounds below hold even if the wall clock is changed during
// a test.
int64_t elapsedMs(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A transport attached to one end of a socket pair; the test plays the peer
// on the other end.
class PairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int fds[2];
        // A connected pair of local stream sockets needs no network: fds[0] goes to the transport
        // and fds[1] stays with the test as the peer.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        peer_ = fds[1];
        ASSERT_TRUE(comms_.Init());
        ASSERT_TRUE(comms_.Attach(fds[0], true));
        // The 100 ms limit lets waits that expect nothing return commsTimeout quickly.
        comms_.SetTimeout(true, 100);
        // A fresh link reports once that it can send.
        ASSERT_EQ(comms_.Wait(), commsWritable);
    }
    void TearDown() override
    {
        // A test that closed the peer itself sets peer_ to -1, so it is not closed a second time
        // here.
        if (peer_ >= 0)
            close(peer_);
    }
    void peerWrite(const std::string &text)
    {
        // The whole string must go out in one write, or the test fails.
        ASSERT_EQ(write(peer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    PosixComms comms_;
    int peer_ = -1;
};

// The signals are set in the order signalled, send, stop, but come out as stop, send, signalled:
// priority decides, not the order they were set.
TEST(PosixCommsSignals, StopGoesBeforeSendBeforeTheExtraSignal)
{
    PosixComms comms;
    ASSERT_TRUE(comms.Init());
    comms.SetTimeout(false, 9000);
    EXPECT_TRUE(comms.Signal(commsSignalled));
    EXPECT_TRUE(comms.Signal(commsSendRequested));
    EXPECT_TRUE(comms.Signal(commsStopRequested));
    EXPECT_EQ(comms.Wait(), commsStopRequested);
    EXPECT_EQ(comms.Wait(), commsSendRequested);
    EXPECT_EQ(comms.Wait(), commsSignalled);
    // Values that are not among the accepted signal codes are refused with false.
    EXPECT_FALSE(comms.Signal(3));
    EXPECT_FALSE(comms.Signal(6));
    // A signal set twice before a wait is handed out once.
    comms.Signal(commsSendRequested);
    comms.Signal(commsSendRequested);
    EXPECT_EQ(comms.Wait(), commsSendRequested);
}

// Although 9000 ms was set, a wait with no socket ends after about one second; the upper bound of
// 5000 ms leaves room for a slow scheduler.
TEST(PosixCommsSignals, WithoutTheSocketTheWaitLastsOneSecond)
{
    PosixComms comms;
    ASSERT_TRUE(comms.Init());
    comms.SetTimeout(false, 9000);
    const auto start = Clock::now();
    EXPECT_EQ(comms.Wait(), commsTimeout);
    const int64_t ms = elapsedMs(start);
    EXPECT_GE(ms, 950);
    EXPECT_LT(ms, 5000);
}

TEST(PosixCommsSignals, SignalFromAnotherThreadWakesTheWait)
{
    PosixComms comms;
    ASSERT_TRUE(comms.Init());
    comms.SetTimeout(false, 9000);
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        comms.Signal(commsStopRequested);
    });
    const auto start = Clock::now();
    EXPECT_EQ(comms.Wait(), commsStopRequested);
    // Under 900 ms shows that the signal woke the wait, not the one-second timeout.
    EXPECT_LT(elapsedMs(start), 900);
    other.join();
}

TEST(PosixCommsSignals, NothingBeforeInit)
{
    PosixComms comms;
    EXPECT_FALSE(comms.Signal(commsStopRequested));
    EXPECT_FALSE(comms.Connect("", 9800, true));
    ASSERT_TRUE(comms.Init());
    // Even after Init, port 0 is refused.
    EXPECT_FALSE(comms.Connect("127.0.0.1", 0, true));
}

TEST_F(PairTest, DataIsReadableAndTheTimeOutFollows)
{
    EXPECT_EQ(comms_.Wait(), commsTimeout); // writable is not reported again
    peerWrite("PING\n\n");
    EXPECT_EQ(comms_.Wait(), commsReadable);
    char buffer[64];
    // All 6 bytes come back in one call, since they fit the 64-byte buffer.
    EXPECT_EQ(comms_.Recv(buffer, sizeof buffer, 0), 6);
    EXPECT_EQ(std::string(buffer, 6), "PING\n\n");
    EXPECT_EQ(comms_.Wait(), commsTimeout);
    EXPECT_EQ(comms_.Recv(buffer, sizeof buffer, 0), -2); // nothing there yet
}

TEST_F(PairTest, SignalsGoBeforeTheSocket)
{
    peerWrite("x");
    comms_.Signal(commsSignalled);
    // The data arrived before the signal was set, yet the signal is reported first.
    EXPECT_EQ(comms_.Wait(), commsSignalled);
    EXPECT_EQ(comms_.Wait(), commsReadable);
}

TEST_F(PairTest, DataSentWithTheCloseIsDeliveredBeforeTheClose)
{
    // More than one read's worth, then the peer goes away.
    std::string block = "VIDEO OUTPUT:\nVideo mode: 1080i50\n\n";
    std::string all;
    while (all.size() < 5000)
        all += block;
    peerWrite(all);
    close(peer_);
    peer_ = -1;

    std::string received;
    char buffer[1024];
    int rounds = 0;
    uint32_t code;
    // The loop stops on any code other than readable, on a read of 0 bytes, or after 100 rounds.
    // That bound keeps a transport that keeps reporting readable from hanging the test. About 5000
    // bytes in a 1024-byte buffer take some five reads.
    while ((code = comms_.Wait()) == commsReadable && rounds++ < 100) {
        const int n = comms_.Recv(buffer, sizeof buffer, 0);
        ASSERT_GE(n, 0);
        received.append(buffer, static_cast<size_t>(n));
        if (n == 0)
            break;
    }
    EXPECT_EQ(received, all);
    if (code == commsReadable) { // the close showed as a read of 0 bytes
        EXPECT_EQ(comms_.Recv(buffer, sizeof buffer, 0), 0);
    } else {
        EXPECT_EQ(code, commsClosed);
    }
    // Once the close has been seen, later waits keep reporting it.
    EXPECT_EQ(comms_.Wait(), commsClosed);
}

TEST_F(PairTest, ACloseWithNothingToReadIsReportedAtOnce)
{
    close(peer_);
    peer_ = -1;
    EXPECT_EQ(comms_.Wait(), commsClosed);
}

TEST_F(PairTest, SendingToAPeerThatHasGoneFailsWithoutKillingTheProcess)
{
    close(peer_);
    peer_ = -1;
    int result = 0;
    // The loop makes up to ten sends and stops at the first negative result. A write to a closed
    // peer would raise SIGPIPE, which ends the process by default, so the test reaching its check
    // shows the send failed quietly.
    for (int i = 0; i < 10 && result >= 0; ++i)
        result = comms_.Send("ACK\n\n", 5, 0);
    EXPECT_EQ(result, -1);
}

TEST_F(PairTest, AFullSocketWouldBlockAndReportsWhenItCanSendAgain)
{
    std::string chunk(65536, 'z');
    int result = 0;
    size_t sent = 0;
    // Sends 64 KiB chunks until the socket buffer is full. A thousand tries, some 64 MB, is far
    // more than any buffer holds. sent counts only what was accepted.
    for (int i = 0; i < 1000; ++i) {
        result = comms_.Send(chunk.data(), chunk.size(), 0);
        if (result < 0)
            break;
        sent += static_cast<size_t>(result);
    }
    ASSERT_EQ(result, -2);
    EXPECT_EQ(comms_.Wait(), commsTimeout); // still full
    // The peer drains everything; the transport says it can send again.
    std::string sink(65536, 0);
    size_t drained = 0;
    // The drain reads exactly what was sent, so the blocking read on the peer never waits for
    // bytes that will not come.
    while (drained < sent) {
        const ssize_t n = read(peer_, sink.data(), sink.size());
        ASSERT_GT(n, 0);
        drained += static_cast<size_t>(n);
    }
    EXPECT_EQ(comms_.Wait(), commsWritable);
}

class LoopbackTest : public ::testing::Test
{
protected:
    // A listening socket on 127.0.0.1 at an ephemeral port.
    int listenOn(int backlog, uint16_t *port)
    {
        // sin_port is left at 0 by the zeroed struct, so the kernel picks a free port, which
        // getsockname then reads back.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Returns -1 if bind or listen fails.
        if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, backlog) != 0)
            return -1;
        socklen_t length = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length);
        *port = ntohs(a.sin_port);
        return fd;
    }
};

TEST_F(LoopbackTest, ConnectsAndTalks)
{
    uint16_t port = 0;
    const int listener = listenOn(4, &port);
    ASSERT_GE(listener, 0);
    PosixComms comms;
    ASSERT_TRUE(comms.Init());
    // Connect may return before the link is up; WaitConnected allows it at most 2000 ms to
    // complete.
    ASSERT_TRUE(comms.Connect("127.0.0.1", port, false));
    ASSERT_TRUE(comms.WaitConnected(2000));
    // The connection finishes in the listen queue, so the accept made after it still finds it.
    const int server = accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    // A block leaves at once, not held back until the device acknowledges
    // the last one (each setting's round trip waited for the peer's delayed
    // acknowledgement, some 40 ms).
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    ASSERT_EQ(getsockopt(comms.socket(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    EXPECT_NE(noDelay, 0);

    comms.SetTimeout(true, 2000);
    // As on the socket pair, a fresh link first reports once that it can send.
    EXPECT_EQ(comms.Wait(), commsWritable);
    EXPECT_EQ(comms.Send("PING\n\n", 6, 0), 6);
    char buffer[16];
    EXPECT_EQ(read(server, buffer, sizeof buffer), 6);
    ASSERT_EQ(write(server, "ACK\n\n", 5), 5);
    EXPECT_EQ(comms.Wait(), commsReadable);
    EXPECT_EQ(comms.Recv(buffer, sizeof buffer, 0), 5);
    EXPECT_EQ(comms.Close(), 0);
    close(server);
    close(listener);
}

TEST_F(LoopbackTest, ARefusedConnectionFails)
{
    uint16_t port = 0;
    const int listener = listenOn(1, &port);
    ASSERT_GE(listener, 0);
    close(listener); // nothing listens there now
    PosixComms comms;
    ASSERT_TRUE(comms.Init());
    const bool started = comms.Connect("127.0.0.1", port, false);
    // A refusal may show at once as false from Connect or later through WaitConnected, and the
    // test accepts either.
    if (started) {
        EXPECT_FALSE(comms.WaitConnected(2000));
    }
}

TEST_F(LoopbackTest, AnUnansweredConnectionIsBoundedByTheTimeOut)
{
    // A listener that never accepts, with its queue full: further connection
    // requests go unanswered.
    uint16_t port = 0;
    // How many connections the kernel completes for a backlog of 0 varies. So up to eight connects
    // are tried, until one stays unanswered for its 300 ms limit.
    const int listener = listenOn(0, &port);
    ASSERT_GE(listener, 0);
    std::vector<PosixComms *> fillers;
    bool blocked = false;
    PosixComms *last = nullptr;
    for (int i = 0; i < 8 && !blocked; ++i) {
        auto *c = new PosixComms;
        c->Init();
        ASSERT_TRUE(c->Connect("127.0.0.1", port, false));
        const auto start = Clock::now();
        const bool connected = c->WaitConnected(300);
        fillers.push_back(c);
        if (!connected) {
            blocked = true;
            last = c;
            const int64_t ms = elapsedMs(start);
            // Bounds around the 300 ms limit, allowing scheduling slack.
            EXPECT_GE(ms, 250);
            EXPECT_LT(ms, 2000);
        }
    }
    EXPECT_TRUE(blocked) << "every connection was answered";
    EXPECT_NE(last, nullptr);
    // The transports are deleted before the listener is closed.
    for (PosixComms *c : fillers)
        delete c;
    close(listener);
}

} // namespace
