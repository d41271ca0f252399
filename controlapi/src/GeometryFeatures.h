/*
 * Declares the feature objects for variable aspect ratio, align and 3D mode. CVorlantGeometry
 * implements the shared geometry methods once, as a template over the interface and change-set
 * types. It maps each getter and setter to a "left" state member and each range getter to the
 * availability set. The two geometry classes then add only their constructors, plus zoom/crop for
 * variable aspect ratio. Calls go through this-> because the base class depends on template
 * parameters, so its helpers are not found by unqualified lookup. CVorlant3dMode derives straight
 * from CVorlantFeature and overrides IsStateComplete.
 */
#pragma once

// The variable aspect ratio, align and 3D-mode feature objects. Align is kept
// for settings files but not handed out, and its changes are never sent.

#include "Feature.h"
#include "GeometryBlocks.h"

namespace QZN::VorlantAPI {

// The methods that variable aspect ratio and align share; they reach the
// "left" fields.
template <typename Interface, typename StateSet, typename AvailabilitySet>
class CVorlantGeometry : public CVorlantFeature<Interface, StateSet, AvailabilitySet>
{
    using Base = CVorlantFeature<Interface, StateSet, AvailabilitySet>;

public:
    using Base::Base;
    using typename Base::Availability;
    using typename Base::State;

    // Only sizeXLeft is written; none of these methods sets the right-eye members.
    HRESULT SetSizeX(double size) override { return this->setValue(&State::sizeXLeft, size); }
    HRESULT GetSizeX(double *size) override { return this->getState(&State::sizeXLeft, size); }
    HRESULT GetSizeXRange(double *min, double *max) override
    {
        return this->getRange(&Availability::sizeXRange, min, max);
    }
    HRESULT SetSizeY(double size) override { return this->setValue(&State::sizeYLeft, size); }
    HRESULT GetSizeY(double *size) override { return this->getState(&State::sizeYLeft, size); }
    HRESULT GetSizeYRange(double *min, double *max) override
    {
        return this->getRange(&Availability::sizeYRange, min, max);
    }
    HRESULT SetPositionX(double pos) override { return this->setValue(&State::positionXLeft, pos); }
    HRESULT GetPositionX(double *pos) override { return this->getState(&State::positionXLeft, pos); }
    HRESULT GetPositionXRange(double *min, double *max) override
    {
        return this->getRange(&Availability::positionXRange, min, max);
    }
    HRESULT SetPositionY(double pos) override { return this->setValue(&State::positionYLeft, pos); }
    HRESULT GetPositionY(double *pos) override { return this->getState(&State::positionYLeft, pos); }
    HRESULT GetPositionYRange(double *min, double *max) override
    {
        return this->getRange(&Availability::positionYRange, min, max);
    }
    // Trim values and their ranges are uint32_t, unlike the double sizes and positions.
    HRESULT SetTrimX(uint32_t trim) override { return this->setValue(&State::trimXLeft, trim); }
    HRESULT GetTrimX(uint32_t *trim) override { return this->getState(&State::trimXLeft, trim); }
    HRESULT GetTrimXRange(uint32_t *min, uint32_t *max) override
    {
        return this->getRange(&Availability::trimXRange, min, max);
    }
    HRESULT SetTrimY(uint32_t trim) override { return this->setValue(&State::trimYLeft, trim); }
    HRESULT GetTrimY(uint32_t *trim) override { return this->getState(&State::trimYLeft, trim); }
    HRESULT GetTrimYRange(uint32_t *min, uint32_t *max) override
    {
        return this->getRange(&Availability::trimYRange, min, max);
    }
    // The last input and output sizes have getters only and no setters.
    HRESULT GetLastInputWidth(uint32_t *width) override
    {
        return this->getState(&State::lastInputWidth, width);
    }
    HRESULT GetLastInputHeight(uint32_t *height) override
    {
        return this->getState(&State::lastInputHeight, height);
    }
    HRESULT GetLastOutputWidth(uint32_t *width) override
    {
        return this->getState(&State::lastOutputWidth, width);
    }
    HRESULT GetLastOutputHeight(uint32_t *height) override
    {
        return this->getState(&State::lastOutputHeight, height);
    }
    // The mask goes into resetValues as a request.
    HRESULT ResetValues(uint32_t mask) override { return this->setValue(&State::resetValues, mask); }

protected:
    // Clears the reset request from the state it is given and leaves the geometry values
    // untouched.
    void DropCommands(State &state) const override { state.resetValues = {}; }
};

class CVorlantVariableAspectRatio
    : public CVorlantGeometry<IVorlantVariableAspectRatio, VariableAspectRatioChangeSet,
                              VariableAspectRatioAvailabilityChangeSet>
{
public:
    explicit CVorlantVariableAspectRatio(CVorlantDevice *device)
        : CVorlantGeometry(device, vorlantVariableAspectRatioPropertySetId, true)
    {}
    // zoomCrop has a key only in the VARIABLE ASPECT RATIO table, so only this class exposes it.
    HRESULT SetZoomCrop(LONG zoomCrop) override { return setFlag(&State::zoomCrop, zoomCrop); }
    HRESULT GetZoomCrop(LONG *zoomCrop) override { return getState(&State::zoomCrop, zoomCrop); }
};

// Its availability copy is never filled, so its range getters answer E_FAIL.
class CVorlantAlign : public CVorlantGeometry<IVorlantAlign, AlignChangeSet, AlignAvailabilityChangeSet>
{
public:
    // All its methods come from CVorlantGeometry; it adds none of its own.
    explicit CVorlantAlign(CVorlantDevice *device)
        : CVorlantGeometry(device, vorlantAlignPropertySetId, false)
    {}
};

class CVorlant3dMode : public CVorlantFeature<IVorlant3dMode, Mode3DChangeSet, Mode3DAvailabilityChangeSet>
{
public:
    explicit CVorlant3dMode(CVorlantDevice *device)
        : CVorlantFeature(device, vorlant3dModePropertySetId, false)
    {}
    // 0 to 3: the three members and "3DModeAlign".
    HRESULT SetMode(_VorlantAPI3dMode mode) override { return setEnum(&State::mode, mode); }
    HRESULT GetMode(_VorlantAPI3dMode *mode) override { return getState(&State::mode, mode); }
    HRESULT SetIntensity(int32_t intensity) override { return setValue(&State::intensity, intensity); }
    HRESULT GetIntensity(int32_t *intensity) override { return getState(&State::intensity, intensity); }
    // Ranges come from MODE3D AVAILABILITY; the roll, tilt, toe-in and flip fields have no methods
    // in this class.
    HRESULT GetIntensityRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::intensityRange, min, max);
    }
    HRESULT SetDepth(int32_t depth) override { return setValue(&State::depth, depth); }
    HRESULT GetDepth(int32_t *depth) override { return getState(&State::depth, depth); }
    HRESULT GetDepthRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::depthRange, min, max);
    }
    // "3D input" and "3D output" are word keys, so ParseLine skips the numeric check for them.
    HRESULT SetInput3dType(_VorlantAPI3dType type) override { return setEnum(&State::input, type); }
    HRESULT GetInput3dType(_VorlantAPI3dType *type) override { return getState(&State::input, type); }
    HRESULT SetOutput3dType(_VorlantAPI3dType type) override { return setEnum(&State::output, type); }
    HRESULT GetOutput3dType(_VorlantAPI3dType *type) override { return getState(&State::output, type); }

    // MODE3D AVAILABILITY is not needed for a complete state.
    bool IsStateComplete() const override { return IsBlockComplete(); }
};

} // namespace QZN::VorlantAPI
