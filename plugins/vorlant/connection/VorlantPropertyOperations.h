/*
 * Lists every device property operation once, as an X-macro, so that the pure virtuals in
 * VorlantConnection, the overrides in VorlantNetworkConnection and the forwarding bodies in its
 * source file all come from the same entries. Each user passes two macros, one for OP and one for
 * TEXT, and expands the whole list with them. OP entries get generated bodies that pass the
 * arguments through unchanged. TEXT entries need hand-written bodies because they convert between
 * QString and BSTR.
 */
#pragma once

// The device property operations of a large-family connection, in their
// order, as one list. Each entry names the feature interface the operation
// forwards to, the operation, the COM method it calls, its parameters (those
// of the COM method, in the same order and of the same types) and the
// arguments it passes on unchanged:
//
//     OP(feature, operation, Method, (parameters), (arguments))
//
// The text operations take and give QStrings instead of BSTRs; their bodies
// are written by hand:
//
//     TEXT(feature, operation, Method, (parameters))
//
// `feature` names the interface pointer the operation needs: device
// (IVorlantDevice) or one of the eighteen feature interfaces.

#include "VorlantAPI.h"

// A forward declaration is enough here, because QString appears in the list only as a pointer or a
// reference.
class QString;

// Adding an entry adds a pure virtual to VorlantConnection, so every subclass must then implement
// it; a TEXT entry also needs a hand-written body. Every line but the last ends in a backslash,
// and the quoted section labels are comments, removed before expansion. Several interfaces share a
// method name, such as GetVideoMode on inputConfiguration and outputConfiguration, so the
// operation names must differ. For example, OP(inputConfiguration, getInputVideoMode,
// GetVideoMode, (_VorlantAPIVideoMode * mode), (mode)) yields
// getInputVideoMode(_VorlantAPIVideoMode *mode), which calls
// m_inputConfiguration->GetVideoMode(mode).
#define VORLANT_PROPERTY_OPERATIONS(OP, TEXT)                                                                       \
    /* 'devc' */                                                                                                    \
    TEXT(device, getDeviceName, GetDeviceName, (QString * name))                                                    \
    TEXT(device, saveSettingsFile, SaveSettingsFile, (const QString &path))                                         \
    TEXT(device, loadSettingsFile, LoadSettingsFile, (const QString &path))                                         \
    OP(device, getNetworkUpdateSupported, GetNetworkUpdateSupported, (LONG * supported), (supported))               \
    /* 'ntwk' */                                                                                                    \
    TEXT(networkConfig, getNetworkFriendlyName, GetFriendlyName, (QString * name))                                  \
    TEXT(networkConfig, setNetworkFriendlyName, SetFriendlyName, (const QString &name))                             \
    /* 'devc' */                                                                                                    \
    OP(device, getSoftwareVersion, GetSoftwareVersion, (uint32_t * version), (version))                             \
    OP(device, getFPGAVersion, GetFPGAVersion, (uint32_t * version), (version))                                     \
    OP(device, getPanelLock, GetPanelLock, (LONG * lock), (lock))                                                   \
    OP(device, setPanelLock, SetPanelLock, (LONG lock), (lock))                                                     \
    OP(device, getRemoteLock, GetRemoteLock, (LONG * lock), (lock))                                                 \
    OP(device, isConversionSupported, IsConversionSupported,                                                        \
       (_VorlantAPIVideoMode input, _VorlantAPIVideoMode output, _VorlantAPIAspectRatio aspect, LONG * supported), \
       (input, output, aspect, supported))                                                                          \
    /* 'inco' */                                                                                                    \
    OP(inputConfiguration, isInputVideoSourceAvailable, IsVideoSourceAvailable,                                     \
       (_VorlantAPIVideoSource source, LONG * available), (source, available))                                      \
    OP(inputConfiguration, getInputVideoSource, GetVideoSource, (_VorlantAPIVideoSource * source), (source))        \
    OP(inputConfiguration, setInputVideoSource, SetVideoSource, (_VorlantAPIVideoSource source), (source))          \
    OP(inputConfiguration, getInputOpticalModulePresent, GetOpticalModulePresent, (LONG * present), (present))      \
    OP(inputConfiguration, getInputVideoMode, GetVideoMode, (_VorlantAPIVideoMode * mode), (mode))                  \
    OP(inputConfiguration, setInputVideoMode, SetVideoMode, (_VorlantAPIVideoMode mode), (mode))                    \
    OP(inputConfiguration, isInputAudioSourceAvailable, IsAudioSourceAvailable,                                     \
       (_VorlantAPIAudioSource source, LONG * available), (source, available))                                      \
    OP(inputConfiguration, getInputAudioSource, GetAudioSource, (_VorlantAPIAudioSource * source), (source))        \
    OP(inputConfiguration, setInputAudioSource, SetAudioSource, (_VorlantAPIAudioSource source), (source))          \
    /* 'ouco' */                                                                                                    \
    OP(outputConfiguration, getOutputVideoMode, GetVideoMode, (_VorlantAPIVideoMode * mode), (mode))                \
    OP(outputConfiguration, setOutputVideoMode, SetVideoMode, (_VorlantAPIVideoMode mode), (mode))                  \
    OP(outputConfiguration, isOutputDemuxModeAvailable, IsDemuxModeAvailable,                                      \
       (_VorlantAPIDemuxMode mode, LONG * available), (mode, available))                                            \
    OP(outputConfiguration, getOutputDualLinkEnabled, GetDualLinkEnabled, (_VorlantAPIDemuxMode * mode), (mode))    \
    OP(outputConfiguration, setOutputDualLinkEnabled, SetDualLinkEnabled, (_VorlantAPIDemuxMode mode), (mode))      \
    OP(outputConfiguration, isOutputPixelFormatAvailable, IsPixelFormatAvailable,                                   \
       (_VorlantAPIPixelFormat format, LONG * available), (format, available))                                      \
    OP(outputConfiguration, getOutputPixelFormat, GetPixelFormat, (_VorlantAPIPixelFormat * format), (format))      \
    OP(outputConfiguration, setOutputPixelFormat, SetPixelFormat, (_VorlantAPIPixelFormat format), (format))        \
    OP(outputConfiguration, isOutputSDIModeAvailable, IsSDIModeAvailable,                                           \
       (_VorlantAPISDIMode mode, LONG * available), (mode, available))                                              \
    OP(outputConfiguration, getOutputSDIMode, GetSDIMode, (_VorlantAPISDIMode * mode), (mode))                      \
    OP(outputConfiguration, setOutputSDIMode, SetSDIMode, (_VorlantAPISDIMode mode), (mode))                        \
    OP(outputConfiguration, isQuadSDIOutputAvailable, IsQuadSDIOutputAvailable,                                     \
       (_VorlantAPIQuadSDIOutput output, LONG * available), (output, available))                                    \
    OP(outputConfiguration, getQuadSDIOutput, GetQuadSDIOutput, (_VorlantAPIQuadSDIOutput * output), (output))     \
    OP(outputConfiguration, setQuadSDIOutput, SetQuadSDIOutput, (_VorlantAPIQuadSDIOutput output), (output))       \
    OP(outputConfiguration, isAnalogOutputModeAvailable, IsAnalogOutputModeAvailable,                               \
       (_VorlantAPIVideoSource mode, LONG * available), (mode, available))                                          \
    OP(outputConfiguration, getAnalogOutputMode, GetAnalogOutputMode, (_VorlantAPIVideoSource * mode), (mode))      \
    OP(outputConfiguration, setAnalogOutputMode, SetAnalogOutputMode, (_VorlantAPIVideoSource mode), (mode))        \
    OP(outputConfiguration, isOutputOptionAvailable, IsOutputOptionAvailable,                                       \
       (_VorlantAPIOutputOption option, LONG * available), (option, available))                                     \
    OP(outputConfiguration, getOutputOption, GetOutputOption, (_VorlantAPIOutputOption * option), (option))         \
    OP(outputConfiguration, setOutputOption, SetOutputOption, (_VorlantAPIOutputOption option), (option))           \
    OP(outputConfiguration, getOutputTransitionSettingRange, GetTransitionSettingRange,                             \
       (int32_t * min, int32_t * max), (min, max))                                                                  \
    OP(outputConfiguration, getOutputTransitionSetting, GetTransitionSetting, (int32_t * transition), (transition)) \
    OP(outputConfiguration, setOutputTransitionSetting, SetTransitionSetting, (int32_t transition), (transition))   \
    OP(outputConfiguration, getOutputStillFramePresent, GetStillFramePresent, (LONG * present), (present))          \
    OP(outputConfiguration, getOutputStillFrameLoadComplete, GetStillFrameLoadComplete, (LONG * complete),          \
       (complete))                                                                                                  \
    OP(outputConfiguration, getOutputStillFrameStoreComplete, GetStillFrameStoreComplete, (LONG * complete),        \
       (complete))                                                                                                  \
    OP(outputConfiguration, getOutputStillFramePreviewComplete, GetStillFramePreviewComplete, (LONG * complete),    \
       (complete))                                                                                                  \
    OP(outputConfiguration, setOutputStillFrameAction, SetStillFrameAction, (_VorlantAPIStillFrameAction action),   \
       (action))                                                                                                    \
    OP(outputConfiguration, isHDMIOutputAvailable, IsHDMIOutputAvailable,                                           \
       (_VorlantAPIPixelFormat output, LONG * available), (output, available))                                      \
    OP(outputConfiguration, getHDMIOutput, GetHDMIOutput, (_VorlantAPIPixelFormat * output), (output))              \
    OP(outputConfiguration, setHDMIOutput, SetHDMIOutput, (_VorlantAPIPixelFormat output), (output))                \
    /* 'viad' */                                                                                                    \
    OP(videoAdvanced, isFrcApertureAvailable, IsFrcApertureAvailable, (LONG * available), (available))              \
    OP(videoAdvanced, getFrcApertureRange, GetFrcApertureRange,                                                     \
       (_VorlantAPIFrcAperture * min, _VorlantAPIFrcAperture * max), (min, max))                                    \
    OP(videoAdvanced, getFrcAperture, GetFrcAperture, (_VorlantAPIFrcAperture * aperture), (aperture))              \
    OP(videoAdvanced, setFrcAperture, SetFrcAperture, (_VorlantAPIFrcAperture aperture), (aperture))                \
    OP(videoAdvanced, isProcModeAvailable, IsProcModeAvailable, (_VorlantAPIProcMode mode, LONG * available),      \
       (mode, available))                                                                                           \
    OP(videoAdvanced, getProcMode, GetProcMode, (_VorlantAPIProcMode * mode), (mode))                               \
    OP(videoAdvanced, setProcMode, SetProcMode, (_VorlantAPIProcMode mode), (mode))                                 \
    OP(videoAdvanced, getSourceType, GetSourceType, (_VorlantAPISourceType * type), (type))                         \
    OP(videoAdvanced, setSourceType, SetSourceType, (_VorlantAPISourceType type), (type))                           \
    OP(videoAdvanced, isSourceTypeAvailable, IsSourceTypeAvailable, (_VorlantAPISourceType type, LONG * available), \
       (type, available))                                                                                           \
    OP(videoAdvanced, getScenecutDetect, GetScenecutDetect, (LONG * value), (value))                                \
    OP(videoAdvanced, setScenecutDetect, SetScenecutDetect, (LONG value), (value))                                  \
    /* 'vtpa' */                                                                                                    \
    OP(testPattern, isTestPatternAvailable, IsTestPatternAvailable,                                                 \
       (_VorlantAPITestPattern pattern, LONG * available), (pattern, available))                                    \
    OP(testPattern, getTestPatternOutput, GetOutput, (_VorlantAPITestPattern * pattern), (pattern))                 \
    OP(testPattern, setTestPatternOutput, SetOutput, (_VorlantAPITestPattern pattern), (pattern))                   \
    OP(testPattern, getTestPatternNoSignal, GetNoSignal, (_VorlantAPITestPattern * pattern), (pattern))             \
    OP(testPattern, setTestPatternNoSignal, SetNoSignal, (_VorlantAPITestPattern pattern), (pattern))               \
    OP(testPattern, isTestToneAvailable, IsTestToneAvailable, (_VorlantAPITestTone tone, LONG * available),        \
       (tone, available))                                                                                           \
    OP(testPattern, getTestPatternTone, GetTone, (_VorlantAPITestTone * tone), (tone))                              \
    OP(testPattern, setTestPatternTone, SetTone, (_VorlantAPITestTone tone), (tone))                                \
    OP(testPattern, isTestPatternMotionAvailable, IsMotionAvailable, (LONG * available), (available))              \
    OP(testPattern, getTestPatternMotion, GetMotion, (LONG * motion), (motion))                                     \
    OP(testPattern, getTestPatternMotionRange, GetMotionRange, (int32_t * min, int32_t * max), (min, max))          \
    OP(testPattern, getTestPatternHorizMotion, GetHorizMotion, (int32_t * motion), (motion))                        \
    OP(testPattern, getTestPatternVertMotion, GetVertMotion, (int32_t * motion), (motion))                          \
    OP(testPattern, setTestPatternMotion, SetMotion, (LONG motion), (motion))                                       \
    OP(testPattern, setTestPatternHorizMotion, SetHorizMotion, (int32_t motion), (motion))                          \
    OP(testPattern, setTestPatternVertMotion, SetVertMotion, (int32_t motion), (motion))                            \
    /* 'refe' */                                                                                                    \
    OP(reference, getReferenceType, GetType, (_VorlantAPIVideoReferenceType * type), (type))                        \
    OP(reference, setReferenceType, SetType, (_VorlantAPIVideoReferenceType type), (type))                          \
    OP(reference, isGenRefAvailable, IsGenRefAvailable, (_VorlantAPIGenReference ref, LONG * available),           \
       (ref, available))                                                                                            \
    OP(reference, getGenRef, GetGenRef, (_VorlantAPIGenReference * ref), (ref))                                     \
    OP(reference, setGenRef, SetGenRef, (_VorlantAPIGenReference ref), (ref))                                       \
    OP(reference, getReferenceLineOffsetRange, GetLineOffsetRange,                                                  \
       (_VorlantAPIVideoMode mode, int32_t * min, int32_t * max), (mode, min, max))                                 \
    OP(reference, getReferenceLineOffset, GetLineOffset, (int32_t * line), (line))                                  \
    OP(reference, setReferenceLineOffset, SetLineOffset, (int32_t line), (line))                                    \
    OP(reference, getReferencePixelOffsetRange, GetPixelOffsetRange,                                                \
       (_VorlantAPIVideoMode mode, int32_t * min, int32_t * max), (mode, min, max))                                 \
    OP(reference, getReferencePixelOffset, GetPixelOffset, (int32_t * pixel), (pixel))                              \
    OP(reference, setReferencePixelOffset, SetPixelOffset, (int32_t pixel), (pixel))                                \
    OP(reference, getReferenceSignalLocked, GetSignalLocked, (LONG * locked), (locked))                             \
    /* 'inco' */                                                                                                    \
    OP(inputConfiguration, getInputPCIeMode, GetPCIeMode, (_VorlantAPIPCIeMode * mode), (mode))                     \
    /* 'vpap' */                                                                                                    \
    OP(videoProcAmp, getProcAmpGainRange, GetGainRange, (int32_t * min, int32_t * max), (min, max))                 \
    OP(videoProcAmp, getProcAmpGain, GetGain, (int32_t * gain), (gain))                                             \
    OP(videoProcAmp, setProcAmpGain, SetGain, (int32_t gain), (gain))                                               \
    OP(videoProcAmp, getProcAmpSaturationRange, GetSaturationRange, (int32_t * min, int32_t * max), (min, max))     \
    OP(videoProcAmp, getProcAmpSaturation, GetSaturation, (int32_t * saturation), (saturation))                     \
    OP(videoProcAmp, setProcAmpSaturation, SetSaturation, (int32_t saturation), (saturation))                       \
    OP(videoProcAmp, getProcAmpBlackLevelRange, GetBlackLevelRange, (int32_t * min, int32_t * max), (min, max))     \
    OP(videoProcAmp, getProcAmpBlackLevel, GetBlackLevel, (int32_t * black), (black))                               \
    OP(videoProcAmp, setProcAmpBlackLevel, SetBlackLevel, (int32_t black), (black))                                 \
    OP(videoProcAmp, getProcAmpHueRange, GetHueRange, (int32_t * min, int32_t * max), (min, max))                   \
    OP(videoProcAmp, getProcAmpHue, GetHue, (int32_t * hue), (hue))                                                 \
    OP(videoProcAmp, setProcAmpHue, SetHue, (int32_t hue), (hue))                                                   \
    OP(videoProcAmp, getProcAmpSharpnessRange, GetSharpnessRange, (int32_t * min, int32_t * max), (min, max))       \
    OP(videoProcAmp, getProcAmpSharpness, GetSharpness, (int32_t * sharpness), (sharpness))                         \
    OP(videoProcAmp, setProcAmpSharpness, SetSharpness, (int32_t sharpness), (sharpness))                           \
    OP(videoProcAmp, getProcAmpRyRange, GetRyRange, (int32_t * min, int32_t * max), (min, max))                     \
    OP(videoProcAmp, getProcAmpRy, GetRy, (int32_t * ry), (ry))                                                     \
    OP(videoProcAmp, setProcAmpRy, SetRy, (int32_t ry), (ry))                                                       \
    OP(videoProcAmp, getProcAmpByRange, GetByRange, (int32_t * min, int32_t * max), (min, max))                     \
    OP(videoProcAmp, getProcAmpBy, GetBy, (int32_t * by), (by))                                                     \
    OP(videoProcAmp, setProcAmpBy, SetBy, (int32_t by), (by))                                                       \
    /* 'coco' */                                                                                                    \
    OP(colorCorrection, getColorCorrectionRedRange, GetRedRange, (int32_t * min, int32_t * max), (min, max))        \
    OP(colorCorrection, getColorCorrectionRed, GetRed, (int32_t * red), (red))                                      \
    OP(colorCorrection, setColorCorrectionRed, SetRed, (int32_t red), (red))                                        \
    OP(colorCorrection, getColorCorrectionGreenRange, GetGreenRange, (int32_t * min, int32_t * max), (min, max))    \
    OP(colorCorrection, getColorCorrectionGreen, GetGreen, (int32_t * green), (green))                              \
    OP(colorCorrection, setColorCorrectionGreen, SetGreen, (int32_t green), (green))                                \
    OP(colorCorrection, getColorCorrectionBlueRange, GetBlueRange, (int32_t * min, int32_t * max), (min, max))      \
    OP(colorCorrection, getColorCorrectionBlue, GetBlue, (int32_t * blue), (blue))                                  \
    OP(colorCorrection, setColorCorrectionBlue, SetBlue, (int32_t blue), (blue))                                    \
    /* 'nred' */                                                                                                    \
    OP(noiseReduction, getNoiseReductionEnabled, GetEnabled, (LONG * enabled), (enabled))                           \
    OP(noiseReduction, setNoiseReductionEnabled, SetEnabled, (LONG enabled), (enabled))                             \
    OP(noiseReduction, getNoiseReductionSplitScreen, GetSplitScreen, (LONG * splitScreen), (splitScreen))           \
    OP(noiseReduction, setNoiseReductionSplitScreen, SetSplitScreen, (LONG splitScreen), (splitScreen))             \
    OP(noiseReduction, getNoiseReductionBiasRange, GetBiasRange, (int32_t * min, int32_t * max), (min, max))        \
    OP(noiseReduction, getNoiseReductionBias, GetBias, (int32_t * bias), (bias))                                    \
    OP(noiseReduction, setNoiseReductionBias, SetBias, (int32_t bias), (bias))                                      \
    OP(noiseReduction, isNoiseReductionAvailable, IsNoiseReductionAvailable, (LONG * available), (available))      \
    OP(noiseReduction, getNoiseReductionRedOverlay, GetRedOverlay, (LONG * redOverlay), (redOverlay))               \
    OP(noiseReduction, setNoiseReductionRedOverlay, SetRedOverlay, (LONG redOverlay), (redOverlay))                 \
    /* 'ouco' */                                                                                                    \
    OP(outputConfiguration, isOutputAspectRatioAvailable, IsAspectRatioAvailable,                                   \
       (_VorlantAPIAspectRatio ratio, LONG * available), (ratio, available))                                        \
    OP(outputConfiguration, getOutputAspectRatio, GetAspectRatio, (_VorlantAPIAspectRatio * ratio), (ratio))        \
    OP(outputConfiguration, setOutputAspectRatio, SetAspectRatio, (_VorlantAPIAspectRatio ratio), (ratio))          \
    /* 'vara' */                                                                                                    \
    OP(variableAspectRatio, getVariableAspectZoomCrop, GetZoomCrop, (LONG * zoomCrop), (zoomCrop))                  \
    OP(variableAspectRatio, setVariableAspectZoomCrop, SetZoomCrop, (LONG zoomCrop), (zoomCrop))                    \
    OP(variableAspectRatio, getVariableAspectSizeYRange, GetSizeYRange, (double *min, double *max), (min, max))     \
    OP(variableAspectRatio, getVariableAspectSizeY, GetSizeY, (double *size), (size))                               \
    OP(variableAspectRatio, setVariableAspectSizeY, SetSizeY, (double size), (size))                                \
    OP(variableAspectRatio, getVariableAspectSizeXRange, GetSizeXRange, (double *min, double *max), (min, max))     \
    OP(variableAspectRatio, getVariableAspectSizeX, GetSizeX, (double *size), (size))                               \
    OP(variableAspectRatio, setVariableAspectSizeX, SetSizeX, (double size), (size))                                \
    OP(variableAspectRatio, getVariableAspectTrimYRange, GetTrimYRange, (uint32_t * min, uint32_t * max),           \
       (min, max))                                                                                                  \
    OP(variableAspectRatio, getVariableAspectTrimY, GetTrimY, (uint32_t * trim), (trim))                            \
    OP(variableAspectRatio, setVariableAspectTrimY, SetTrimY, (uint32_t trim), (trim))                              \
    OP(variableAspectRatio, getVariableAspectTrimXRange, GetTrimXRange, (uint32_t * min, uint32_t * max),           \
       (min, max))                                                                                                  \
    OP(variableAspectRatio, getVariableAspectTrimX, GetTrimX, (uint32_t * trim), (trim))                            \
    OP(variableAspectRatio, setVariableAspectTrimX, SetTrimX, (uint32_t trim), (trim))                              \
    OP(variableAspectRatio, getVariableAspectPositionYRange, GetPositionYRange, (double *min, double *max),         \
       (min, max))                                                                                                  \
    OP(variableAspectRatio, getVariableAspectPositionY, GetPositionY, (double *position), (position))               \
    OP(variableAspectRatio, setVariableAspectPositionY, SetPositionY, (double position), (position))                \
    OP(variableAspectRatio, getVariableAspectPositionXRange, GetPositionXRange, (double *min, double *max),         \
       (min, max))                                                                                                  \
    OP(variableAspectRatio, getVariableAspectPositionX, GetPositionX, (double *position), (position))               \
    OP(variableAspectRatio, setVariableAspectPositionX, SetPositionX, (double position), (position))                \
    /* 'vidc' */                                                                                                    \
    OP(videoClip, getClipLumaLowRange, GetLumaLowRange, (uint32_t * min, uint32_t * max), (min, max))               \
    OP(videoClip, getClipLumaLow, GetLumaLow, (uint32_t * luma), (luma))                                            \
    OP(videoClip, setClipLumaLow, SetLumaLow, (uint32_t luma), (luma))                                              \
    OP(videoClip, getClipLumaHighRange, GetLumaHighRange, (uint32_t * min, uint32_t * max), (min, max))             \
    OP(videoClip, getClipLumaHigh, GetLumaHigh, (uint32_t * luma), (luma))                                          \
    OP(videoClip, setClipLumaHigh, SetLumaHigh, (uint32_t luma), (luma))                                            \
    OP(videoClip, getClipChromaLowRange, GetChromaLowRange, (uint32_t * min, uint32_t * max), (min, max))           \
    OP(videoClip, getClipChromaLow, GetChromaLow, (uint32_t * chroma), (chroma))                                    \
    OP(videoClip, setClipChromaLow, SetChromaLow, (uint32_t chroma), (chroma))                                      \
    OP(videoClip, getClipChromaHighRange, GetChromaHighRange, (uint32_t * min, uint32_t * max), (min, max))         \
    OP(videoClip, getClipChromaHigh, GetChromaHigh, (uint32_t * chroma), (chroma))                                  \
    OP(videoClip, setClipChromaHigh, SetChromaHigh, (uint32_t chroma), (chroma))                                    \
    /* 'aspf' */                                                                                                    \
    OP(aspectFill, getAspectFillLumaRange, GetLumaRange, (uint32_t * min, uint32_t * max), (min, max))              \
    OP(aspectFill, getAspectFillLuma, GetLuma, (uint32_t * luma), (luma))                                           \
    OP(aspectFill, setAspectFillLuma, SetLuma, (uint32_t luma), (luma))                                             \
    OP(aspectFill, getAspectFillCbRange, GetCbRange, (uint32_t * min, uint32_t * max), (min, max))                  \
    OP(aspectFill, getAspectFillCb, GetCb, (uint32_t * cb), (cb))                                                   \
    OP(aspectFill, setAspectFillCb, SetCb, (uint32_t cb), (cb))                                                     \
    OP(aspectFill, getAspectFillCrRange, GetCrRange, (uint32_t * min, uint32_t * max), (min, max))                  \
    OP(aspectFill, getAspectFillCr, GetCr, (uint32_t * cr), (cr))                                                   \
    OP(aspectFill, setAspectFillCr, SetCr, (uint32_t cr), (cr))                                                     \
    /* 'time' */                                                                                                    \
    OP(timecode, isTimecodeModeAvailable, IsModeAvailable, (_VorlantAPITimecodeMode mode, LONG * available),       \
       (mode, available))                                                                                           \
    OP(timecode, getTimecodeMode, GetMode, (_VorlantAPITimecodeMode * mode), (mode))                                \
    OP(timecode, setTimecodeMode, SetMode, (_VorlantAPITimecodeMode mode), (mode))                                  \
    OP(timecode, getTimecodeSource, GetSource, (_VorlantAPITimecodeSource * source), (source))                      \
    OP(timecode, setTimecodeSource, SetSource, (_VorlantAPITimecodeSource source), (source))                        \
    OP(timecode, isTimecodeDropFrameModeAvailable, IsDropFrameModeAvailable,                                        \
       (_VorlantAPIVideoMode outputMode, _VorlantAPITimecodeDropFrameMode mode, LONG * available),                  \
       (outputMode, mode, available))                                                                               \
    OP(timecode, getTimecodeDropFrameMode, GetDropFrameMode, (_VorlantAPITimecodeDropFrameMode * mode), (mode))     \
    OP(timecode, setTimecodeDropFrameMode, SetDropFrameMode, (_VorlantAPITimecodeDropFrameMode mode), (mode))       \
    OP(timecode, getTimecodeGenerateValue, GetGenerateValue, (uint32_t * value), (value))                           \
    OP(timecode, setTimecodeGenerateValue, SetGenerateValue, (uint32_t value), (value))                             \
    OP(timecode, getTimecodeJamSyncValue, GetJamSyncValue, (uint32_t * value), (value))                             \
    OP(timecode, setTimecodeJamSyncValue, SetJamSyncValue, (uint32_t value), (value))                               \
    OP(timecode, getTimecodeInputLine, GetInputLine, (uint32_t * line), (line))                                     \
    OP(timecode, setTimecodeInputLine, SetInputLine, (uint32_t line), (line))                                       \
    OP(timecode, getTimecodeOutputLine, GetOutputLine, (uint32_t * line), (line))                                   \
    OP(timecode, setTimecodeOutputLine, SetOutputLine, (uint32_t line), (line))                                     \
    OP(timecode, getTimecodeLineRange, GetLineRange, (uint32_t frameHeight, uint32_t * min, uint32_t * max),        \
       (frameHeight, min, max))                                                                                     \
    OP(timecode, startTimecode, StartTimecode, (), ())                                                              \
    /* 'clca' */                                                                                                    \
    OP(closedCaption, getClosedCaptionInputLineRange, GetInputLineRange, (uint32_t * min, uint32_t * max),          \
       (min, max))                                                                                                  \
    OP(closedCaption, getClosedCaptionInputLine, GetInputLine, (uint32_t * line), (line))                           \
    OP(closedCaption, setClosedCaptionInputLine, SetInputLine, (uint32_t line), (line))                             \
    OP(closedCaption, getClosedCaptionOutputLineRange, GetOutputLineRange, (uint32_t * min, uint32_t * max),        \
       (min, max))                                                                                                  \
    OP(closedCaption, getClosedCaptionOutputLine, GetOutputLine, (uint32_t * line), (line))                         \
    OP(closedCaption, setClosedCaptionOutputLine, SetOutputLine, (uint32_t line), (line))                           \
    OP(closedCaption, getClosedCaptionEnabled, GetEnabled, (LONG * enabled), (enabled))                             \
    OP(closedCaption, setClosedCaptionEnabled, SetEnabled, (LONG enabled), (enabled))                               \
    /* 'viin' */                                                                                                    \
    OP(videoIndex, getIndexReaction, GetIndexReaction, (_VorlantAPIVideoIndexReaction * reaction), (reaction))      \
    OP(videoIndex, setIndexReaction, SetIndexReaction, (_VorlantAPIVideoIndexReaction reaction), (reaction))        \
    /* 'clca' */                                                                                                    \
    OP(closedCaption, getClosedCaptionService1Language, GetService1Language,                                        \
       (_VorlantAPICCServiceLanguage * language), (language))                                                       \
    OP(closedCaption, setClosedCaptionService1Language, SetService1Language,                                        \
       (_VorlantAPICCServiceLanguage language), (language))                                                         \
    OP(closedCaption, getClosedCaptionService2Language, GetService2Language,                                        \
       (_VorlantAPICCServiceLanguage * language), (language))                                                       \
    OP(closedCaption, setClosedCaptionService2Language, SetService2Language,                                        \
       (_VorlantAPICCServiceLanguage language), (language))                                                         \
    OP(closedCaption, getClosedCaptionService2Source, GetService2Source, (_VorlantAPICCService2Source * source),    \
       (source))                                                                                                    \
    OP(closedCaption, setClosedCaptionService2Source, SetService2Source, (_VorlantAPICCService2Source source),      \
       (source))                                                                                                    \
    /* 'viin' */                                                                                                    \
    OP(videoIndex, getAFDInsertType, GetAFDInsertType, (_VorlantAPIAFDInsertType * type), (type))                   \
    OP(videoIndex, setAFDInsertType, SetAFDInsertType, (_VorlantAPIAFDInsertType type), (type))                     \
    OP(videoIndex, isAFDInsertTypeAvailable, IsAFDInsertTypeAvailable,                                              \
       (_VorlantAPIAFDInsertType type, LONG * available), (type, available))                                        \
    OP(videoIndex, getAFDOutputLine, GetAFDOutputLine, (uint32_t * line), (line))                                   \
    OP(videoIndex, setAFDOutputLine, SetAFDOutputLine, (uint32_t line), (line))                                     \
    OP(videoIndex, getAFDOutputLineRange, GetAFDOutputLineRange,                                                    \
       (uint32_t frameHeight, uint32_t * min, uint32_t * max), (frameHeight, min, max))                             \
    /* 'inco' */                                                                                                    \
    OP(inputConfiguration, getInputSignalPresent, GetSignalPresent, (LONG * present), (present))                    \
    /* 'aump' */                                                                                                    \
    OP(audioMapping, getAudioGain, GetAudioGain, (int32_t * gain), (gain))                                          \
    OP(audioMapping, setAudioGain, SetAudioGain, (int32_t gain), (gain))                                            \
    OP(audioMapping, getAudioGainRange, GetAudioGainRange, (int32_t * min, int32_t * max), (min, max))              \
    OP(audioMapping, getAudioDelay, GetAudioDelay, (int32_t * delay), (delay))                                      \
    OP(audioMapping, setAudioDelay, SetAudioDelay, (int32_t delay), (delay))                                        \
    OP(audioMapping, getAudioDelayRange, GetAudioDelayRange, (int32_t * min, int32_t * max), (min, max))            \
    OP(audioMapping, getAudioAESAnalogOutputSelect, GetAESAnalogOutputSelect, (LONG * aes), (aes))                  \
    OP(audioMapping, setAudioAESAnalogOutputSelect, SetAESAnalogOutputSelect, (LONG aes), (aes))                    \
    OP(audioMapping, isAudioSelectionAvailable, IsAudioSelectionAvailable,                                          \
       (_VorlantAPIAudioSelect input, LONG * available), (input, available))                                        \
    OP(audioMapping, setAudioMap, SetAudioMap, (uint32_t outputChannel, _VorlantAPIAudioSelect input),             \
       (outputChannel, input))                                                                                      \
    OP(audioMapping, getAudioMap, GetAudioMap, (uint32_t outputChannel, _VorlantAPIAudioSelect * input),           \
       (outputChannel, input))                                                                                      \
    OP(audioMapping, setAudioInMap, SetAudioInMap, (uint32_t inputPair, _VorlantAPIAudioInSourceSelect source),    \
       (inputPair, source))                                                                                         \
    OP(audioMapping, getAudioInMap, GetAudioInMap, (uint32_t inputPair, _VorlantAPIAudioInSourceSelect * source),  \
       (inputPair, source))                                                                                         \
    OP(audioMapping, setAudioMeterChan, SetAudioMeterChan, (_VorlantAPIAudioMeterChannels channels), (channels))    \
    OP(audioMapping, getAudioMeterChan, GetAudioMeterChan, (_VorlantAPIAudioMeterChannels * channels), (channels))  \
    OP(audioMapping, getAudioAnalogInRefLevel, GetAnalogInRefLevel, (int32_t * level), (level))                     \
    OP(audioMapping, setAudioAnalogInRefLevel, SetAnalogInRefLevel, (int32_t level), (level))                       \
    OP(audioMapping, getAudioAnaInRefLevelRange, GetAnaInRefLevelRange, (int32_t * min, int32_t * max), (min, max)) \
    /* 'prst' */                                                                                                    \
    OP(preset, savePreset, SavePreset, (int32_t preset), (preset))                                                  \
    OP(preset, recallPreset, RecallPreset, (int32_t preset), (preset))                                              \
    OP(preset, getPresetRange, GetPresetRange, (int32_t * min, int32_t * max), (min, max))                          \
    TEXT(preset, setPresetName, SetPresetName, (int32_t preset, const QString &name))                               \
    TEXT(preset, getPresetName, GetPresetName, (int32_t preset, QString *name))                                     \
    /* the reset operations, each with one reset mask (see VorlantResetMasks.h) */                                 \
    OP(colorCorrection, resetColorCorrectionValues, ResetValues, (uint32_t mask), (mask))                           \
    OP(variableAspectRatio, resetVariableAspectValues, ResetValues, (uint32_t mask), (mask))                        \
    OP(videoClip, resetClipValues, ResetValues, (uint32_t mask), (mask))                                            \
    OP(aspectFill, resetAspectFillValues, ResetValues, (uint32_t mask), (mask))                                     \
    OP(videoProcAmp, resetProcAmpValues, ResetValues, (uint32_t mask), (mask))                                      \
    OP(audioMapping, resetAudioValues, ResetValues, (uint32_t mask), (mask))                                        \
    OP(closedCaption, resetClosedCaptionValues, ResetValues, (uint32_t mask), (mask))                               \
    /* 'ntwk' */                                                                                                    \
    OP(networkConfig, getNetworkDHCPEnabled, GetDHCPEnabled, (LONG * enabled), (enabled))                           \
    OP(networkConfig, getNetworkGateway, GetGateway, (uint32_t * gateway), (gateway))                               \
    OP(networkConfig, getNetworkSubnet, GetSubnet, (uint32_t * subnet), (subnet))                                   \
    /* 'fnam' */                                                                                                    \
    TEXT(deviceFilenames, setStillFrameName, SetStillFrameName, (const QString &name))                              \
    TEXT(deviceFilenames, getStillFrameName, GetStillFrameName, (QString * name))
