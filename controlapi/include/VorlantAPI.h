/*
 * Fixes the binary contract between a client and the control library: constants for the type
 * library and the one creatable class, fixed-width enums whose values travel as 32-bit integers,
 * and abstract IUnknown-derived structs whose pure virtual methods form the vtables a client calls
 * through. Control runs from IVorlantDiscovery (Connect, ConnectAsync, or FindDevices with
 * IVorlantIterator) to an IVorlantDevice, where connection observers are added and property
 * observers are registered per property set id. A property observer's PropertyChanged hears which
 * set changed, and one that also answers IVorlantRefusalObserver hears ChangeRefused first. The
 * other interfaces each cover one area of settings with getters and setters, many with Range
 * getters and Is...Available queries, typed by the enums above them. Everything is bound by slot
 * and by number, so reordering, inserting or renumbering anything here changes what existing
 * client binaries call or send.
 */
#pragma once

// The public contract of the Vorlant control library ("Pellomaris Vorlant API
// Library", VorlantAPI 1.1, locale 0x409): the creatable class, the 25
// interfaces with their ids and method order, and the enums. A client needs
// this header and the COM layer's Com.h, nothing else; it binds by interface
// id, method slot and enum value:
//
//     CoInitialize(nullptr);
//     IVorlantDiscovery *discovery = nullptr;
//     CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery,
//                      reinterpret_cast<void **>(&discovery));
//
// Every interface derives directly from IUnknown; its own methods follow the
// three IUnknown slots in the order declared here, and every method returns an
// HRESULT. An out BSTR is allocated by the library and freed by the caller; an
// out interface carries one reference for the caller. A LONG that carries a
// truth value is 0 for false and non-zero for true.

#include "Com.h"

#include <cstdint>

// Four-character codes are 32-bit numbers with the first character in the most
// significant byte: 'inco' is 0x696E636F.
constexpr uint32_t VorlantFourCC(char a, char b, char c, char d)
{
    // Each character goes through unsigned char before it is widened. If char is signed, a byte of
    // 0x80 or above would sign-extend to 0xFFFFFF80, and after the OR its ones would overwrite the
    // three higher bytes. Trace for 'c','f','n','f': 0x63<<24 | 0x66<<16 | 0x6E<<8 | 0x66 gives
    // 0x63666E66, the value of vorlantConnectToFailureNoFailure. Because the function is
    // constexpr, a static_assert can check it against the literal enum values.
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}

// Pellomaris Vorlant API Library
inline constexpr GUID LIBID_VorlantAPI = {
    0x5FF6856C, 0xF8DA, 0x41D9, {0xB4, 0x57, 0xE6, 0x88, 0x9D, 0x51, 0x2B, 0x6B}};
// These are plain constants that describe the type library named by LIBID_VorlantAPI, with fixed
// 16-bit and 32-bit widths. Nothing in this header checks a client against them.
constexpr uint16_t VorlantAPIMajorVersion = 1;
constexpr uint16_t VorlantAPIMinorVersion = 1;
constexpr uint32_t VorlantAPILocale = 0x409;

// CVorlantDiscovery Class: the one creatable class; its default interface is
// IVorlantDiscovery.
inline constexpr CLSID CLSID_CVorlantDiscovery = {
    0x1E7BE91D, 0xFAC6, 0x4CDE, {0xB5, 0x2E, 0x68, 0x84, 0x4D, 0xF3, 0x64, 0xF6}};

// ---------------------------------------------------------------------------
// Enums. Four-character codes first, then the value enums, whose members count
// from 0; a value enum member's value is also the index of its protocol word
// (given in the comment).

enum _VorlantConnectToFailure : int32_t {
    // Every member here is a four-character code, including the no-failure value. NoFailure is
    // therefore not 0, and a test such as `if (failReason)` is true even when nothing failed, so
    // always compare against a member. The warning 'cwif' and the failure 'cfif' differ only in
    // their second character. The type serves both Connect's out reason and the argument of
    // IVorlantConnectionObserver::Disconnected.
    vorlantConnectToFailureNoFailure = 0x63666E66,                   // 'cfnf'
    vorlantConnectWarningIncompatibleFirmware = 0x63776966,          // 'cwif'
    vorlantConnectToFailureNoResponse = 0x63666E72,                  // 'cfnr'
    vorlantConnectToFailureIncompatibleFirmware = 0x63666966,        // 'cfif'
    vorlantConnectToFailureIncompatibleUpdateSupported = 0x63667573, // 'cfus'
    vorlantConnectToFailureRemoteLock = 0x6366726D,                  // 'cfrm'
};
// The typedef gives client code a name without the leading underscore, while the methods below
// spell their parameters with the underscored name. Both name one type, so either can be passed.
typedef _VorlantConnectToFailure VorlantConnectToFailure;

// These ids choose what an observer hears. AddPropertyObserver and RemovePropertyObserver each
// take one id, and PropertyChanged and ChangeRefused each report one. The codes are sparse 32-bit
// numbers, not 0-based indexes, so code that dispatches on them needs a switch or a map rather
// than an array.
enum _VorlantPropertySetId : int32_t {
    vorlantInputConfigurationPropertySetId = 0x696E636F,  // 'inco'
    vorlantOutputConfigurationPropertySetId = 0x6F75636F, // 'ouco'
    vorlantVideoProcAmpPropertySetId = 0x76706170,        // 'vpap'
    vorlantTestPatternPropertySetId = 0x76747061,         // 'vtpa'
    vorlantVideoAdvancedPropertySetId = 0x76696164,       // 'viad'
    vorlantNoiseReductionPropertySetId = 0x6E726564,      // 'nred'
    vorlantColorCorrectionPropertySetId = 0x636F636F,     // 'coco'
    vorlantVideoClipPropertySetId = 0x76696463,           // 'vidc'
    vorlantAspectFillPropertySetId = 0x61737066,          // 'aspf'
    vorlantTimecodePropertySetId = 0x74696D65,            // 'time'
    vorlantClosedCaptionPropertySetId = 0x636C6361,       // 'clca'
    vorlantVideoIndexPropertySetId = 0x7669696E,          // 'viin'
    vorlantReferencePropertySetId = 0x72656665,           // 'refe'
    vorlantVariableAspectRatioPropertySetId = 0x76617261, // 'vara'
    vorlantAudioMappingPropertySetId = 0x61756D70,        // 'aump'
    // This is the only code that starts with a digit. VorlantFourCC('3','d','m','o') needs the
    // character '3' (0x33); passing the integer 3 gives 0x03646D6F, which matches no member.
    vorlant3dModePropertySetId = 0x33646D6F,              // '3dmo'
    vorlantAlignPropertySetId = 0x616C676E,               // 'algn'
    vorlantNetworkConfigPropertySetId = 0x6E74776B,       // 'ntwk'
    vorlantDeviceFilenamesPropertySetId = 0x666E616D,     // 'fnam'
    vorlantDeviceControlPropertySetId = 0x64657663,       // 'devc'
    vorlantPresetPropertySetId = 0x70727374,              // 'prst'
};
typedef _VorlantPropertySetId VorlantPropertySetId;

// One member per row of the video mode table; the comment is the protocol word.
enum _VorlantAPIVideoMode : int32_t {
    // Values 0 to 33 must stay dense and in this order. Rates within one resolution are not sorted
    // by rate: 1080p5994 (14) comes before 1080p50 (15), and among the 2160p rows 60 (31) comes
    // before 59.94 (32) and 50 (33). A numeric range test therefore cannot select a frame rate;
    // match individual members.
    vorlantAPIVideoModeNTSC = 0,           // "525i59.94 NTSC"
    vorlantAPIVideoModePAL = 1,            // "625i50 PAL"
    vorlantAPIVideoModeNTSCp = 2,          // "525p29.97 NTSC"
    vorlantAPIVideoMode720p5994 = 3,       // "720p59.94"
    vorlantAPIVideoMode720p50 = 4,         // "720p50"
    vorlantAPIVideoMode720p60 = 5,         // "720p60"
    vorlantAPIVideoMode1080i5994 = 6,      // "1080i59.94"
    vorlantAPIVideoMode1080i50 = 7,        // "1080i50"
    vorlantAPIVideoMode1080i60 = 8,        // "1080i60"
    vorlantAPIVideoMode1080p30 = 9,        // "1080p30"
    vorlantAPIVideoMode1080p2997 = 10,     // "1080p29.97"
    vorlantAPIVideoMode1080p25 = 11,       // "1080p25"
    vorlantAPIVideoMode1080p24 = 12,       // "1080p24"
    vorlantAPIVideoMode1080p2398 = 13,     // "1080p23.98"
    vorlantAPIVideoMode1080p5994 = 14,     // "1080p59.94"
    vorlantAPIVideoMode1080p50 = 15,       // "1080p50"
    vorlantAPIVideoMode1080p60 = 16,       // "1080p60"
    // The PsF rows 17 to 21 repeat the rates of the progressive rows 9 to 13 in reverse order.
    // 1080psf2398 is 17 but 1080p2398 is 13, and 1080psf30 is 21 but 1080p30 is 9, so no fixed
    // offset turns one into the other.
    vorlantAPIVideoMode1080psf2398 = 17,   // "1080PsF23.98"
    vorlantAPIVideoMode1080psf24 = 18,     // "1080PsF24"
    vorlantAPIVideoMode1080psf25 = 19,     // "1080PsF25"
    vorlantAPIVideoMode1080psf2997 = 20,   // "1080PsF29.97"
    vorlantAPIVideoMode1080psf30 = 21,     // "1080PsF30"
    vorlantAPIVideoMode2K1080p2398 = 22,   // "2K DCI 23.98p"
    vorlantAPIVideoMode2K1080p24 = 23,     // "2K DCI 24p"
    vorlantAPIVideoMode2K1080psf2398 = 24, // "2K DCI 23.98PsF"
    vorlantAPIVideoMode2K1080psf24 = 25,   // "2K DCI 24PsF"
    vorlantAPIVideoModeUHDp2398 = 26,      // "2160p23.98"
    vorlantAPIVideoModeUHDp24 = 27,        // "2160p24"
    vorlantAPIVideoModeUHDp25 = 28,        // "2160p25"
    vorlantAPIVideoModeUHDp2997 = 29,      // "2160p29.97"
    vorlantAPIVideoModeUHDp30 = 30,        // "2160p30"
    vorlantAPIVideoModeUHDp60 = 31,        // "2160p60"
    vorlantAPIVideoModeUHDp5994 = 32,      // "2160p59.94"
    vorlantAPIVideoModeUHDp50 = 33,        // "2160p50"
};
typedef _VorlantAPIVideoMode VorlantAPIVideoMode;

