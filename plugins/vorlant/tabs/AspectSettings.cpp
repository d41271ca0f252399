/*
 * Builds the Aspect tab's controls and keeps them in step with the connected unit.
 * onPropertyChanged reads one property set from the connection into the widgets, and
 * applyChangedValues writes back each control that isPending reports. The aspect-ratio combo lists
 * the conversion ratios followed by a "No aspect ratio conversion" item, and the input and output
 * video modes decide which entries can be chosen. onAspectRatioChanged, the two lock slots and
 * applyControlsEnabled share m_controlsEnabled and m_sizeLock to decide which transform sliders
 * and links are enabled.
 */
#include "tabs/AspectSettings.h"

#include "connection/VorlantConnection.h"
#include "connection/VorlantResetMasks.h"
#include "settings/SettingsControls.h"
#include "settings/SliderLink.h"
#include "tabs/VorlantModelRows.h"
#include "tabs/VorlantValueNames.h"
#include "widgets/CardSection.h"
#include "widgets/FlatImageButton.h"

namespace {

// Indexes into m_transform, in the order the constructor appends the sliders.
enum Transform { SizeX, SizeY, TrimX, TrimY, PositionX, PositionY };
// Indexes into m_fill, in the order of the Luma, Cb and Cr captions.
enum Fill { Luma, Cb, Cr };

// Only these three modes count as standard definition, and ratio conversion is offered only when
// the input or the output is one of them.
bool isStandardDefinition(int mode)
{
    return mode == vorlantAPIVideoModeNTSC || mode == vorlantAPIVideoModePAL || mode == vorlantAPIVideoModeNTSCp;
}

// True while the user holds any slider's handle, so that a device update does not move a slider
// out from under them.
bool anyDragging(const QList<SettingsSliderWithEditableValue *> &sliders)
{
    for (const SettingsSliderWithEditableValue *slider : sliders)
        if (slider->slider()->isSliderDown())
            return true;
    return false;
}

} // namespace

AspectSettings::AspectSettings(VorlantConnection *connection, QWidget *parent)
    : VorlantSettingsTab(connection, parent)
{
    setObjectName(QStringLiteral("aspectSettings"));
    // Each reset button goes into its section header, keeps its caption and is appended to
    // m_resets. The transform reset goes in first and the fill reset second, which the reset slots
    // rely on through m_resets.value(0) and value(1).
    auto resetButton = [this](CardSection *section, void (AspectSettings::*slot)(), const QString &caption) {
        FlatImageButton *button = addImageButton(section, QStringLiteral(":/Refresh"));
        connect(button, &QAbstractButton::clicked, this, slot);
        rememberCaption(button, caption);
        m_resets.append(button);
    };

    addSection(tr("Aspect Ratio"));
    m_ratio = addComboBox(tr("Aspect ratio:"), 240);
    // Models with the SmartAspect row also list the Smart ratio; the loop adds every ratio value
    // from Anamorphic up to the last one.
    const int lastRatio =
        vorlantModelHas(modelIndex(), VorlantRow::SmartAspect) ? vorlantAPIAspectRatioSmart : vorlantAPIAspectRatioCentreCut;
    for (int ratio = vorlantAPIAspectRatioAnamorphic; ratio <= lastRatio; ++ratio)
        m_ratio->addItem(aspectRatioName(ratio), ratio);
    // The no-conversion item's index is the count taken before it is added, so it always sits
    // after the ratios.
    m_noConversionIndex = m_ratio->count();
    // Its data starts as 0 and is replaced by the device's current ratio while this item is shown.
    m_ratio->addItem(tr("No aspect ratio conversion"), 0);
    connect(m_ratio, qOverload<int>(&QComboBox::currentIndexChanged), this, &AspectSettings::onAspectRatioChanged);
    m_zoom = addCheckBox(tr("Zoom image:"), tr("Zoom image to crop edges"));

    const QString adjust = tr("Adjust Aspect");
    resetButton(addSection(adjust), &AspectSettings::onResetTransformPressed, adjust);
    auto slider = [this](const QString &caption, const QString &unit) {
        // Every slider starts with range 0 to 100 and value 0; the device's real ranges arrive
        // when its values are shown.
        m_transform.append(addEditableSlider(caption, 0, 100, 0, unit, false, 0));
    };
    slider(tr("Horizontal size:"), tr("px"));
    slider(tr("Vertical size:"), tr("ln"));
    // The size pair is linked proportionally, and clicks on the link go to onSizeLockClicked,
    // which records the lock.
    m_sizeLink = linkSliders(m_transform[SizeX], m_transform[SizeY], SliderLink::Proportional);
    connect(m_sizeLink, &SliderLinkBase::onSliderLinkClicked, this, &AspectSettings::onSizeLockClicked);
    slider(tr("Horizontal trim:"), tr("px"));
    slider(tr("Vertical trim:"), tr("ln"));
    m_trimLink = linkSliders(m_transform[TrimX], m_transform[TrimY], SliderLink::Proportional);
    connect(m_trimLink, &SliderLinkBase::onSliderLinkClicked, this, &AspectSettings::onTrimLockClicked);
    slider(tr("Horizontal position:"), tr("px"));
    slider(tr("Vertical position:"), tr("ln"));

    const QString colour = tr("Color");
    resetButton(addSection(colour), &AspectSettings::onResetColorFillPressed, colour);
    for (const QString &caption : {tr("Luma:"), tr("Cb:"), tr("Cr:")})
        m_fill.append(addEditableSlider(caption, 0, 100, 0, QString(), false, 0));

    // refreshAll needs every control in place, so the layout is finished first;
    // onAspectRatioChanged then sets the size and position enabling for whatever ratio the refresh
    // selected.
    finishLayout();
    refreshAll();
    onAspectRatioChanged(m_ratio->currentIndex());
    setTabStatus(true);
}

