#pragma once

// The device side of one block text protocol, as the emulator plays it: a
// state loaded from a hand-written fixture, the blocks sent when a client
// connects, and the answer to each block a client sends. main.cpp keeps a
// table of the protocols it can play (chosen with --protocol).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace BlockEmulator {

// One block as received: its name line and its field lines, raw (without
// their newline). `bad` is set when a line broke the framing rules (a
// carriage return, a line over the length limit).
struct Block
{
    std::string name;
    std::vector<std::string> lines;
    bool bad = false;
};

// Faults that change what a protocol reports in its prelude.
struct PreludeFaults
{
    size_t longLine = 0;     // a line of this many characters in the first state block
    std::string lutCount;    // reported LUT count (text), when given
    bool outOfRange = false; // values outside their fields' ranges
    bool lutData = false;    // the LUT tables as LUT DATA blocks too
    std::string version;     // announced protocol version, when given
};

class DeviceProtocol
{
public:
    enum class Answer { Ack, Nak, None };

    virtual ~DeviceProtocol() = default;
    virtual const char *name() const = 0;
    virtual uint16_t defaultPort() const = 0;
    // Where this protocol takes the strictest reading of what a device
    // accepts (for --help).
    virtual const char *strictness() const = 0;
    // The fixture of a model beside the sources, for --model.
    virtual std::string fixtureFor(int model) const = 0;

    // Loads the state; false with a reason when a line is not valid.
    virtual bool load(const std::string &fixture, std::string *error) = 0;
    // Everything sent when a client connects; the blocks in order.
    virtual std::vector<std::string> prelude(const PreludeFaults &faults) const = 0;
    // Answers one received block; what the device reports afterwards (the
    // changed blocks) goes to reports.
    virtual Answer handle(const Block &block, std::string *reports) = 0;
    // The device serves on this address of this network (dotted texts): its
    // network block reports them as its current addresses, and as its
    // static ones too when it has no dynamic address.
    virtual void reportServedNetwork(const std::string &address, const std::string &subnet,
                                     const std::string &gateway) = 0;
    // The whole state as blocks of text (for --dump).
    virtual std::string stateText() const = 0;
};

std::unique_ptr<DeviceProtocol> makeMiniProtocol();
std::unique_ptr<DeviceProtocol> makeQuessaProtocol();

} // namespace BlockEmulator