enum _VorlantAPIAudioMaxChannels : int32_t {
    // Unlike the value enums, these two members are counts, not word indexes: 8 input pairs and 16
    // output channels. The 16 matches the sixteen AudioIn members (0 to 15) of
    // _VorlantAPIAudioSelect, and the 8 matches the eight EmbedPair members of
    // _VorlantAPIAudioInSourceSelect. This header does not say whether the pair and channel
    // arguments of IVorlantAudioMapping count from 0 or from 1.
    vorlantAudioMaxPairs = 8,           // audio input pairs
    vorlantAudioMaxOutputChannels = 16, // audio output channels
};
typedef _VorlantAPIAudioMaxChannels VorlantAPIAudioMaxChannels;

// VIDEO INPUT
enum _VorlantAPIPCIeMode : int32_t {
    // The PCIe mode can only be read: IVorlantInputConfiguration has GetPCIeMode and no setter for
    // it.
    vorlantAPIPCIeNone = 0,     // "None"
    vorlantAPIPCIeCapture = 1,  // "Capture"
    vorlantAPIPCIePlayback = 2, // "Playback"
};
typedef _VorlantAPIPCIeMode VorlantAPIPCIeMode;

// VIDEO INPUT and its availability
enum _VorlantAPIAudioSource : int32_t {
    // IsAudioSourceAvailable asks about one value per call. Listing the usable sources therefore
    // takes one call for each of these four members.
    vorlantAPIAudioSourceEmbedded = 0, // "Embedded"
    vorlantAPIAudioSourceAES = 1,      // "AES"
    vorlantAPIAudioSourceRCA = 2,      // "RCA"
    vorlantAPIAudioSourceDB25 = 3,     // "DB25"
};
typedef _VorlantAPIAudioSource VorlantAPIAudioSource;

// VIDEO INPUT (input source), VIDEO OUTPUT (analog output mode), their availability blocks
enum _VorlantAPIVideoSource : int32_t {
    // One enum types both the input source and the analog output mode (SetAnalogOutputMode,
    // IsAnalogOutputModeAvailable), so the same numbers travel in both directions. SDI2 is 6,
    // after FiberOpt, so the two SDI members are not adjacent. FiberOpt's protocol word is
    // "Optical", not its member name.
    vorlantAPIVideoSourceSDI1 = 0,      // "SDI1"
    vorlantAPIVideoSourceHDMI = 1,      // "HDMI"
    vorlantAPIVideoSourceComponent = 2, // "Component"
    vorlantAPIVideoSourceComposite = 3, // "Composite"
    vorlantAPIVideoSourceSVideo = 4,    // "SVideo"
    vorlantAPIVideoSourceFiberOpt = 5,  // "Optical"
    vorlantAPIVideoSourceSDI2 = 6,      // "SDI2"
};
typedef _VorlantAPIVideoSource VorlantAPIVideoSource;

// VIDEO OUTPUT and its availability
enum _VorlantAPIDemuxMode : int32_t {
    // Despite their names, SetDualLinkEnabled and GetDualLinkEnabled take this three-valued enum,
    // not a LONG truth value. Passing 1 means DualLink and 2 means QuadLink; 2 is not read as
    // "true".
    vorlantAPIDemuxSingleLink = 0, // "SingleLink"
    vorlantAPIDemuxDualLink = 1,   // "DualLink"
    vorlantAPIDemuxQuadLink = 2,   // "QuadLink"
};
typedef _VorlantAPIDemuxMode VorlantAPIDemuxMode;

// VIDEO INPUT, VIDEO OUTPUT (pixel format and HDMI output), their availability blocks
enum _VorlantAPIPixelFormat : int32_t {
    // One type serves three settings. GetPixelFormat on the input is read-only; SetPixelFormat on
    // the output has IsPixelFormatAvailable; SetHDMIOutput has IsHDMIOutputAvailable.
    vorlantAPIPixelFormat422 = 0,      // "YCbCr422"
    vorlantAPIPixelFormat444YCbCr = 1, // "YCbCr444"
    vorlantAPIPixelFormat444RGB = 2,   // "RGB444"
};
typedef _VorlantAPIPixelFormat VorlantAPIPixelFormat;

// VIDEO OUTPUT and its availability
enum _VorlantAPISDIMode : int32_t {
    // Used by SetSDIMode, GetSDIMode and IsSDIModeAvailable on the output. Both levels are asked
    // about one value per call.
    vorlantAPISDIModeLevelA = 0, // "LevelA"
    vorlantAPISDIModeLevelB = 1, // "LevelB"
};
typedef _VorlantAPISDIMode VorlantAPISDIMode;

// VIDEO OUTPUT and its availability
enum _VorlantAPIQuadSDIOutput : int32_t {
    // The word "QuadLink" is 0 here but 2 in _VorlantAPIDemuxMode. The same protocol word has
    // different numbers in the two enums, so a value must never be copied from one setting to the
    // other.
    vorlantAPIQuadSDIOutputLink = 0,    // "QuadLink"
    vorlantAPIQuadSDIOutputHDSplit = 1, // "QuadHDSplit"
};
typedef _VorlantAPIQuadSDIOutput VorlantAPIQuadSDIOutput;

// GENLOCK
enum _VorlantAPIVideoReferenceType : int32_t {
    // This choice (SetType on IVorlantReference) is separate from the Blackburst/TriLevel choice
    // of the next enum. That one is set with SetGenRef and checked with IsGenRefAvailable.
    vorlantAPIVideoReferenceTypeInput = 0,    // "Input"
    vorlantAPIVideoReferenceTypeInternal = 1, // "Internal"
    vorlantAPIVideoReferenceTypeExternal = 2, // "External"
};
typedef _VorlantAPIVideoReferenceType VorlantAPIVideoReferenceType;

// GENLOCK and its availability
enum _VorlantAPIGenReference : int32_t {
    vorlantAPIGenReferenceBlackburst = 0, // "Blackburst"
    vorlantAPIGenReferenceTriLevel = 1,   // "TriLevel"
};
typedef _VorlantAPIGenReference VorlantAPIGenReference;

// VIDEO OUTPUT, SUPPORTED CONVERSIONS
enum _VorlantAPIAspectRatio : int32_t {
    // Besides the output's SetAspectRatio and IsAspectRatioAvailable, this type is the third
    // argument of IVorlantDevice::IsConversionSupported. There a conversion is named by an input
    // mode, an output mode and one of these five values.
    vorlantAPIAspectRatioAnamorphic = 0, // "Anamorphic"
    vorlantAPIAspectRatio14x9 = 1,       // "14x9"
    vorlantAPIAspectRatioLetterBox = 2,  // "LetterBox"
    vorlantAPIAspectRatioCentreCut = 3,  // "CentreCut"
    vorlantAPIAspectRatioSmart = 4,      // "Smart"
};
typedef _VorlantAPIAspectRatio VorlantAPIAspectRatio;

// VIDEO OUTPUT and its availability
enum _VorlantAPIOutputOption : int32_t {
    // Read and written with SetOutputOption and GetOutputOption. IsOutputOptionAvailable tests one
    // member per call.
    vorlantAPIOutputOptionInput = 0,  // "Input"
    vorlantAPIOutputOptionBlack = 1,  // "Black"
    vorlantAPIOutputOptionStill = 2,  // "Still"
    vorlantAPIOutputOptionFreeze = 3, // "Freeze"
};
typedef _VorlantAPIOutputOption VorlantAPIOutputOption;

// VIDEO OUTPUT
enum _VorlantAPIStillFrameAction : int32_t {
    // Still-frame actions can only be sent: SetStillFrameAction has no getter. The output
    // interface reports still-frame state only through LONG flags, namely GetStillFramePresent and
    // the three GetStillFrame...Complete getters.
    vorlantAPIStillFrameDelete = 0,  // "Delete"
    vorlantAPIStillFrameCapture = 1, // "Capture"
    vorlantAPIStillFramePreview = 2, // "Preview"
};
typedef _VorlantAPIStillFrameAction VorlantAPIStillFrameAction;

// VIDEO INPUT
enum _VorlantAPITimecodePresent : int32_t {
    // This and the closed-caption enum are two-valued enums rather than LONG flags, so compare
    // them with ...Detected instead of testing for non-zero. The input interface only reports
    // them.
    vorlantAPITimecodeNone = 0,     // "None"
    vorlantAPITimecodeDetected = 1, // "Detected"
};
typedef _VorlantAPITimecodePresent VorlantAPITimecodePresent;

// VIDEO INPUT
enum _VorlantAPIClosedCaptionPresent : int32_t {
    vorlantAPIClosedCaptionNone = 0,     // "None"
    vorlantAPIClosedCaptionDetected = 1, // "Detected"
};
typedef _VorlantAPIClosedCaptionPresent VorlantAPIClosedCaptionPresent;

// TEST PATTERN (output and no-signal pattern) and its availability
enum _VorlantAPITestPattern : int32_t {
    // One type covers both the output pattern (SetOutput) and the no-signal pattern (SetNoSignal).
    // None is 0 in both uses, and the single IsTestPatternAvailable query serves both.
    vorlantAPITestPatternNone = 0,       // "None"
    vorlantAPITestPatternSmpteBars = 1,  // "SMPTEBars"
    vorlantAPITestPatternBars = 2,       // "Bars"
    vorlantAPITestPatternBlack = 3,      // "Black"
    vorlantAPITestPatternGrid = 4,       // "Grid"
    vorlantAPITestPatternMultiburst = 5, // "Multiburst"
};
typedef _VorlantAPITestPattern VorlantAPITestPattern;

