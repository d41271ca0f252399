#pragma once

// The emulated device's settings: its blocks in order, each a header and its
// field lines, read from a hand-written fixture and changed by what a client
// sends.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace VorlantEmulator {

struct Block
{
    std::string header;                                     // as written, without the colon
    std::vector<std::pair<std::string, std::string>> lines; // key, value

    std::string text() const; // "HEADER:\nkey: value\n...\n\n"
};

// Letter case is ignored in headers and keys, as the protocol does.
bool sameWord(const std::string &a, const std::string &b);

class DeviceState
{
public:
    // Reads blocks from text; false with a message when the text is malformed.
    bool load(const std::string &text, std::string *error);

    Block *find(const std::string &header);
    const std::vector<Block> &blocks() const { return blocks_; }

    // The blocks sent unasked when a client connects, in order.
    std::vector<const Block *> initialBlocks() const;
    // Whether a block is sent only when asked: the availability blocks (ALIGN
    // AVAILABILITY excepted, which nobody asks for) and SUPPORTED CONVERSIONS.
    static bool answeredOnlyWhenAsked(const std::string &header);

    // Applies a received block's fields: a known key is replaced, a new key
    // appended. Command keys (a preset's Save and Recall, the resets) act and
    // are not stored. False when the device has no such block.
    bool apply(const Block &received);

    // Runs the preset commands of a received PRESET block ("Save: N",
    // "Recall: N"). The device's user presets are those of its PRESET
    // AVAILABILITY range; the slot one above the range keeps settings a client
    // saves to restore them, the slot two above holds the factory settings
    // (recalled only). A preset holds every settings block (not the device,
    // network, file-name and preset blocks, nor what is only answered when
    // asked); a slot never saved holds nothing, so its recall changes
    // nothing. False, changing nothing, for a slot outside those or a device
    // without a preset range. The headers of the blocks a recall changed are
    // added to `changed`.
    bool runPresetCommands(const Block &received, std::vector<std::string> *changed);

    // Whether a block asks for its values to be reset ("Reset: true" in
    // VIDEO PROC AMP, a non-zero "ResetValues" in VIDEO PROC AMP, VIDEO
    // ADJUST, ANCILLARY DATA, AUDIO or VARIABLE ASPECT RATIO). Such a block puts the whole block back to the
    // loaded values and takes nothing else; the device then reports the whole block.
    static bool isResetRequest(const Block &block);

private:
    std::vector<Block> blocks_;
    std::vector<Block> loaded_; // the blocks as read, for resets and the factory settings
    std::map<long, std::vector<Block>> presets_; // saved slots
};

} // namespace VorlantEmulator
