/*
 * Describes the sixteen models from one fixed table indexed by model number, and maps long names
 * and USB product ids back to that index. Every per-index getter checks the index with inTable
 * first, so an index outside 0 to 15, including unknownModel, gets a fixed fallback instead of a
 * table read: null, an empty string, 0, 0x03 or "none", depending on the getter. Name lookup tries
 * the table before the two older names, and product-id lookup compares only the low 16 bits.
 * Resource paths and FPGA image names are built from the model word, so changing a word changes
 * those names too.
 */
#include "ModelTable.h"

#include <cstring>

namespace VorlantMini {

namespace {

// One row per model; a row's position in kModels is the index that every getter returns data for
// and that both lookups return.
struct Model
{
    const char *name;
    const char *shortName;
    const char *word;
    const char *protocolText;
    uint16_t productId;
    uint32_t capabilities;
    const char *fpgaRevision;
};

// Names, short texts, words and protocol texts are this family's own; the
// product ids, capabilities and revisions are fixed by the devices.
const Model kModels[modelCount] = {
    {"Vorlant Mini SDI to Analog", "SDI to Analog", "SdiToAnalog", "SDI to Analog", 0xBDAC, 0x2B, "0x03"},
    {"Vorlant Mini Analog to SDI", "Analog to SDI", "AnalogToSdi", "Analog to SDI", 0xBDAD, 0x17, "0x07"},
    {"Vorlant Mini SDI to HDMI", "SDI to HDMI", "SdiToHdmi", "SDI to HDMI", 0xBDAE, 0xEB, "0x0F"},
    {"Vorlant Mini HDMI to SDI", "HDMI to SDI", "HdmiToSdi", "HDMI to SDI", 0xBDAF, 0x17, "0x12"},
    {"Vorlant Mini SDI to Audio", "SDI to Audio", "SdiToAudio", "SDI to Audio", 0xBDB0, 0x0B, "0x07"},
    {"Vorlant Mini Audio to SDI", "Audio to SDI", "AudioToSdi", "Audio to SDI", 0xBDB1, 0x07, "0x05"},
    {"Vorlant Mini SDI to Analog 4K", "SDI to Analog 4K", "SdiToAnalog4K", "SDI to Analog 4K", 0xBDB2, 0x2B, "0x0E"},
    {"Vorlant Mini Analog to SDI 4K", "Analog to SDI 4K", "AnalogToSdi4K", "Analog to SDI 4K", 0xBDB3, 0x17, "0x12"},
    {"Vorlant Mini SDI to HDMI 4K", "SDI to HDMI 4K", "SdiToHdmi4K", "SDI to HDMI 4K", 0xBDB4, 0xEB, "0x17"},
    {"Vorlant Mini HDMI to SDI 4K", "HDMI to SDI 4K", "HdmiToSdi4K", "HDMI to SDI 4K", 0xBDB5, 0x17, "0x12"},
    {"Vorlant Mini SDI to Audio 4K", "SDI to Audio 4K", "SdiToAudio4K", "SDI to Audio 4K", 0xBDB6, 0x2B, "0x0A"},
    {"Vorlant Mini Audio to SDI 4K", "Audio to SDI 4K", "AudioToSdi4K", "Audio to SDI 4K", 0xBDB7, 0x27, "0x10"},
    {"Vorlant Mini SDI Distribution", "SDI Distribution", "SdiDistribution", "SDI Distribution", 0xBDC0, 0x23, "0x09"},
    {"Vorlant Mini Optical Fiber", "SDI to Optical Fiber", "OpticalFiber", "SDI to Optical Fiber", 0xBDC1, 0x13, "0x06"},
    {"Vorlant Mini Sync Generator", "Sync Generator", "SyncGenerator", "Sync Generator", 0xBDC8, 0x03, "0x07"},
    {"Vorlant Mini SDI Multiplex", "SDI Multiplex", "SdiMultiplex", "SDI Multiplex", 0xBDC9, 0x23, "0x00"},
};

// Names the first devices of models 12 and 13 announced.
const char *const kOlderName12 = "Vorlant Mini Distribution Amplifier";
const char *const kOlderName13 = "Vorlant Mini Fiber Converter";

// unknownModel equals modelCount, so it fails this check like any other out-of-range index.
bool inTable(int index)
{
    return index >= 0 && index < modelCount;
}

} // namespace

const char *modelName(int index)
{
    return inTable(index) ? kModels[index].name : nullptr;
}

std::string modelShortName(int index)
{
    return inTable(index) ? kModels[index].shortName : std::string();
}

std::string modelWord(int index)
{
    return inTable(index) ? kModels[index].word : std::string();
}

uint16_t modelProductId(int index)
{
    return inTable(index) ? kModels[index].productId : 0;
}

// A linear, case-sensitive search; "Vorlant Mini Distribution Amplifier" matches no table row and
// then gives 12 from the older-name checks.
int modelIndexFromName(const char *name)
{
    if (!name)
        return unknownModel;
    for (int i = 0; i < modelCount; ++i)
        if (std::strcmp(kModels[i].name, name) == 0)
            return i;
    if (std::strcmp(name, kOlderName12) == 0)
        return 12;
    if (std::strcmp(name, kOlderName13) == 0)
        return 13;
    return unknownModel;
}

// Without this check, c_str() would end the text at the NUL, and "Vorlant Mini SDI to HDMI"
// followed by a NUL and more characters would match model 2.
int modelIndexFromName(const std::string &name)
{
    // A name with a NUL inside is no model's name.
    if (name.find('\0') != std::string::npos)
        return unknownModel;
    return modelIndexFromName(name.c_str());
}

int modelIndexFromProductId(uint32_t productId)
{
    // Bits above 16 are dropped, so 0x0001BDAE and 0xBDAE both find model 2.
    const uint16_t id = static_cast<uint16_t>(productId & 0xFFFF);
    for (int i = 0; i < modelCount; ++i)
        if (kModels[i].productId == id)
            return i;
    return unknownModel;
}

uint32_t modelCapabilities(int index)
{
    // Outside the table the fallback is 0x03, DeviceMask with NetworkMask, so an unknown model
    // still offers the device and network parts of the settings.
    return inTable(index) ? kModels[index].capabilities : 0x03;
}

bool isKnownModelIndex(int index)
{
    return index >= 0 && index <= 14;
}

std::string modelPanelImagePath(int index)
{
    // For index 0 this gives ":/VorlantMini/SdiToAnalogPanel"; the thumbnail path below adds
    // "Thumb" to the same name.
    return inTable(index) ? ":/VorlantMini/" + modelWord(index) + "Panel" : std::string();
}

std::string modelPanelThumbnailPath(int index)
{
    return inTable(index) ? ":/VorlantMini/" + modelWord(index) + "PanelThumb" : std::string();
}

std::string modelFpgaName(int index)
{
    // For index 2 this gives "TolvaneSdiToHdmi_fpga".
    return inTable(index) ? "Tolvane" + modelWord(index) + "_fpga" : std::string("none");
}

const char *modelFpgaRevision(int index)
{
    // Unlike modelName and modelProtocolText, the fallback here is an empty string rather than
    // null.
    return inTable(index) ? kModels[index].fpgaRevision : "";
}

const char *modelProtocolText(int index)
{
    return inTable(index) ? kModels[index].protocolText : nullptr;
}

} // namespace VorlantMini