// TEST PATTERN and its availability
enum _VorlantAPITestTone : int32_t {
    // Tones are numbered separately here. 750 Hz is 1 in this enum but vorlantAudSelTone750Hz is
    // 26 in _VorlantAPIAudioSelect, so a value chosen here cannot be passed as an audio selection.
    vorlantAPITestToneNone = 0,   // "None"
    vorlantAPITestTone750Hz = 1,  // "Tone750Hz"
    vorlantAPITestTone1500Hz = 2, // "Tone1500Hz"
    vorlantAPITestTone3KHz = 3,   // "Tone3KHz"
    vorlantAPITestTone6KHz = 4,   // "Tone6KHz"
};
typedef _VorlantAPITestTone VorlantAPITestTone;

// VIDEO ADVANCED and its availability
enum _VorlantAPISourceType : int32_t {
    vorlantAPISourceTypeAuto = 0,  // "Auto"
    vorlantAPISourceTypeVideo = 1, // "Video"
    vorlantAPISourceTypeFilm = 2,  // "Film"
};
typedef _VorlantAPISourceType VorlantAPISourceType;

// VIDEO ADVANCED
enum _VorlantAPIFrcAperture : int32_t {
    // The protocol words are the same digits as the values. GetFrcApertureRange reports its bounds
    // as members of this enum. IsFrcApertureAvailable asks about the setting as a whole, not about
    // each value.
    vorlantAPIFrcAperture0 = 0, // "0"
    vorlantAPIFrcAperture1 = 1, // "1"
    vorlantAPIFrcAperture2 = 2, // "2"
    vorlantAPIFrcAperture3 = 3, // "3"
};
typedef _VorlantAPIFrcAperture VorlantAPIFrcAperture;

// VIDEO ADVANCED and its availability
enum _VorlantAPIProcMode : int32_t {
    // Member names and protocol words differ. Normal's word is "Highest Quality" and Simple's is
    // "Lowest Latency", both containing a space, so searching a log for the member name will not
    // find the word.
    vorlantAPIProcModeNormal = 0, // "Highest Quality"
    vorlantAPIProcModeSimple = 1, // "Lowest Latency"
};
typedef _VorlantAPIProcMode VorlantAPIProcMode;

// ANCILLARY DATA and its availability
enum _VorlantAPITimecodeMode : int32_t {
    // Generator's word is "Generate", not its member name. InputRegen (2) sits between Input and
    // Generator, so the values do not follow any grouping implied by the names.
    vorlantAPITimecodeModeOff = 0,        // "Off"
    vorlantAPITimecodeModeInput = 1,      // "Input"
    vorlantAPITimecodeModeInputRegen = 2, // "InputRegen"
    vorlantAPITimecodeModeGenerator = 3,  // "Generate"
    vorlantAPITimecodeModeJamSync = 4,    // "JamSync"
};
typedef _VorlantAPITimecodeMode VorlantAPITimecodeMode;

// ANCILLARY DATA and its availability
enum _VorlantAPITimecodeDropFrameMode : int32_t {
    // Whether a drop-frame mode is usable depends on the output video mode.
    // IVorlantTimecode::IsDropFrameModeAvailable takes that mode together with one of these three
    // values.
    vorlantAPITimecodeDropFrameModeAuto = 0, // "Auto"
    vorlantAPITimecodeDropFrameModeDF = 1,   // "DF"
    vorlantAPITimecodeDropFrameModeNDF = 2,  // "NDF"
};
typedef _VorlantAPITimecodeDropFrameMode VorlantAPITimecodeDropFrameMode;

// ANCILLARY DATA and its availability
enum _VorlantAPITimecodeSource : int32_t {
    vorlantAPITimecodeSourceVITC = 0, // "VITC"
    vorlantAPITimecodeSourceLTC = 1,  // "LTC"
};
typedef _VorlantAPITimecodeSource VorlantAPITimecodeSource;

// ANCILLARY DATA and its availability
enum _VorlantAPITimecodeLossMode : int32_t {
    vorlantAPITimecodeLossModeContinue = 0, // "Continue"
    vorlantAPITimecodeLossModeStop = 1,     // "Stop"
};
typedef _VorlantAPITimecodeLossMode VorlantAPITimecodeLossMode;

// ANCILLARY DATA and its availability
enum _VorlantAPITimecodeStartSource : int32_t {
    vorlantAPITimecodeStartSourceFromUser = 0,  // "User"
    vorlantAPITimecodeStartSourceFromInput = 1, // "Input"
};
typedef _VorlantAPITimecodeStartSource VorlantAPITimecodeStartSource;

// ANCILLARY DATA and its availability
enum _VorlantAPIVideoIndexReaction : int32_t {
    // The member named AFD is 1, and its protocol word is "On".
    vorlantAPIVideoIndexReactionOff = 0, // "Off"
    vorlantAPIVideoIndexReactionAFD = 1, // "On"
};
typedef _VorlantAPIVideoIndexReaction VorlantAPIVideoIndexReaction;

// ANCILLARY DATA and its availability
enum _VorlantAPIAFDInsertType : int32_t {
    // Members 3 to 18 carry a four-bit code: the value minus 3, written in binary, is the protocol
    // word. Example: vorlantAPIAFDInsertTypeA is 13, 13 − 3 = 10, binary 1010, and its word is
    // "1010". Type0 is 3, which gives 0 and "0000". A code c therefore maps to member 3 + c, and
    // Off, Auto and Bypass take 0 to 2.
    vorlantAPIAFDInsertTypeOff = 0,    // "Off"
    vorlantAPIAFDInsertTypeAuto = 1,   // "Auto"
    vorlantAPIAFDInsertTypeBypass = 2, // "Bypass"
    vorlantAPIAFDInsertType0 = 3,      // "0000"
    vorlantAPIAFDInsertType1 = 4,      // "0001"
    vorlantAPIAFDInsertType2 = 5,      // "0010"
    vorlantAPIAFDInsertType3 = 6,      // "0011"
    vorlantAPIAFDInsertType4 = 7,      // "0100"
    vorlantAPIAFDInsertType5 = 8,      // "0101"
    vorlantAPIAFDInsertType6 = 9,      // "0110"
    vorlantAPIAFDInsertType7 = 10,     // "0111"
    vorlantAPIAFDInsertType8 = 11,     // "1000"
    vorlantAPIAFDInsertType9 = 12,     // "1001"
    vorlantAPIAFDInsertTypeA = 13,     // "1010"
    vorlantAPIAFDInsertTypeB = 14,     // "1011"
    vorlantAPIAFDInsertTypeC = 15,     // "1100"
    vorlantAPIAFDInsertTypeD = 16,     // "1101"
    vorlantAPIAFDInsertTypeE = 17,     // "1110"
    vorlantAPIAFDInsertTypeF = 18,     // "1111"
};
typedef _VorlantAPIAFDInsertType VorlantAPIAFDInsertType;

// ANCILLARY DATA and its availability
enum _VorlantAPICCService2Source : int32_t {
    // Only service 2 has a source choice (SetService2Source). Services 1 and 2 both take their
    // language from _VorlantAPICCServiceLanguage, whose five members count from 0 to 4.
    vorlantAPICCServiceSourceCC2 = 0, // "CC2"
    vorlantAPICCServiceSourceCC3 = 1, // "CC3"
};
typedef _VorlantAPICCService2Source VorlantAPICCService2Source;

// ANCILLARY DATA and its availability
enum _VorlantAPICCServiceLanguage : int32_t {
    vorlantAPICCServiceLanguageEnglish = 0, // "English"
    vorlantAPICCServiceLanguageFrench = 1,  // "French"
    vorlantAPICCServiceLanguageGerman = 2,  // "German"
    vorlantAPICCServiceLanguageItalian = 3, // "Italian"
    vorlantAPICCServiceLanguageSpanish = 4, // "Spanish"
};
typedef _VorlantAPICCServiceLanguage VorlantAPICCServiceLanguage;

// AUDIO (output channel and encoder sources) and its availability
enum _VorlantAPIAudioSelect : int32_t {
    // Members 0 to 15 select input channels, with AudioIn n equal to n − 1, so vorlantAudSelIn10
    // is 9. Members 16 to 25 are the ten numbered D and E members, 26 to 29 the four test tones,
    // and 30 mute. SetAudioMap takes one of these for one output channel per call, and
    // IsAudioSelectionAvailable tests one member per call.
    vorlantAudSelIn1 = 0,         // "AudioIn1"
    vorlantAudSelIn2 = 1,         // "AudioIn2"
    vorlantAudSelIn3 = 2,         // "AudioIn3"
    vorlantAudSelIn4 = 3,         // "AudioIn4"
    vorlantAudSelIn5 = 4,         // "AudioIn5"
    vorlantAudSelIn6 = 5,         // "AudioIn6"
    vorlantAudSelIn7 = 6,         // "AudioIn7"
    vorlantAudSelIn8 = 7,         // "AudioIn8"
    vorlantAudSelIn9 = 8,         // "AudioIn9"
    vorlantAudSelIn10 = 9,        // "AudioIn10"
    vorlantAudSelIn11 = 10,       // "AudioIn11"
    vorlantAudSelIn12 = 11,       // "AudioIn12"
    vorlantAudSelIn13 = 12,       // "AudioIn13"
    vorlantAudSelIn14 = 13,       // "AudioIn14"
    vorlantAudSelIn15 = 14,       // "AudioIn15"
    vorlantAudSelIn16 = 15,       // "AudioIn16"
    vorlantAudSelDolbyD1 = 16,    // "DolbyD1"
    vorlantAudSelDolbyD2 = 17,    // "DolbyD2"
    vorlantAudSelDolbyD3 = 18,    // "DolbyD3"
    vorlantAudSelDolbyD4 = 19,    // "DolbyD4"
    vorlantAudSelDolbyD5 = 20,    // "DolbyD5"
    vorlantAudSelDolbyD6 = 21,    // "DolbyD6"
    vorlantAudSelDolbyD7 = 22,    // "DolbyD7"
    vorlantAudSelDolbyD8 = 23,    // "DolbyD8"
    vorlantAudSelDolbyE1 = 24,    // "DolbyE1"
    vorlantAudSelDolbyE2 = 25,    // "DolbyE2"
    // The tone words here are TT750 to TT6000, and mute's word is TTMute. These differ from the
    // Tone... words of _VorlantAPITestTone, even for the same frequency.
    vorlantAudSelTone750Hz = 26,  // "TT750"
    vorlantAudSelTone1500Hz = 27, // "TT1500"
    vorlantAudSelTone3kHz = 28,   // "TT3000"
    vorlantAudSelTone6kHz = 29,   // "TT6000"
    vorlantAudSelMute = 30,       // "TTMute"
};
typedef _VorlantAPIAudioSelect VorlantAPIAudioSelect;