// The ratio stored at a combo index, or -1 when there is no int data there, as for index -1 from a
// failed findData.
int AspectSettings::ratioAt(int index) const
{
    bool ok = false;
    const int ratio = m_ratio->itemData(index).toInt(&ok);
    return ok ? ratio : -1;
}

// The output configuration set shares its branch with the input set, so it is not read separately
// here.
void AspectSettings::refreshAll()
{
    for (uint32_t id : {vorlantInputConfigurationPropertySetId, vorlantVariableAspectRatioPropertySetId,
                        vorlantAspectFillPropertySetId})
        onPropertyChanged(id);
}

void AspectSettings::onPropertyChanged(uint32_t propertySetId)
{
    // Every branch, including unknown ids, runs between setTabStatus(false) and
    // setTabStatus(true).
    setTabStatus(false);
    VorlantConnection *device = connection();
    switch (propertySetId) {
    case vorlantInputConfigurationPropertySetId:
    case vorlantOutputConfigurationPropertySetId: {
        followPlayback();
        _VorlantAPIVideoMode input = vorlantAPIVideoModeNTSC, output = vorlantAPIVideoModeNTSC;
        const bool haveInput = device->getInputVideoMode(&input);
        const bool haveOutput = device->getOutputVideoMode(&output);
        _VorlantAPIAspectRatio current = vorlantAPIAspectRatioAnamorphic;
        device->getOutputAspectRatio(&current);
        // A failed mode read leaves NTSC in the variable, but haveInput and haveOutput keep it
        // from counting as standard; the current ratio stays Anamorphic when it cannot be read.
        const bool standard =
            (haveInput && isStandardDefinition(input)) || (haveOutput && isStandardDefinition(output));
        auto *combo = static_cast<SettingsComboBox *>(m_ratio);
        // Each ratio item is enabled only in standard definition, and only when the device reports
        // that exact input, output and ratio combination as supported.
        for (int index = 0; index < m_noConversionIndex; ++index) {
            int32_t supported = 0;
            combo->setItemEnabled(index, standard && device->isConversionSupported(input, output,
                                                                                   _VorlantAPIAspectRatio(ratioAt(index)),
                                                                                   &supported) &&
                                             supported != 0);
        }
        if (standard) {
            // If the device's ratio is not in the list, findData gives -1 and the combo shows no
            // selection.
            const int index = m_ratio->findData(int(current));
            m_ratio->setCurrentIndex(index);
            onAspectRatioChanged(index);
            combo->setItemEnabled(m_noConversionIndex, false);
        } else {
            combo->setItemEnabled(m_noConversionIndex, true);
            // In high definition the no-conversion item carries the device's current ratio as its
            // data, so ratioAt on this item answers that ratio.
            m_ratio->setItemData(m_noConversionIndex, int(current));
            m_ratio->setCurrentIndex(m_noConversionIndex);
            // findData(0) finds an item only if one still holds 0; otherwise it gives -1, ratioAt
            // answers -1, and the non-Smart enabling rules apply.
            onAspectRatioChanged(m_ratio->findData(0));
        }
        break;
    }
    case vorlantVariableAspectRatioPropertySetId: {
        int32_t zoom = 0;
        device->getVariableAspectZoomCrop(&zoom);
        m_zoom->setChecked(zoom != 0);
        // Transform updates are skipped while any transform slider is dragged, but the zoom
        // checkbox is still refreshed.
        if (!anyDragging(m_transform)) {
            const bool sizeLinked = m_sizeLink->isLinked();
            const bool trimLinked = m_trimLink->isLinked();
            // Links are undone while values are shown, so setting one slider of a pair cannot
            // carry its partner through the proportional link; the saved link states are restored
            // afterwards.
            m_sizeLink->setLinked(false);
            m_trimLink->setLinked(false);
            double low = 0, high = 0, value = 0;
            // Sizes and positions come as doubles and trims as unsigned integers, hence the two
            // helpers; a failed read shows zeros because every value starts at 0.
            auto real = [&](bool (VorlantConnection::*range)(double *, double *),
                            bool (VorlantConnection::*get)(double *), SettingsSliderWithEditableValue *slider) {
                low = high = value = 0;
                (device->*range)(&low, &high);
                (device->*get)(&value);
                showOnSlider(slider, low, high, value);
            };
            auto whole = [&](bool (VorlantConnection::*range)(uint32_t *, uint32_t *),
                             bool (VorlantConnection::*get)(uint32_t *), SettingsSliderWithEditableValue *slider) {
                uint32_t l = 0, h = 0, v = 0;
                (device->*range)(&l, &h);
                (device->*get)(&v);
                showOnSlider(slider, l, h, v);
            };
            real(&VorlantConnection::getVariableAspectSizeXRange, &VorlantConnection::getVariableAspectSizeX,
                 m_transform[SizeX]);
            real(&VorlantConnection::getVariableAspectSizeYRange, &VorlantConnection::getVariableAspectSizeY,
                 m_transform[SizeY]);
            whole(&VorlantConnection::getVariableAspectTrimXRange, &VorlantConnection::getVariableAspectTrimX,
                  m_transform[TrimX]);
            whole(&VorlantConnection::getVariableAspectTrimYRange, &VorlantConnection::getVariableAspectTrimY,
                  m_transform[TrimY]);
            real(&VorlantConnection::getVariableAspectPositionXRange,
                 &VorlantConnection::getVariableAspectPositionX, m_transform[PositionX]);
            real(&VorlantConnection::getVariableAspectPositionYRange,
                 &VorlantConnection::getVariableAspectPositionY, m_transform[PositionY]);
            m_sizeLink->setLinked(sizeLinked);
            m_trimLink->setLinked(trimLinked);
        }
        break;
    }
    case vorlantAspectFillPropertySetId: {
        // The same drag guard applies to the fill sliders; operations is in Luma, Cb, Cr order to
        // match m_fill.
        if (!anyDragging(m_fill)) {
            using Range = bool (VorlantConnection::*)(uint32_t *, uint32_t *);
            using Get = bool (VorlantConnection::*)(uint32_t *);
            const std::pair<Range, Get> operations[] = {
                {&VorlantConnection::getAspectFillLumaRange, &VorlantConnection::getAspectFillLuma},
                {&VorlantConnection::getAspectFillCbRange, &VorlantConnection::getAspectFillCb},
                {&VorlantConnection::getAspectFillCrRange, &VorlantConnection::getAspectFillCr},
            };
            for (int i = 0; i < 3; ++i) {
                const auto [range, get] = operations[i];
                uint32_t low = 0, high = 0, value = 0;
                (device->*range)(&low, &high);
                (device->*get)(&value);
                showOnSlider(m_fill[i], low, high, value);
            }
        }
        break;
    }
    default:
        break;
    }
    setTabStatus(true);
}

