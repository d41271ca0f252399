#pragma once

// Which rows, choices and layout details of the settings tabs each model of
// the large family has, as one table (model index 0 Vorlant Tovel,
// 1 Vorlant Brisen, 2 Vorlant Kelmar, 3 Vorlant Odrin). A tab builds a row
// only when the connection's model has it; an unknown model has none of the
// rows that depend on the model.

enum class VorlantRow {
    // Setup tab
    VideoInputTwoSdi,       // "SDI 1" and "SDI 2" instead of one "SDI"
    VideoInputOptical,
    VideoInputHdmi,
    VideoInputAnalog,       // "Component" and "Composite"
    AudioSourceXlr,         // audio source 3 reads "XLR"
    AudioOutput,            // "Audio output:"
    OutputDisplay,          // "Output display:"
    TransitionSettings,
    ProcessingMode,         // "Processing:"
    SdiOutput,              // "SDI output:"
    QuadSdiOutput,
    HdmiOutput,
    StillFrame,             // the "Still Frame" section
    InternalReference,      // "Internal" in "Video reference:"
    GenerateReference,      // "Generate:"
    // Aspect tab
    SmartAspect,            // the "Smart" aspect ratio
    // Processing tab
    SceneDetect,
    SourceType,
    // Data tab
    TimecodeSource,
    // Audio tab
    AudioMeterChannels,
    AnalogInLevelSlider,
    AnalogInLevelChoice,
    AudioInputMapping,
    // Configuration tab
    AddressLowByteFirst,    // dotted addresses written least significant byte first
    WideResetButton,        // the factory reset button 230 wide instead of 200
};

bool vorlantModelHas(int modelIndex, VorlantRow row);