// AUDIO
enum _VorlantAPIAudioInSourceSelect : int32_t {
    // These are the sources for one input pair, chosen per pair with SetAudioInMap(inputPair,
    // source). Values 0 to 7 are the eight embedded pairs (matching vorlantAudioMaxPairs), 8 to 11
    // the four AES pairs, 12 and 13 the DB25 pairs, 14 the single RCA pair, and 15 mute.
    vorlantAudInSrcEmbedPair1 = 0, // "EmbedPair1"
    vorlantAudInSrcEmbedPair2 = 1, // "EmbedPair2"
    vorlantAudInSrcEmbedPair3 = 2, // "EmbedPair3"
    vorlantAudInSrcEmbedPair4 = 3, // "EmbedPair4"
    vorlantAudInSrcEmbedPair5 = 4, // "EmbedPair5"
    vorlantAudInSrcEmbedPair6 = 5, // "EmbedPair6"
    vorlantAudInSrcEmbedPair7 = 6, // "EmbedPair7"
    vorlantAudInSrcEmbedPair8 = 7, // "EmbedPair8"
    vorlantAudInSrcAESPair1 = 8,   // "AESPair1"
    vorlantAudInSrcAESPair2 = 9,   // "AESPair2"
    vorlantAudInSrcAESPair3 = 10,  // "AESPair3"
    vorlantAudInSrcAESPair4 = 11,  // "AESPair4"
    vorlantAudInSrcDB25Pair1 = 12, // "DB25Pair1"
    vorlantAudInSrcDB25Pair2 = 13, // "DB25Pair2"
    vorlantAudInSrcRCAPair = 14,   // "RCAPair"
    vorlantAudInSrcMutePair = 15,  // "MutePair"
};
typedef _VorlantAPIAudioInSourceSelect VorlantAPIAudioInSourceSelect;

// AUDIO
enum _VorlantAPIAudioMeterChannels : int32_t {
    // Member k selects channels 2k+1 and 2k+2. Example: vorlantAudMeterChannels_9_10 is 4, and
    // 2·4+1 = 9, 2·4+2 = 10. SetAudioMeterChan takes a single value, so one pair is selected at a
    // time.
    vorlantAudMeterChannels_1_2 = 0,   // "MeterChan1&2"
    vorlantAudMeterChannels_3_4 = 1,   // "MeterChan3&4"
    vorlantAudMeterChannels_5_6 = 2,   // "MeterChan5&6"
    vorlantAudMeterChannels_7_8 = 3,   // "MeterChan7&8"
    vorlantAudMeterChannels_9_10 = 4,  // "MeterChan9&10"
    vorlantAudMeterChannels_11_12 = 5, // "MeterChan11&12"
    vorlantAudMeterChannels_13_14 = 6, // "MeterChan13&14"
    vorlantAudMeterChannels_15_16 = 7, // "MeterChan15&16"
};
typedef _VorlantAPIAudioMeterChannels VorlantAPIAudioMeterChannels;

// MODE3D
enum _VorlantAPI3dMode : int32_t {
    vorlantAPI3dModeOff = 0,     // "3DModeOff"
    vorlantAPI3dModeConvert = 1, // "3DModeConvert"
    vorlantAPI3dMode2dTo3d = 2,  // "3DMode2Dto3D"
    // The protocol's word table has a fourth word, "3DModeAlign" (3), that no
    // member names.
};
typedef _VorlantAPI3dMode VorlantAPI3dMode;

// MODE3D (input and output type)
enum _VorlantAPI3dType : int32_t {
    // SetInput3dType and SetOutput3dType both take this one enum, so input and output can each
    // name a different layout. FullFrame is 0.
    vorlantAPI3dTypeFullFrame = 0,  // "3DFullFrame"
    vorlantAPI3dTypeSideBySide = 1, // "3DSideBySide"
    vorlantAPI3dTypeTopBottom = 2,  // "3DTopBottom"
    vorlantAPI3dTypeLineByLine = 3, // "3DLineByLine"
};
typedef _VorlantAPI3dType VorlantAPI3dType;

// ---------------------------------------------------------------------------
// Interfaces.

struct IVorlantConnectionObserver;
// Declaring every interface ahead lets any declaration below name any interface as a pointer
// before its definition. IVorlantRefusalObserver is not in this list, and no method below takes or
// returns it.
struct IVorlantPropertyObserver;
struct IVorlantDevice;
struct IVorlantIterator;
struct IVorlantDiscovery;
struct IVorlantInputConfiguration;
struct IVorlantOutputConfiguration;
struct IVorlantVideoProcAmp;
struct IVorlantColorCorrection;
struct IVorlantVideoClip;
struct IVorlantAspectFill;
struct IVorlantNoiseReduction;
struct IVorlantTestPattern;
struct IVorlantVideoAdvanced;
struct IVorlantTimecode;
struct IVorlantClosedCaption;
struct IVorlantVideoIndex;
struct IVorlantReference;
struct IVorlantVariableAspectRatio;
struct IVorlantAudioMapping;
struct IVorlant3dMode;
struct IVorlantAlign;
struct IVorlantNetworkConfig;
struct IVorlantDeviceFilenames;
struct IVorlantPreset;

// Vorlant Device Connection Listener
inline constexpr IID IID_IVorlantConnectionObserver = {
    0x7FC720E3, 0xB8C6, 0x4A7C, {0x8C, 0xAE, 0xAF, 0x5D, 0xCB, 0x3E, 0x4E, 0x4A}};

// This is the observer passed to IVorlantDiscovery::ConnectAsync or added with
// IVorlantDevice::AddConnectionObserver. Counting QueryInterface as 0, Connected is slot 3 and
// Disconnected is slot 4.
struct IVorlantConnectionObserver : public IUnknown
{
    virtual HRESULT Connected() = 0;
    // The reason uses the four-character codes of _VorlantConnectToFailure. It must be compared
    // with members, never tested against zero.
    virtual HRESULT Disconnected(_VorlantConnectToFailure disconnectReason) = 0;

protected:
    // The destructor is protected and not virtual. A client cannot delete through an interface
    // pointer and must end its use with Release. Keeping the destructor out of the vtable also
    // keeps slot 3 onward holding exactly the declared methods; a virtual destructor would add
    // entries and shift every later slot. Every interface below follows the same pattern.
    ~IVorlantConnectionObserver() = default;
};

// Vorlant Device Property Change Listener
inline constexpr IID IID_IVorlantPropertyObserver = {
    0xCD4E0945, 0x6324, 0x4A7B, {0x90, 0xCC, 0xBF, 0xB9, 0xA9, 0xEE, 0x5A, 0xD2}};

// PropertyChanged carries only the set id, not the new values; the observer reads them back with
// the getters for that area. One observer may be registered for several ids and tells the calls
// apart by this argument.
struct IVorlantPropertyObserver : public IUnknown
{
    virtual HRESULT PropertyChanged(_VorlantPropertySetId propertySetId) = 0;

protected:
    ~IVorlantPropertyObserver() = default;
};

// Told of a change this client sent that the device refused (NACK). It is
// not registered by itself: a property observer that also answers this
// interface through QueryInterface hears, for each property set the refused
// block feeds, ChangeRefused just before the set is announced again with the
// device's own values.
inline constexpr IID IID_IVorlantRefusalObserver = {
    0x3B5E8D21, 0x6C4F, 0x4E0A, {0x9D, 0x17, 0x52, 0xA8, 0x0C, 0x6E, 0xF1, 0x93}};

// ChangeRefused sits in slot 3, like PropertyChanged, and takes the same id type. It has no
// argument naming the refused value, so a refusal is known only by its property set.
struct IVorlantRefusalObserver : public IUnknown
{
    virtual HRESULT ChangeRefused(_VorlantPropertySetId propertySetId) = 0;

protected:
    ~IVorlantRefusalObserver() = default;
};

// Vorlant Device Object
inline constexpr IID IID_IVorlantDevice = {
    0x67033BF3, 0xE4CF, 0x43C0, {0xBE, 0xA0, 0xFF, 0x98, 0x60, 0xCB, 0x68, 0x56}};

