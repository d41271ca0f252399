// The video-over-IP device on its control protocol (TCP 9996), written from
// the device's side: the blocks and keys it reports, what it accepts from a
// client, and how a change is applied and reported back.

#include "TableDevice.h"

#include <cstdio>

namespace BlockEmulator {

namespace {

// Each table is a nullptr-terminated list that inTable walks up to the null entry; a Table value
// must equal one entry exactly, so the fixture's Model has to read "Quessa" and the booleans here
// are the words, not 0 or 1.
const char *const kModel[] = {"Quessa", nullptr};
const char *const kBool[] = {"false", "true", nullptr};
const char *const kRoutingState[] = {"invalid", "inactive", "active", nullptr};
// Only the exact text is compared and its position carries no number, so "level 2:1" is accepted
// and "level 2.0:1" is not.
const char *const kCompression[] = {"off",        "level 1.2:1", "level 1.4:1", "level 1.7:1", "level 2:1",
                                    "level 2.5:1", "level 3:1",   "level 4:1",   "level 5:1",   "level 6:1",
                                    "level 8:1",   "level 10:1",  "level 12:1",  "level 16:1",  nullptr};
const char *const kDirection[] = {"None", "Destination", "Source", "Bidirectional", nullptr};

// One bit per block. A key's blocks field ORs these, and load and handle test it against the bit
// of the block the line sits in, so a key listed for TxSettings | RxSettings may appear once in
// each of the two settings blocks.
enum BlockBit : unsigned {
    Device = 1 << 0,
    Network = 1 << 1,
    TxSettings = 1 << 2,
    TxStatus = 1 << 3,
    RxSettings = 1 << 4,
    RxStatus = 1 << 5,
    DeviceSettings = 1 << 6,
    Engineering = 1 << 7,
};

// The third field says whether a client may send the block: both status blocks and ENGINEERING are
// false, so handle answers them with NAK although the fixture and the prelude carry them.
const std::vector<BlockName> kBlocks = {
    {"QUESSA DEVICE:", Device, true},
    {"NETWORK:", Network, true},
    {"VOIP TX SETTINGS:", TxSettings, true},
    {"VOIP TX STATUS:", TxStatus, false},
    {"VOIP RX SETTINGS:", RxSettings, true},
    {"VOIP RX STATUS:", RxStatus, false},
    {"VOIP DEVICE SETTINGS:", DeviceSettings, true},
    {"ENGINEERING:", Engineering, false},
};

// The base port of a stream: checked by the device itself.
constexpr Kind StreamPort = Kind::Custom;

// The fifth field says whether a client may set the key and the sixth is the upper bound of a
// Number key. identity is not overridden, so a stored line is found by its key alone: each block
// holds a key at most once, and a writable key must already be in the fixture for a client to
// change it.
const std::vector<Key> kKeys = {
    {"Model:", Device, Kind::Table, kModel, false},
    {"Hostname:", Device, Kind::Text, nullptr, false},
    {"Label:", Device, Kind::Label, nullptr, true},
    {"Smart Panel:", Device, Kind::Table, kBool, false},
    {"Unique ID:", Device, Kind::Text, nullptr, false},
    {"Identify Device:", Device, Kind::One, nullptr, true},
    {"Dynamic IP:", Network, Kind::Table, kBool, true},
    {"Static address:", Network, Kind::Address, nullptr, true},
    {"Static subnet:", Network, Kind::Address, nullptr, true},
    {"Static gateway:", Network, Kind::Address, nullptr, true},
    {"Current address:", Network, Kind::Address, nullptr, false},
    {"Current subnet:", Network, Kind::Address, nullptr, false},
    {"Current gateway:", Network, Kind::Address, nullptr, false},
    {"VLAN enable:", Network, Kind::Table, kBool, true},
    {"VLAN ID:", Network, Kind::Number, nullptr, true, 4095},
    {"Capability video:", TxSettings | RxSettings, Kind::Number, nullptr, false, 1},
    {"Capability audio:", TxSettings | RxSettings, Kind::Number, nullptr, false, 1},
    {"Capability ancillary:", TxSettings | RxSettings, Kind::Number, nullptr, false, 1},
    {"Base address:", TxSettings | RxSettings, Kind::Address, nullptr, true},
    {"Base port:", TxSettings | RxSettings, StreamPort, nullptr, true},
    {"Enable streaming:", TxSettings | RxSettings, Kind::Table, kBool, true},
    {"Video compression:", TxSettings, Kind::Table, kCompression, true},
    {"Low latency:", RxSettings, Kind::Table, kBool, true},
    {"Routing state:", TxStatus | RxStatus, Kind::Table, kRoutingState, false},
    {"Video format:", TxStatus | RxStatus, Kind::Integer, nullptr, false},
    {"PTP Priority:", DeviceSettings, Kind::Number, nullptr, true, 255},
    {"Direction:", DeviceSettings, Kind::Table, kDirection, true},
    {"Debug:", Engineering, Kind::Integer, nullptr, false},
    {"Firmware version:", Engineering, Kind::Text, nullptr, false},
    {"Firmware checksum:", Engineering, Kind::Text, nullptr, false},
};

class QuessaDevice : public TableDevice
{
public:
    // The device block comes first in the required list because prelude puts the over-long
    // Hostname line into the first required block. The status blocks and ENGINEERING may be
    // missing from a fixture. With model 2, "quessa-%02d.txt" becomes quessa-02.txt.
    QuessaDevice()
        : TableDevice("quessa-%02d.txt", kKeys, kBlocks,
                      {"QUESSA DEVICE:", "NETWORK:", "VOIP TX SETTINGS:", "VOIP RX SETTINGS:", "VOIP DEVICE SETTINGS:"})
    {
    }

