#pragma once

// A mini box on USB as the plug-in sees it: a reference-counted object whose
// operations read and write the box's registers record by record. Every
// operation returns true when all of its transfers succeeded; values come
// back through out-parameters. Operations of one box are serialised: two
// threads (the GUI's worker and a firmware update) never interleave their
// transfers inside one operation.

#include "Box.h"
#include "BoxReference.h"
#include "FirmwareItems.h"
#include "Settings.h"

#include <cstdint>
#include <string>

namespace VorlantMini {

// The package items a box is compared with and programmed from, and the
// programming interface, are those the video-over-IP boxes share.
using XmegaFirmwareItems = XmegaBox::FirmwareItems;
using IVorlantMiniXmegaProgramming = XmegaBox::IXmegaProgramming;

// The firmware-info record that a box and a package both carry.
constexpr int firmwareInfoSize = 84;
using XmegaBox::firmwareInfoMagic;
constexpr int firmwareInfoMaxEntries = 5;

// The size of the label buffer (63 characters and the terminating zero) and
// of the unique-id buffer (12 hexadecimal digits, room for 15 and a zero).
constexpr int labelBufferSize = 64;
constexpr int uniqueIdBufferSize = 16;

class IVorlantMini : public XmegaBox::IBox
{
public:
    virtual bool getControlBit2() = 0;
    virtual bool getControlBit5() = 0;
    virtual bool getNetwork(NetworkSettings &network) = 0;
    virtual bool setNetwork(const NetworkSettings &network) = 0;
    virtual bool getCapabilities(uint32_t *mask) = 0;
    virtual bool getAudioInput(AudioInputSettings &record) = 0;
    virtual bool setAudioInput(const AudioInputSettings &record, const Changes &changes) = 0;
    virtual bool getAudioOutput(AudioOutputSettings &record) = 0;
    virtual bool setAudioOutput(const AudioOutputSettings &record, const Changes &changes) = 0;
    virtual bool getVideoInput(VideoInputSettings &record) = 0;
    virtual bool setVideoInput(const VideoInputSettings &record, const Changes &changes) = 0;
    virtual bool getVideoOutput(VideoOutputSettings &record) = 0;
    virtual bool setVideoOutput(const VideoOutputSettings &record, const Changes &changes) = 0;
    virtual bool setRegister184Field(uint8_t value) = 0;
    virtual bool getRegister184Field(uint8_t *value) = 0;
    virtual bool setControlBit3() = 0;

protected:
    ~IVorlantMini() override = default;
};

// Holds one reference on a box for its own lifetime.
using BoxReference = XmegaBox::Reference<IVorlantMini>;

} // namespace VorlantMini
