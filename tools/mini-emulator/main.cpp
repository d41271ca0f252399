// mini-emulator: plays a device on a block text control protocol (the mini
// family's on TCP 9995 by default, the video-over-IP family's on 9996), from
// the device's side, for tests and by hand. On a connection it sends its prelude (preamble, its state blocks,
// END PRELUDE), then answers every block: ACK and the changed block reported
// back, or NAK with nothing applied. Faults can be injected: NAK, silence,
// a close in the middle of a block, split writes, an over-long line, a huge
// LUT count, values out of range, and PING blocks sent unasked.

#include "DeviceProtocol.h"
#include "EmulatorServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>

using namespace BlockEmulator;
using EmulatorServer::Arguments;
using EmulatorServer::ServerOptions;

namespace {

// The protocols this emulator plays: a row per protocol, with the family
// word and the model name (from the device block's "Model") it announces.
const struct
{
    // The text that --protocol must equal; main and --help pick the row by it.
    const char *name;
    // main calls this once for the device that serves every connection; --help calls it again only
    // to print the strictness text.
    std::unique_ptr<DeviceProtocol> (*make)();
    // Sent as the TXT "class", and used in the instance name "Emulated <family>" when the device
    // block has no Label.
    const char *family;
    // Receives the device block's Model value: the mini row appends it, so a Model of "X" gives
    // "Vorlant Mini X", while the quessa row ignores it.
    std::string (*modelName)(const std::string &model);
} kProtocols[] = {
    {"mini", makeMiniProtocol, "VorlantMini",
     [](const std::string &model) { return "Vorlant Mini " + model; }},
    {"quessa", makeQuessaProtocol, "Quessa", [](const std::string &) { return std::string("Quessa 12G"); }},
};

// The bytes kept of one received line; the rest is dropped and marks the block bad, which handle
// answers with NAK.
constexpr size_t kMaxLine = 4096;

struct Options : ServerOptions
{
    std::string protocol = "mini";
    // Picks the fixture only when --fixture is empty.
    int model = 2;
    std::string fixture;
    PreludeFaults prelude;
    bool nakAll = false;
    // 0 leaves refusing every N-th block off; parseOptions accepts only 1 and up.
    long nakEvery = 0;
    // -1 keeps every connection answering; 0 silences a connection from its first block on.
    long silenceAfter = -1;
    bool closeMidBlock = false;
    unsigned seed = 1;
    // Stays 0 unless --ping-ms gives a value from 1 to 600000.
    int pingMs = 0;
    std::string dumpPath;
};

void usage(FILE *out, const DeviceProtocol *protocol)
{
    std::fprintf(out,
                 "Usage: mini-emulator [options]\n"
                 "Plays a device on a block text control protocol, from the device's side.\n\n"
                 "  --protocol NAME      the protocol played: mini (default) or quessa\n"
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
                 "  --seed S             seed of the random pieces of --split-writes (1-7 bytes;\n"
                 "                       default 1)\n"
                 "  --long-line N        put a line of N characters into the device block\n"
                 "  --lut-count TEXT     report this LUT count (for example 4294967295)\n"
                 "  --out-of-range       report values outside their fields' ranges (mini: gains 300\n"
                 "                       and 256, LUT count 4294967296, Dynamic IP 99999999999;\n"
                 "                       quessa: VLAN ID 70000, PTP Priority 300, Base port -2)\n"
                 "  --lut-data           also send the LUT tables (35,937 lines each) in the prelude\n"
                 "  --ping-ms MS         send a PING block every MS milliseconds while connected,\n"
                 "                       also while silent (a device that talks but never answers)\n"
                 "  --dump FILE          write the whole state to FILE after every applied block\n"
                 "%s"
                 "  --help               this text\n\n"
                 "Connections are served one at a time; the state lives as long as the program.\n"
                 "%s\n",
                 EmulatorServer::serverOptionsHelp(23, "the protocol's: 9995 for mini, 9996 for quessa").c_str(),
                 EmulatorServer::readyHelp());
    std::fprintf(out,
                 "%s\n"
                 "The instance name is the device block's Label, the host name its Hostname, the\n"
                 "TXT record \"class\" (VorlantMini or Quessa), \"name\" (the model's name),\n"
                 "\"unique id\" (its Unique ID), \"smart panel\" (yes or no) and \"release\n"
                 "version=6.0\".\n\n",
                 DnsSd::answerHelp());
    std::fprintf(out,
                 "%s"
                 "Those are its current addresses, and its static ones too when its Dynamic IP\n"
                 "is off.\n\n",
                 EmulatorServer::servedNetworkHelp("NETWORK").c_str());
    // With no protocol the strictness text is left out, as happens when the selected name matches
    // no row.
    if (protocol)
        std::fprintf(out, "%s", protocol->strictness());
}

bool parseOptions(int argc, char **argv, Options &o)
{
    Arguments arguments(argc, argv);
    while (arguments.next()) {
        const std::string &a = arguments.option();
        long n = 0;
        const char *v = nullptr;
        // Server-wide options are offered to EmulatorServer first; only what it does not take
        // reaches the chain below.
        const EmulatorServer::Taken taken = EmulatorServer::takeServerOption(arguments, o);
        if (taken == EmulatorServer::Taken::Bad)
            return false;
        if (taken == EmulatorServer::Taken::Yes)
            continue;
        if (a == "--help") {
            // Uses the protocol named so far, so "--protocol quessa --help" shows the quessa
            // strictness while "--help --protocol quessa" shows the mini one, the default.
            std::unique_ptr<DeviceProtocol> shown;
            for (const auto &p : kProtocols)
                if (o.protocol == p.name)
                    shown = p.make();
            usage(stdout, shown.get());
            std::exit(0);
        } else if (a == "--protocol" && (v = arguments.value())) {
            // The name is checked against kProtocols only later, in main.
            o.protocol = v;
        } else if (a == "--model" && arguments.number(0, 15, &n)) {
            o.model = static_cast<int>(n);
        } else if (a == "--fixture" && (v = arguments.value())) {
            o.fixture = v;
        } else if (a == "--version" && (v = arguments.value())) {
            o.prelude.version = v;
        } else if (a == "--nak-all") {
            o.nakAll = true;
        } else if (a == "--nak-every" && arguments.number(1, 1000000, &n)) {
            o.nakEvery = n;
        } else if (a == "--silence-after" && arguments.number(0, 1000000, &n)) {
            o.silenceAfter = n;
        } else if (a == "--close-mid-block") {
            o.closeMidBlock = true;
        } else if (a == "--seed" && arguments.number(0, 1000000, &n)) {
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--long-line" && arguments.number(1, 1 << 20, &n)) {
            o.prelude.longLine = static_cast<size_t>(n);
        } else if (a == "--lut-count" && (v = arguments.value())) {
            o.prelude.lutCount = v;
        } else if (a == "--out-of-range") {
            o.prelude.outOfRange = true;
        } else if (a == "--lut-data") {
            o.prelude.lutData = true;
        } else if (a == "--ping-ms" && arguments.number(1, 600000, &n)) {
            o.pingMs = static_cast<int>(n);
        } else if (a == "--dump" && (v = arguments.value())) {
            o.dumpPath = v;
        } else {
            // Also reached when a known option lacks its value or its number is out of range,
            // because those tests sit in the same conditions.
            std::fprintf(stderr, "bad option or value: %s (see --help)\n", a.c_str());
            return false;
        }
    }
    return true;
}

// Lives as long as the program and is shared by all connections: received counts blocks across
// connections, and the two flags make the silence and the mid-block close happen once each.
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
        : m_fd(fd), m_o(o), m_protocol(protocol), m_counters(counters), m_random(o.seed),
          m_writer(fd, o, [this](size_t, size_t) { return std::uniform_int_distribution<size_t>(1, 7)(m_random); },
                   std::chrono::microseconds(50))
    {
    }

