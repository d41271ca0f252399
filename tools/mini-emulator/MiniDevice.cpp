// The mini device on its control protocol (TCP 9995), written from the
// device's side: the blocks and keys it reports, what it accepts from a
// client, and how a change is applied and reported back.

#include "DeviceProtocol.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace BlockEmulator {

namespace {

const char *const kBool[] = {"false", "true", nullptr};
const char *const kAnalog[] = {"Component", "Composite", "S-Video", nullptr};
const char *const kUpConversion[] = {"Auto", "HD", "UHD", nullptr};
const char *const kXlr[] = {"Analog", "AES/EBU", nullptr};
const char *const kDigitalInput[] = {"SDI", "Auto", nullptr};
const char *const kBlack[] = {"7.5 IRE", "0.0 IRE", nullptr};
const char *const kComponent[] = {"SMPTE", "Betacam", nullptr};
const char *const kDown[] = {"Off", "Anamorphic", "Center Cut", "Letterbox", nullptr};
const char *const kMultiplex[] = {"Level B", "Level A", nullptr};
const char *const kDisplay[] = {"SDI", "Optical", nullptr};
const char *const kBypass[] = {"embed", "bypass", nullptr};
const char *const kLutKind[] = {"3Dx33x10b", nullptr};
const char *const kLutSelection[] = {"none", "Lut 0", "Lut 1", nullptr};
const char *const kSources[] = {
    "SDI Oct 1-8", "SDI Oct 9-16", "HDMI Oct", "SDI Quad 1-4", "SDI Quad 5-8", "SDI Quad 9-12",
    "SDI Quad 13-16", "XLR AES/EBU Quad", "SDI Stereo 1-2", "SDI Stereo 3-4", "SDI Stereo 5-6",
    "SDI Stereo 7-8", "SDI Stereo 9-10", "SDI Stereo 11-12", "SDI Stereo 13-14", "SDI Stereo 15-16",
    "XLR AES/EBU Stereo 1-2", "XLR AES/EBU Stereo 3-4", "XLR Analog Stereo", "RCA Stereo", "Optical Stereo",
    "RCA Left", "RCA Right", "Optical Left", "Optical Right", "XLR Analog Left", "XLR Analog Right", nullptr};

enum BlockBit : unsigned {
    Device = 1 << 0,
    Network = 1 << 1,
    AudioIn = 1 << 2,
    AudioOut = 1 << 3,
    VideoIn = 1 << 4,
    VideoOut = 1 << 5,
    LutName = 1 << 6,
    Engineering = 1 << 7,
};

const struct
{
    const char *name;
    unsigned bit;
} kBlocks[] = {
    {"VORLANT MINI DEVICE:", Device}, {"NETWORK:", Network},     {"AUDIO INPUT:", AudioIn},
    {"AUDIO OUTPUT:", AudioOut},      {"VIDEO INPUT:", VideoIn}, {"VIDEO OUTPUT:", VideoOut},
    {"LUT 0:", LutName},              {"LUT 1:", LutName},       {"ENGINEERING:", Engineering},
};

enum class Kind { Text, Label, Address, Table, Flag, Count, Byte, One, Integer, SourceSource, SourceTable, SourceByte };

struct Key
{
    const char *key;
    unsigned blocks;
    Kind kind;
    const char *const *table;
    bool writable; // a client may set it
};

const Key kKeys[] = {
    {"Model:", Device, Kind::Text, nullptr, false},
    {"Hostname:", Device, Kind::Text, nullptr, false},
    {"Label:", Device, Kind::Label, nullptr, true},
    {"Smart Panel:", Device, Kind::Table, kBool, false},
    {"Unique ID:", Device, Kind::Text, nullptr, false},
    {"Number of LUTs:", Device, Kind::Count, nullptr, false},
    {"Identify Device:", Device, Kind::One, nullptr, true},
    {"Dynamic IP:", Network, Kind::Flag, nullptr, true},
    {"Static address:", Network, Kind::Address, nullptr, true},
    {"Static subnet:", Network, Kind::Address, nullptr, true},
    {"Static gateway:", Network, Kind::Address, nullptr, true},
    {"Current address:", Network, Kind::Address, nullptr, false},
    {"Current subnet:", Network, Kind::Address, nullptr, false},
    {"Current gateway:", Network, Kind::Address, nullptr, false},
    {"Sample rate conversion:", AudioIn, Kind::Table, kBool, true},
    {"Bypass:", AudioIn, Kind::SourceTable, kBypass, true},
    {"XLR format:", AudioIn | AudioOut, Kind::Table, kXlr, true},
    {"Timecode enabled:", AudioIn | AudioOut, Kind::Table, kBool, true},
    {"Routing:", AudioIn | AudioOut, Kind::SourceSource, nullptr, true},
    {"Gain:", AudioIn | AudioOut, Kind::SourceByte, nullptr, true},
    {"Assign:", AudioIn | AudioOut, Kind::SourceSource, nullptr, true},
    {"Source:", VideoIn, Kind::Table, kAnalog, true},
    {"Digital Input:", VideoIn, Kind::Table, kDigitalInput, true},
    {"Up conversion mode:", VideoIn, Kind::Table, kUpConversion, true},
    {"Up conversion SD:", VideoIn, Kind::Table, kBool, true},
    {"Up conversion HD:", VideoIn, Kind::Table, kBool, true},
    {"Frame rate conversion:", VideoIn, Kind::Table, kBool, true},
    {"Video output:", VideoOut, Kind::Table, kAnalog, true},
    {"HDMI clamping:", VideoOut, Kind::Table, kBool, true},
    {"HDMI resync:", VideoOut, Kind::Table, kBool, true},
    {"Down conversion:", VideoOut, Kind::Table, kDown, true},
    {"Distribution conversion:", VideoOut, Kind::Table, kBool, true},
    {"Video display:", VideoOut, Kind::Table, kDisplay, true},
    {"Lut selection:", VideoOut, Kind::Table, kLutSelection, true},
    {"Lut on loop:", VideoOut, Kind::Table, kBool, true},
    {"Black level:", VideoIn | VideoOut, Kind::Table, kBlack, true},
    {"Component level:", VideoIn | VideoOut, Kind::Table, kComponent, true},
    {"Luma gain:", VideoIn | VideoOut, Kind::Byte, nullptr, true},
    {"Chroma B-Y gain:", VideoIn | VideoOut, Kind::Byte, nullptr, true},
    {"Chroma R-Y gain:", VideoIn | VideoOut, Kind::Byte, nullptr, true},
    {"Force to dual:", VideoIn | VideoOut, Kind::Table, kBool, true},
    {"Force to quad:", VideoIn | VideoOut, Kind::Table, kBool, true},
    {"Multiplex level:", VideoIn | VideoOut, Kind::Table, kMultiplex, true},
    {"Lut Kind:", LutName, Kind::Table, kLutKind, true},
    {"Lut Name:", LutName, Kind::Label, nullptr, true},
    {"Debug:", Engineering, Kind::Integer, nullptr, false},
    {"Firmware version:", Engineering, Kind::Text, nullptr, false},
    {"Firmware checksum:", Engineering, Kind::Text, nullptr, false},
};

constexpr int kLutLines = 33 * 33 * 33;
constexpr size_t kMaxLabel = 63; // the device keeps at most 63 bytes

bool inTable(const char *const *table, const std::string &v)
{
    for (; *table; ++table)
        if (v == *table)
            return true;
    return false;
}

// A decimal number without sign or leading zeros, at most `max`.
bool number(const std::string &v, unsigned long long max)
{
    if (v.empty() || v.size() > 20 || (v.size() > 1 && v[0] == '0'))
        return false;
    unsigned long long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<unsigned>(c - '0');
        if (n > max)
            return false;
    }
    return true;
}