// Slots, counting QueryInterface as 0: AddConnectionObserver 3, RemoveConnectionObserver 4,
// AddPropertyObserver 5, RemovePropertyObserver 6, GetDeviceName 7, and so on in declared order up
// to GetRemoteLock at 16.
struct IVorlantDevice : public IUnknown
{
    virtual HRESULT AddConnectionObserver(IVorlantConnectionObserver *observer) = 0;
    virtual HRESULT RemoveConnectionObserver(IVorlantConnectionObserver *observer) = 0;
    // A property observer is registered one set at a time. To hear three sets, a client calls this
    // three times with the same observer and a different id each time. Removal takes the same
    // observer and id pair.
    virtual HRESULT AddPropertyObserver(IVorlantPropertyObserver *observer,
                                        _VorlantPropertySetId propertySet) = 0;
    virtual HRESULT RemovePropertyObserver(IVorlantPropertyObserver *observer,
                                           _VorlantPropertySetId propertySet) = 0;
    virtual HRESULT GetDeviceName(BSTR *deviceName) = 0;
    virtual HRESULT GetSoftwareVersion(uint32_t *version) = 0;
    virtual HRESULT GetFPGAVersion(uint32_t *version) = 0;
    // Both settings-file calls take the path as an in BSTR. Under the usual COM rule the caller
    // keeps owning it, unlike the out BSTR of GetDeviceName.
    virtual HRESULT SaveSettingsFile(BSTR filePath) = 0;
    virtual HRESULT LoadSettingsFile(BSTR filePath) = 0;
    virtual HRESULT GetNetworkUpdateSupported(LONG *supported) = 0;
    // One call answers for one combination of input mode, output mode and aspect ratio, through a
    // LONG. A full support table needs a call per combination: 34 × 34 × 5 = 5780 calls.
    virtual HRESULT IsConversionSupported(_VorlantAPIVideoMode inputVideoMode,
                                          _VorlantAPIVideoMode outputVideoMode,
                                          _VorlantAPIAspectRatio aspectRatio, LONG *isSupported) = 0;
    // The panel lock can be set and read. The remote lock can only be read, because GetRemoteLock
    // has no setter here.
    virtual HRESULT SetPanelLock(LONG lock) = 0;
    virtual HRESULT GetPanelLock(LONG *lock) = 0;
    virtual HRESULT GetRemoteLock(LONG *lock) = 0;

protected:
    ~IVorlantDevice() = default;
};

// Vorlant Device Iterator
inline constexpr IID IID_IVorlantIterator = {
    0xE5F4475C, 0x9749, 0x4AF5, {0xA3, 0xC8, 0x7D, 0x9D, 0x7B, 0xD0, 0xC2, 0x74}};

// The iterator comes from IVorlantDiscovery::FindDevices. It has no reset or count, so repeated
// Next calls are the only way through it.
struct IVorlantIterator : public IUnknown
{
    virtual HRESULT Next(IVorlantDevice **vorlantDevice) = 0;

protected:
    ~IVorlantIterator() = default;
};

// Used to discover and connect to Vorlant
inline constexpr IID IID_IVorlantDiscovery = {
    0xB1234AF2, 0xBA89, 0x44DE, {0xB8, 0xC9, 0x12, 0x40, 0xF3, 0xAF, 0xF6, 0xE7}};

struct IVorlantDiscovery : public IUnknown
{
    // Connect reports failure through failReason as well as the HRESULT. ConnectAsync has no out
    // reason and takes an IVorlantConnectionObserver instead, whose Disconnected carries the same
    // reason type. Both hand back a device pointer, and Disconnect takes such a pointer.
    virtual HRESULT Connect(BSTR deviceAddress, IVorlantDevice **device,
                            _VorlantConnectToFailure *failReason) = 0;
    virtual HRESULT ConnectAsync(BSTR deviceAddress, IVorlantDevice **device,
                                 IVorlantConnectionObserver *observer) = 0;
    virtual HRESULT Disconnect(IVorlantDevice *vorlantDevice) = 0;
    // FindDevices fills an iterator rather than an array, so the number of devices is known only
    // after walking it with Next.
    virtual HRESULT FindDevices(IVorlantIterator **deviceList) = 0;

protected:
    ~IVorlantDiscovery() = default;
};

// Input Configuration
inline constexpr IID IID_IVorlantInputConfiguration = {
    0xE99FB789, 0xA6DB, 0x49DC, {0xA0, 0x3B, 0x48, 0xFA, 0x33, 0x3D, 0x1D, 0x9A}};

// Six getters here have no setter and are read-only: signal, timecode, closed-caption and
// optical-module presence, pixel format and PCIe mode. The remaining methods are Set/Get pairs in
// adjacent slots, plus two availability queries.
struct IVorlantInputConfiguration : public IUnknown
{
    virtual HRESULT SetAutoDetectionEnabled(LONG enabled) = 0;
    virtual HRESULT GetAutoDetectionEnabled(LONG *enabled) = 0;
    virtual HRESULT SetAutoDetectionPreferPsf(LONG enabled) = 0;
    virtual HRESULT GetAutoDetectionPreferPsf(LONG *enabled) = 0;
    virtual HRESULT SetHdmi3DFull(LONG enabled) = 0;
    virtual HRESULT GetHdmi3DFull(LONG *enabled) = 0;
    // IsVideoSourceAvailable asks about one value per call. Filling a list of choices therefore
    // takes one call for each of the seven _VorlantAPIVideoSource members.
    virtual HRESULT SetVideoSource(_VorlantAPIVideoSource source) = 0;
    virtual HRESULT GetVideoSource(_VorlantAPIVideoSource *source) = 0;
    virtual HRESULT IsVideoSourceAvailable(_VorlantAPIVideoSource source, LONG *isAvailable) = 0;
    virtual HRESULT SetAudioSource(_VorlantAPIAudioSource source) = 0;
    virtual HRESULT GetAudioSource(_VorlantAPIAudioSource *source) = 0;
    virtual HRESULT IsAudioSourceAvailable(_VorlantAPIAudioSource source, LONG *isAvailable) = 0;
    virtual HRESULT GetSignalPresent(LONG *signalPresent) = 0;
    virtual HRESULT GetTimecodePresent(_VorlantAPITimecodePresent *timecodePresent) = 0;
    virtual HRESULT GetClosedCaptionPresent(_VorlantAPIClosedCaptionPresent *closedCaptionPresent) = 0;
    virtual HRESULT GetOpticalModulePresent(LONG *opticalModulePresent) = 0;
    virtual HRESULT SetWideSDAspectEnabled(LONG enabled) = 0;
    virtual HRESULT GetWideSDAspectEnabled(LONG *enabled) = 0;
    virtual HRESULT SetVideoMode(_VorlantAPIVideoMode mode) = 0;
    virtual HRESULT GetVideoMode(_VorlantAPIVideoMode *mode) = 0;
    virtual HRESULT GetPixelFormat(_VorlantAPIPixelFormat *format) = 0;
    virtual HRESULT GetPCIeMode(_VorlantAPIPCIeMode *mode) = 0;

protected:
    ~IVorlantInputConfiguration() = default;
};

// Output Configuration
inline constexpr IID IID_IVorlantOutputConfiguration = {
    0x468A88CC, 0xC0CA, 0x4DF3, {0x8E, 0xE0, 0xA0, 0xB7, 0x82, 0x1D, 0x0D, 0x07}};

// Slot order here is not all pairs. The seven Is...Available queries fill slots 9 to 15, right
// after the aspect-ratio pair and before the still-frame flags and the remaining Set/Get pairs;
// IsHDMIOutputAvailable comes last. A slot cannot be worked out from pairing alone.
struct IVorlantOutputConfiguration : public IUnknown
{
    virtual HRESULT SetVideoMode(_VorlantAPIVideoMode mode) = 0;
    virtual HRESULT GetVideoMode(_VorlantAPIVideoMode *mode) = 0;
    virtual HRESULT SetPixelFormat(_VorlantAPIPixelFormat format) = 0;
    virtual HRESULT GetPixelFormat(_VorlantAPIPixelFormat *format) = 0;
    virtual HRESULT SetAspectRatio(_VorlantAPIAspectRatio aspectRatio) = 0;
    virtual HRESULT GetAspectRatio(_VorlantAPIAspectRatio *aspectRatio) = 0;
    virtual HRESULT IsAspectRatioAvailable(_VorlantAPIAspectRatio aspectRation, LONG *isAvailable) = 0;
    virtual HRESULT IsDemuxModeAvailable(_VorlantAPIDemuxMode demuxMode, LONG *isAvailable) = 0;
    virtual HRESULT IsPixelFormatAvailable(_VorlantAPIPixelFormat format, LONG *isAvailable) = 0;
    virtual HRESULT IsSDIModeAvailable(_VorlantAPISDIMode sdiMode, LONG *isAvailable) = 0;
    virtual HRESULT IsQuadSDIOutputAvailable(_VorlantAPIQuadSDIOutput quadSDIOutput, LONG *isAvailable) = 0;
    virtual HRESULT IsAnalogOutputModeAvailable(_VorlantAPIVideoSource format, LONG *isAvailable) = 0;
    virtual HRESULT IsOutputOptionAvailable(_VorlantAPIOutputOption option, LONG *isAvailable) = 0;
    virtual HRESULT GetStillFramePresent(LONG *stillFramePresent) = 0;
    virtual HRESULT GetStillFrameLoadComplete(LONG *stillFrameLoadComplete) = 0;
    virtual HRESULT GetStillFrameStoreComplete(LONG *stillFrameStoreComplete) = 0;
    virtual HRESULT GetStillFramePreviewComplete(LONG *stillFramePreviewComplete) = 0;
    virtual HRESULT SetDualLinkEnabled(_VorlantAPIDemuxMode mode) = 0;
    virtual HRESULT GetDualLinkEnabled(_VorlantAPIDemuxMode *mode) = 0;
    virtual HRESULT SetSDIMode(_VorlantAPISDIMode mode) = 0;
    virtual HRESULT GetSDIMode(_VorlantAPISDIMode *mode) = 0;
    virtual HRESULT SetQuadSDIOutput(_VorlantAPIQuadSDIOutput output) = 0;
    virtual HRESULT GetQuadSDIOutput(_VorlantAPIQuadSDIOutput *output) = 0;
    virtual HRESULT SetQuadAncillaryReplication(LONG enabled) = 0;
    virtual HRESULT GetQuadAncillaryReplication(LONG *enabled) = 0;
    virtual HRESULT SetAnalogOutputMode(_VorlantAPIVideoSource mode) = 0;
    virtual HRESULT GetAnalogOutputMode(_VorlantAPIVideoSource *mode) = 0;
    virtual HRESULT SetOutputOption(_VorlantAPIOutputOption option) = 0;
    virtual HRESULT GetOutputOption(_VorlantAPIOutputOption *option) = 0;
    // The transition setting is a plain int32_t, and its bounds come from
    // GetTransitionSettingRange.
    virtual HRESULT SetTransitionSetting(int32_t transition) = 0;
    virtual HRESULT GetTransitionSetting(int32_t *transition) = 0;
    virtual HRESULT GetTransitionSettingRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetStillFrameAction(_VorlantAPIStillFrameAction action) = 0;
    virtual HRESULT SetHDMIOutput(_VorlantAPIPixelFormat HDMIOut) = 0;
    virtual HRESULT GetHDMIOutput(_VorlantAPIPixelFormat *HDMIOut) = 0;
    virtual HRESULT IsHDMIOutputAvailable(_VorlantAPIPixelFormat HDMIOut, LONG *isAvailable) = 0;

protected:
    ~IVorlantOutputConfiguration() = default;
};

