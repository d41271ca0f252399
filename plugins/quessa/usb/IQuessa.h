#pragma once

// A video-over-IP box on USB as the plug-in sees it: a reference-counted
// object whose operations read and write the box's registers record by
// record. Every operation returns true when all of its transfers succeeded;
// values come back through the records and out-parameters. Operations of
// one box are serialised.

#include "Box.h"
#include "BoxReference.h"
#include "FirmwareItems.h"
#include "QuessaSettings.h"

#include <cstdint>
#include <string>

namespace Quessa {

using IQuessaXmegaProgramming = XmegaBox::IXmegaProgramming;

// The firmware-info record of a video-over-IP box: 96 bytes with room for
// six entries, readable while register 167 holds 96.
constexpr int firmwareInfoSize = 96;
constexpr uint8_t firmwareInfoReadyValue = 96;
constexpr int firmwareInfoMaxEntries = 6;

class IQuessa : public XmegaBox::IBox
{
public:
    virtual bool getNetwork(NetworkSettings &network) = 0;
    virtual bool setNetwork(const NetworkSettings &network) = 0;
    virtual bool getTxSettings(VoipStreamSettings &stream) = 0;
    virtual bool setTxSettings(const VoipStreamSettings &stream) = 0;
    virtual bool getRxSettings(VoipStreamSettings &stream) = 0;
    virtual bool setRxSettings(const VoipStreamSettings &stream) = 0;
    virtual bool getVoipDeviceSettings(VoipDeviceSettings &device) = 0;
    virtual bool setVoipDeviceSettings(const VoipDeviceSettings &device) = 0;
    virtual bool setControlBit2() = 0;
    virtual bool setControlBit3AndWait() = 0;

protected:
    ~IQuessa() override = default;
};

using BoxReference = XmegaBox::Reference<IQuessa>;

} // namespace Quessa