    void run()
    {
        if (!sendPrelude())
            return;
        // PING blocks go through the same writer as answers, so they are split the same way;
        // received bytes reach take one at a time.
        EmulatorServer::talkAndReceive(
            m_fd, std::chrono::milliseconds(m_o.pingMs), [this] { return send("PING:\n\n"); },
            [this](char c) { return take(c); });
    }

private:
    bool send(const std::string &text) { return m_writer.send(text); }

    bool sendPrelude()
    {
        for (const std::string &block : m_protocol.prelude(m_o.prelude)) {
            // rfind at 0 tests whether the block starts with the preamble, so the preamble goes
            // out whole and the first state block is cut: a 200-byte block sends its first 100
            // bytes and the link ends.
            if (m_o.closeMidBlock && !m_counters.closedOnce && block.rfind("PROTOCOL PREAMBLE:", 0) != 0) {
                m_counters.closedOnce = true;
                // The result is not checked because the link ends either way.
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
            // The line keeps its first kMaxLine bytes; the rest only sets the flag, which is
            // cleared at the next newline.
            if (m_line.size() < kMaxLine)
                m_line += c;
            else
                m_lineTooLong = true;
            return true;
        }
        std::string line;
        line.swap(m_line);
        // A CR anywhere marks the line bad, so a client ending lines in CRLF gets NAK for every
        // block.
        const bool bad = m_lineTooLong || line.find('\r') != std::string::npos;
        m_lineTooLong = false;
        if (!m_inBlock) {
            // Blank lines between blocks are skipped.
            if (line.empty())
                return true;
            m_inBlock = true;
            // A bad name line marks the whole block.
            m_block = Block{line, {}, bad};
            m_raw = line + "\n";
            return true;
        }
        if (!line.empty()) {
            m_block.lines.push_back(line);
            // Once bad, the block stays bad for its remaining lines.
            m_block.bad = m_block.bad || bad;
            m_raw += line + "\n";
            return true;
        }
        // A blank line ends the block: its raw text is logged, then answered.
        m_inBlock = false;
        m_raw += "\n";
        log(m_raw);
        return answer();
    }

    void log(const std::string &text) { EmulatorServer::logReceived(m_o, text); }

    bool answer()
    {
        // Counted before any check, so blocks ignored while silent still raise the count that
        // --nak-every sees on later connections.
        const long number = ++m_counters.received;
        if (m_silent)
            return true;
        // With --silence-after 2, blocks 1 and 2 are answered and from block 3 on this connection
        // stays silent; silencedOnce keeps later connections answering although their numbers stay
        // above 2.
        if (m_o.silenceAfter >= 0 && number > m_o.silenceAfter && !m_counters.silencedOnce) {
            m_counters.silencedOnce = true;
            m_silent = true;
            return true;
        }
        // The delay comes from the server options and applies to NAK and ACK alike.
        if (m_o.ackDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_o.ackDelayMs));
        // A forced NAK skips handle, so nothing is applied; --nak-every 3 refuses blocks 3, 6, 9
        // and so on, counted across connections.
        if (m_o.nakAll || (m_o.nakEvery > 0 && number % m_o.nakEvery == 0))
            return send("NAK\n\n");
        std::string reports;
        const DeviceProtocol::Answer a = m_protocol.handle(m_block, &reports);
        if (a == DeviceProtocol::Answer::Nak)
            return send("NAK\n\n");
        // None sends nothing at all for this block.
        if (a == DeviceProtocol::Answer::None)
            return true;
        // The dump is written before the ACK goes out, so a client that has read the ACK finds the
        // file already updated.
        dump();
        return send("ACK\n\n") && send(reports);
    }

