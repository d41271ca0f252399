/*
 * Builds the Processing tab's controls, fills them from the device when a property set changes,
 * and writes edited values back. The proc-amp, colour-correction and clip sliders are driven by
 * three static tables of range, read and write operations. Each slider list is built from its
 * table in the same order, so index i of a list pairs with entry i of its table in refresh and
 * write alike. onPropertyChanged reads device values into the controls, applyChangedValues writes
 * only pending ones, and the reset buttons and clip-limit slots call the device at once.
 * m_controlsEnabled and m_testPatternOn are shared state that feeds the enabling of the
 * noise-reduction widgets.
 */
#include "tabs/ProcessingSettings.h"

#include "connection/VorlantConnection.h"
#include "connection/VorlantResetMasks.h"
#include "settings/SettingsControls.h"
#include "tabs/VorlantModelRows.h"
#include "tabs/VorlantValueNames.h"
#include "widgets/CardSection.h"
#include "widgets/FlatImageButton.h"

#include <functional>

namespace {

// How one slider reads its range and value and writes its value.
struct SliderOperations
{
    // Marked for translation but stored untranslated; the constructor passes it through tr() when
    // it builds the slider.
    const char *caption;
    // Fills the minimum and maximum as doubles and returns whether the device call succeeded.
    std::function<bool(VorlantConnection *, double *, double *)> range;
    std::function<bool(VorlantConnection *, double *)> value;
    // Takes the slider's value already truncated to int32_t and converts it to the device's type.
    std::function<bool(VorlantConnection *, int32_t)> write;
};

// Adapts three device member functions with value type T to the double-based slider interface. T
// is int32_t for the proc-amp and colour rows and uint32_t for the clip rows: a clip value of 940
// is read into a uint32_t and shown as 940.0, and a slider value of 939 is written back as
// uint32_t 939.
template <typename T, typename Range, typename Get, typename Set>
SliderOperations operations(const char *caption, Range range, Get get, Set set)
{
    return {caption,
            [range](VorlantConnection *c, double *minimum, double *maximum) {
                // Zero-initialised, so a getter that fails without writing them yields a range of
                // 0 to 0; the conversion runs whatever the call returned.
                T low{}, high{};
                const bool ok = (c->*range)(&low, &high);
                *minimum = double(low);
                *maximum = double(high);
                return ok;
            },
            [get](VorlantConnection *c, double *value) {
                T v{};
                const bool ok = (c->*get)(&v);
                *value = double(v);
                return ok;
            },
            [set](VorlantConnection *c, int32_t value) { return (c->*set)(T(value)); }};
}

using C = VorlantConnection;

// Built once on first use and shared by the constructor, the refresh and the write path; its order
// is the row order that procAmpSliders() documents.
const std::vector<SliderOperations> &procAmpOperations()
{
    static const std::vector<SliderOperations> table = {
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Gain:"), &C::getProcAmpGainRange,
                            &C::getProcAmpGain, &C::setProcAmpGain),
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Saturation:"), &C::getProcAmpSaturationRange,
                            &C::getProcAmpSaturation, &C::setProcAmpSaturation),
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Black level:"), &C::getProcAmpBlackLevelRange,
                            &C::getProcAmpBlackLevel, &C::setProcAmpBlackLevel),
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Hue:"), &C::getProcAmpHueRange,
                            &C::getProcAmpHue, &C::setProcAmpHue),
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Sharpness:"), &C::getProcAmpSharpnessRange,
                            &C::getProcAmpSharpness, &C::setProcAmpSharpness),
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "R-Y:"), &C::getProcAmpRyRange,
                            &C::getProcAmpRy, &C::setProcAmpRy),
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "B-Y:"), &C::getProcAmpByRange,
                            &C::getProcAmpBy, &C::setProcAmpBy),
    };
    return table;
}

const std::vector<SliderOperations> &colorOperations()
{
    static const std::vector<SliderOperations> table = {
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Red:"), &C::getColorCorrectionRedRange,
                            &C::getColorCorrectionRed, &C::setColorCorrectionRed),
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Green:"), &C::getColorCorrectionGreenRange,
                            &C::getColorCorrectionGreen, &C::setColorCorrectionGreen),
        operations<int32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Blue:"), &C::getColorCorrectionBlueRange,
                            &C::getColorCorrectionBlue, &C::setColorCorrectionBlue),
    };
    return table;
}

