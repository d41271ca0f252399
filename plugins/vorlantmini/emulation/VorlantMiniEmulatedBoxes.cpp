#include "VorlantMiniEmulatedBoxes.h"

#include "AudioSelectors.h"
#include "Settings.h"
#include "VorlantMiniImpl.h"

namespace VorlantMini {

namespace {

constexpr int sdiOct1to8 = 0; // the first SDI oct group's source number

// The SDI channels each connector's audio is embedded in or taken from.
int channelsOf(int source)
{
    switch (source) {
    case XlrAnalogStereo:
    case RcaStereo:
    case OpticalStereo:
    case AesEbuLeft:
        return FirstStereoPair;
    case AesEbuRight:
        return FirstStereoPair + 1;
    case XlrAesEbuQuad:
        return FirstQuadGroup;
    case HdmiSource:
        return sdiOct1to8;
    default:
        return -1;
    }
}

// What a routing register holds for its source: a connector's register (in
// the layout of the connectors' registers) names its SDI channels; an SDI
// group's register (in the layout of the groups' registers) names the input
// embedded in it, or the group itself, which routes it nowhere.
int routedTo(int source)
{
    switch (source) {
    case FirstStereoPair:
        return XlrAnalogStereo;
    case FirstQuadGroup:
        return XlrAesEbuQuad;
    case sdiOct1to8:
        return HdmiSource;
    default:
        return channelsOf(source) >= 0 ? channelsOf(source) : source;
    }
}

} // namespace

UsbEmulation::EmulatedMiniBox::Settings emulatedBoxSettings(std::uint16_t productId)
{
    UsbEmulation::EmulatedMiniBox::Settings s = XmegaBox::emulatedNetworkSettings(192, 168, 10);
    const UsbEmulation::EmulatedMiniBox::Settings video = {
        {Register::analogFormat, 0},     // Component
        {Register::downConversion, 1},   // Anamorphic
        {Register::upConversionMode, 0}, // Auto
        {Register::lumaGain, 128},       // unity
        {Register::chromaBYGain, 128},   // unity
        {Register::chromaRYGain, 128},   // unity
        {Register::videoFlags, 0x10},    // HDMI clamping on, the other video flags off
        {Register::videoFlags2, 0},      // no forced dual or quad link, multiplex bit off
        {Register::hdmiResync, 1},       // on
        {Register::digitalInput, 0},     // SDI
        {Register::audioFlags, 0x02},    // XLR analog, no timecode, no sample rate conversion
        {Register::audioBypass, 0},      // nothing bypassed
    };
    s.insert(s.end(), video.begin(), video.end());
    const int model = modelIndexFromProductId(productId);
    for (int source = 0; source < audioSourceCount; ++source) {
        const AudioSourceRegisters r = audioSourceRegisters(source, model);
        if (r.gain)
            s.emplace_back(r.gain, 64);
        if (r.assign)
            s.emplace_back(r.assign, std::uint8_t(channelsOf(source)));
        if (r.routing)
            s.emplace_back(r.routing, std::uint8_t(routedTo(source)));
    }
    return s;
}

XmegaBox::EmulatedBoxKind emulatedBoxKind()
{
    return {"VORLANT_MINI_EMULATED_USB", firmwareInfoReadyValue, firmwareInfoSize, emulatedBoxSettings};
}

} // namespace VorlantMini