bool plainText(const std::string &v, size_t max)
{
    if (v.empty() || v.size() > max || v.front() == ' ' || v.back() == ' ')
        return false;
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool address(const std::string &v)
{
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t end = part < 3 ? v.find('.', start) : v.size();
        if (end == std::string::npos || !number(v.substr(start, end - start), 255))
            return false;
        start = end + 1;
    }
    return true;
}

// "<source> <rest>": the source text and the rest, or false.
bool splitSource(const std::string &v, std::string *source, std::string *rest)
{
    for (const char *const *s = kSources; *s; ++s) {
        const size_t n = std::strlen(*s);
        if (v.size() > n + 1 && v.compare(0, n, *s) == 0 && v[n] == ' ') {
            *source = *s;
            *rest = v.substr(n + 1);
            return true;
        }
    }
    return false;
}

bool validValue(const Key &k, const std::string &v)
{
    std::string source, rest;
    switch (k.kind) {
    case Kind::Text:
        return plainText(v, 255);
    case Kind::Label:
        return plainText(v, kMaxLabel);
    case Kind::Address:
        return address(v);
    case Kind::Table:
        return inTable(k.table, v);
    case Kind::Flag:
        return v == "0" || v == "1";
    case Kind::Count:
        return number(v, 0xFFFFFFFFull);
    case Kind::Byte:
        return number(v, 255);
    case Kind::One:
        return v == "1";
    case Kind::Integer:
        return number(v[0] == '-' ? v.substr(1) : v, 0x7FFFFFFFull);
    case Kind::SourceSource:
        return splitSource(v, &source, &rest) && inTable(kSources, rest);
    case Kind::SourceTable:
        return splitSource(v, &source, &rest) && inTable(k.table, rest);
    case Kind::SourceByte:
        return splitSource(v, &source, &rest) && number(rest, 255);
    }
    return false;
}

