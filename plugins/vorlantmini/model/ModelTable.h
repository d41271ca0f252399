#pragma once

// The sixteen mini models: names, USB product ids, capabilities and FPGA
// images. A model index is 0 to 15; 16 stands for an unknown model.

#include <cstdint>
#include <string>

namespace VorlantMini {

constexpr int modelCount = 16;
constexpr int unknownModel = 16;

// Bits of a model's capabilities and of the settingsChanged mask: one per
// part of the settings record.
enum SettingsMask : uint32_t {
    DeviceMask = 0x01, // label and LUT count
    NetworkMask = 0x02,
    AudioInputMask = 0x04,
    AudioOutputMask = 0x08,
    VideoInputMask = 0x10,
    VideoOutputMask = 0x20,
    Lut0NameMask = 0x40,
    Lut1NameMask = 0x80,
    // Change-set groups only: the LUT tables themselves.
    Lut0TableMask = 0x100,
    Lut1TableMask = 0x200,
};

// The long name a device announces in its TXT "name" and the product card
// shows; null outside 0-15.
const char *modelName(int index);
// A few words naming what the model converts; empty outside 0-15.
std::string modelShortName(int index);
// The identifier (no blanks) behind resource and FPGA image names; empty
// outside 0-15.
std::string modelWord(int index);
uint16_t modelProductId(int index);
// Exact, case-sensitive match of the long names, then the two older names
// of models 12 and 13; anything else (and null) gives 16.
int modelIndexFromName(const char *name);
int modelIndexFromName(const std::string &name);
int modelIndexFromProductId(uint32_t productId);
uint32_t modelCapabilities(int index);
// 0 to 14 (model 15 is listed but treated as unknown by the family).
bool isKnownModelIndex(int index);
// Resource names of the model's front panel pictures; empty outside 0-15.
std::string modelPanelImagePath(int index);
std::string modelPanelThumbnailPath(int index);
// "Tolvane" + model word + "_fpga", or "none" outside 0-15.
std::string modelFpgaName(int index);
// The revision of the model's FPGA image as "0x" and two hexadecimal
// digits; empty outside 0-15.
const char *modelFpgaRevision(int index);
// The model's text on the control protocol ("Model:"); null outside 0-15.
const char *modelProtocolText(int index);

} // namespace VorlantMini