// Video Processing Amplifier
inline constexpr IID IID_IVorlantVideoProcAmp = {
    0x754E21BF, 0xE019, 0x474F, {0xAA, 0xEE, 0x17, 0xCB, 0x60, 0x78, 0x8A, 0x38}};

// Each of the seven adjustments has a Set, Get and Range triple in that slot order: gain at 3 to
// 5, then black level, saturation, hue, Ry and By, and sharpness at 21 to 23. ResetAll follows at
// 24 and ResetValues at 25.
struct IVorlantVideoProcAmp : public IUnknown
{
    virtual HRESULT SetGain(int32_t gain) = 0;
    virtual HRESULT GetGain(int32_t *gain) = 0;
    virtual HRESULT GetGainRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetBlackLevel(int32_t black) = 0;
    virtual HRESULT GetBlackLevel(int32_t *black) = 0;
    virtual HRESULT GetBlackLevelRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetSaturation(int32_t saturation) = 0;
    virtual HRESULT GetSaturation(int32_t *saturation) = 0;
    virtual HRESULT GetSaturationRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetHue(int32_t hue) = 0;
    virtual HRESULT GetHue(int32_t *hue) = 0;
    virtual HRESULT GetHueRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetRy(int32_t ry) = 0;
    virtual HRESULT GetRy(int32_t *ry) = 0;
    virtual HRESULT GetRyRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetBy(int32_t by) = 0;
    virtual HRESULT GetBy(int32_t *by) = 0;
    virtual HRESULT GetByRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetSharpness(int32_t sharpness) = 0;
    virtual HRESULT GetSharpness(int32_t *sharpness) = 0;
    virtual HRESULT GetSharpnessRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT ResetAll() = 0;
    // ResetValues takes a uint32_t that shares the method's name, and this header gives its bits
    // no names. ResetAll, the form with no argument, appears only on this interface.
    virtual HRESULT ResetValues(uint32_t ResetValues) = 0;

protected:
    ~IVorlantVideoProcAmp() = default;
};

// Video Color Correction
inline constexpr IID IID_IVorlantColorCorrection = {
    0x2BB020D2, 0xE994, 0x4FB8, {0xBE, 0x48, 0xB2, 0x2D, 0x0C, 0x90, 0xB9, 0x41}};

// There are three signed Set/Get/Range triples, one per colour channel, in slots 3 to 11, followed
// by ResetValues at slot 12.
struct IVorlantColorCorrection : public IUnknown
{
    virtual HRESULT SetRed(int32_t red) = 0;
    virtual HRESULT GetRed(int32_t *red) = 0;
    virtual HRESULT GetRedRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetGreen(int32_t green) = 0;
    virtual HRESULT GetGreen(int32_t *green) = 0;
    virtual HRESULT GetGreenRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetBlue(int32_t blue) = 0;
    virtual HRESULT GetBlue(int32_t *blue) = 0;
    virtual HRESULT GetBlueRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT ResetValues(uint32_t ResetValues) = 0;

protected:
    ~IVorlantColorCorrection() = default;
};

// Video Clip
inline constexpr IID IID_IVorlantVideoClip = {
    0x486C3089, 0x63D1, 0x4B6A, {0xB0, 0x7C, 0x78, 0xD8, 0x1E, 0x62, 0xED, 0x49}};

// Clip limits are uint32_t, whereas the proc-amp and colour values are signed, so a negative
// number cannot be passed. Low and high limits for luma and chroma are four separate settings,
// each with its own range.
struct IVorlantVideoClip : public IUnknown
{
    virtual HRESULT SetLumaLow(uint32_t luma) = 0;
    virtual HRESULT GetLumaLow(uint32_t *luma) = 0;
    virtual HRESULT GetLumaLowRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetLumaHigh(uint32_t luma) = 0;
    virtual HRESULT GetLumaHigh(uint32_t *luma) = 0;
    virtual HRESULT GetLumaHighRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetChromaLow(uint32_t chroma) = 0;
    virtual HRESULT GetChromaLow(uint32_t *chroma) = 0;
    virtual HRESULT GetChromaLowRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetChromaHigh(uint32_t chroma) = 0;
    virtual HRESULT GetChromaHigh(uint32_t *chroma) = 0;
    virtual HRESULT GetChromaHighRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT ResetValues(uint32_t ResetValues) = 0;

protected:
    ~IVorlantVideoClip() = default;
};

// Video Aspect Fill
inline constexpr IID IID_IVorlantAspectFill = {
    0x6189C956, 0xE143, 0x4EAD, {0xBA, 0xE6, 0x80, 0xF1, 0xA1, 0xC1, 0xDB, 0x34}};

// The luma, Cb and Cr fill values are unsigned triples in slots 3 to 11, with ResetValues at slot
// 12, the same layout as IVorlantColorCorrection but with unsigned types.
struct IVorlantAspectFill : public IUnknown
{
    virtual HRESULT SetLuma(uint32_t luma) = 0;
    virtual HRESULT GetLuma(uint32_t *luma) = 0;
    virtual HRESULT GetLumaRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetCb(uint32_t cb) = 0;
    virtual HRESULT GetCb(uint32_t *cb) = 0;
    virtual HRESULT GetCbRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetCr(uint32_t cr) = 0;
    virtual HRESULT GetCr(uint32_t *cr) = 0;
    virtual HRESULT GetCrRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT ResetValues(uint32_t ResetValues) = 0;

protected:
    ~IVorlantAspectFill() = default;
};

// Noise Reduction
inline constexpr IID IID_IVorlantNoiseReduction = {
    0x469F8C53, 0x3735, 0x4166, {0x9B, 0x42, 0xBE, 0xA6, 0x6B, 0x4E, 0xA8, 0xAA}};

// The enable, split-screen and red-overlay settings are LONG truth values, and only the bias has a
// range. IsNoiseReductionAvailable, in the last slot (12), asks about the feature as a whole.
struct IVorlantNoiseReduction : public IUnknown
{
    virtual HRESULT SetEnabled(LONG enabled) = 0;
    virtual HRESULT GetEnabled(LONG *enabled) = 0;
    virtual HRESULT SetBias(int32_t bias) = 0;
    virtual HRESULT GetBias(int32_t *bias) = 0;
    virtual HRESULT GetBiasRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetSplitScreen(LONG splitScreen) = 0;
    virtual HRESULT GetSplitScreen(LONG *splitScreen) = 0;
    virtual HRESULT SetRedOverlay(LONG redOverlay) = 0;
    virtual HRESULT GetRedOverlay(LONG *redOverlay) = 0;
    virtual HRESULT IsNoiseReductionAvailable(LONG *value) = 0;

protected:
    ~IVorlantNoiseReduction() = default;
};

// Test Pattern
inline constexpr IID IID_IVorlantTestPattern = {
    0xEBFF89FF, 0x042C, 0x4A5D, {0x83, 0x94, 0xA0, 0xA8, 0x9A, 0x2E, 0x25, 0xD6}};

struct IVorlantTestPattern : public IUnknown
{
    virtual HRESULT SetOutput(_VorlantAPITestPattern testPattern) = 0;
    virtual HRESULT GetOutput(_VorlantAPITestPattern *testPattern) = 0;
    virtual HRESULT SetNoSignal(_VorlantAPITestPattern testPattern) = 0;
    virtual HRESULT GetNoSignal(_VorlantAPITestPattern *testPattern) = 0;
    virtual HRESULT SetTone(_VorlantAPITestTone testTone) = 0;
    virtual HRESULT GetTone(_VorlantAPITestTone *testTone) = 0;
    // The three motion setters come first (slots 9 to 11) and their getters after (12 to 14),
    // unlike the Set/Get pairing elsewhere. The declared order is the slot order and must not be
    // regrouped. Horizontal and vertical motion share the one GetMotionRange.
    virtual HRESULT SetMotion(LONG motion) = 0;
    virtual HRESULT SetHorizMotion(int32_t horizMotion) = 0;
    virtual HRESULT SetVertMotion(int32_t vertMotion) = 0;
    virtual HRESULT GetMotion(LONG *motion) = 0;
    virtual HRESULT GetHorizMotion(int32_t *horizMotion) = 0;
    virtual HRESULT GetVertMotion(int32_t *vertMotion) = 0;
    virtual HRESULT GetMotionRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT IsTestPatternAvailable(_VorlantAPITestPattern testPattern, LONG *value) = 0;
    virtual HRESULT IsTestToneAvailable(_VorlantAPITestTone testTone, LONG *value) = 0;
    // IsMotionAvailable returns its answer through a parameter named motion. That answer is an
    // availability flag, not the motion setting read by GetMotion.
    virtual HRESULT IsMotionAvailable(LONG *motion) = 0;

protected:
    ~IVorlantTestPattern() = default;
};

// Video Advanced
inline constexpr IID IID_IVorlantVideoAdvanced = {
    0x867D4E60, 0x2B21, 0x4A86, {0xBF, 0xCF, 0x0D, 0xA1, 0xEE, 0x93, 0x4B, 0xAF}};