void AspectSettings::onAspectRatioChanged(int index)
{
    // Under Smart the size pair is forced linked when controls are enabled, and only horizontal
    // size stays adjustable; vertical size and both positions are disabled.
    const bool smart = ratioAt(index) == vorlantAPIAspectRatioSmart;
    if (smart) {
        m_sizeLink->setLinked(m_controlsEnabled);
        m_sizeLink->setEnabled(false);
        m_transform[SizeX]->setEnabled(m_controlsEnabled);
        m_transform[SizeY]->setEnabled(false);
        m_transform[PositionX]->setEnabled(false);
        m_transform[PositionY]->setEnabled(false);
        return;
    }
    // Otherwise the link follows the user's last lock choice; for example, with controls on and
    // m_sizeLock true, the link is set and SizeY ends up disabled.
    m_sizeLink->setLinked(m_controlsEnabled && m_sizeLock);
    m_sizeLink->setEnabled(m_controlsEnabled);
    m_transform[SizeX]->setEnabled(m_controlsEnabled);
    m_transform[PositionX]->setEnabled(m_controlsEnabled);
    m_transform[PositionY]->setEnabled(m_controlsEnabled);
    // This reads the link state just set above, so the order of these two calls matters.
    m_transform[SizeY]->setEnabled(!m_sizeLink->isLinked() && m_controlsEnabled);
}