bool isListKind(Kind kind)
{
    return kind == Kind::SourceSource || kind == Kind::SourceTable || kind == Kind::SourceByte;
}

const Key *findKey(const std::string &key)
{
    for (const Key &k : kKeys)
        if (key == k.key)
            return &k;
    return nullptr;
}

unsigned blockBit(const std::string &name)
{
    for (const auto &b : kBlocks)
        if (name == b.name)
            return b.bit;
    return 0;
}

// "Key: value" with exactly one blank after the colon.
bool splitLine(const std::string &line, std::string *key, std::string *value)
{
    const size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return false;
    *key = line.substr(0, colon + 1);
    *value = line.substr(colon + 2);
    return true;
}

// A stored line is identified by its key, and for list keys also by its
// first value (the source).
std::string identity(const Key &k, const std::string &value)
{
    std::string source, rest;
    if (isListKind(k.kind) && splitSource(value, &source, &rest))
        return std::string(k.key) + source;
    return k.key;
}

struct StoredLine
{
    std::string key;
    std::string value;
};

struct StoredBlock
{
    std::string name;
    std::vector<StoredLine> lines;

    std::string text() const
    {
        std::string t = name + "\n";
        for (const StoredLine &l : lines)
            t += l.key + " " + l.value + "\n";
        return t + "\n";
    }
    StoredLine *find(const std::string &id)
    {
        for (StoredLine &l : lines) {
            const Key *k = findKey(l.key);
            if (k && identity(*k, l.value) == id)
                return &l;
        }
        return nullptr;
    }
    const StoredLine *find(const std::string &id) const { return const_cast<StoredBlock *>(this)->find(id); }
};

class MiniDevice : public DeviceProtocol
{
public:
    const char *name() const override { return "mini"; }
    uint16_t defaultPort() const override { return 9995; }

    const char *strictness() const override
    {
        return "mini protocol, strictest reading of what the device accepts:\n"
               "  - block names, keys and table values match exactly, letter case included;\n"
               "    a field line is the key, exactly one blank and the value; lines end in LF\n"
               "    (a CR refuses the block) and a line over 4096 bytes refuses its block\n"
               "  - a block is applied whole or not at all: one bad line answers NAK\n"
               "  - numbers are decimal digits without sign or leading zeros, within the\n"
               "    field's range (gains 0-255); \"Dynamic IP:\" is 0 or 1; \"Identify Device:\" 1\n"
               "  - texts (label, LUT name) are 1-63 bytes of printable characters without\n"
               "    blanks at either end; addresses are four numbers 0-255\n"
               "  - a client may set only the keys a device lets it set: not Model, Hostname,\n"
               "    Smart Panel, Unique ID, Number of LUTs, the current addresses or the\n"
               "    ENGINEERING fields\n"
               "  - a key must be one the device's own block holds, and a list key (Gain,\n"
               "    Routing, Assign, Bypass) a source that block lists; a key twice: NAK\n"
               "  - a settings block without fields is refused (NAK)\n"
               "  - PROTOCOL PREAMBLE, END PRELUDE, ENGINEERING, ACK, NAK and unknown blocks\n"
               "    from a client are refused; PING is acknowledged\n"
               "  - \"LUT DATA n:\" holds exactly 35,937 lines of three numbers 0-1023 joined by\n"
               "    single blanks, for a LUT the device has; it is acknowledged, not reported\n"
               "  - after an ACK the device reports the whole changed block; an identify\n"
               "    request is answered with the device block\n";
    }

