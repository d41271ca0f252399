/*
 * Shared command-line and socket code for the emulators. Arguments walks argv one option at a
 * time, and value and number consume the following argument. takeServerOption maps the shared
 * options onto ServerOptions and reports whether it took, rejected or did not know an option, so
 * an emulator can try its own options next. listenOn binds the TCP listener, and serveLinks
 * accepts and serves one connection at a time on the calling thread, optionally watching one more
 * descriptor. LinkWriter, receive and talkAndReceive move bytes on a served connection.
 * servedNetwork derives the address, /24 subnet and gateway an emulated device reports.
 */
#include "EmulatorServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace EmulatorServer {

// Advances to the next argument and makes it the current option; returns false once argv is used
// up.
bool Arguments::next()
{
    if (++m_index >= m_argc)
        return false;
    m_option = m_argv[m_index];
    return true;
}

// Consumes the argument after the current option as its value. When there is none, the error names
// the option and the index does not move.
const char *Arguments::value()
{
    if (m_index + 1 >= m_argc) {
        std::fprintf(stderr, "%s needs a value\n", m_option.c_str());
        return nullptr;
    }
    return m_argv[++m_index];
}

// Accepts only a whole decimal string within [low, high]. "12x", an empty string or an overflow
// (errno set) all fail, and --port 70000 fails the bound. The value is consumed even when it is
// bad.
bool Arguments::number(long low, long high, long *out)
{
    const char *v = value();
    if (!v)
        return false;
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(v, &end, 10);
    if (errno || !*v || *end || n < low || n > high) {
        std::fprintf(stderr, "%s: bad number \"%s\"\n", m_option.c_str(), v);
        return false;
    }
    *out = n;
    return true;
}

namespace {

// One option's help: its name in the column, its text wrapped at 79
// characters under the column.
std::string helpLine(int width, const std::string &name, const std::string &text)
{
    // The name is padded to the column; a name that already reaches the column gets one space, and
    // its text starts on the same line.
    std::string out = "  " + name;
    out += out.size() < size_t(width) ? std::string(size_t(width) - out.size(), ' ') : std::string(" ");
    size_t column = out.size();
    std::istringstream words(text);
    std::string word;
    bool first = true;
    while (words >> word) {
        // Wraps before a word that would pass column 79. The first word never wraps, and a word
        // longer than the room is not broken.
        if (!first && column + 1 + word.size() > 79) {
            out += "\n" + std::string(size_t(width), ' ');
            column = size_t(width);
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out + "\n";
}

} // namespace

std::string serverOptionsHelp(int width, const std::string &portDefault)
{
    // These texts state the limits that takeServerOption and DnsSd::check enforce: port 0 to
    // 65535, ack delay up to 600000 ms, instance 1 to 63 bytes, TXT strings 255 bytes, reply 512
    // bytes.
    return helpLine(width, "--address A", "address to listen on (default 0.0.0.0)") +
           helpLine(width, "--port P", "TCP port (default " + portDefault + "; 0 picks a free one)") +
           helpLine(width, "--split-writes", "send everything in pieces of a few bytes") +
           helpLine(width, "--ack-delay-ms MS", "wait this long before each answer") +
           helpLine(width, "--once", "end after the first connection") +
           helpLine(width, "--log FILE", "append every block received to FILE") +
           helpLine(width, "--verbose", "print what is received and sent") +
           helpLine(width, "--instance NAME", "the DNS-SD instance name it answers with (1 to 63 bytes)") +
           helpLine(width, "--txt KEY=VALUE",
                    "sets or adds a key of its DNS-SD TXT record (KEY=VALUE at most 255 bytes, the "
                    "whole DNS-SD reply at most 512 bytes); may be given more than once") +
           helpLine(width, "--no-dns-sd", "answer no DNS-SD question");
}

// Returns No for an unknown option and leaves it to the caller. Returns Bad after a message on
// stderr for a missing or invalid value. Returns Yes once the option and any value are consumed.
Taken takeServerOption(Arguments &arguments, ServerOptions &options)
{
    const std::string &a = arguments.option();
    long n = 0;
    const char *v = nullptr;
    if (a == "--address") {
        if (!(v = arguments.value()))
            return Taken::Bad;
        options.address = v;
    } else if (a == "--port") {
        if (!arguments.number(0, 65535, &n))
            return Taken::Bad;
        // The range check keeps n within int.
        options.port = static_cast<int>(n);
    } else if (a == "--split-writes") {
        options.splitWrites = true;
    } else if (a == "--ack-delay-ms") {
        if (!arguments.number(0, 600000, &n))
            return Taken::Bad;
        options.ackDelayMs = static_cast<int>(n);
    } else if (a == "--once") {
        options.once = true;
    } else if (a == "--log") {
        if (!(v = arguments.value()))
            return Taken::Bad;
        options.logPath = v;
    } else if (a == "--verbose") {
        options.verbose = true;
    } else if (a == "--instance") {
        if (!(v = arguments.value()))
            return Taken::Bad;
        options.dnsSd.instance = v;
    } else if (a == "--txt") {
        if (!(v = arguments.value()))
            return Taken::Bad;
        const std::string entry = v;
        const size_t eq = entry.find('=');
        // The key must be non-empty. Only the first '=' splits, so "a=b=c" gives key "a" and value
        // "b=c", and the value may be empty.
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "--txt needs KEY=VALUE, not \"%s\"\n", v);
            return Taken::Bad;
        }
        // Entries are kept in order; the length limits are checked only when the DNS-SD responder
        // starts.
        options.dnsSd.txt.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    } else if (a == "--no-dns-sd") {
        options.dnsSd.enabled = false;
    } else {
        return Taken::No;
    }
    return Taken::Yes;
}

