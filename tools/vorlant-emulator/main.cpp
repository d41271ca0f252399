// vorlant-emulator: plays a large-family device on the control protocol.
//
// On a connection it sends the protocol preamble, the device block and the
// rest of its initial state, then answers every block: PING with ACK; an
// empty block (a query) with ACK and the stored block; a block with fields
// with ACK, after applying the fields, and then reports the block back (as
// received, as the whole stored block, or not at all). Faults can be injected
// for tests: NACK, silence, a close in the middle of a block, writes split
// into small pieces, over-long lines, a delayed ACK, no answer to PING, and
// no ACK at all from a device that otherwise keeps talking. The announced protocol
// version and the remote lock can be chosen, and the device can lock itself
// after a given block. It keeps presets, and with --commands it takes changes
// made "on the device", link drops and questions for its whole state from its
// standard input.

#include "DeviceState.h"
#include "EmulatorServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace VorlantEmulator;
using EmulatorServer::Arguments;

namespace {

// How answer reports a changed block. echo sends the received text, or the whole stored block
// after a reset; full sends the stored block; silent sends nothing.
enum class ReportMode { echo, full, silent };

struct Options : EmulatorServer::ServerOptions
{
    // The port defaults to 9800; takeServerOption can still override it.
    Options() { port = 9800; }
    // Files, or folders whose *.txt files are read in name order.
    std::vector<std::string> statePaths = {VORLANT_EMULATOR_DEFAULT_STATE,
                                           VORLANT_EMULATOR_DEFAULT_STATE_DIR};
    // Set by the first --state, so the default paths are dropped once and later --state options
    // add to the list.
    bool stateGiven = false;
    ReportMode mode = ReportMode::echo;
    std::set<std::string> nackHeaders;
    bool nackAll = false;
    bool silent = false; // answers nothing after the initial state
    bool closeMidBlock = false;
    // 0 means no padding line is inserted.
    size_t longLine = 0;
    bool ignorePing = false; // PING gets no answer
    bool neverAck = false;   // no ACK or NACK for anything, all else as usual
    // 0 unless --talk-every is given, which accepts 1 to 600000.
    int talkEveryMs = 0;     // the device block sent unasked this often
    std::string version;      // announced protocol version, when given
    bool remoteLock = false;  // the device block reports a remote lock
    // Empty means the device never locks itself.
    std::string lockAfter;    // header of a block after which the device locks
    bool commands = false;    // reads device-side changes from standard input
};

void usage(FILE *out)
{
    std::fprintf(out, "Usage: vorlant-emulator [options]\n"
                      "Plays a Vorlant device on the control protocol.\n\n"
                      "  --state PATH       initial state: a file, or a folder whose *.txt files are\n"
                      "                     read in name order; may be given more than once\n"
                      "                     (default: the fixtures beside the sources)\n"
                      "  --mode M           report a changed block back as: echo (the block as\n"
                      "                     received, default), full (the whole stored block), silent\n"
                      "  --nack HEADER      refuse blocks with this header (NACK, nothing applied);\n"
                      "                     may be given more than once\n"
                      "  --nack-all         refuse every block with fields\n"
                      "  --silence          after the initial state answer nothing at all\n"
                      "  --close-mid-block  close the link in the middle of the device block\n"
                      "  --long-line N      put a line of N characters into the device block\n"
                      "  --ignore-ping      never answer PING (blocks are answered as usual)\n"
                      "  --never-ack        answer nothing with ACK or NACK, PING included, but go on\n"
                      "                     applying and reporting blocks and answering queries\n"
                      "  --talk-every MS    send the VORLANT DEVICE block unasked every MS\n"
                      "                     milliseconds (with --never-ack: a device that keeps\n"
                      "                     talking but never acknowledges)\n"
                      "  --version M.N      announce this protocol version in the preamble\n"
                      "  --remote-lock      report the device as remote-locked from the start\n"
                      "  --remote-lock-after HEADER\n"
                      "                     after answering a block with this header, become\n"
                      "                     remote-locked and report the device block\n"
                      "  --commands         read device-side events from standard input: a block\n"
                      "                     (\"HEADER:\", \"key: value\" lines, an empty line) is\n"
                      "                     applied as if changed on the device's own panel and\n"
                      "                     the whole stored block is sent to the client unasked;\n"
                      "                     a line \"CLOSE\" drops the client's link; a line \"DUMP\"\n"
                      "                     prints the whole state as it stands, every block as\n"
                      "                     the device sends it, between the lines \"DUMP BEGIN\"\n"
                      "                     and \"DUMP END\" on standard output\n"
                      "%s"
                      "  --help             this text\n\n"
                      "Presets: \"Save: N\" keeps the settings blocks in slot N, \"Recall: N\" puts\n"
                      "them back and reports every block that changed. User presets are those of\n"
                      "PRESET AVAILABILITY's range; MAX + 1 may be saved and recalled (a client's\n"
                      "kept settings), MAX + 2 only recalled (the factory settings, the state the\n"
                      "emulator started with). A slot never saved recalls nothing. Any other\n"
                      "slot, or a device without a range, is refused with NACK and changes\n"
                      "nothing.\n\n"
                      "%s",
                 EmulatorServer::serverOptionsHelp(21, "9800").c_str(), EmulatorServer::readyHelp());
    std::fprintf(out,
                 "\n%s\n"
                 "The instance name is the device's friendly name (NETWORK CONFIG), the host\n"
                 "name \"vorlant-emulator\", the TXT record \"class=Vorlant\", \"name=Vorlant\n"
                 "Brisen\", \"unique id=vorlant-emulator-ADDRESS-PORT\" and \"release version=6.0\".\n",
                 DnsSd::answerHelp());
    std::fprintf(out,
                 "\n%s\n"
                 "The default state is a Vorlant Brisen's (its model name, the one it announces).\n"
                 "Where the device's side is left open, its default state takes the strictest\n"
                 "reading (what a client sends is still applied as it comes):\n"
                 "  - the variable aspect and align sizes and positions are in pixels (X) and\n"
                 "    lines (Y) of the output picture, whole numbers, as the program shows them;\n"
                 "    the last output size is that of the output video mode\n"
                 "  - every video mode the device runs has its row in SUPPORTED CONVERSIONS: its\n"
                 "    input mode converts at least to its output mode\n",
                 EmulatorServer::servedNetworkHelp("NETWORK CONFIG").c_str());
}

// The shared server options are offered to takeServerOption first, and only the options it does
// not take are matched here. Any failure returns false, which main turns into exit status 2;
// --help prints the usage and exits with 0 at once.
bool parseOptions(int argc, char **argv, Options &o)
{
    Arguments arguments(argc, argv);
    while (arguments.next()) {
        const std::string &a = arguments.option();
        const EmulatorServer::Taken taken = EmulatorServer::takeServerOption(arguments, o);
        if (taken == EmulatorServer::Taken::Bad)
            return false;
        if (taken == EmulatorServer::Taken::Yes)
            continue;
        long n = 0;
        const char *v = nullptr;
        if (a == "--help") {
            usage(stdout);
            std::exit(0);
        } else if (a == "--state") {
            if (!(v = arguments.value()))
                return false;
            // The first --state clears the built-in defaults, and later ones add to the list, so
            // files load in the order given.
            if (!o.stateGiven)
                o.statePaths.clear();
            o.stateGiven = true;
            o.statePaths.push_back(v);
        } else if (a == "--mode") {
            if (!(v = arguments.value()))
                return false;
            const std::string m = v;
            if (m == "echo")
                o.mode = ReportMode::echo;
            else if (m == "full")
                o.mode = ReportMode::full;
            else if (m == "silent")
                o.mode = ReportMode::silent;
            else {
                std::fprintf(stderr, "--mode: echo, full or silent\n");
                return false;
            }
        } else if (a == "--nack") {
            if (!(v = arguments.value()))
                return false;
            o.nackHeaders.insert(v);
        } else if (a == "--nack-all") {
            o.nackAll = true;
        } else if (a == "--silence") {
            o.silent = true;
        } else if (a == "--close-mid-block") {
            o.closeMidBlock = true;
        } else if (a == "--long-line") {
            // --long-line accepts 1 to 1 << 20 characters.
            if (!arguments.number(1, 1 << 20, &n))
                return false;
            o.longLine = static_cast<size_t>(n);
        } else if (a == "--ignore-ping") {
            o.ignorePing = true;
        } else if (a == "--never-ack") {
            o.neverAck = true;
        } else if (a == "--talk-every") {
            if (!arguments.number(1, 600000, &n))
                return false;
            o.talkEveryMs = static_cast<int>(n);
        } else if (a == "--version") {
            if (!(v = arguments.value()))
                return false;
            const std::string text = v;
            const size_t point = text.find('.');
            // Each side of the point must be 1 to 9 decimal digits, so "5.22" passes while "5.",
            // ".2" and "5.2.1" fail.
            auto digits = [](const std::string &t) {
                return !t.empty() && t.size() <= 9 && t.find_first_not_of("0123456789") == std::string::npos;
            };
            if (point == std::string::npos || !digits(text.substr(0, point)) || !digits(text.substr(point + 1))) {
                std::fprintf(stderr, "--version: two numbers joined by a point, such as 5.22\n");
                return false;
            }
            o.version = text;
        } else if (a == "--remote-lock") {
            o.remoteLock = true;
        } else if (a == "--remote-lock-after") {
            if (!(v = arguments.value()))
                return false;
            o.lockAfter = v;
        } else if (a == "--commands") {
            o.commands = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage(stderr);
            return false;
        }
    }
    return true;
}

// The device reports the address it serves on as its own (NETWORK CONFIG's
// numbers are the dotted address with its first field in the top byte, as
// the emulated model writes them).
void reportServedNetwork(DeviceState &state, const std::string &address)
{
    // If the address cannot be turned into a served network, the state stays as loaded. Otherwise
    // apply merges the three fields into NETWORK CONFIG, and changes nothing if the state has no
    // such block.
    EmulatorServer::ServedNetwork network;
    if (!EmulatorServer::servedNetwork(address, &network))
        return;
    state.apply(Block{"NETWORK CONFIG",
                      {{"IP address", std::to_string(network.address)},
                       {"Gateway", std::to_string(network.gateway)},
                       {"Subnet", std::to_string(network.subnet)}}});
}

// Device-side events from standard input (--commands): blocks changed as on
// the device's own panel, "CLOSE", which drops the client's link, and "DUMP",
// which asks for the whole state.
class CommandInput
{
public:
    struct Event
    {
        bool close = false;
        bool dump = false;
        Block block;
    };

