#include "ModelFeatures.h"

#include "ModelTable.h"

namespace VorlantMini {

namespace {

const uint32_t kFeatures[modelCount] = {
    /* 0 SDI to Analog */ VideoOutputAnalog | VideoOutputDownConversion,
    /* 1 Analog to SDI */ VideoInputAnalog | VideoInputUpConversionFlags,
    /* 2 SDI to HDMI */ VideoOutputHdmi,
    /* 3 HDMI to SDI */ VideoInputConversionMode | VideoInputFrameRate | AudioInputHdmi,
    /* 4 SDI to Audio */ AudioOutputAllStereo,
    /* 5 Audio to SDI */ AudioInputRcaOptical | AudioInputBypass,
    /* 6 SDI to Analog 4K */ VideoOutputInputPreference | VideoOutputAnalog | VideoOutputDownConversion,
    /* 7 Analog to SDI 4K */ VideoInputAnalog | VideoInputUpConversionFlags,
    /* 8 SDI to HDMI 4K */ VideoOutputInputPreference | VideoOutputHdmi,
    /* 9 HDMI to SDI 4K */ VideoInputConversionMode | VideoInputFrameRate | AudioInputHdmi,
    /* 10 SDI to Audio 4K */ VideoOutputInputPreference | AudioOutputAllStereo,
    /* 11 Audio to SDI 4K */ VideoOutputInputPreference | AudioInputRcaOptical | AudioInputBypass,
    /* 12 SDI Distribution */ VideoOutputSdiMapping,
    /* 13 Optical Fiber */ VideoInputThreeG,
    /* 14 Sync Generator */ 0,
    /* 15 SDI Multiplex: never shown by the family; its video tab stays empty */ 0,
};

} // namespace

uint32_t tabFeatures(int modelIndex)
{
    return modelIndex >= 0 && modelIndex < modelCount ? kFeatures[modelIndex] : 0;
}

} // namespace VorlantMini
