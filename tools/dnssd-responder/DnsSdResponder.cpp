/*
 * Builds and serves the reply to the unicast DNS-SD PTR question for one service. reply parses a
 * received datagram and accepts only a standard query with one question for the three service
 * labels, of type PTR or ANY and class IN. It then calls writeReply, which repeats the ID and
 * question and appends PTR, SRV, TXT and A records, using compression pointers into its own
 * output. check vets a Service before any reply is written, including measuring the whole reply
 * through replySize. Responder::start calls check, binds a UDP socket with IP_PKTINFO and runs a
 * polling thread that answers datagrams until the destructor sets m_stop and joins it.
 */
#include "DnsSdResponder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DnsSd {

namespace {

// DNS record type codes (ANY is valid only in questions) and class IN; the TTL is in seconds.
constexpr uint16_t typeA = 1, typePtr = 12, typeTxt = 16, typeSrv = 33, typeAny = 255;
constexpr uint16_t classIn = 1;
constexpr uint32_t ttl = 10;
// The service name's labels in order. reply matches the question against them, and writeReply
// derives the offset of the last label from the lengths of the first two.
const char *const serviceLabels[] = {"_pellomaris", "_tcp", "local"};

// An ASCII-only comparison that ignores case; a length mismatch fails before any byte is read, and
// bytes outside A-Z must be equal.
bool sameLabel(const std::string &a, const char *b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Writes the reply's bytes, 16- and 32-bit fields most significant first.
struct Writer
{
    std::vector<uint8_t> bytes;
    size_t size() const { return bytes.size(); }
    Writer &u8(unsigned v)
    {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    // Relies on u8 keeping only the low byte: 0x8400 is written as 0x84, then 0x00.
    Writer &u16(unsigned v) { return u8(v >> 8).u8(v); }
    Writer &u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    // A DNS label is a length byte followed by the bytes. The length is cut to one byte, so text
    // must stay within 255 bytes; check guarantees this for the TXT strings.
    Writer &label(const std::string &text)
    {
        u8(unsigned(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A DNS compression pointer has its top two bits set and the offset in the low 14 bits;
    // offsets here stay inside a 512-byte reply.
    Writer &pointer(size_t offset) { return u16(0xC000 | unsigned(offset)); }
    // A record's owner name (a pointer), type, class and TTL.
    Writer &record(size_t owner, uint16_t type) { return pointer(owner).u16(type).u16(classIn).u32(ttl); }
};

// The bytes of the TXT record's data: each string with its length byte, or
// the one empty string of a record without keys.
size_t txtDataSize(const Service &service)
{
    // Example: TXT {("v","1"),("id","ab")} gives (1+1+1+1)+(1+2+1+2) = 10 bytes.
    size_t size = 0;
    for (const auto &entry : service.txt)
        size += 1 + entry.first.size() + 1 + entry.second.size();
    // An empty TXT list still takes 1 byte, the single empty string that writeReply writes.
    return size ? size : 1;
}

// The reply to a question found to be one the service answers: its ID (at
// 0), then from offset 12 the service's name as labels (their letter case
// aside, as serviceLabels; never compressed) and a zero byte, its type and
// class. The service has been checked: every length written fits its field.
std::vector<uint8_t> writeReply(const std::vector<uint8_t> &q, const Service &service, uint32_t address)
{
    Writer w;
    // The header holds the query's ID, flags 0x8400, one question, one answer, no authority
    // records and three additional records (SRV, TXT, A).
    w.u16(unsigned(q[0] << 8 | q[1])).u16(0x8400).u16(1).u16(1).u16(0).u16(3);
    // The question as asked: its name at 12, its last label ("local") after
    // the first two.
    w.bytes.insert(w.bytes.end(), q.begin() + 12, q.end());
    const size_t question = 12;
    // The offset of the last label inside the copied question. With the labels as given this is 12
    // + 1 + 11 + 1 + 4 = 29. It holds for any accepted question because sameLabel requires equal
    // lengths.
    const size_t local = 12 + 1 + std::strlen(serviceLabels[0]) + 1 + std::strlen(serviceLabels[1]);

    // PTR data is the instance label plus a 2-byte pointer back to the service name; for instance
    // "dev" it is 1+3+2 = 6 bytes.
    w.record(question, typePtr).u16(unsigned(1 + service.instance.size() + 2));
    // Remembered so that the SRV and TXT records can name the instance with a pointer.
    const size_t instance = w.size();
    w.label(service.instance).pointer(question);

    // SRV data is priority, weight and port (6 bytes), then the host label plus a pointer to
    // "local".
    w.record(instance, typeSrv).u16(unsigned(6 + 1 + service.host.size() + 2));
    w.u16(0).u16(0).u16(service.port);
    // The host name's offset, used as the A record's owner.
    const size_t host = w.size();
    w.label(service.host).pointer(local);

    // This length must equal the bytes written below; both follow the same rules as txtDataSize.
    w.record(instance, typeTxt).u16(unsigned(txtDataSize(service)));
    if (service.txt.empty())
        w.u8(0); // a TXT record holds at least one (empty) string
    for (const auto &entry : service.txt)
        w.label(entry.first + "=" + entry.second);

    // The address is written as 4 bytes, most significant first: 0x7F000001 is 127.0.0.1.
    w.record(host, typeA).u16(4).u32(address);
    return w.bytes;
}

// The size of the reply to every question the service answers: each holds
// the service's name as its labels are, so each reply is as long as the one
// to the question as the program asks it.
size_t replySize(const Service &service)
{
    // A question as the program sends it: ID 0, flags 0x0100, one question. Every accepted
    // question has the same label lengths and is echoed as received, so every reply is exactly
    // this long.
    Writer q;
    q.u16(0).u16(0x0100).u16(1).u16(0).u16(0).u16(0);
    for (const char *label : serviceLabels)
        q.label(label);
    q.u8(0).u16(typePtr).u16(classIn);
    // Address 0 changes only the A record's content, not the reply's length.
    return writeReply(q.bytes, service, 0).size();
}

} // namespace

// Checks run in this order: each name is one label of 1 to 63 bytes; the host has no '.' because
// "local" is added by pointer; each TXT string fits its length byte; the TXT data fits a 16-bit
// length; and the whole reply fits maxReplySize. An empty result means accepted.
std::string check(const Service &service)
{
    if (service.instance.empty() || service.instance.size() > 63)
        return "the instance name needs 1 to 63 bytes";
    if (service.host.empty() || service.host.size() > 63 || service.host.find('.') != std::string::npos)
        return "the host name needs 1 to 63 bytes without a point";
    for (const auto &entry : service.txt) {
        if (entry.first.empty() || entry.first.find('=') != std::string::npos)
            return "a TXT key needs 1 byte or more and no '='";
        // A key=value string, including its '=', must fit one length byte; a 10-byte key leaves
        // room for a value of up to 244 bytes.
        if (entry.first.size() + 1 + entry.second.size() > 255)
            return "the TXT string \"" + entry.first + "=...\" is longer than 255 bytes";
    }
    // A record's data length is a 16-bit field.
    const size_t txt = txtDataSize(service);
    if (txt > 65535)
        return "the TXT record takes " + std::to_string(txt) +
               " bytes, more than the 65535 bytes a record holds";
    // The reply is measured only after the field checks, so writeReply never writes a length that
    // overflows its field while measuring.
    const size_t size = replySize(service);
    if (size > maxReplySize)
        return "the reply to the question takes " + std::to_string(size) + " bytes, more than the " +
               std::to_string(maxReplySize) +
               " bytes of one datagram (shorten the instance name, the host name "
               "or the TXT strings)";
    return std::string();
}

// Replaces the value of the first entry with an equal key (case sensitive), so a repeated key
// keeps its place and takes the last value.
void setTxt(Service &service, const std::string &key, const std::string &value)
{
    for (auto &entry : service.txt) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    service.txt.emplace_back(key, value);
}

std::vector<uint8_t> reply(const std::vector<uint8_t> &q, const Service &service, uint32_t address)
{
    // Shorter than a DNS header, so there is no reply.
    if (q.size() < 12)
        return {};
    const auto u16 = [&q](size_t at) { return unsigned(q[at] << 8 | q[at + 1]); };
    const unsigned flags = u16(2);
    // A standard query, not truncated, with one question and nothing else.
    if ((flags & 0x8000) || ((flags >> 11) & 0xF) != 0 || (flags & 0x0200))
        return {};
    // Requires exactly one question and no other records, so a query carrying an EDNS0 OPT record
    // is refused.
    if (u16(4) != 1 || u16(6) != 0 || u16(8) != 0 || u16(10) != 0)
        return {};
    size_t at = 12;
    std::vector<std::string> labels;
    // Walks the labels up to the zero byte; every test returns before a read past the datagram's
    // end.
    for (;;) {
        if (at >= q.size())
            return {};
        const unsigned length = q[at++];
        if (length == 0)
            break;
        // A length byte with either top bit set marks a pointer or a reserved form, and is
        // refused, as is a label that runs past the end.
        if ((length & 0xC0) || at + length > q.size())
            return {};
        labels.emplace_back(q.begin() + long(at), q.begin() + long(at + length));
        at += length;
    }
    // Exactly four bytes (type and class) must follow the name, and the name must have three
    // labels.
    if (at + 4 != q.size() || labels.size() != 3)
        return {};
    for (size_t i = 0; i < 3; ++i) {
        if (!sameLabel(labels[i], serviceLabels[i]))
            return {};
    }
    // The class's top bit is the unicast-response bit; it is masked off so that such a question
    // still counts as IN.
    const unsigned type = u16(at), klass = u16(at + 2) & 0x7FFF;
    if ((type != typePtr && type != typeAny) || klass != classIn)
        return {};
    // A service that fails check gets no reply, so no oversized field is ever written.
    if (!check(service).empty())
        return {};
    return writeReply(q, service, address);
}

// Setting m_stop ends run within one 200 ms poll time-out. The thread is joined before the socket
// it reads is closed.
Responder::~Responder()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

bool Responder::start(const std::string &address, uint16_t port, const Service &service, std::string *error)
{
    // Checking first means no socket is made for a service that could not be answered.
    const std::string problem = check(service);
    if (!problem.empty()) {
        *error = problem;
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        *error = "\"" + address + "\" is not an IPv4 address";
        return false;
    }
    // SO_REUSEADDR lets the port be shared with a host responder that allows it. IP_PKTINFO makes
    // recvmsg report the local address each datagram reached, which becomes the A record.
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (m_socket < 0 || ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(m_socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        *error = "UDP " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        // On any failure the socket is closed and m_socket is reset, so the destructor does not
        // close it again.
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        return false;
    }
    // The service is stored before the thread starts and is not changed afterwards, so run reads
    // it without a lock.
    m_service = service;
    m_thread = std::thread([this] { run(); });
    return true;
}

void Responder::run()
{
    // 9000 bytes, the multicast DNS maximum; a longer datagram comes with MSG_TRUNC and is
    // skipped.
    std::vector<uint8_t> datagram(9000);
    while (!m_stop) {
        pollfd watch{m_socket, POLLIN, 0};
        // A 200 ms time-out makes sure m_stop is checked when nothing arrives; a poll error is
        // retried the same way.
        if (::poll(&watch, 1, 200) <= 0)
            continue;
        sockaddr_in from{};
        iovec part{datagram.data(), datagram.size()};
        // Room for exactly one in_pktinfo control message, aligned as cmsghdr requires.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // MSG_DONTWAIT keeps the loop from blocking, and so from missing the stop check, if the
        // datagram that poll reported is gone.
        const ssize_t got = ::recvmsg(m_socket, &message, MSG_DONTWAIT);
        if (got <= 0 || (message.msg_flags & MSG_TRUNC))
            continue;
        // The address the question came in on names the device.
        uint32_t to = 0;
        for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                to = ntohl(info.ipi_addr.s_addr);
            }
        }
        const std::vector<uint8_t> answer =
            reply(std::vector<uint8_t>(datagram.begin(), datagram.begin() + got), m_service, to);
        // The answer goes to the sender's address and port; a failed send is reported but the loop
        // goes on.
        if (!answer.empty() && ::sendto(m_socket, answer.data(), answer.size(), 0,
                                        reinterpret_cast<sockaddr *>(&from), sizeof from) < 0) {
            const int error = errno;
            char asker[INET_ADDRSTRLEN] = "?";
            ::inet_ntop(AF_INET, &from.sin_addr, asker, sizeof asker);
            std::fprintf(stderr, "cannot send the DNS-SD answer (%zu bytes) to %s:%u: %s\n", answer.size(),
                         asker, unsigned(ntohs(from.sin_port)), std::strerror(error));
        }
    }
}

const char *answerHelp()
{
    return "Like a device, it answers the add-by-address question (the unicast DNS-SD\n"
           "question for \"_pellomaris._tcp.local\", type PTR) sent to UDP port 5353 of\n"
           "its address, with its instance name, host name, port and TXT record as they\n"
           "are when it starts. Only a standard query with exactly that one question is\n"
           "answered (names without regard to letter case, no compression in it); the\n"
           "reply repeats its ID and question, with TTLs of 10 s. The reply is one\n"
           "datagram of at most 512 bytes, the most a conventional unicast DNS answer\n"
           "holds (the question carries no EDNS0 record that would allow more): the\n"
           "strictest limit a device keeps, tighter than its link's MTU (about 1440\n"
           "bytes of DNS message) or the 9000 bytes of multicast DNS. The reply with its\n"
           "instance name, host name and TXT strings is measured when it starts, and a\n"
           "set that makes it longer is refused. On a host whose own DNS-SD responder\n"
           "(avahi-daemon) listens, give the emulator an address of its own (any of\n"
           "127.0.0.0/8 will do) so that the question reaches it.\n";
}

bool startFor(const std::string &address, Service defaults, const Options &options,
              std::unique_ptr<Responder> *responder)
{
    // Reset first, so *responder is null on every return that starts nothing: --no-dns-sd or a
    // failure.
    responder->reset();
    if (!options.enabled)
        return true;
    // An empty --instance keeps the emulator's default name.
    if (!options.instance.empty())
        defaults.instance = options.instance;
    // Applied in order, so a key given twice ends with its last value.
    for (const auto &entry : options.txt)
        setTxt(defaults, entry.first, entry.second);
    auto started = std::make_unique<Responder>();
    std::string error;
    if (!started->start(address, 5353, defaults, &error)) {
        std::fprintf(stderr, "cannot answer DNS-SD questions: %s\n", error.c_str());
        return false;
    }
    std::printf("answering DNS-SD on %s:5353 as \"%s\"\n", address.c_str(), defaults.instance.c_str());
    // Flushed so that a parent reading through a pipe sees the line before the ready line.
    std::fflush(stdout);
    *responder = std::move(started);
    return true;
}

} // namespace DnsSd