// The constructor connects m_clip[0] to m_clip[3] to the four limit slots by these positions: luma
// low, luma high, chroma low, chroma high.
const std::vector<SliderOperations> &clipOperations()
{
    static const std::vector<SliderOperations> table = {
        operations<uint32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Luma low:"), &C::getClipLumaLowRange,
                             &C::getClipLumaLow, &C::setClipLumaLow),
        operations<uint32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Luma high:"), &C::getClipLumaHighRange,
                             &C::getClipLumaHigh, &C::setClipLumaHigh),
        operations<uint32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Chroma low:"), &C::getClipChromaLowRange,
                             &C::getClipChromaLow, &C::setClipChromaLow),
        operations<uint32_t>(QT_TRANSLATE_NOOP("ProcessingSettings", "Chroma high:"), &C::getClipChromaHighRange,
                             &C::getClipChromaHigh, &C::setClipChromaHigh),
    };
    return table;
}

} // namespace

// Sections are added top to bottom. Every slider starts with a placeholder range of 0 to 100 and
// value 0; refreshAll replaces these with the device's ranges and values before the tab is marked
// ready.
ProcessingSettings::ProcessingSettings(VorlantConnection *connection, QWidget *parent)
    : VorlantSettingsTab(connection, parent)
{
    setObjectName(QStringLiteral("processingSettings"));
    auto sliders = [this](const std::vector<SliderOperations> &table, QList<SettingsSliderWithEditableValue *> *out) {
        for (const SliderOperations &ops : table)
            out->append(addEditableSlider(tr(ops.caption), 0, 100, 0, QString(), false, 0));
    };
    // A non-null reset slot puts a refresh-image button in the section header, wired to that slot.
    // Only the first three sections pass one, so m_resets holds proc amp, colour correction and
    // clip at indices 0, 1 and 2, which the reset slots read by index.
    auto section = [this](const QString &title, void (ProcessingSettings::*reset)()) {
        CardSection *header = addSection(title);
        if (reset) {
            FlatImageButton *button = addImageButton(header, QStringLiteral(":/Refresh"));
            connect(button, &QAbstractButton::clicked, this, reset);
            rememberCaption(button, title);
            m_resets.append(button);
        }
    };

    section(tr("Video Proc Amp"), &ProcessingSettings::onResetProcAmpPressed);
    sliders(procAmpOperations(), &m_procAmp);
    section(tr("Color Correction"), &ProcessingSettings::onResetColorCorrectionPressed);
    sliders(colorOperations(), &m_color);
    section(tr("Clip"), &ProcessingSettings::onResetClipPressed);
    sliders(clipOperations(), &m_clip);

    section(tr("Noise Reduction"), nullptr);
    m_noiseReduction = addCheckBox(tr("Noise reduction:"), tr("Use noise reduction"));
    connect(m_noiseReduction, &QAbstractButton::clicked, this, &ProcessingSettings::enableNoiseReductionWidgets);
    m_splitScreen = addCheckBox(tr("Split screen:"), tr("Shows unprocessed left half"));
    m_bias = addEditableSlider(tr("Noise reduction bias:"), 0, 100, 0, QString(), false, 0);
    m_redOverlay = addCheckBox(tr("Red overlay:"), tr("Shows pixels in motion"));

    section(tr("Advanced"), nullptr);
    VorlantConnection *device = this->connection();
    // Scene detect and source type are built only on models with these rows; otherwise their
    // pointers stay null and later uses check them.
    if (vorlantModelHas(modelIndex(), VorlantRow::SceneDetect))
        m_sceneDetect = addCheckBox(tr("Scene detect:"), tr("Use scene detection"));
    if (vorlantModelHas(modelIndex(), VorlantRow::SourceType)) {
        m_sourceType = addComboBox(tr("Source type:"), 240);
        // Only source types the device answers yes for get an entry, with the type number as item
        // data, so the list can skip numbers; selectByValue later finds entries by that data.
        for (int type = 0; type <= 2; ++type) {
            int32_t answer = 0;
            if (answeredYes(device->isSourceTypeAvailable(_VorlantAPISourceType(type), &answer), answer))
                m_sourceType->addItem(sourceTypeName(type), type);
        }
    }
    m_aperture = addComboBox(tr("Conversion aperture:"), 240);
    // Defaults that remain if the range query writes nothing; its return value is not checked, and
    // the bounds test below decides what is listed.
    _VorlantAPIFrcAperture minimum = vorlantAPIFrcAperture0;
    _VorlantAPIFrcAperture maximum = vorlantAPIFrcAperture3;
    device->getFrcApertureRange(&minimum, &maximum);
    // The entries are the aperture values of the range: a range the device
    // cannot mean is not listed.
    m_apertureListed = minimum >= vorlantAPIFrcAperture0 && minimum <= maximum && maximum <= vorlantAPIFrcAperture3 &&
                       maximum - minimum < maximumApertureEntries;
    // For a listed range from 1 to 3 the entries are "1 (Drama)", "2" and "3 (Sport)"; a one-value
    // range such as 2 to 2 gives only "2 (Drama)", because the minimum test comes first.
    if (m_apertureListed) {
        for (int value = minimum; value <= maximum; ++value) {
            const char *suffix = value == minimum ? " (Drama)" : (value == maximum ? " (Sport)" : "");
            m_aperture->addItem(QString::asprintf("%d%s", value, suffix), value);
        }
    } else {
        // This entry has no item data. With m_apertureListed false the combo stays disabled in
        // every later enabling step and refresh never selects in it.
        m_aperture->addItem(tr("Not available"));
        m_aperture->setEnabled(false);
    }

    finishLayout();
    // Runs before the clip slots are connected, so filling the clip sliders from the device the
    // first time does not trigger the limit checks.
    refreshAll();
    connect(m_clip[0], qOverload<double>(&SettingsSliderWithEditableValue::valueChanged), this,
            &ProcessingSettings::onLumaLowChanged);
    connect(m_clip[1], qOverload<double>(&SettingsSliderWithEditableValue::valueChanged), this,
            &ProcessingSettings::onLumaHighChanged);
    connect(m_clip[2], qOverload<double>(&SettingsSliderWithEditableValue::valueChanged), this,
            &ProcessingSettings::onChromaLowChanged);
    connect(m_clip[3], qOverload<double>(&SettingsSliderWithEditableValue::valueChanged), this,
            &ProcessingSettings::onChromaHighChanged);
    setTabStatus(true);
}