    std::string fixtureFor(int model) const override
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/model-%02d.txt", model);
        return std::string(MINI_EMULATOR_FIXTURES) + name;
    }

    bool load(const std::string &fixture, std::string *error) override
    {
        m_blocks.clear();
        StoredBlock *open = nullptr;
        size_t lineNumber = 0;
        size_t start = 0;
        while (start < fixture.size()) {
            size_t end = fixture.find('\n', start);
            if (end == std::string::npos)
                end = fixture.size();
            const std::string line = fixture.substr(start, end - start);
            start = end + 1;
            ++lineNumber;
            auto fail = [&](const std::string &why) {
                *error = "line " + std::to_string(lineNumber) + ": " + why;
                return false;
            };
            if (!line.empty() && line[0] == '#')
                continue;
            if (line.empty()) {
                open = nullptr;
                continue;
            }
            if (!open) {
                if (!blockBit(line))
                    return fail("not a state block: " + line);
                m_blocks.push_back(StoredBlock{line, {}});
                open = &m_blocks.back();
                continue;
            }
            std::string key, value;
            const Key *k = nullptr;
            if (!splitLine(line, &key, &value) || !(k = findKey(key)) || !(k->blocks & blockBit(open->name)) ||
                k->kind == Kind::One || !validValue(*k, value))
                return fail("not a valid field of " + open->name + ": " + line);
            if (open->find(identity(*k, value)))
                return fail("a second " + key + " " + value);
            open->lines.push_back(StoredLine{key, value});
        }
        if (!block("VORLANT MINI DEVICE:") || !block("NETWORK:")) {
            *error = "a device block and a network block are needed";
            return false;
        }
        m_lutTables.assign(static_cast<size_t>(lutCount()), std::vector<std::string>());
        return true;
    }

    std::vector<std::string> prelude(const PreludeFaults &f) const override
    {
        std::vector<std::string> blocks;
        blocks.push_back("PROTOCOL PREAMBLE:\nVersion: " + (f.version.empty() ? std::string("1.0") : f.version) +
                         "\n\n");
        for (const StoredBlock &b : m_blocks) {
            StoredBlock copy = b;
            for (StoredLine &l : copy.lines) {
                if (l.key == "Number of LUTs:" && !f.lutCount.empty())
                    l.value = f.lutCount;
                if (f.outOfRange)
                    outOfRange(l);
            }
            std::string text = copy.text();
            if (f.longLine && b.name == "VORLANT MINI DEVICE:")
                text.insert(text.find('\n') + 1, "Hostname: " + std::string(f.longLine, 'h') + "\n");
            blocks.push_back(text);
        }
        if (f.lutData)
            for (int i = 0; i < lutCount(); ++i)
                blocks.push_back(lutDataText(i));
        blocks.push_back("END PRELUDE:\n\n");
        return blocks;
    }

    Answer handle(const Block &b, std::string *reports) override
    {
        if (b.bad)
            return Answer::Nak;
        if (b.name == "PING:")
            return b.lines.empty() ? Answer::Ack : Answer::Nak;
        if (b.name == "LUT DATA 0:" || b.name == "LUT DATA 1:")
            return lutData(b.name[9] - '0', b);
        const unsigned bit = blockBit(b.name);
        StoredBlock *stored = block(b.name);
        if (!bit || bit == Engineering || !stored || b.lines.empty())
            return Answer::Nak;
        // Check every line first: the block is taken whole or not at all.
        std::vector<std::pair<StoredLine *, std::string>> changes;
        std::set<std::string> seen;
        bool identify = false;
        for (const std::string &line : b.lines) {
            std::string key, value;
            const Key *k = nullptr;
            if (!splitLine(line, &key, &value) || !(k = findKey(key)) || !(k->blocks & bit) || !k->writable ||
                !validValue(*k, value))
                return Answer::Nak;
            const std::string id = identity(*k, value);
            if (!seen.insert(id).second)
                return Answer::Nak;
            if (k->kind == Kind::One) {
                identify = true;
                continue;
            }
            StoredLine *target = stored->find(id);
            if (!target)
                return Answer::Nak;
            changes.emplace_back(target, value);
        }
        for (auto &change : changes)
            change.first->value = change.second;
        (void)identify; // the device blinks; its answer is the device block
        *reports = stored->text();
        return Answer::Ack;
    }

    std::string stateText() const override
    {
        std::string text;
        for (const StoredBlock &b : m_blocks)
            text += b.text();
        for (size_t i = 0; i < m_lutTables.size(); ++i) {
            const std::vector<std::string> &t = m_lutTables[i];
            text += "LUT DATA " + std::to_string(i) + ":\nLines: " + std::to_string(t.size()) + "\n";
            if (!t.empty())
                text += "First: " + t.front() + "\nLast: " + t.back() + "\n";
            text += "\n";
        }
        return text;
    }