    // With enabled false, fd() returns -1 from the start and standard input is never read.
    explicit CommandInput(bool enabled) : open_(enabled) {}

    // The descriptor to watch, or -1.
    int fd() const { return open_ ? STDIN_FILENO : -1; }

    // Reads what is there; complete events are appended.
    void read(std::vector<Event> &events)
    {
        char buffer[1024];
        // One read of at most 1024 bytes. A line or block split across reads waits in line_ and
        // block_ until its end arrives.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (n <= 0) {
            // End of input, or an error other than EINTR, stops watching standard input for good;
            // EINTR just returns so the read can be tried again later.
            if (n == 0 || errno != EINTR)
                open_ = false;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\r')
                continue;
            if (c != '\n') {
                // Characters past 4096 in a line are dropped, but the newline still ends the line.
                if (line_.size() < 4096)
                    line_ += c;
                continue;
            }
            std::string line;
            line.swap(line_);
            // CLOSE and DUMP are recognised only between blocks and only exactly as written. Any
            // other non-empty line starts a block, with one trailing colon removed.
            if (!inBlock_) {
                if (line.empty())
                    continue;
                if (line == "CLOSE" || line == "DUMP") {
                    Event event;
                    event.close = line == "CLOSE";
                    event.dump = line == "DUMP";
                    events.push_back(event);
                    continue;
                }
                if (line.back() == ':')
                    line.pop_back();
                block_ = Block{line, {}};
                inBlock_ = true;
                continue;
            }
            // The empty line delivers the block; a block still open when input ends is never
            // delivered.
            if (line.empty()) {
                inBlock_ = false;
                Event event;
                event.block = block_;
                events.push_back(event);
                continue;
            }
            const size_t colon = line.find(':');
            // Spaces after the colon are skipped, and a line without a colon is dropped, where
            // DeviceState::load would refuse it.
            if (colon != std::string::npos) {
                const size_t start = line.find_first_not_of(' ', colon + 1);
                block_.lines.emplace_back(line.substr(0, colon),
                                          start == std::string::npos ? "" : line.substr(start));
            }
        }
    }

private:
    bool open_;
    std::string line_;
    bool inBlock_ = false;
    Block block_;
};