// Four LONG flags (clean cadence, scene-cut detection, anti-alias, RP177) are Set/Get pairs in
// slots 3 to 10. Three enum pairs follow in 11 to 16, then the range and availability queries in
// 17 to 20.
struct IVorlantVideoAdvanced : public IUnknown
{
    virtual HRESULT SetCleanCadence(LONG value) = 0;
    virtual HRESULT GetCleanCadence(LONG *value) = 0;
    virtual HRESULT SetScenecutDetect(LONG value) = 0;
    virtual HRESULT GetScenecutDetect(LONG *value) = 0;
    virtual HRESULT SetAntiAlias(LONG value) = 0;
    virtual HRESULT GetAntiAlias(LONG *value) = 0;
    virtual HRESULT SetRP177(LONG value) = 0;
    virtual HRESULT GetRP177(LONG *value) = 0;
    virtual HRESULT SetSourceType(_VorlantAPISourceType sourceType) = 0;
    virtual HRESULT GetSourceType(_VorlantAPISourceType *sourceType) = 0;
    virtual HRESULT SetFrcAperture(_VorlantAPIFrcAperture frcAperture) = 0;
    virtual HRESULT GetFrcAperture(_VorlantAPIFrcAperture *frcAperture) = 0;
    virtual HRESULT SetProcMode(_VorlantAPIProcMode value) = 0;
    virtual HRESULT GetProcMode(_VorlantAPIProcMode *value) = 0;
    // The aperture bounds come back as enum members, not integers. A range from
    // vorlantAPIFrcAperture0 to vorlantAPIFrcAperture3 covers all four values.
    virtual HRESULT GetFrcApertureRange(_VorlantAPIFrcAperture *min, _VorlantAPIFrcAperture *max) = 0;
    virtual HRESULT IsSourceTypeAvailable(_VorlantAPISourceType sourceType, LONG *value) = 0;
    virtual HRESULT IsFrcApertureAvailable(LONG *value) = 0;
    virtual HRESULT IsProcModeAvailable(_VorlantAPIProcMode procMode, LONG *value) = 0;

protected:
    ~IVorlantVideoAdvanced() = default;
};

// Timecode
inline constexpr IID IID_IVorlantTimecode = {
    0x738389EE, 0x45EF, 0x4FB0, {0x8D, 0x34, 0x94, 0x49, 0xAB, 0xCB, 0x7C, 0x62}};