private:
    StoredBlock *block(const std::string &name)
    {
        for (StoredBlock &b : m_blocks)
            if (b.name == name)
                return &b;
        return nullptr;
    }

    int lutCount() const
    {
        for (const StoredBlock &b : m_blocks)
            if (b.name == "VORLANT MINI DEVICE:")
                if (const StoredLine *l = b.find("Number of LUTs:"))
                    return std::min(std::atoi(l->value.c_str()), 2);
        return 0;
    }

    static void outOfRange(StoredLine &l)
    {
        if (l.key == "Luma gain:" || l.key == "Chroma B-Y gain:")
            l.value = "300";
        else if (l.key == "Gain:")
            l.value = l.value.substr(0, l.value.rfind(' ')) + " 256";
        else if (l.key == "Number of LUTs:")
            l.value = "4294967296";
        else if (l.key == "Dynamic IP:")
            l.value = "99999999999";
    }

    Answer lutData(int index, const Block &b)
    {
        if (index >= lutCount() || b.lines.size() != static_cast<size_t>(kLutLines))
            return Answer::Nak;
        for (const std::string &line : b.lines) {
            const size_t first = line.find(' ');
            const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
            if (second == std::string::npos || !number(line.substr(0, first), 1023) ||
                !number(line.substr(first + 1, second - first - 1), 1023) || !number(line.substr(second + 1), 1023))
                return Answer::Nak;
        }
        m_lutTables[static_cast<size_t>(index)] = b.lines;
        return Answer::Ack;
    }

    std::string lutDataText(int index) const
    {
        std::string t = "LUT DATA " + std::to_string(index) + ":\n";
        const std::vector<std::string> &table = m_lutTables[static_cast<size_t>(index)];
        for (int i = 0; i < kLutLines; ++i) {
            if (!table.empty()) {
                t += table[static_cast<size_t>(i)] + "\n";
                continue;
            }
            // The identity table: bits 0-9, 10-19, 20-29 of word i.
            const int k = i % 33, j = (i / 33) % 33, o = i / (33 * 33);
            auto point = [](int n) { return std::min(32 * n, 1023); };
            t += std::to_string(point(k)) + " " + std::to_string(point(j)) + " " + std::to_string(point(o)) + "\n";
        }
        return t + "\n";
    }

    std::vector<StoredBlock> m_blocks;
    std::vector<std::vector<std::string>> m_lutTables;
};

} // namespace

std::unique_ptr<DeviceProtocol> makeMiniProtocol()
{
    return std::make_unique<MiniDevice>();
}

} // namespace BlockEmulator