// The noise-reduction set comes before the test-pattern set, so the test-pattern case's unchecking
// of split screen is applied last.
void ProcessingSettings::refreshAll()
{
    for (uint32_t id :
         {vorlantInputConfigurationPropertySetId, vorlantVideoProcAmpPropertySetId,
          vorlantNoiseReductionPropertySetId, vorlantColorCorrectionPropertySetId,
          vorlantVideoClipPropertySetId, vorlantVideoAdvancedPropertySetId, vorlantTestPatternPropertySetId})
        onPropertyChanged(id);
}

void ProcessingSettings::onPropertyChanged(uint32_t propertySetId)
{
    // Tab status is false while the controls are updated and set true at the end; no case returns
    // from the method early, so the closing call always runs.
    setTabStatus(false);
    VorlantConnection *device = connection();
    auto showSection = [device](const QList<SettingsSliderWithEditableValue *> &sliders,
                                const std::vector<SliderOperations> &table) {
        // If any slider of the section is being dragged, the whole section is skipped so a device
        // update does not move a value under the user's hand; it is read again on the next
        // notification of that set.
        for (SettingsSliderWithEditableValue *slider : sliders)
            if (isDragging(slider))
                return;
        for (int i = 0; i < sliders.size(); ++i) {
            double minimum = 0, maximum = 0, value = 0;
            // The results of the range and value calls are not checked; whatever each leaves in
            // minimum, maximum and value is shown.
            table[size_t(i)].range(device, &minimum, &maximum);
            table[size_t(i)].value(device, &value);
            showOnSlider(sliders[i], minimum, maximum, value);
        }
    };
    switch (propertySetId) {
    case vorlantInputConfigurationPropertySetId: {
        followPlayback();
        break;
    }
    case vorlantVideoProcAmpPropertySetId:
        showSection(m_procAmp, procAmpOperations());
        break;
    case vorlantColorCorrectionPropertySetId:
        showSection(m_color, colorOperations());
        break;
    case vorlantVideoClipPropertySetId:
        showSection(m_clip, clipOperations());
        break;
    case vorlantNoiseReductionPropertySetId: {
        int32_t available = 0, enabled = 0, split = 0, overlay = 0;
        // Enabled only when the device answers that noise reduction is available and controls are
        // enabled.
        m_noiseReduction->setEnabled(answeredYes(device->isNoiseReductionAvailable(&available), available) &&
                                     m_controlsEnabled);
        device->getNoiseReductionEnabled(&enabled);
        m_noiseReduction->setChecked(enabled != 0);
        device->getNoiseReductionSplitScreen(&split);
        // Checked only when set on the device and no test pattern is out, as recorded by the last
        // test-pattern refresh.
        m_splitScreen->setChecked(split != 0 && !m_testPatternOn);
        // The bias slider keeps the user's value while it is being dragged.
        if (!isDragging(m_bias)) {
            int32_t minimum = 0, maximum = 0, bias = 0;
            device->getNoiseReductionBiasRange(&minimum, &maximum);
            device->getNoiseReductionBias(&bias);
            showOnSlider(m_bias, minimum, maximum, bias);
        }
        device->getNoiseReductionRedOverlay(&overlay);
        m_redOverlay->setChecked(overlay != 0);
        // Bias, red overlay and split screen follow the check box as just read from the device.
        enableNoiseReductionWidgets(m_noiseReduction->isChecked());
        break;
    }
    case vorlantVideoAdvancedPropertySetId: {
        if (m_sceneDetect) {
            int32_t detect = 0;
            device->getScenecutDetect(&detect);
            m_sceneDetect->setChecked(detect != 0);
        }
        if (m_sourceType) {
            _VorlantAPISourceType type = vorlantAPISourceTypeAuto;
            selectByValue(m_sourceType, device->getSourceType(&type) ? int(type) : -1);
        }
        int32_t available = 0;
        // Enabled only if the range was listed, the device answers that the aperture is available,
        // and controls are enabled.
        m_aperture->setEnabled(m_apertureListed && answeredYes(device->isFrcApertureAvailable(&available), available) &&
                               m_controlsEnabled);
        if (m_apertureListed) {
            _VorlantAPIFrcAperture aperture = vorlantAPIFrcAperture0;
            selectByValue(m_aperture, device->getFrcAperture(&aperture) ? int(aperture) : -1);
        }
        break;
    }
    case vorlantTestPatternPropertySetId:
        if (m_noiseReduction && m_splitScreen) {
            _VorlantAPITestPattern pattern = vorlantAPITestPatternNone;
            device->getTestPatternOutput(&pattern);
            // Kept for later noise-reduction refreshes and for enableNoiseReductionWidgets.
            m_testPatternOn = pattern != vorlantAPITestPatternNone;
            // Shown unchecked while a pattern is out; nothing is written.
            if (m_testPatternOn)
                m_splitScreen->setChecked(false);
            int32_t enabled = 0;
            device->getNoiseReductionEnabled(&enabled);
            // The dependent widgets follow the device's noise-reduction state, read again here.
            enableNoiseReductionWidgets(enabled != 0);
        }
        break;
    default:
        break;
    }
    setTabStatus(true);
}

