#pragma once

// A device's answer to the unicast DNS-SD question for its service
// ("_pellomaris._tcp.local", type PTR), the question a program sends to
// UDP port 5353 of an address a user typed. The emulators play it so that
// adding one by its address works without avahi-daemon, as it does with a
// device.
//
// Where the device's side is left open, the strictest reading of a
// multicast DNS responder answering a one-shot (legacy unicast) query is
// taken:
// - Only a standard query (QR 0, opcode 0, no truncation) with exactly one
//   question and no answer, authority or additional records is answered;
//   anything else, a question for another name or type (other than PTR or
//   ANY), or of another class than IN (the unicast-response bit aside), gets
//   no reply at all, as a responder does for names it does not own.
// - Names are compared without regard to ASCII letter case; a compression
//   pointer in the question is not accepted.
// - The reply repeats the query's ID and question, has the authoritative
//   answer flag (flags 0x8400), one PTR answer naming the instance, and
//   SRV, TXT and A records in the additional section, each with a TTL of
//   10 seconds and class IN without the cache-flush bit; names after the
//   first are written as pointers into the reply.
// - The reply is a conventional unicast DNS message in one UDP datagram of
//   at most 512 bytes: the question carries no EDNS0 record that would allow
//   more (a link's MTU would allow about 1440 bytes, multicast DNS up to 9000).
//   A service whose reply would be longer is refused before it is announced,
//   never truncated.
// - It goes to the address and port the question came from; a reply that
//   cannot be sent is said on standard error.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace DnsSd {

// What a device announces: its instance name (one DNS label, 1 to 63
// bytes), its host name (one label, ".local" is added), the port of its
// service, and the key=value strings of its TXT record (each at most 255
// bytes), all together within the reply's maxReplySize bytes.
struct Service
{
    std::string instance;
    std::string host;
    uint16_t port = 0;
    std::vector<std::pair<std::string, std::string>> txt;
};

// The most bytes a reply takes: one conventional unicast DNS datagram.
constexpr size_t maxReplySize = 512;

// Empty when the service can be announced; otherwise what is wrong with it:
// a name or TXT string over its limit, a TXT record over the 65535 bytes of
// a record's data, or a reply to the question over maxReplySize (measured
// on the reply itself).
std::string check(const Service &service);

// Sets a TXT key's value, or adds the key at the end.
void setTxt(Service &service, const std::string &key, const std::string &value);

// The reply to one received datagram, for a device at `address` (IPv4, most
// significant byte first); empty when the datagram gets no reply.
std::vector<uint8_t> reply(const std::vector<uint8_t> &question, const Service &service, uint32_t address);

// Answers the question on UDP port 5353 (or another) of an address, on a
// thread of its own, until it is destroyed.
class Responder
{
public:
    Responder() = default;
    ~Responder();
    Responder(const Responder &) = delete;
    Responder &operator=(const Responder &) = delete;

    // Binds the address and port (sharing the port with a responder of the
    // whole host, such as avahi-daemon, that allows it) and starts
    // answering. For the wildcard address 0.0.0.0 the A record names the
    // address each question came in on. False, with the reason, when the
    // service cannot be announced or the socket cannot be bound.
    bool start(const std::string &address, uint16_t port, const Service &service, std::string *error);

private:
    void run();

    Service m_service;
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// What an emulator takes from its options (--instance NAME, --txt
// KEY=VALUE, --no-dns-sd) over its own defaults.
struct Options
{
    std::string instance;
    std::vector<std::pair<std::string, std::string>> txt;
    bool enabled = true;
};

// A paragraph for an emulator's --help: what it answers, and how.
const char *answerHelp();

// Answers the question on `address`, UDP port 5353, for the emulator's own
// service (`defaults`) with the options applied (none with --no-dns-sd: then
// *responder is null), and prints on standard output "answering DNS-SD on
// ADDRESS:5353 as \"INSTANCE\"". False, after saying on standard error why,
// when the responder cannot start (an instance name or a TXT string too long
// to be announced, a reply longer than one datagram, a socket that cannot be
// bound): the emulator cannot serve all it was asked to and ends with a
// failure status before its ready line.
bool startFor(const std::string &address, Service defaults, const Options &options,
              std::unique_ptr<Responder> *responder);

} // namespace DnsSd
