/*
 * Keeps an emulated device's settings as ordered blocks, each a header line ending in ':' followed
 * by 'key: value' lines, with blocks separated by empty lines. load appends the parsed blocks to
 * blocks_ and keeps a copy in loaded_. apply merges a received block's fields into the stored
 * block with the same header, skips the keys listed as commands for that header, restores the
 * block from loaded_ on a reset request and then updates GENLOCK's derived flag. runPresetCommands
 * saves sets of blocks into presets_ and writes them back on recall. Every comparison of headers
 * and keys goes through sameWord.
 */
#include "DeviceState.h"

#include <sstream>

namespace VorlantEmulator {

namespace {

// Folds only ASCII A to Z and does not depend on the locale, so all other bytes compare exactly.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool endsWith(const std::string &text, const std::string &tail)
{
    // The tail is compared ignoring case, so "Preset Availability" ends with " AVAILABILITY".
    if (text.size() < tail.size())
        return false;
    return sameWord(text.substr(text.size() - tail.size()), tail);
}

// Keys that are commands to the device rather than settings, per block.
struct CommandKeys
{
    const char *header;
    std::set<std::string> keys;
};

const std::vector<CommandKeys> &commandKeys()
{
    // Keys are written in lower case because isCommand lower-cases the key before looking it up;
    // headers are matched with sameWord.
    static const std::vector<CommandKeys> table = {
        {"PRESET", {"save", "recall"}},    {"VIDEO PROC AMP", {"reset", "resetvalues"}},
        {"VIDEO ADJUST", {"resetvalues"}}, {"ANCILLARY DATA", {"resetvalues", "timecode start"}},
        {"AUDIO", {"resetvalues"}},        {"VARIABLE ASPECT RATIO", {"resetvalues"}},
    };
    return table;
}

// A header missing from the table has no command keys, so every key sent to it is stored.
bool isCommand(const std::string &header, const std::string &key)
{
    std::string k;
    for (char c : key)
        k += lower(c);
    for (const auto &entry : commandKeys())
        if (sameWord(entry.header, header) && entry.keys.count(k))
            return true;
    return false;
}

// Settings that follow from others, as on the device: the reference locks to
// the input and to the internal generator, but no external reference is
// connected.
void deriveSettings(const Block &received, Block &stored)
{
    // Only GENLOCK is derived. When the received block carries Type, the stored "Signal locked"
    // becomes "false" for External and "true" for any other type. If the stored block has no such
    // line, none is added.
    if (!sameWord(stored.header, "GENLOCK"))
        return;
    for (const auto &line : received.lines)
        if (sameWord(line.first, "Type"))
            for (auto &mine : stored.lines)
                if (sameWord(mine.first, "Signal locked"))
                    mine.second = sameWord(line.second, "External") ? "false" : "true";
}

} // namespace

bool sameWord(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::string Block::text() const
{
    std::string out = header + ":\n";
    for (const auto &line : lines)
        out += line.first + ": " + line.second + "\n";
    return out + "\n";
}

bool DeviceState::load(const std::string &text, std::string *error)
{
    std::istringstream in(text);
    std::string line;
    Block *open = nullptr;
    int number = 0;
    // Each call appends to blocks_, so several files build one state. loaded_ is overwritten with
    // all blocks loaded so far, and only on success; on an error, the blocks already parsed stay
    // in blocks_.
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // An empty line closes the open block, so the next non-empty line must be a header or a
        // '#' comment. Comments are recognised only outside blocks.
        if (line.empty()) {
            open = nullptr;
            continue;
        }
        if (!open) {
            if (line[0] == '#')
                continue;
            if (line.back() != ':') {
                *error = "line " + std::to_string(number) + ": a block header ends with ':'";
                return false;
            }
            blocks_.push_back(Block{line.substr(0, line.size() - 1), {}});
            open = &blocks_.back();
            continue;
        }
        // The key ends at the first colon, and exactly one space must follow it. "Gain:" and
        // "Gain:5" are rejected, while "Gain: " gives an empty value.
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon + 2 > line.size() || line[colon + 1] != ' ') {
            *error = "line " + std::to_string(number) + ": a field line is \"key: value\"";
            return false;
        }
        open->lines.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    loaded_ = blocks_;
    return true;
}

bool DeviceState::isResetRequest(const Block &block)
{
    // The gate uses the ResetValues command key, so a header without it, such as PRESET, never
    // resets. "Reset" counts only in VIDEO PROC AMP and only as the exact lower-case text "true".
    // Any ResetValues value other than the exact text "0" counts, "00" included.
    const bool procAmp = sameWord(block.header, "VIDEO PROC AMP");
    // The blocks that take a reset are those with a reset command.
    if (!isCommand(block.header, "ResetValues"))
        return false;
    for (const auto &line : block.lines) {
        if (procAmp && sameWord(line.first, "Reset") && line.second == "true")
            return true;
        if (sameWord(line.first, "ResetValues") && line.second != "0")
            return true;
    }
    return false;
}

Block *DeviceState::find(const std::string &header)
{
    for (auto &block : blocks_)
        if (sameWord(block.header, header))
            return &block;
    return nullptr;
}

bool DeviceState::answeredOnlyWhenAsked(const std::string &header)
{
    // No client asks for the align availability, so the device reports it
    // with its initial state, as it may any availability block.
    if (sameWord(header, "ALIGN AVAILABILITY"))
        return false;
    // Any header ending in " AVAILABILITY" in any letter case, plus SUPPORTED CONVERSIONS.
    return endsWith(header, " AVAILABILITY") || sameWord(header, "SUPPORTED CONVERSIONS");
}

std::vector<const Block *> DeviceState::initialBlocks() const
{
    std::vector<const Block *> out;
    // The preamble comes first, then the device block, each as many times as it occurs. All other
    // blocks follow in file order, leaving out those answered only when asked.
    for (const char *first : {"PROTOCOL PREAMBLE", "VORLANT DEVICE"})
        for (const auto &block : blocks_)
            if (sameWord(block.header, first))
                out.push_back(&block);
    for (const auto &block : blocks_)
        if (!sameWord(block.header, "PROTOCOL PREAMBLE") && !sameWord(block.header, "VORLANT DEVICE") &&
            !answeredOnlyWhenAsked(block.header))
            out.push_back(&block);
    return out;
}

bool DeviceState::apply(const Block &received)
{
    Block *stored = find(received.header);
    if (!stored)
        return false;
    // A reset replaces all lines of the stored block with the loaded ones and ignores every other
    // field the block carries. If loaded_ holds the header more than once, the last copy wins.
    if (isResetRequest(received)) {
        for (const auto &block : loaded_)
            if (sameWord(block.header, stored->header))
                stored->lines = block.lines;
        return true;
    }
    // Keys match ignoring case, and only the first matching stored line is replaced; the stored
    // key keeps its original spelling.
    for (const auto &line : received.lines) {
        if (isCommand(stored->header, line.first))
            continue;
        bool replaced = false;
        for (auto &mine : stored->lines)
            if (sameWord(mine.first, line.first)) {
                mine.second = line.second;
                replaced = true;
                break;
            }
        if (!replaced)
            stored->lines.push_back(line);
    }
    // Runs after the merge, so the derived flag follows the Type that was just received.
    deriveSettings(received, *stored);
    return true;
}

namespace {

// The blocks a preset holds.
bool isPresetBlock(const std::string &header)
{
    for (const char *other : {"PROTOCOL PREAMBLE", "VORLANT DEVICE", "NETWORK CONFIG", "DEVICE FILENAMES", "PRESET"})
        if (sameWord(header, other))
            return false;
    return !DeviceState::answeredOnlyWhenAsked(header);
}

bool parseLong(const std::string &text, long *out)
{
    // Texts longer than 11 characters are refused before conversion. stol's exceptions become
    // false, and trailing characters are refused because used must reach the end: "12x" fails.
    if (text.empty() || text.size() > 11)
        return false;
    size_t used = 0;
    try {
        *out = std::stol(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

} // namespace

bool DeviceState::runPresetCommands(const Block &received, std::vector<std::string> *changed)
{
    // A block other than PRESET, or a PRESET block without Save or Recall, succeeds here and is
    // left for apply.
    if (!sameWord(received.header, "PRESET"))
        return true;
    long save = 0, recall = 0;
    bool saving = false, recalling = false;
    // If Save or Recall appears more than once, the last value counts; one value that does not
    // parse refuses the whole block.
    for (const auto &line : received.lines) {
        if (sameWord(line.first, "Save")) {
            if (!parseLong(line.second, &save))
                return false;
            saving = true;
        } else if (sameWord(line.first, "Recall")) {
            if (!parseLong(line.second, &recall))
                return false;
            recalling = true;
        }
    }
    if (!saving && !recalling)
        return true;
    // The device's range: "Preset range: MIN MAX".
    const Block *availability = find("PRESET AVAILABILITY");
    long min = 0, max = -1;
    bool ranged = false;
    if (availability)
        for (const auto &line : availability->lines)
            if (sameWord(line.first, "Preset range")) {
                std::istringstream in(line.second);
                // Needs two integers with min <= max. If there are several "Preset range" lines,
                // the last one decides.
                ranged = static_cast<bool>(in >> min >> max) && min <= max;
            }
    if (!ranged)
        return false;
    // Example: a range of 1 to 8 allows Save 1 to 9 and Recall 1 to 10, where 9 is the client's
    // keep slot and 10 gives the loaded state back.
    const long keepSlot = max + 1;
    const long factorySlot = max + 2;
    if (saving && (save < min || save > keepSlot))
        return false;
    if (recalling && (recall < min || recall > factorySlot))
        return false;
    // Save runs before Recall, so a block carrying both stores the current state first. Saving
    // replaces whatever the slot held before.
    if (saving) {
        std::vector<Block> kept;
        for (const auto &block : blocks_)
            if (isPresetBlock(block.header))
                kept.push_back(block);
        presets_[save] = kept;
    }
    if (recalling) {
        std::vector<Block> source;
        // The factory slot is built from loaded_ rather than from presets_, which Save can never
        // reach for that number.
        if (recall == factorySlot) {
            for (const auto &block : loaded_)
                if (isPresetBlock(block.header))
                    source.push_back(block);
        } else if (presets_.count(recall)) {
            source = presets_[recall];
        }
        for (const auto &block : source) {
            Block *stored = find(block.header);
            // Blocks missing from the state, and blocks already equal, are skipped, so changed
            // lists only real changes. Recalling a slot never saved succeeds and changes nothing.
            if (!stored || stored->lines == block.lines)
                continue;
            stored->lines = block.lines;
            changed->push_back(stored->header);
        }
    }
    return true;
}

} // namespace VorlantEmulator
