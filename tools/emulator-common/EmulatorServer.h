#pragma once

// What every block protocol emulator does around its device: read its
// options, listen and say where, answer the add-by-address question there
// (DnsSdResponder.h), serve one link at a time (watching other inputs
// meanwhile), write text to the link, and log what it received.

#include "DnsSdResponder.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace EmulatorServer {

// The program's options, one at a time.
class Arguments
{
public:
    Arguments(int argc, char **argv) : m_argc(argc), m_argv(argv) {}

    // Moves to the next option; false after the last.
    bool next();
    const std::string &option() const { return m_option; }
    // The option's value (the next argument), or null after saying that it
    // is missing.
    const char *value();
    // The option's value as a decimal number within [low, high]; false after
    // saying why not.
    bool number(long low, long high, long *out);

private:
    int m_argc;
    char **m_argv;
    int m_index = 0;
    std::string m_option;
};

// The options every emulator takes.
struct ServerOptions
{
    std::string address = "0.0.0.0";
    int port = -1; // the protocol's own
    bool once = false;
    bool splitWrites = false;
    int ackDelayMs = 0;
    std::string logPath;
    bool verbose = false;
    DnsSd::Options dnsSd; // --instance, --txt, --no-dns-sd
};

// The help lines of the options above, in a column of `width` characters,
// with the protocol's default port text.
std::string serverOptionsHelp(int width, const std::string &portDefault);

enum class Taken { No, Yes, Bad };
// Takes the current option when it is one of ServerOptions': Bad after
// saying what is wrong with its value.
Taken takeServerOption(Arguments &arguments, ServerOptions &options);

// The network a device reports as its own when it serves on `address`:
// that address, in the /24 network around it, whose gateway is the
// network's first host (.1), or its last (.254) when the device is the first
// itself. A device listening on every address (0.0.0.0) reports 127.0.0.1,
// the address a client on the same machine reaches it on. Numbers in host
// byte order, the first field of the dotted address in the top byte.
struct ServedNetwork
{
    uint32_t address = 0;
    uint32_t subnet = 0;
    uint32_t gateway = 0;
};
// False when the address is not a dotted IPv4 address.
bool servedNetwork(const std::string &address, ServedNetwork *network);
// "A.B.C.D" of an address in host byte order.
std::string dottedAddress(uint32_t address);
// The help paragraph that says the above.
std::string servedNetworkHelp(const std::string &block);

// Listens on the address and port (the system chooses one for port 0); -1
// after saying why not. Prints nothing on standard output: the emulator says
// that it is ready (sayReady) once every socket it serves is bound.
int listenOn(const std::string &address, int port);
// Prints "listening on ADDRESS:PORT" (the port the listener has), the line
// whoever started the emulator waits for before it speaks to it. Called last,
// when the listener and every other socket it serves (the DNS-SD answers on
// UDP 5353) are bound: a question sent as soon as the line is read is heard.
void sayReady(const std::string &address, int listener);
// The --help paragraph on that line.
const char *readyHelp();
// The port a listener listens on.
int listeningPort(int listener);

// A further input watched while no link is served (for example commands on
// standard input): its descriptor (-1 while none) and what to do when it is
// readable.
struct Watch
{
    std::function<int()> fd;
    std::function<void()> ready;
};

// Accepts links on the listener and serves each to its end, one at a time
// (TCP_NODELAY set, closed after); with `once` ends after the first. Returns
// the program's exit status.
int serveLinks(int listener, bool once, const Watch &watch, const std::function<void(int fd)> &serve);

// Writes a link's text: whole, or (split writes) in pieces of the size the
// chooser gives for the bytes left, with a pause before each.
class LinkWriter
{
public:
    using PieceSize = std::function<size_t(size_t offset, size_t left)>;

    LinkWriter(int fd, const ServerOptions &options, PieceSize piece, std::chrono::microseconds pause)
        : m_fd(fd), m_options(options), m_piece(std::move(piece)), m_pause(pause)
    {}

    // False when the link is gone.
    bool send(const std::string &text);

private:
    int m_fd;
    const ServerOptions &m_options;
    PieceSize m_piece;
    std::chrono::microseconds m_pause;
};

// Receives what the link has (one read) and hands it on byte by byte;
// false when the link ended or `take` ended it.
bool receive(int fd, const std::function<bool(char)> &take);

// Serves a link until it ends: hands every byte received to `take` (false
// ends the link); with a period above zero calls `talk` once a period (the
// device speaking unasked; false ends the link); while `otherFd` gives a
// descriptor (-1: none), watches it too and calls `otherReady` when it is
// readable (false ends the link).
void talkAndReceive(int fd, std::chrono::milliseconds period, const std::function<bool()> &talk,
                    const std::function<bool(char)> &take, const std::function<int()> &otherFd = {},
                    const std::function<bool()> &otherReady = {});

// Reads a whole file (a fixture or a state file, named `what` in the
// message) and hands its text to `load`; false after saying why the file
// could not be read or what `load` found wrong with it.
bool loadFile(const std::string &path, const char *what,
              const std::function<bool(const std::string &text, std::string *error)> &load);

// A received block: printed when verbose, appended to the log file when
// one is named.
void logReceived(const ServerOptions &options, const std::string &text);

} // namespace EmulatorServer