// Connected to the noise-reduction check box's clicks and called by refreshes: bias and red
// overlay follow enable and m_controlsEnabled, and split screen also stays disabled while a test
// pattern is out.
void ProcessingSettings::enableNoiseReductionWidgets(bool enable)
{
    const bool on = enable && m_controlsEnabled;
    m_bias->setEnabled(on);
    m_redOverlay->setEnabled(on);
    m_splitScreen->setEnabled(on && !m_testPatternOn);
}

// Stores the flag first because the enabling helpers and refresh read it, then sets the controls
// to enabled plainly; the availability, noise-reduction and test-pattern conditions are applied
// only by onPropertyChanged and enableNoiseReductionWidgets. An unlisted aperture range keeps its
// combo disabled here too.
void ProcessingSettings::applyControlsEnabled(bool enabled)
{
    m_controlsEnabled = enabled;
    for (FlatImageButton *button : m_resets)
        button->setEnabled(enabled);
    for (const auto *list : {&m_procAmp, &m_color, &m_clip})
        for (SettingsSliderWithEditableValue *slider : *list)
            slider->setEnabled(enabled);
    m_bias->setEnabled(enabled);
    // Scene detect is null on models without that row and is skipped.
    for (SettingsCheckBox *box : {m_noiseReduction, m_splitScreen, m_redOverlay, m_sceneDetect})
        if (box)
            box->setEnabled(enabled);
    if (m_sourceType)
        m_sourceType->setEnabled(enabled);
    m_aperture->setEnabled(enabled && m_apertureListed);
}

// ----------------------------------------------------------------- writes