void AspectSettings::onSizeLockClicked(bool locked)
{
    const bool smart = ratioAt(m_ratio->currentIndex()) == vorlantAPIAspectRatioSmart;
    // Outside Smart the click is stored in m_sizeLock; under Smart it is not stored, so leaving
    // Smart restores the earlier choice.
    if (!smart)
        m_sizeLock = locked;
    // Unlocking under Smart leaves SizeY disabled, as onAspectRatioChanged set it.
    if (locked)
        m_transform[SizeY]->setEnabled(false);
    else if (!smart)
        m_transform[SizeY]->setEnabled(m_controlsEnabled);
}

void AspectSettings::onTrimLockClicked(bool locked)
{
    // Vertical trim is editable only when the pair is unlocked and controls are on.
    m_transform[TrimY]->setEnabled(!locked && m_controlsEnabled);
}

void AspectSettings::applyControlsEnabled(bool enabled)
{
    // Stored first, so that the aspect and lock slots, when they later run, use the new state.
    m_controlsEnabled = enabled;
    for (FlatImageButton *button : m_resets)
        button->setEnabled(enabled);
    m_ratio->setEnabled(enabled);
    m_zoom->setEnabled(enabled);
    // This enables every slider, including those disabled under Smart or by a size lock; their
    // per-ratio state is set again only when onAspectRatioChanged next runs.
    for (SettingsSliderWithEditableValue *slider : m_transform + m_fill)
        slider->setEnabled(enabled);
    m_sizeLink->setEnabled(enabled);
    m_trimLink->setEnabled(enabled);
}

// ----------------------------------------------------------------- writes

void AspectSettings::applyChangedValues()
{
    VorlantConnection *device = connection();
    // Only a selected value of 0 or more is written.
    if (isPending(m_ratio) && selectedValue(m_ratio) >= 0)
        written(device->setOutputAspectRatio(_VorlantAPIAspectRatio(selectedValue(m_ratio))), m_ratio);
    if (isPending(m_zoom))
        written(device->setVariableAspectZoomCrop(m_zoom->isChecked()), m_zoom);
    // Sizes and positions go as whole numbers in a double, trims as integers.
    auto whole = [](SettingsSliderWithEditableValue *slider) { return double(int64_t(slider->value())); };
    // whole() drops the fraction toward zero, so 12.7 is sent as 12.0.
    if (isPending(m_transform[SizeX]))
        written(device->setVariableAspectSizeX(whole(m_transform[SizeX])), m_transform[SizeX]);
    if (isPending(m_transform[SizeY]))
        written(device->setVariableAspectSizeY(whole(m_transform[SizeY])), m_transform[SizeY]);
    // Trims are sent as unsigned integers, and the cast also drops any fraction.
    if (isPending(m_transform[TrimX]))
        written(device->setVariableAspectTrimX(uint32_t(m_transform[TrimX]->value())), m_transform[TrimX]);
    if (isPending(m_transform[TrimY]))
        written(device->setVariableAspectTrimY(uint32_t(m_transform[TrimY]->value())), m_transform[TrimY]);
    if (isPending(m_transform[PositionX]))
        written(device->setVariableAspectPositionX(whole(m_transform[PositionX])), m_transform[PositionX]);
    if (isPending(m_transform[PositionY]))
        written(device->setVariableAspectPositionY(whole(m_transform[PositionY])), m_transform[PositionY]);
    if (isPending(m_fill[Luma]))
        written(device->setAspectFillLuma(uint32_t(m_fill[Luma]->value())), m_fill[Luma]);
    if (isPending(m_fill[Cb]))
        written(device->setAspectFillCb(uint32_t(m_fill[Cb]->value())), m_fill[Cb]);
    if (isPending(m_fill[Cr]))
        written(device->setAspectFillCr(uint32_t(m_fill[Cr]->value())), m_fill[Cr]);
}

void AspectSettings::onResetTransformPressed()
{
    // Resets only the values that ResetMaskVariableAspect selects, then marks the tab Changed.
    // m_resets.value(0) is the transform reset button, and would be null if the list were empty.
    writtenNow(connection()->resetVariableAspectValues(ResetMaskVariableAspect), m_resets.value(0));
    setStatus(Changed);
}

void AspectSettings::onResetColorFillPressed()
{
    // m_resets.value(1) is the fill reset, the second button the constructor added.
    writtenNow(connection()->resetAspectFillValues(ResetMaskAspectFill), m_resets.value(1));
    setStatus(Changed);
}