bool servedNetwork(const std::string &address, ServedNetwork *network)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    ServedNetwork n;
    // From here on the address is in host order, so masking with the subnet and OR-ing in 1 acts
    // on the last octet.
    n.address = ntohl(parsed.s_addr);
    if (n.address == INADDR_ANY)
        n.address = INADDR_LOOPBACK;
    n.subnet = 0xFFFFFF00u;
    const uint32_t first = (n.address & n.subnet) | 1u;
    n.gateway = n.address == first ? (n.address & n.subnet) | 254u : first;
    *network = n;
    return true;
}

std::string dottedAddress(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

std::string servedNetworkHelp(const std::string &block)
{
    return "The device's " + block +
           " block reports the address it serves on as its\n"
           "own, in the /24 network around it, whose gateway is the first host (.1), or\n"
           "the last (.254) when the device is the first itself; listening on every\n"
           "address (0.0.0.0) it reports 127.0.0.1, the address a client on this machine\n"
           "reaches it on, with the gateway 127.0.0.254.\n";
}

int listenOn(const std::string &address, int port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        std::fprintf(stderr, "cannot make a socket: %s\n", std::strerror(errno));
        return -1;
    }
    // SO_REUSEADDR lets a restarted emulator bind the port while old connections linger; a failure
    // here is not checked.
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        std::fprintf(stderr, "bad address %s\n", address.c_str());
        ::close(listener);
        return -1;
    }
    // With a backlog of 4, further connections wait while one is served. Port 0 lets the kernel
    // pick, and listeningPort reads the choice back.
    if (::bind(listener, reinterpret_cast<sockaddr *>(&where), sizeof(where)) != 0 ||
        ::listen(listener, 4) != 0) {
        std::fprintf(stderr, "cannot listen on %s:%d: %s\n", address.c_str(), port, std::strerror(errno));
        ::close(listener);
        return -1;
    }
    return listener;
}

void sayReady(const std::string &address, int listener)
{
    // The port is read back, so with --port 0 the line names the port actually chosen.
    std::printf("listening on %s:%d\n", address.c_str(), listeningPort(listener));
    std::fflush(stdout);
}

const char *readyHelp()
{
    return "Prints \"listening on ADDRESS:PORT\" last, once every socket it serves is\n"
           "bound: the TCP listener and, unless --no-dns-sd, UDP 5353 for the DNS-SD\n"
           "question. Lines before it (such as \"answering DNS-SD ...\") do not mean that\n"
           "it is ready; a question sent once that line is read is heard. When it cannot\n"
           "serve all it was asked to (a socket it cannot bind, DNS-SD answers it cannot\n"
           "give: an instance name over 63 bytes, a TXT string over 255, a reply over\n"
           "512) it says why on standard error and ends with status 1, without that\n"
           "line.\n";
}

// Returns -1 when getsockname fails.
int listeningPort(int listener)
{
    sockaddr_in where{};
    socklen_t length = sizeof(where);
    if (::getsockname(listener, reinterpret_cast<sockaddr *>(&where), &length) != 0)
        return -1;
    return ntohs(where.sin_port);
}

