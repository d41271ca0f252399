// mini-emulator: plays a device on a block text control protocol (the mini
// family's on TCP 9995 by default, the video-over-IP family's on 9996), from
// the device's side, for tests and by hand. On a connection it sends its prelude (preamble, its state blocks,
// END PRELUDE), then answers every block: ACK and the changed block reported
// back, or NAK with nothing applied. Faults can be injected: NAK, silence,
// a close in the middle of a block, split writes, an over-long line, a huge
// LUT count and values out of range.

#include "DeviceProtocol.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace BlockEmulator;

namespace {

// The protocols this emulator plays: a row per protocol.
const struct
{
    const char *name;
    std::unique_ptr<DeviceProtocol> (*make)();
} kProtocols[] = {
    {"mini", makeMiniProtocol},
    {"quessa", makeQuessaProtocol},
};

constexpr size_t kMaxLine = 4096;

struct Options
{
    std::string protocol = "mini";
    std::string address = "0.0.0.0";
    int port = -1; // the protocol's own
    int model = 2;
    std::string fixture;
    PreludeFaults prelude;
    bool nakAll = false;
    long nakEvery = 0;
    long silenceAfter = -1;
    bool closeMidBlock = false;
    bool splitWrites = false;
    unsigned seed = 1;
    int ackDelayMs = 0;
    bool once = false;
    std::string logPath;
    std::string dumpPath;
    bool verbose = false;
};

void usage(FILE *out, const DeviceProtocol *protocol)
{
    std::fprintf(out,
                 "Usage: mini-emulator [options]\n"
                 "Plays a device on a block text control protocol, from the device's side.\n\n"
                 "  --protocol NAME      the protocol played: mini (default) or quessa\n"
                 "  --address A          address to listen on (default 0.0.0.0)\n"
                 "  --port P             TCP port (default: the protocol's, 9995 for mini, 9996 for\n"
                 "                       quessa; 0 picks a free one)\n"
                 "  --model N            the model whose fixture is the initial state (default 2)\n"
                 "  --fixture FILE       the initial state from this file instead\n"
                 "  --version M.N        the protocol version the preamble announces (default 1.0)\n"
                 "  --nak-all            refuse every block (NAK, nothing applied)\n"
                 "  --nak-every N        refuse every N-th block received\n"
                 "  --silence-after N    from the block after the N-th received, answer nothing more\n"
                 "                       on that connection (nothing is applied); later connections\n"
                 "                       are served normally\n"
                 "  --close-mid-block    on the first connection, close the link in the middle of\n"
                 "                       the device block of the prelude\n"
                 "  --split-writes       send everything in pieces of random size (1-7 bytes)\n"
                 "  --seed S             seed of the random pieces (default 1)\n"
                 "  --long-line N        put a line of N characters into the device block\n"
                 "  --lut-count TEXT     report this LUT count (for example 4294967295)\n"
                 "  --out-of-range       report values outside their fields' ranges (mini: gains 300\n"
                 "                       and 256, LUT count 4294967296, Dynamic IP 99999999999;\n"
                 "                       quessa: VLAN ID 70000, PTP Priority 300, Base port -2)\n"
                 "  --lut-data           also send the LUT tables (35,937 lines each) in the prelude\n"
                 "  --ack-delay-ms MS    wait this long before each answer\n"
                 "  --once               end after the first connection\n"
                 "  --log FILE           append every block received to FILE\n"
                 "  --dump FILE          write the whole state to FILE after every applied block\n"
                 "  --verbose            print what is received and sent\n"
                 "  --help               this text\n\n"
                 "Prints \"listening on ADDRESS:PORT\" once it accepts connections. Connections\n"
                 "are served one at a time; the state lives as long as the program.\n\n");
    if (protocol)
        std::fprintf(out, "%s", protocol->strictness());
}

bool parseOptions(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char *name) -> const char * {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](const char *name, long low, long high, long *out) {
            const char *v = value(name);
            if (!v)
                return false;
            char *end = nullptr;
            errno = 0;
            const long n = std::strtol(v, &end, 10);
            if (errno || !*v || *end || n < low || n > high) {
                std::fprintf(stderr, "%s: bad number \"%s\"\n", name, v);
                return false;
            }
            *out = n;
            return true;
        };
        long n = 0;
        const char *v = nullptr;
        if (a == "--help") {
            std::unique_ptr<DeviceProtocol> shown;
            for (const auto &p : kProtocols)
                if (o.protocol == p.name)
                    shown = p.make();
            usage(stdout, shown.get());
            std::exit(0);
        } else if (a == "--protocol" && (v = value("--protocol"))) {
            o.protocol = v;
        } else if (a == "--address" && (v = value("--address"))) {
            o.address = v;
        } else if (a == "--port" && number("--port", 0, 65535, &n)) {
            o.port = static_cast<int>(n);
        } else if (a == "--model" && number("--model", 0, 15, &n)) {
            o.model = static_cast<int>(n);
        } else if (a == "--fixture" && (v = value("--fixture"))) {
            o.fixture = v;
        } else if (a == "--version" && (v = value("--version"))) {
            o.prelude.version = v;
        } else if (a == "--nak-all") {
            o.nakAll = true;
        } else if (a == "--nak-every" && number("--nak-every", 1, 1000000, &n)) {
            o.nakEvery = n;
        } else if (a == "--silence-after" && number("--silence-after", 0, 1000000, &n)) {
            o.silenceAfter = n;
        } else if (a == "--close-mid-block") {
            o.closeMidBlock = true;
        } else if (a == "--split-writes") {
            o.splitWrites = true;
        } else if (a == "--seed" && number("--seed", 0, 1000000, &n)) {
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--long-line" && number("--long-line", 1, 1 << 20, &n)) {
            o.prelude.longLine = static_cast<size_t>(n);
        } else if (a == "--lut-count" && (v = value("--lut-count"))) {
            o.prelude.lutCount = v;
        } else if (a == "--out-of-range") {
            o.prelude.outOfRange = true;
        } else if (a == "--lut-data") {
            o.prelude.lutData = true;
        } else if (a == "--ack-delay-ms" && number("--ack-delay-ms", 0, 600000, &n)) {
            o.ackDelayMs = static_cast<int>(n);
        } else if (a == "--once") {
            o.once = true;
        } else if (a == "--log" && (v = value("--log"))) {
            o.logPath = v;
        } else if (a == "--dump" && (v = value("--dump"))) {
            o.dumpPath = v;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            std::fprintf(stderr, "bad option or value: %s (see --help)\n", a.c_str());
            return false;
        }
    }
    return true;
}