void ProcessingSettings::applyChangedValues()
{
    VorlantConnection *device = connection();
    // Writes each pending slider through its table entry; the slider's double is truncated to
    // int32_t, and written() receives the call's result together with the slider.
    auto writeSliders = [this, device](const QList<SettingsSliderWithEditableValue *> &sliders,
                                       const std::vector<SliderOperations> &table) {
        for (int i = 0; i < sliders.size(); ++i)
            if (isPending(sliders[i]))
                written(table[size_t(i)].write(device, int32_t(sliders[i]->value())), sliders[i]);
    };
    // Sections are written in table order, then noise reduction, then the advanced controls.
    writeSliders(m_procAmp, procAmpOperations());
    writeSliders(m_color, colorOperations());
    writeSliders(m_clip, clipOperations());
    if (isPending(m_noiseReduction))
        written(device->setNoiseReductionEnabled(m_noiseReduction->isChecked()), m_noiseReduction);
    if (isPending(m_splitScreen))
        written(device->setNoiseReductionSplitScreen(m_splitScreen->isChecked()), m_splitScreen);
    if (isPending(m_bias))
        written(device->setNoiseReductionBias(int32_t(m_bias->value())), m_bias);
    if (isPending(m_redOverlay))
        written(device->setNoiseReductionRedOverlay(m_redOverlay->isChecked()), m_redOverlay);
    if (m_sceneDetect && isPending(m_sceneDetect))
        written(device->setScenecutDetect(m_sceneDetect->isChecked()), m_sceneDetect);
    // Only a non-negative selected value is written.
    if (m_sourceType && isPending(m_sourceType) && selectedValue(m_sourceType) >= 0)
        written(device->setSourceType(_VorlantAPISourceType(selectedValue(m_sourceType))), m_sourceType);
    if (isPending(m_aperture) && selectedValue(m_aperture) >= 0)
        written(device->setFrcAperture(_VorlantAPIFrcAperture(selectedValue(m_aperture))), m_aperture);
}

// Resets the proc-amp values on the device at once through the proc-amp mask; m_resets.value(0)
// gives a null pointer if the list were shorter, and setStatus(Changed) follows whatever the
// result.
void ProcessingSettings::onResetProcAmpPressed()
{
    writtenNow(connection()->resetProcAmpValues(ResetMaskProcAmp), m_resets.value(0));
    setStatus(Changed);
}

void ProcessingSettings::onResetColorCorrectionPressed()
{
    writtenNow(connection()->resetColorCorrectionValues(ResetMaskColorCorrection), m_resets.value(1));
    setStatus(Changed);
}

void ProcessingSettings::onResetClipPressed()
{
    writtenNow(connection()->resetClipValues(ResetMaskVideoClip), m_resets.value(2));
    setStatus(Changed);
}

// ------------------------------------------------------------- clip limits

void ProcessingSettings::keepBelow(SettingsSliderWithEditableValue *slider, double value, bool low, bool luma)
{
    // Moves a clip slider's new value so a low limit stays strictly below, and a high limit
    // strictly above, the opposite limit as stored on the device; an unwritten value on the other
    // slider is not considered. luma picks the luma or chroma pair and low tells which end the
    // slider is.
    VorlantConnection *device = connection();
    uint32_t other = 0;
    bool known;
    if (luma)
        known = low ? device->getClipLumaHigh(&other) : device->getClipLumaLow(&other);
    else
        known = low ? device->getClipChromaHigh(&other) : device->getClipChromaLow(&other);
    // If the opposite limit cannot be read, the value stays as the user set it.
    if (!known)
        return;
    // With luma high 940 on the device, luma low moved to 950 becomes 939; with luma low 64, luma
    // high moved to 60 becomes 65.
    if (low && value >= double(other))
        value = double(other) - 1;
    else if (!low && value <= double(other))
        value = double(other) + 1;
    // Set only when it differs, so the valueChanged this may emit re-enters with a value that
    // already passes and stops here.
    if (slider->value() != value)
        slider->setValue(value);
}

// Positions match clipOperations: 0 luma low, 1 luma high, 2 chroma low, 3 chroma high.
void ProcessingSettings::onLumaLowChanged(double value)
{
    keepBelow(m_clip[0], value, true, true);
}

void ProcessingSettings::onLumaHighChanged(double value)
{
    keepBelow(m_clip[1], value, false, true);
}

void ProcessingSettings::onChromaLowChanged(double value)
{
    keepBelow(m_clip[2], value, true, false);
}

void ProcessingSettings::onChromaHighChanged(double value)
{
    keepBelow(m_clip[3], value, false, false);
}