// Prints the whole state on standard output (the answer to "DUMP").
void dumpState(const DeviceState &state)
{
    // The whole dump is built first, written with one fwrite and flushed, so it does not wait in
    // stdout's buffer.
    std::string text = "DUMP BEGIN\n";
    for (const Block &block : state.blocks())
        text += block.text();
    text += "DUMP END\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

class Connection
{
public:
    // The LinkWriter gets a size function that cycles 1, 2, 3, 4, 5 with the offset, and a 200
    // microsecond interval; how it uses them depends on LinkWriter and the options passed with
    // them.
    Connection(int fd, const Options &options, DeviceState &state, CommandInput &commands)
        : fd_(fd), o_(options), state_(state), commands_(commands),
          writer_(fd, options, [](size_t offset, size_t) { return 1 + (offset % 5); }, std::chrono::microseconds(200))
    {
    }

    // Serves the link until the peer closes, a fault or a CLOSE command ends
    // it.
    void run()
    {
        // Nothing more is served if the initial state could not be sent in full, or once the
        // mid-block close has fired.
        if (!sendInitialState())
            return;
        EmulatorServer::talkAndReceive(
            fd_, std::chrono::milliseconds(o_.talkEveryMs),
            [this] {
                // A state without the device block counts as success, so the talk timer alone
                // never ends the link.
                const Block *device = state_.find("VORLANT DEVICE");
                return !device || send(device->text());
            },
            [this](char c) { return take(c); }, [this] { return commands_.fd(); }, [this] { return runCommands(); });
    }

private:
    bool send(const std::string &text) { return writer_.send(text); }

    // The commands typed meanwhile; false when one closes the link.
    bool runCommands()
    {
        // Events are handled in order. A CLOSE returns at once, so any events after it from the
        // same read are dropped.
        std::vector<CommandInput::Event> events;
        commands_.read(events);
        for (const auto &event : events) {
            if (event.close)
                return false;
            if (event.dump) {
                dumpState(state_);
                continue;
            }
            // A block the state does not have is ignored. A known one is applied and then sent
            // whole to the client, unlike a client's own change, which follows the report mode.
            if (!state_.apply(event.block))
                continue;
            if (const Block *stored = state_.find(event.block.header); stored && !send(stored->text()))
                return false;
        }
        return true;
    }

    bool sendInitialState()
    {
        for (const Block *block : state_.initialBlocks()) {
            std::string text = block->text();
            const bool deviceBlock = sameWord(block->header, "VORLANT DEVICE");
            if (deviceBlock && o_.longLine > 0) {
                // The padding line goes right after the header line, at the first newline, which
                // Block::text writes straight after the header.
                const size_t firstLineEnd = text.find('\n') + 1;
                text.insert(firstLineEnd, "Padding: " + std::string(o_.longLine, 'x') + "\n");
            }
            if (deviceBlock && o_.closeMidBlock) {
                // Sends half of the device block and ends the link, leaving the client with a
                // truncated block; the result of send is not checked.
                send(text.substr(0, text.size() / 2));
                return false;
            }
            if (!send(text))
                return false;
        }
        return true;
    }

    void log(const std::string &text) { EmulatorServer::logReceived(o_, text); }

    // One received byte; false ends the link.
    bool take(char c)
    {
        if (c == '\r')
            return true;
        if (c != '\n') {
            line_ += c;
            return true;
        }
        std::string line;
        line.swap(line_);
        if (!inBlock_) {
            if (line.empty())
                return true;
            if (line.back() == ':')
                line.pop_back();
            // PING, ACK and NACK are one-line messages, matched in any case and with or without a
            // colon, and each is logged as a block of its own. Only PING gets an answer, and not
            // with --silence or --ignore-ping.
            if (sameWord(line, "PING") || sameWord(line, "ACK") || sameWord(line, "NACK")) {
                log(line + "\n\n");
                if (sameWord(line, "PING") && !o_.silent && !o_.ignorePing)
                    return ack(true);
                return true;
            }
            inBlock_ = true;
            received_ = Block{line, {}};
            // raw_ keeps the block as received, with the header's colon put back and CRs removed,
            // for the log and for echo mode.
            raw_ = line + ":\n";
            return true;
        }
        if (!line.empty()) {
            raw_ += line + "\n";
            const size_t colon = line.find(':');
            // A field line without a colon stays in raw_ but adds no field, so an echo can show a
            // line that was never applied.
            if (colon != std::string::npos) {
                size_t start = line.find_first_not_of(' ', colon + 1);
                received_.lines.emplace_back(line.substr(0, colon),
                                             start == std::string::npos ? "" : line.substr(start));
            }
            return true;
        }
        // An empty line ends the block, which is logged whole before it is answered.
        inBlock_ = false;
        raw_ += "\n";
        log(raw_);
        return answer();
    }

    bool ack(bool positive)
    {
        // With --never-ack nothing is sent but true is returned, so the caller goes on as if the
        // answer had gone out. The delay applies to NACK as well as ACK.
        if (o_.neverAck)
            return true;
        if (o_.ackDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(o_.ackDelayMs));
        return send(positive ? "ACK\n\n" : "NACK\n\n");
    }

    bool refused(const std::string &header) const
    {
        // Called only for blocks with fields, after queries have already been answered. Headers
        // given with --nack match in any letter case.
        if (o_.nackAll && !received_.lines.empty())
            return true;
        for (const auto &h : o_.nackHeaders)
            if (sameWord(h, header))
                return true;
        return false;
    }

    // Steps in order: an unknown header gets NACK; an empty block is a query, answered with ACK
    // and the stored block; a refused block, or one whose preset commands fail, gets NACK with
    // nothing applied. Otherwise the fields are applied, then come the ACK, the report, the blocks
    // a recall changed and possibly the self-lock.
    bool answer()
    {
        if (o_.silent)
            return true;
        Block *stored = state_.find(received_.header);
        if (!stored)
            return ack(false);
        if (received_.lines.empty()) // a query
            return ack(true) && send(stored->text());
        if (refused(received_.header))
            return ack(false);
        std::vector<std::string> recalled;
        // Preset commands run before apply, so a bad slot refuses the whole block before any of
        // its fields is stored. apply then skips Save and Recall as command keys.
        if (!state_.runPresetCommands(received_, &recalled))
            return ack(false);
        // The result is not checked because stored was already found above.
        state_.apply(received_);
        if (!ack(true))
            return false;
        // stored points into the state's own blocks, so a full report shows the block as it is
        // after apply.
        if (!report(*stored))
            return false;
        // A recalled preset: the device reports what it changed.
        for (const std::string &header : recalled)
            if (const Block *block = state_.find(header); block && !send(block->text()))
                return false;
        // The lock comes after the triggering block has been acknowledged and reported, and the
        // updated device block is then sent unasked.
        if (!o_.lockAfter.empty() && sameWord(o_.lockAfter, received_.header)) {
            // Someone locked the device against remote control meanwhile.
            state_.apply(Block{"VORLANT DEVICE", {{"Remote lock", "true"}}});
            if (const Block *device = state_.find("VORLANT DEVICE"))
                return send(device->text());
        }
        return true;
    }

    // Reports a changed block back as the mode asks.
    bool report(const Block &stored)
    {
        switch (o_.mode) {
        case ReportMode::echo:
            // A reset puts the block back to its loaded values, which the received text does not
            // show, so the whole stored block is sent instead.
            if (DeviceState::isResetRequest(received_))
                return send(stored.text());
            return send(raw_);
        case ReportMode::full:
            return send(stored.text());
        case ReportMode::silent:
            return true;
        }
        return true;
    }

    int fd_;
    // The options, the state and the command input belong to main and outlive each Connection.
    const Options &o_;
    DeviceState &state_;
    CommandInput &commands_;
    EmulatorServer::LinkWriter writer_;
    // Parsing state for the byte stream, since one block can arrive over many calls to take.
    std::string line_;
    bool inBlock_ = false;
    Block received_;
    std::string raw_;
};

// The state files named by the paths: a folder stands for its *.txt files in
// name order.
std::vector<std::string> stateFiles(const std::vector<std::string> &paths)
{
    std::vector<std::string> files;
    for (const std::string &path : paths) {
        std::error_code error;
        // Anything that is not a directory, including a path that does not exist, is kept as a
        // file name.
        if (!std::filesystem::is_directory(path, error)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> inFolder;
        // Only entries whose extension is exactly ".txt" are taken. Because the error code is
        // passed, a folder that cannot be read adds nothing instead of throwing.
        for (const auto &entry : std::filesystem::directory_iterator(path, error))
            if (entry.path().extension() == ".txt")
                inFolder.push_back(entry.path().string());
        // Sorted by the full path string, which within one folder orders the names by byte value.
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, options))
        return 2;
    DeviceState state;
    // Files load in order into one state; the first one that fails ends the program with status 1.
    for (const std::string &file : stateFiles(options.statePaths))
        if (!EmulatorServer::loadFile(file, "state file",
                                      [&](const std::string &text, std::string *error) { return state.load(text, error); }))
            return 1;

    // apply fails only when the block is missing, which is reported here as a broken initial
    // state.
    if (!options.version.empty() && !state.apply(Block{"PROTOCOL PREAMBLE", {{"Version", options.version}}})) {
        std::fprintf(stderr, "the initial state has no PROTOCOL PREAMBLE block\n");
        return 1;
    }
    if (options.remoteLock && !state.apply(Block{"VORLANT DEVICE", {{"Remote lock", "true"}}})) {
        std::fprintf(stderr, "the initial state has no VORLANT DEVICE block\n");
        return 1;
    }
    // The served address is written into NETWORK CONFIG before any client connects, so the initial
    // state reports it.
    reportServedNetwork(state, options.address);

    const int listener = EmulatorServer::listenOn(options.address, options.port);
    if (listener < 0)
        return 1;
    // Answers the add-by-address question as the device: its friendly name.
    DnsSd::Service service;
    service.instance = "Vorlant Emulator";
    // The fixed default name stays when NETWORK CONFIG has no non-empty Friendly name. If there
    // are several, the last one wins.
    if (const Block *network = state.find("NETWORK CONFIG")) {
        for (const auto &line : network->lines) {
            if (sameWord(line.first, "Friendly name") && !line.second.empty())
                service.instance = line.second;
        }
    }
    service.host = "vorlant-emulator";
    // The advertised port is read back from the listener rather than taken from the options.
    service.port = uint16_t(EmulatorServer::listeningPort(listener));
    service.txt = {{"class", "Vorlant"},
                   {"name", "Vorlant Brisen"},
                   {"unique id", "vorlant-emulator-" + options.address + "-" + std::to_string(service.port)},
                   {"release version", "6.0"}};
    std::unique_ptr<DnsSd::Responder> responder;
    if (!DnsSd::startFor(options.address, service, options.dnsSd, &responder))
        return 1;
    EmulatorServer::sayReady(options.address, listener);
    // One CommandInput is shared by every link and by the between-links watch, so a block half
    // typed when a link ends is finished later.
    CommandInput commands(options.commands);
    // Between links the device-side changes still change the state.
    const EmulatorServer::Watch betweenLinks{[&commands] { return commands.fd(); },
                                             [&] {
                                                 std::vector<CommandInput::Event> events;
                                                 commands.read(events);
                                                 // Between links a CLOSE has no link to drop and is
                                                 // ignored, and applied blocks are not sent anywhere.
                                                 for (const auto &event : events) {
                                                     if (event.dump)
                                                         dumpState(state);
                                                     else if (!event.close)
                                                         state.apply(event.block);
                                                 }
                                             }};
    // Each accepted link is served to its end by a Connection built for it; options.once is handed
    // on to serveLinks.
    return EmulatorServer::serveLinks(listener, options.once, betweenLinks,
                                      [&](int fd) { Connection(fd, options, state, commands).run(); });
}
