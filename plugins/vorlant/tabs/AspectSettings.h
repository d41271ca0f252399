#pragma once

#include "tabs/VorlantSettingsTab.h"

#include <QList>

class FlatImageButton;
class SettingsCheckBox;
class SettingsComboBox;
class SettingsSliderWithEditableValue;
class SliderLink;

// The "Aspect" tab: the aspect-ratio conversion between standard and high
// definition, the variable aspect transform (size, trim, position, zoom) and
// the colour of the fill around a shrunken picture.
class AspectSettings : public VorlantSettingsTab
{
    Q_OBJECT

public:
    AspectSettings(VorlantConnection *connection, QWidget *parent = nullptr);

    SettingsComboBox *aspectRatioCombo() const { return m_ratio; }
    SettingsCheckBox *zoomCheckBox() const { return m_zoom; }
    // Horizontal and vertical size, trim and position, in row order.
    const QList<SettingsSliderWithEditableValue *> &transformSliders() const { return m_transform; }
    // Luma, Cb, Cr.
    const QList<SettingsSliderWithEditableValue *> &fillSliders() const { return m_fill; }
    SliderLink *sizeLink() const { return m_sizeLink; }
    SliderLink *trimLink() const { return m_trimLink; }
    const QList<FlatImageButton *> &resetButtons() const { return m_resets; }

public slots:
    void onPropertyChanged(uint32_t propertySetId) override;
    void onAspectRatioChanged(int index);
    void onSizeLockClicked(bool locked);
    void onTrimLockClicked(bool locked);
    void onResetTransformPressed();
    void onResetColorFillPressed();

protected:
    void applyChangedValues() override;
    void refreshAll() override;
    void applyControlsEnabled(bool enabled) override;

private:
    int ratioAt(int index) const;

    SettingsComboBox *m_ratio = nullptr;
    int m_noConversionIndex = -1;
    SettingsCheckBox *m_zoom = nullptr;
    QList<SettingsSliderWithEditableValue *> m_transform;
    QList<SettingsSliderWithEditableValue *> m_fill;
    SliderLink *m_sizeLink = nullptr;
    SliderLink *m_trimLink = nullptr;
    QList<FlatImageButton *> m_resets;
    bool m_sizeLock = false;
};
