/*
 * Carries one TCP connection for a protocol thread and turns everything that thread waits for into
 * one stream of event codes from Wait. Other threads call Signal, which raises a pending flag and
 * bumps an eventfd counter. Wait polls that eventfd together with the socket and queues codes,
 * taking a pending signal before any socket readiness. Connect or Attach install the socket, and
 * each of them, like WaitConnected, calls prepare, which empties the queue and re-arms the single
 * writable report. Init must run before Signal can wake anyone.
 */
#include "Comms.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QZN::Core {
namespace {

constexpr uint32_t kSignalsOnlyTimeoutMs = 1000;

// Leaves the flags alone when F_GETFL fails or O_NONBLOCK is already set.
void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0 && !(flags & O_NONBLOCK))
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// poll() that resumes after signal interruptions within the same time-out.
int pollFor(pollfd *fds, nfds_t count, int64_t timeoutMs)
{
    // A negative time-out gives a deadline of -1, which makes every poll wait without limit.
    const int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
    while (true) {
        int wait = -1;
        if (deadline >= 0) {
            // After an interruption only the time left is waited: with 500 ms asked and a signal
            // at 200 ms, the next poll waits 300 ms.
            const int64_t left = deadline - nowMs();
            wait = static_cast<int>(left < 0 ? 0 : left);
        }
        const int n = poll(fds, count, wait);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

PosixComms::PosixComms()
{
    for (auto &p : pending_)
        p = false;
}

PosixComms::~PosixComms()
{
    Close();
    // Close releases only the socket, so the eventfd is closed here.
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

bool PosixComms::Init()
{
    // A second Init keeps the existing eventfd.
    if (wakeFd_ >= 0)
        return true;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return wakeFd_ >= 0;
}

bool PosixComms::Connect(const std::string &host, uint16_t port, bool)
{
    if (host.empty() || port == 0)
        return false;
    // Any earlier socket is closed before the new connection starts. The third parameter is not
    // used: the socket is always non-blocking.
    Close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    // The port is set after the copy because getaddrinfo was given no service and leaves it 0.
    address.sin_port = htons(port);

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Blocks are small and each waits for its answer: send them at once
    // instead of holding one back until the peer acknowledges the last.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // EINPROGRESS is the normal result on a non-blocking socket and means still connecting, so the
    // socket is kept.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        close(fd);
        return false;
    }
    socket_ = fd;
    prepare();
    return true;
}

bool PosixComms::WaitConnected(int32_t timeoutMs)
{
    bool connected = false;
    if (socket_ >= 0) {
        // POLLOUT comes both when the connection succeeds and when it fails; SO_ERROR tells the
        // two apart.
        pollfd p{socket_, POLLOUT, 0};
        if (pollFor(&p, 1, timeoutMs) > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            connected = getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    // Reset on every outcome, so the first Wait afterwards can report writable once.
    prepare();
    return connected;
}

bool PosixComms::Attach(int socket, bool)
{
    if (socket < 0)
        return false;
    // Attaching the socket already held keeps it open instead of closing it first.
    if (socket != socket_)
        Close();
    socket_ = socket;
    setNonBlocking(socket_);
    prepare();
    return true;
}

int PosixComms::Close()
{
    if (socket_ < 0)
        return 0;
    const int result = close(socket_);
    socket_ = -1;
    return result;
}

void PosixComms::SetTimeout(bool includeSocket, uint32_t timeoutMs)
{
    includeSocket_ = includeSocket;
    timeoutMs_ = includeSocket ? timeoutMs : kSignalsOnlyTimeoutMs;
}

void PosixComms::prepare()
{
    // Drops codes queued for the previous link so none reaches the new one.
    queue_.clear();
    // A fresh link can send: that is reported once, like its first readiness.
    wantWritable_ = true;
}

bool PosixComms::takeSignal()
{
    // Stop before send before the extra signal.
    static const uint32_t order[3] = {commsStopRequested, commsSendRequested, commsSignalled};
    for (uint32_t code : order) {
        if (pending_[code].exchange(false)) {
            queue_.push_back(code);
            return true;
        }
    }
    return false;
}

uint32_t PosixComms::Wait()
{
    // One deadline for the whole call: wake-ups that queue nothing do not extend it.
    const int64_t deadline = nowMs() + timeoutMs_;
    while (queue_.empty()) {
        // Checked before each poll, so a signal raised since the last Wait is taken without
        // polling.
        if (takeSignal())
            break;
        pollfd fds[2];
        nfds_t count = 1;
        fds[0] = pollfd{wakeFd_, POLLIN, 0};
        const bool watchSocket = includeSocket_ && socket_ >= 0;
        if (watchSocket) {
            fds[1] =
                pollfd{socket_, static_cast<short>(POLLIN | POLLRDHUP | (wantWritable_ ? POLLOUT : 0)), 0};
            count = 2;
        }
        const int64_t left = deadline - nowMs();
        // A negative time left becomes 0, so a late pass only checks once and then reports a
        // time-out.
        const int n = pollFor(fds, count, left < 0 ? 0 : left);
        if (n == 0) {
            queue_.push_back(commsTimeout);
            break;
        }
        // A failed poll counts as a dead link only when the socket was watched; with signals alone
        // it is reported as a time-out.
        if (n < 0) {
            if (watchSocket)
                queue_.push_back(commsClosed);
            else
                queue_.push_back(commsTimeout);
            break;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t drained = 0;
            // Reading empties the eventfd counter; the loop ends on EAGAIN, leaving it ready for
            // the next Signal.
            while (read(wakeFd_, &drained, sizeof drained) > 0) {
            }
            // When the wake-up found nothing pending, the socket's results from the same poll are
            // still examined below.
            if (takeSignal())
                break;
        }
        if (!watchSocket)
            continue;
        const short events = fds[1].revents;
        if (events & (POLLERR | POLLNVAL)) {
            queue_.push_back(commsClosed);
            break;
        }
        if (events & (POLLHUP | POLLRDHUP)) {
            // What the peer sent before it closed is read first.
            int available = 0;
            // The peer's last data keeps being reported as readable on each Wait until FIONREAD
            // finds nothing left; only then does the close come.
            if (ioctl(socket_, FIONREAD, &available) == 0 && available > 0)
                queue_.push_back(commsReadable);
            else
                queue_.push_back(commsClosed);
            break;
        }
        // Readable and writable from one poll are both queued, readable first, and handed out by
        // successive Waits.
        if (events & POLLIN)
            queue_.push_back(commsReadable);
        if (events & POLLOUT) {
            wantWritable_ = false;
            queue_.push_back(commsWritable);
        }
    }
    const uint32_t code = queue_.front();
    queue_.pop_front();
    return code;
}

int PosixComms::Recv(void *buffer, size_t length, int flags)
{
    if (socket_ < 0)
        return -1;
    // Clamped so that the count received always fits the int result.
    length = std::min<size_t>(length, INT_MAX);
    while (true) {
        const ssize_t n = recv(socket_, buffer, length, flags);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EINTR)
            continue;
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -2 : -1;
    }
}

int PosixComms::Send(const void *data, size_t length, int flags)
{
    if (socket_ < 0)
        return -1;
    length = std::min<size_t>(length, INT_MAX);
    while (true) {
        // MSG_NOSIGNAL keeps a broken pipe from raising SIGPIPE; the error comes back as -1
        // instead.
        const ssize_t n = send(socket_, data, length, flags | MSG_NOSIGNAL);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Re-arms POLLOUT so that a later Wait reports writable once the socket has room
            // again.
            wantWritable_ = true;
            return -2;
        }
        return -1;
    }
}

bool PosixComms::Signal(uint32_t code)
{
    if (code > commsSignalled || wakeFd_ < 0)
        return false;
    // The flag is raised before the eventfd is written, so a waiter woken by the write always
    // finds it in takeSignal.
    pending_[code] = true;
    const uint64_t one = 1;
    // EAGAIN means the eventfd counter is full, so a wake-up is already pending and the signal
    // still counts as sent.
    return write(wakeFd_, &one, sizeof one) == sizeof one || errno == EAGAIN;
}

} // namespace QZN::Core