struct Counters
{
    long received = 0;
    bool silencedOnce = false;
    bool closedOnce = false;
};

class Connection
{
public:
    Connection(int fd, const Options &o, DeviceProtocol &protocol, Counters &counters)
        : m_fd(fd), m_o(o), m_protocol(protocol), m_counters(counters), m_random(o.seed)
    {
    }

    void run()
    {
        if (!sendPrelude())
            return;
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            for (ssize_t i = 0; i < n; ++i)
                if (!take(buffer[i]))
                    return;
        }
    }

private:
    bool send(const std::string &text)
    {
        if (m_o.verbose)
            std::printf(">> %s", text.c_str());
        size_t offset = 0;
        std::uniform_int_distribution<size_t> pieceSize(1, 7);
        while (offset < text.size()) {
            size_t piece = text.size() - offset;
            if (m_o.splitWrites) {
                piece = std::min(piece, pieceSize(m_random));
                std::this_thread::sleep_for(std::chrono::microseconds(50));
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

    bool sendPrelude()
    {
        for (const std::string &block : m_protocol.prelude(m_o.prelude)) {
            if (m_o.closeMidBlock && !m_counters.closedOnce && block.rfind("PROTOCOL PREAMBLE:", 0) != 0) {
                m_counters.closedOnce = true;
                send(block.substr(0, block.size() / 2));
                return false;
            }
            if (!send(block))
                return false;
        }
        return true;
    }

    // One received byte; false ends the link.
    bool take(char c)
    {
        if (c != '\n') {
            if (m_line.size() < kMaxLine)
                m_line += c;
            else
                m_lineTooLong = true;
            return true;
        }
        std::string line;
        line.swap(m_line);
        const bool bad = m_lineTooLong || line.find('\r') != std::string::npos;
        m_lineTooLong = false;
        if (!m_inBlock) {
            if (line.empty())
                return true;
            m_inBlock = true;
            m_block = Block{line, {}, bad};
            m_raw = line + "\n";
            return true;
        }
        if (!line.empty()) {
            m_block.lines.push_back(line);
            m_block.bad = m_block.bad || bad;
            m_raw += line + "\n";
            return true;
        }
        m_inBlock = false;
        m_raw += "\n";
        log(m_raw);
        return answer();
    }

    void log(const std::string &text)
    {
        if (m_o.verbose)
            std::printf("<< %s", text.c_str());
        if (m_o.logPath.empty())
            return;
        std::ofstream out(m_o.logPath, std::ios::app | std::ios::binary);
        out << text;
    }

    bool answer()
    {
        const long number = ++m_counters.received;
        if (m_silent)
            return true;
        if (m_o.silenceAfter >= 0 && number > m_o.silenceAfter && !m_counters.silencedOnce) {
            m_counters.silencedOnce = true;
            m_silent = true;
            return true;
        }
        if (m_o.ackDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_o.ackDelayMs));
        if (m_o.nakAll || (m_o.nakEvery > 0 && number % m_o.nakEvery == 0))
            return send("NAK\n\n");
        std::string reports;
        const DeviceProtocol::Answer a = m_protocol.handle(m_block, &reports);
        if (a == DeviceProtocol::Answer::Nak)
            return send("NAK\n\n");
        if (a == DeviceProtocol::Answer::None)
            return true;
        dump();
        return send("ACK\n\n") && send(reports);
    }

    void dump()
    {
        if (m_o.dumpPath.empty())
            return;
        const std::string temporary = m_o.dumpPath + ".new";
        {
            std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
            out << m_protocol.stateText();
        }
        std::rename(temporary.c_str(), m_o.dumpPath.c_str());
    }

    int m_fd;
    const Options &m_o;
    DeviceProtocol &m_protocol;
    Counters &m_counters;
    std::mt19937 m_random;
    std::string m_line;
    bool m_lineTooLong = false;
    bool m_inBlock = false;
    bool m_silent = false;
    Block m_block;
    std::string m_raw;
};

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parseOptions(argc, argv, o))
        return 2;
    std::unique_ptr<DeviceProtocol> protocol;
    for (const auto &p : kProtocols)
        if (o.protocol == p.name)
            protocol = p.make();
    if (!protocol) {
        std::fprintf(stderr, "unknown protocol %s\n", o.protocol.c_str());
        return 2;
    }
    const std::string fixture = o.fixture.empty() ? protocol->fixtureFor(o.model) : o.fixture;
    std::ifstream in(fixture, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read the fixture %s\n", fixture.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!protocol->load(text.str(), &error)) {
        std::fprintf(stderr, "%s: %s\n", fixture.c_str(), error.c_str());
        return 1;
    }

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    const int port = o.port >= 0 ? o.port : protocol->defaultPort();
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, o.address.c_str(), &address.sin_addr) != 1) {
        std::fprintf(stderr, "bad address %s\n", o.address.c_str());
        return 1;
    }
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 4) != 0) {
        std::fprintf(stderr, "cannot listen on %s:%d: %s\n", o.address.c_str(), port, std::strerror(errno));
        return 1;
    }
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::printf("listening on %s:%d\n", o.address.c_str(), ntohs(address.sin_port));
    std::fflush(stdout);

    Counters counters;
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        Connection(fd, o, *protocol, counters).run();
        ::close(fd);
        std::fflush(stdout);
        if (o.once)
            return 0;
    }
}