    const char *name() const override { return "quessa"; }
    // main listens here when no port option was given.
    uint16_t defaultPort() const override { return 9996; }

    // usage prints this at the end of --help when quessa is the selected protocol.
    const char *strictness() const override
    {
        return "quessa protocol, strictest reading of what the device accepts:\n"
               "  - block names, keys and table values match exactly, letter case included;\n"
               "    a field line is the key, exactly one blank and the value; lines end in LF\n"
               "    (a CR refuses the block) and a line over 4096 bytes refuses its block\n"
               "  - a block is applied whole or not at all: one bad line answers NAK\n"
               "  - numbers are decimal digits without sign or leading zeros, within the\n"
               "    field's range: VLAN ID 0-4095, PTP Priority 0-255; a base port is even,\n"
               "    16384 to 32744; booleans are \"false\" or \"true\"; \"Identify Device:\" 1\n"
               "  - the label is 1-63 bytes of printable characters without blanks at either\n"
               "    end; addresses are four numbers 0-255\n"
               "  - a client may set the label, the static addresses, Dynamic IP and the VLAN,\n"
               "    a stream's base address, base port and streaming, the transmitted\n"
               "    stream's compression, the received stream's latency mode, the PTP\n"
               "    priority and the direction (any of the four); nothing else\n"
               "  - a key twice in a block, or a settings block without fields: NAK\n"
               "  - the status blocks, PROTOCOL PREAMBLE, END PRELUDE, ENGINEERING, ACK, NAK\n"
               "    and unknown blocks from a client are refused; PING is acknowledged\n"
               "  - after an ACK the device reports the whole changed block; an identify\n"
               "    request is answered with the device block\n"
               "--model N plays fixtures/quessa-NN.txt.\n";
    }


protected:
    bool validCustom(const Key &, const std::string &v) const override
    {
        // number already refuses signs, leading zeros and anything above 32744, so stoul below
        // only ever reads plain digits. For example, "16386" passes, "16385" fails as odd, "16382"
        // fails as below 16384, and "32746" fails inside number.
        if (!number(v, 32744))
            return false;
        const unsigned long port = std::stoul(v);
        return port >= 16384 && port % 2 == 0;
    }

    void alterLine(StoredLine &l, const PreludeFaults &f) const override
    {
        // Only the out-of-range request changes anything. prelude hands this a copy of each stored
        // line, so the values below reach the client but never the stored state.
        if (!f.outOfRange)
            return;
        // "Base port:" sits in both stream settings blocks, so both report -2.
        if (l.key == "VLAN ID:")
            l.value = "70000";
        else if (l.key == "PTP Priority:")
            l.value = "300";
        else if (l.key == "Base port:")
            l.value = "-2";
    }
};

} // namespace

// The factory that main's kProtocols row for "quessa" calls; the device it builds has no state
// until load runs.
std::unique_ptr<DeviceProtocol> makeQuessaProtocol()
{
    return std::make_unique<QuessaDevice>();
}

} // namespace BlockEmulator