struct IVorlantTimecode : public IUnknown
{
    virtual HRESULT SetMode(_VorlantAPITimecodeMode mode) = 0;
    virtual HRESULT GetMode(_VorlantAPITimecodeMode *mode) = 0;
    virtual HRESULT IsModeAvailable(_VorlantAPITimecodeMode mode, LONG *isAvailable) = 0;
    virtual HRESULT SetInputLine(uint32_t line) = 0;
    virtual HRESULT GetInputLine(uint32_t *line) = 0;
    virtual HRESULT SetOutputLine(uint32_t line) = 0;
    virtual HRESULT GetOutputLine(uint32_t *line) = 0;
    // The one range getter serves both the input and the output line. It takes the frame height as
    // input, so each height is asked about separately.
    virtual HRESULT GetLineRange(uint32_t frameHeight, uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetDropFrameMode(_VorlantAPITimecodeDropFrameMode mode) = 0;
    virtual HRESULT GetDropFrameMode(_VorlantAPITimecodeDropFrameMode *mode) = 0;
    // Drop-frame availability depends on two inputs, an output video mode and a drop-frame mode,
    // and comes back as one LONG.
    virtual HRESULT IsDropFrameModeAvailable(_VorlantAPIVideoMode outputMode,
                                             _VorlantAPITimecodeDropFrameMode mode, LONG *isAvailable) = 0;
    virtual HRESULT SetLossMode(_VorlantAPITimecodeLossMode mode) = 0;
    virtual HRESULT GetLossMode(_VorlantAPITimecodeLossMode *mode) = 0;
    virtual HRESULT SetSource(_VorlantAPITimecodeSource source) = 0;
    virtual HRESULT GetSource(_VorlantAPITimecodeSource *source) = 0;
    // The generate and jam-sync values are single uint32_t numbers, and this header gives no field
    // layout for them. StartTimecode, the last slot (24), takes no argument.
    virtual HRESULT SetGenerateValue(uint32_t value) = 0;
    virtual HRESULT GetGenerateValue(uint32_t *value) = 0;
    virtual HRESULT SetJamSyncValue(uint32_t value) = 0;
    virtual HRESULT GetJamSyncValue(uint32_t *value) = 0;
    virtual HRESULT SetStartSource(_VorlantAPITimecodeStartSource startSource) = 0;
    virtual HRESULT GetStartSource(_VorlantAPITimecodeStartSource *startSource) = 0;
    virtual HRESULT StartTimecode() = 0;

protected:
    ~IVorlantTimecode() = default;
};

// Closed Caption
inline constexpr IID IID_IVorlantClosedCaption = {
    0xAC2F0FAF, 0x4049, 0x4D52, {0xB3, 0xD7, 0x7B, 0x1A, 0x9B, 0xF0, 0xE9, 0x00}};

// Unlike IVorlantTimecode, caption lines have separate input and output range getters, and neither
// takes a frame height.
struct IVorlantClosedCaption : public IUnknown
{
    virtual HRESULT SetEnabled(LONG enabled) = 0;
    virtual HRESULT GetEnabled(LONG *enabled) = 0;
    virtual HRESULT SetInputLine(uint32_t line) = 0;
    virtual HRESULT GetInputLine(uint32_t *line) = 0;
    virtual HRESULT GetInputLineRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetOutputLine(uint32_t line) = 0;
    virtual HRESULT GetOutputLine(uint32_t *line) = 0;
    virtual HRESULT GetOutputLineRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetService2Source(_VorlantAPICCService2Source source) = 0;
    virtual HRESULT GetService2Source(_VorlantAPICCService2Source *source) = 0;
    virtual HRESULT SetService1Language(_VorlantAPICCServiceLanguage language) = 0;
    virtual HRESULT GetService1Language(_VorlantAPICCServiceLanguage *language) = 0;
    virtual HRESULT SetService2Language(_VorlantAPICCServiceLanguage language) = 0;
    virtual HRESULT GetService2Language(_VorlantAPICCServiceLanguage *language) = 0;
    virtual HRESULT ResetValues(uint32_t ResetValues) = 0;

protected:
    ~IVorlantClosedCaption() = default;
};

// Video Index
inline constexpr IID IID_IVorlantVideoIndex = {
    0xA736D5B9, 0x6DDD, 0x45B4, {0xA6, 0x1A, 0x01, 0x05, 0x93, 0xAF, 0x77, 0x83}};

// The AFD output line range takes the frame height, as IVorlantTimecode::GetLineRange does. The
// insert type has its own per-value availability query.
struct IVorlantVideoIndex : public IUnknown
{
    virtual HRESULT SetIndexReaction(_VorlantAPIVideoIndexReaction reaction) = 0;
    virtual HRESULT GetIndexReaction(_VorlantAPIVideoIndexReaction *reaction) = 0;
    virtual HRESULT SetAFDInsertType(_VorlantAPIAFDInsertType type) = 0;
    virtual HRESULT GetAFDInsertType(_VorlantAPIAFDInsertType *type) = 0;
    virtual HRESULT IsAFDInsertTypeAvailable(_VorlantAPIAFDInsertType type, LONG *isAvailable) = 0;
    virtual HRESULT SetAFDOutputLine(uint32_t line) = 0;
    virtual HRESULT GetAFDOutputLine(uint32_t *line) = 0;
    virtual HRESULT GetAFDOutputLineRange(uint32_t frameHeight, uint32_t *min, uint32_t *max) = 0;

protected:
    ~IVorlantVideoIndex() = default;
};

// Reference Signal (Genlock)
inline constexpr IID IID_IVorlantReference = {
    0x32014A9F, 0x88CB, 0x43AA, {0xB7, 0x8D, 0xDF, 0x8A, 0x46, 0x0D, 0x25, 0x71}};

// Line and pixel offsets are signed, so they may be negative. Their ranges are asked for per video
// mode, so each mode can have its own bounds. GetSignalLocked, read-only, is the last slot (14).
struct IVorlantReference : public IUnknown
{
    virtual HRESULT SetType(_VorlantAPIVideoReferenceType type) = 0;
    virtual HRESULT GetType(_VorlantAPIVideoReferenceType *type) = 0;
    virtual HRESULT IsGenRefAvailable(_VorlantAPIGenReference ref, LONG *isAvailable) = 0;
    virtual HRESULT SetGenRef(_VorlantAPIGenReference ref) = 0;
    virtual HRESULT GetGenRef(_VorlantAPIGenReference *ref) = 0;
    virtual HRESULT SetLineOffset(int32_t line) = 0;
    virtual HRESULT GetLineOffset(int32_t *line) = 0;
    virtual HRESULT GetLineOffsetRange(_VorlantAPIVideoMode mode, int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetPixelOffset(int32_t pixel) = 0;
    virtual HRESULT GetPixelOffset(int32_t *pixel) = 0;
    virtual HRESULT GetPixelOffsetRange(_VorlantAPIVideoMode mode, int32_t *min, int32_t *max) = 0;
    virtual HRESULT GetSignalLocked(LONG *locked) = 0;

protected:
    ~IVorlantReference() = default;
};

// Variable Aspect Ratio
inline constexpr IID IID_IVorlantVariableAspectRatio = {
    0xC54A36BB, 0x7488, 0x4EDE, {0xA4, 0xDE, 0x00, 0xA9, 0x2A, 0xB6, 0x04, 0xD7}};

// This interface and IVorlantAlign declare the same first 18 methods in slots 3 to 20: size and
// position as doubles, trim as uint32_t. This one then adds SetZoomCrop and GetZoomCrop at 21 and
// 22, which puts GetLastInputWidth at 23, where IVorlantAlign has it at 21. Neither interface can
// stand in for the other, even though most signatures match.
struct IVorlantVariableAspectRatio : public IUnknown
{
    virtual HRESULT SetSizeX(double size) = 0;
    virtual HRESULT GetSizeX(double *size) = 0;
    virtual HRESULT GetSizeXRange(double *min, double *max) = 0;
    virtual HRESULT SetSizeY(double size) = 0;
    virtual HRESULT GetSizeY(double *size) = 0;
    virtual HRESULT GetSizeYRange(double *min, double *max) = 0;
    virtual HRESULT SetPositionX(double pos) = 0;
    virtual HRESULT GetPositionX(double *pos) = 0;
    virtual HRESULT GetPositionXRange(double *min, double *max) = 0;
    virtual HRESULT SetPositionY(double pos) = 0;
    virtual HRESULT GetPositionY(double *pos) = 0;
    virtual HRESULT GetPositionYRange(double *min, double *max) = 0;
    virtual HRESULT SetTrimX(uint32_t trim) = 0;
    virtual HRESULT GetTrimX(uint32_t *trim) = 0;
    virtual HRESULT GetTrimXRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetTrimY(uint32_t trim) = 0;
    virtual HRESULT GetTrimY(uint32_t *trim) = 0;
    virtual HRESULT GetTrimYRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetZoomCrop(LONG zoomCrop) = 0;
    virtual HRESULT GetZoomCrop(LONG *zoomCrop) = 0;
    // The four GetLast... getters report sizes as uint32_t and are read-only; no method here sets
    // them.
    virtual HRESULT GetLastInputWidth(uint32_t *width) = 0;
    virtual HRESULT GetLastInputHeight(uint32_t *height) = 0;
    virtual HRESULT GetLastOutputWidth(uint32_t *width) = 0;
    virtual HRESULT GetLastOutputHeight(uint32_t *height) = 0;
    virtual HRESULT ResetValues(uint32_t ResetValues) = 0;

protected:
    ~IVorlantVariableAspectRatio() = default;
};

// Audio Channel Mapping
inline constexpr IID IID_IVorlantAudioMapping = {
    0xFAED7527, 0xBE09, 0x4C53, {0x93, 0x3B, 0x10, 0x70, 0xD3, 0x13, 0x39, 0xFE}};

// Gain, delay and analog reference level are signed triples. The two maps take an index first:
// SetAudioMap assigns an _VorlantAPIAudioSelect to one output channel, and SetAudioInMap assigns
// an _VorlantAPIAudioInSourceSelect to one input pair. Filling every entry takes 16 and 8 calls,
// the counts in _VorlantAPIAudioMaxChannels.
struct IVorlantAudioMapping : public IUnknown
{
    virtual HRESULT SetAudioGain(int32_t gain) = 0;
    virtual HRESULT GetAudioGain(int32_t *gain) = 0;
    virtual HRESULT GetAudioGainRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetAudioDelay(int32_t delay) = 0;
    virtual HRESULT GetAudioDelay(int32_t *delay) = 0;
    virtual HRESULT GetAudioDelayRange(int32_t *min, int32_t *max) = 0;
    // The AES/analog output choice is a LONG truth value, not an enum.
    virtual HRESULT SetAESAnalogOutputSelect(LONG aes) = 0;
    virtual HRESULT GetAESAnalogOutputSelect(LONG *aes) = 0;
    virtual HRESULT IsAudioSelectionAvailable(_VorlantAPIAudioSelect inputChannel, LONG *isAvailable) = 0;
    virtual HRESULT SetAudioMap(uint32_t outputChannel, _VorlantAPIAudioSelect inputChannel) = 0;
    virtual HRESULT GetAudioMap(uint32_t outputChannel, _VorlantAPIAudioSelect *inputChannel) = 0;
    virtual HRESULT SetAudioInMap(uint32_t inputPair, _VorlantAPIAudioInSourceSelect inputSource) = 0;
    virtual HRESULT GetAudioInMap(uint32_t inputPair, _VorlantAPIAudioInSourceSelect *inputSource) = 0;
    virtual HRESULT SetAudioMeterChan(_VorlantAPIAudioMeterChannels channels) = 0;
    virtual HRESULT GetAudioMeterChan(_VorlantAPIAudioMeterChannels *channels) = 0;
    virtual HRESULT SetAnalogInRefLevel(int32_t delay) = 0;
    virtual HRESULT GetAnalogInRefLevel(int32_t *delay) = 0;
    virtual HRESULT GetAnaInRefLevelRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT ResetValues(uint32_t ResetValues) = 0;

protected:
    ~IVorlantAudioMapping() = default;
};

// 3d Mode
inline constexpr IID IID_IVorlant3dMode = {
    0xD3F6998D, 0x4E03, 0x4170, {0xA3, 0xCA, 0x57, 0x14, 0xE2, 0x70, 0x41, 0x3F}};

// The mode is an enum pair. Intensity and depth are signed Set/Get/Range triples. The input and
// output layouts are separate settings of the same _VorlantAPI3dType.
struct IVorlant3dMode : public IUnknown
{
    virtual HRESULT SetMode(_VorlantAPI3dMode mode) = 0;
    virtual HRESULT GetMode(_VorlantAPI3dMode *mode) = 0;
    virtual HRESULT SetIntensity(int32_t intensity) = 0;
    virtual HRESULT GetIntensity(int32_t *intensity) = 0;
    virtual HRESULT GetIntensityRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetDepth(int32_t depth) = 0;
    virtual HRESULT GetDepth(int32_t *depth) = 0;
    virtual HRESULT GetDepthRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT SetInput3dType(_VorlantAPI3dType type) = 0;
    virtual HRESULT GetInput3dType(_VorlantAPI3dType *type) = 0;
    virtual HRESULT SetOutput3dType(_VorlantAPI3dType type) = 0;
    virtual HRESULT GetOutput3dType(_VorlantAPI3dType *type) = 0;

protected:
    ~IVorlant3dMode() = default;
};

// Align
inline constexpr IID IID_IVorlantAlign = {
    0x01799EFD, 0x955F, 0x41F1, {0x92, 0x48, 0x16, 0xF5, 0x6B, 0xC8, 0x73, 0xD9}};

// The layout matches IVorlantVariableAspectRatio up to slot 20, but without the zoom-crop pair. As
// a result GetLastInputWidth is at 21 and ResetValues at 25, against 23 and 27 there.
struct IVorlantAlign : public IUnknown
{
    virtual HRESULT SetSizeX(double size) = 0;
    virtual HRESULT GetSizeX(double *size) = 0;
    virtual HRESULT GetSizeXRange(double *min, double *max) = 0;
    virtual HRESULT SetSizeY(double size) = 0;
    virtual HRESULT GetSizeY(double *size) = 0;
    virtual HRESULT GetSizeYRange(double *min, double *max) = 0;
    virtual HRESULT SetPositionX(double pos) = 0;
    virtual HRESULT GetPositionX(double *pos) = 0;
    virtual HRESULT GetPositionXRange(double *min, double *max) = 0;
    virtual HRESULT SetPositionY(double pos) = 0;
    virtual HRESULT GetPositionY(double *pos) = 0;
    virtual HRESULT GetPositionYRange(double *min, double *max) = 0;
    virtual HRESULT SetTrimX(uint32_t trim) = 0;
    virtual HRESULT GetTrimX(uint32_t *trim) = 0;
    virtual HRESULT GetTrimXRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT SetTrimY(uint32_t trim) = 0;
    virtual HRESULT GetTrimY(uint32_t *trim) = 0;
    virtual HRESULT GetTrimYRange(uint32_t *min, uint32_t *max) = 0;
    virtual HRESULT GetLastInputWidth(uint32_t *width) = 0;
    virtual HRESULT GetLastInputHeight(uint32_t *height) = 0;
    virtual HRESULT GetLastOutputWidth(uint32_t *width) = 0;
    virtual HRESULT GetLastOutputHeight(uint32_t *height) = 0;
    virtual HRESULT ResetValues(uint32_t ResetValues) = 0;

protected:
    ~IVorlantAlign() = default;
};

// Network Config
inline constexpr IID IID_IVorlantNetworkConfig = {
    0x0EDE1456, 0x70BB, 0x4892, {0xBE, 0x9D, 0xD9, 0x26, 0xA4, 0xA3, 0xBB, 0x48}};

// Only the friendly name can be written; DHCP state, address, gateway and subnet come back as a
// LONG and three uint32_t values. The getter comes before the setter here (GetFriendlyName is slot
// 3, SetFriendlyName slot 4), the reverse of most interfaces.
struct IVorlantNetworkConfig : public IUnknown
{
    virtual HRESULT GetFriendlyName(BSTR *deviceName) = 0;
    virtual HRESULT SetFriendlyName(BSTR deviceName) = 0;
    virtual HRESULT GetDHCPEnabled(LONG *enabled) = 0;
    virtual HRESULT GetIPAddress(uint32_t *address) = 0;
    virtual HRESULT GetGateway(uint32_t *gateway) = 0;
    virtual HRESULT GetSubnet(uint32_t *subnet) = 0;

protected:
    ~IVorlantNetworkConfig() = default;
};

// Device Filenames
inline constexpr IID IID_IVorlantDeviceFilenames = {
    0xDA42F536, 0xEB5B, 0x483F, {0x8D, 0xFD, 0xF9, 0xD9, 0x27, 0x93, 0x18, 0x57}};

// As in IVorlantNetworkConfig, the getter comes first: GetStillFrameName is slot 3 and
// SetStillFrameName is slot 4.
struct IVorlantDeviceFilenames : public IUnknown
{
    virtual HRESULT GetStillFrameName(BSTR *stillFrameName) = 0;
    virtual HRESULT SetStillFrameName(BSTR stillFrameName) = 0;

protected:
    ~IVorlantDeviceFilenames() = default;
};

// Preset commands
inline constexpr IID IID_IVorlantPreset = {
    0x622C76BB, 0xDBEA, 0x4145, {0x82, 0xAF, 0xD4, 0x41, 0x05, 0x90, 0xEA, 0x6F}};

// Presets are numbered by int32_t within the bounds from GetPresetRange. SavePreset and
// RecallPreset take only that number. Names are read and written per number, and GetPresetName
// returns a library-allocated BSTR that the caller frees.
struct IVorlantPreset : public IUnknown
{
    virtual HRESULT SavePreset(int32_t preset) = 0;
    virtual HRESULT RecallPreset(int32_t preset) = 0;
    virtual HRESULT GetPresetRange(int32_t *min, int32_t *max) = 0;
    virtual HRESULT GetPresetName(int32_t preset, BSTR *presetName) = 0;
    virtual HRESULT SetPresetName(int32_t preset, BSTR presetName) = 0;

protected:
    ~IVorlantPreset() = default;
};