// Serves connections one after another on the calling thread; while serve runs, neither the
// listener nor the extra descriptor is polled. watch.fd is asked again on each pass, and -1 leaves
// it out. Returns 1 on a poll or accept error other than EINTR, 0 after the first connection when
// once is set, and otherwise never returns.
int serveLinks(int listener, bool once, const Watch &watch, const std::function<void(int fd)> &serve)
{
    for (;;) {
        const int extra = watch.fd ? watch.fd() : -1;
        pollfd watched[2] = {{listener, POLLIN, 0}, {extra, POLLIN, 0}};
        if (::poll(watched, extra >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        // POLLHUP counts too, so a closed pipe or peer on the extra descriptor still reaches
        // watch.ready.
        if (extra >= 0 && (watched[1].revents & (POLLIN | POLLHUP)) && watch.ready)
            watch.ready();
        if (!(watched[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        // The connection is closed here after serve returns, so serve must not close fd itself.
        serve(fd);
        ::close(fd);
        std::fflush(stdout);
        if (once)
            return 0;
    }
}

// Sends all of text or returns false. With --split-writes and a piece function, each write takes
// m_piece(offset, remaining) clamped to 1..remaining, after a pause of m_pause. With pieces of 3,
// ten bytes go out as 3, 3, 3, 1. MSG_NOSIGNAL turns a closed peer into an error instead of
// SIGPIPE.
bool LinkWriter::send(const std::string &text)
{
    if (m_options.verbose)
        std::printf(">> %s", text.c_str());
    size_t offset = 0;
    while (offset < text.size()) {
        size_t piece = text.size() - offset;
        if (m_options.splitWrites && m_piece) {
            piece = std::max<size_t>(1, std::min(piece, m_piece(offset, piece)));
            std::this_thread::sleep_for(m_pause);
        }
        const ssize_t sent = ::send(m_fd, text.data() + offset, piece, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        offset += static_cast<size_t>(sent);
    }
    return true;
}

// One recv of up to 8192 bytes is fed to take byte by byte. Returns false at end of stream, on an
// error, or when take refuses a byte; the rest of that chunk is then dropped.
bool receive(int fd, const std::function<bool(char)> &take)
{
    char buffer[8192];
    ssize_t n;
    do
        n = ::recv(fd, buffer, sizeof(buffer), 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    for (ssize_t i = 0; i < n; ++i)
        if (!take(buffer[i]))
            return false;
    return true;
}

// talk is called once every period; between calls, poll waits on fd and an optional other
// descriptor until the next call is due. The loop ends when talk, otherReady or receive returns
// false, or poll fails. A zero period means no talking and an unbounded wait.
void talkAndReceive(int fd, std::chrono::milliseconds period, const std::function<bool()> &talk,
                    const std::function<bool(char)> &take, const std::function<int()> &otherFd,
                    const std::function<bool()> &otherReady)
{
    using Clock = std::chrono::steady_clock;
    auto nextTalk = Clock::now() + period;
    for (;;) {
        int timeout = -1;
        if (period.count() > 0) {
            const auto now = Clock::now();
            if (now >= nextTalk) {
                if (!talk())
                    return;
                // The next call is timed from now, not from when it was due, so a late call is not
                // followed by a burst.
                nextTalk = now + period;
                continue;
            }
            // Rounded up so that poll does not wake a fraction early and spin: 2.3 ms left waits 3
            // ms.
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(nextTalk - now).count());
        }
        const int other = otherFd ? otherFd() : -1;
        pollfd watch[2] = {{fd, POLLIN, 0}, {other, POLLIN, 0}};
        const int ready = ::poll(watch, other >= 0 ? 2 : 1, timeout);
        if (ready < 0 && errno != EINTR)
            return;
        if (ready <= 0)
            continue;
        // The other descriptor is handled before fd; otherReady returning false ends the loop.
        if (other >= 0 && (watch[1].revents & (POLLIN | POLLHUP)) && !otherReady())
            return;
        // POLLHUP or POLLERR on fd still goes to receive, whose recv then returns 0 or an error
        // and ends the loop.
        if (!(watch[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        if (!receive(fd, take))
            return;
    }
}

// Reads the whole file in binary and passes its text to load. Each failure is printed on stderr,
// and load's error is prefixed with the path.
bool loadFile(const std::string &path, const char *what,
              const std::function<bool(const std::string &text, std::string *error)> &load)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read the %s %s\n", what, path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!load(text.str(), &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Prints the text after "<< " when verbose. When a log path is set, the file is opened for
// appending on each call, so every received block lands in order.
void logReceived(const ServerOptions &options, const std::string &text)
{
    if (options.verbose)
        std::printf("<< %s", text.c_str());
    if (options.logPath.empty())
        return;
    std::ofstream out(options.logPath, std::ios::app | std::ios::binary);
    out << text;
}

} // namespace EmulatorServer
