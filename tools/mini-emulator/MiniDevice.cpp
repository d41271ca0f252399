// The mini device on its control protocol (TCP 9995), written from the
// device's side: the blocks and keys it reports, what it accepts from a
// client, and how a change is applied and reported back.

#include "TableDevice.h"

#include <algorithm>
#include <cstring>

namespace BlockEmulator {

namespace {

// Every value table ends in nullptr, so it can be scanned without a separate count.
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

// One bit per stored block. A key's mask says which blocks may hold it: XLR format and the gains
// carry two bits because both the input and the output blocks hold them.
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

// A list key ("<source> <rest>") is checked by the device itself.
constexpr Kind SourceList = Kind::Custom;

// Both LUT name blocks share the LutName bit, so they hold the same keys. ENGINEERING is the only
// block whose third field is false.
const std::vector<BlockName> kBlocks = {
    {"VORLANT MINI DEVICE:", Device, true}, {"NETWORK:", Network, true},     {"AUDIO INPUT:", AudioIn, true},
    {"AUDIO OUTPUT:", AudioOut, true},      {"VIDEO INPUT:", VideoIn, true}, {"VIDEO OUTPUT:", VideoOut, true},
    {"LUT 0:", LutName, true},              {"LUT 1:", LutName, true},       {"ENGINEERING:", Engineering, false},
};

// The rest after the source of a list key: another source (nullptr table),
// a table text, or a byte (kByte).
const char *const kByte[] = {nullptr};

// The fifth field is false on exactly the keys the strictness text lists as not settable by a
// client. The optional sixth field is a Number key's upper bound: 0xFFFFFFFF for the LUT count, 1
// for Dynamic IP and 255 for the three level gains.
const std::vector<Key> kKeys = {
    {"Model:", Device, Kind::Text, nullptr, false},
    {"Hostname:", Device, Kind::Text, nullptr, false},
    {"Label:", Device, Kind::Label, nullptr, true},
    {"Smart Panel:", Device, Kind::Table, kBool, false},
    {"Unique ID:", Device, Kind::Text, nullptr, false},
    {"Number of LUTs:", Device, Kind::Number, nullptr, false, 0xFFFFFFFFull},
    {"Identify Device:", Device, Kind::One, nullptr, true},
    {"Dynamic IP:", Network, Kind::Number, nullptr, true, 1},
    {"Static address:", Network, Kind::Address, nullptr, true},
    {"Static subnet:", Network, Kind::Address, nullptr, true},
    {"Static gateway:", Network, Kind::Address, nullptr, true},
    {"Current address:", Network, Kind::Address, nullptr, false},
    {"Current subnet:", Network, Kind::Address, nullptr, false},
    {"Current gateway:", Network, Kind::Address, nullptr, false},
    {"Sample rate conversion:", AudioIn, Kind::Table, kBool, true},
    {"Bypass:", AudioIn, SourceList, kBypass, true},
    {"XLR format:", AudioIn | AudioOut, Kind::Table, kXlr, true},
    {"Timecode enabled:", AudioIn | AudioOut, Kind::Table, kBool, true},
    {"Routing:", AudioIn | AudioOut, SourceList, nullptr, true},
    {"Gain:", AudioIn | AudioOut, SourceList, kByte, true},
    {"Assign:", AudioIn | AudioOut, SourceList, nullptr, true},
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
    {"Luma gain:", VideoIn | VideoOut, Kind::Number, nullptr, true, 255},
    {"Chroma B-Y gain:", VideoIn | VideoOut, Kind::Number, nullptr, true, 255},
    {"Chroma R-Y gain:", VideoIn | VideoOut, Kind::Number, nullptr, true, 255},
    {"Force to dual:", VideoIn | VideoOut, Kind::Table, kBool, true},
    {"Force to quad:", VideoIn | VideoOut, Kind::Table, kBool, true},
    {"Multiplex level:", VideoIn | VideoOut, Kind::Table, kMultiplex, true},
    {"Lut Kind:", LutName, Kind::Table, kLutKind, true},
    {"Lut Name:", LutName, Kind::Label, nullptr, true},
    {"Debug:", Engineering, Kind::Integer, nullptr, false},
    {"Firmware version:", Engineering, Kind::Text, nullptr, false},
    {"Firmware checksum:", Engineering, Kind::Text, nullptr, false},
};

// One line per point of a 33-point cube: 33 * 33 * 33 = 35,937, the count the strictness text
// requires.
constexpr int kLutLines = 33 * 33 * 33;

// "<source> <rest>": the source text and the rest, or false.
bool splitSource(const std::string &v, std::string *source, std::string *rest)
{
    // The value must extend past the source name and a blank, so the rest is never empty. For
    // example, "SDI Stereo 3-4 bypass" gives source "SDI Stereo 3-4" and rest "bypass". Because a
    // blank must follow the name, "SDI Stereo 1-2" cannot match a value that starts with "SDI
    // Stereo 11-12". The first source in table order that matches wins.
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

class MiniDevice : public TableDevice
{
public:
    // The fixture name pattern is a printf format, so it takes the model number as two digits.
    MiniDevice() : TableDevice("model-%02d.txt", kKeys, kBlocks, {"VORLANT MINI DEVICE:", "NETWORK:"}) {}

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


    // Adds a summary of each LUT table to the base state text: its line count and, once a client
    // has sent it, its first and last lines. An empty table shows "Lines: 0" only.
    std::string stateText() const override
    {
        std::string text = TableDevice::stateText();
        for (size_t i = 0; i < m_lutTables.size(); ++i) {
            const std::vector<std::string> &t = m_lutTables[i];
            text += "LUT DATA " + std::to_string(i) + ":\nLines: " + std::to_string(t.size()) + "\n";
            if (!t.empty())
                text += "First: " + t.front() + "\nLast: " + t.back() + "\n";
            text += "\n";
        }
        return text;
    }

protected:
    // Checks the rest after the source. kByte is a marker compared by address, and its keys (Gain)
    // need a number 0-255. A null table (Routing, Assign) needs another source name. Any other
    // table (Bypass) needs one of that table's texts.
    bool validCustom(const Key &k, const std::string &v) const override
    {
        std::string source, rest;
        if (!splitSource(v, &source, &rest))
            return false;
        if (k.table == kByte)
            return number(rest, 255);
        return inTable(k.table ? k.table : kSources, rest);
    }

    // Gives each source of a list key its own identity. "Gain: SDI Stereo 1-2 10" becomes
    // "Gain:SDI Stereo 1-2", so lines for different sources differ while two for the same source
    // share one identity. Other keys are identified by the key alone.
    std::string identity(const Key &k, const std::string &value) const override
    {
        std::string source, rest;
        if (k.kind == SourceList && splitSource(value, &source, &rest))
            return std::string(k.key) + source;
        return k.key;
    }

    // After each load, starts one empty table per LUT the device reports. An empty table is later
    // reported as the identity table.
    void loaded() override { m_lutTables.assign(static_cast<size_t>(lutCount()), std::vector<std::string>()); }

    // The lutCount text is applied first, so with outOfRange also set, "Number of LUTs:" ends as
    // 4294967296, one above the field's 0xFFFFFFFF bound. The Gain fault keeps the source and
    // replaces only the number after the last blank.
    void alterLine(StoredLine &l, const PreludeFaults &f) const override
    {
        if (l.key == "Number of LUTs:" && !f.lutCount.empty())
            l.value = f.lutCount;
        if (!f.outOfRange)
            return;
        if (l.key == "Luma gain:" || l.key == "Chroma B-Y gain:")
            l.value = "300";
        else if (l.key == "Gain:")
            l.value = l.value.substr(0, l.value.rfind(' ')) + " 256";
        else if (l.key == "Number of LUTs:")
            l.value = "4294967296";
        else if (l.key == "Dynamic IP:")
            l.value = "99999999999";
    }

    std::vector<std::string> extraPrelude(const PreludeFaults &f) const override
    {
        std::vector<std::string> blocks;
        if (f.lutData)
            for (int i = 0; i < lutCount(); ++i)
                blocks.push_back(lutDataText(i));
        return blocks;
    }

    // Only the two LUT data blocks are accepted here; every other unlisted block is answered NAK.
    // b.name[9] is the digit after "LUT DATA ", which is nine characters long. Nothing is written
    // to reports, so a LUT upload is acknowledged without a report.
    Answer handleUnlisted(const Block &b, std::string *) override
    {
        if (b.name == "LUT DATA 0:" || b.name == "LUT DATA 1:")
            return lutData(b.name[9] - '0', b);
        return Answer::Nak;
    }

private:
    // Reads the stored "Number of LUTs:" text and caps it at 2, since the device has only two LUT
    // blocks. A missing block or line gives 0.
    int lutCount() const
    {
        if (const StoredBlock *b = block("VORLANT MINI DEVICE:"))
            if (const StoredLine *l = find(*b, "Number of LUTs:"))
                return std::min(std::atoi(l->value.c_str()), 2);
        return 0;
    }

    // Refuses the block unless the LUT exists and the block has exactly 35,937 lines. Each line
    // must split at its first two blanks into three numbers, each at most 1023. A line with fewer
    // than two blanks fails on second being npos. Any extra blank lands in the third part, which
    // number() is then given. The stored table changes only after every line passes.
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
        // The trailing empty line ends the block.
        return t + "\n";
    }

    // One table per LUT, indexed by LUT number. An empty table means no client has sent that LUT's
    // data since the last load.
    std::vector<std::vector<std::string>> m_lutTables;
};

} // namespace

std::unique_ptr<DeviceProtocol> makeMiniProtocol()
{
    return std::make_unique<MiniDevice>();
}

} // namespace BlockEmulator