    void dump()
    {
        if (m_o.dumpPath.empty())
            return;
        // Written beside the target and renamed over it, so the dump is replaced in one step
        // instead of being seen half-written.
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
    EmulatorServer::LinkWriter m_writer;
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
    // Starts at the first row but matters only after a matching name has set protocol; an unknown
    // name ends the program with 2.
    const auto *played = &kProtocols[0];
    for (const auto &p : kProtocols) {
        if (o.protocol == p.name) {
            protocol = p.make();
            played = &p;
        }
    }
    if (!protocol) {
        std::fprintf(stderr, "unknown protocol %s\n", o.protocol.c_str());
        return 2;
    }
    // An explicit --fixture wins over the model's fixture.
    const std::string fixture = o.fixture.empty() ? protocol->fixtureFor(o.model) : o.fixture;
    // A fixture that fails to load ends the program with 1 before anything listens.
    if (!EmulatorServer::loadFile(fixture, "fixture",
                                  [&](const std::string &text, std::string *error) { return protocol->load(text, error); }))
        return 1;
    // When servedNetwork reports the network, its addresses overwrite the NETWORK block before the
    // first prelude is built.
    if (EmulatorServer::ServedNetwork served; EmulatorServer::servedNetwork(o.address, &served))
        protocol->reportServedNetwork(EmulatorServer::dottedAddress(served.address),
                                      EmulatorServer::dottedAddress(served.subnet),
                                      EmulatorServer::dottedAddress(served.gateway));

    // A negative port means none was given, so the protocol's default is used.
    const int listener = EmulatorServer::listenOn(o.address, o.port >= 0 ? o.port : protocol->defaultPort());
    if (listener < 0)
        return 1;
    // Answers the add-by-address question as the device: the fields of its
    // device block, the first block of its state.
    std::map<std::string, std::string> device;
    {
        std::istringstream state(protocol->stateText());
        std::string line;
        // The first line of stateText is the first block's name; the loop then reads that block's
        // fields up to its closing blank line.
        std::getline(state, line); // the block's name
        while (std::getline(state, line) && !line.empty()) {
            const size_t colon = line.find(": ");
            if (colon != std::string::npos)
                device[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    DnsSd::Service service;
    // operator[] yields an empty text for a missing key, which selects the fallback.
    service.instance = device["Label"].empty() ? std::string("Emulated ") + played->family : device["Label"];
    service.host = device["Hostname"].empty() ? std::string("mini-emulator") : device["Hostname"];
    service.port = uint16_t(EmulatorServer::listeningPort(listener));
    service.txt = {{"class", played->family},
                   {"name", played->modelName(device["Model"])},
                   {"unique id", device["Unique ID"]},
                   {"smart panel", device["Smart Panel"] == "true" ? "yes" : "no"},
                   {"release version", "6.0"}};
    std::unique_ptr<DnsSd::Responder> responder;
    if (!DnsSd::startFor(o.address, service, o.dnsSd, &responder))
        return 1;
    EmulatorServer::sayReady(o.address, listener);
    Counters counters;
    // The protocol's state and the counters carry over from one connection to the next, since
    // every Connection is built on the same objects.
    return EmulatorServer::serveLinks(listener, o.once, {},
                                      [&](int fd) { Connection(fd, o, *protocol, counters).run(); });
}
