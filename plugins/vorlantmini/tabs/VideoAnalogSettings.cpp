/*
 * Holds a video tab's analog level controls and maps them to the record's level fields. build must
 * run first: loading, storing and reset do nothing until the luma slider exists. Device values
 * enter through load with signals blocked and leave through store. User moves surface as
 * gainChanged, ireChanged or levelChanged for the owning tab to write back.
 */
#include "VideoAnalogSettings.h"

#include "GainSliders.h"
#include "VorlantMiniSettingsTab.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>

#include <algorithm>

VideoAnalogSettings::VideoAnalogSettings(QObject *parent) : QObject(parent) {}

void VideoAnalogSettings::build(VorlantMiniSettingsTab *tab, VorlantMiniConnection *, const QString &caption)
{
    m_tab = tab;
    m_luma = new GainSlider(tab, caption, videoGainLabel);
    // GainSlider::setValue blocks this signal, so loading a record does not run onLumaChanged.
    connect(m_luma->slider(), &QAbstractSlider::valueChanged, this, &VideoAnalogSettings::onLumaChanged);
    m_chroma = tab->addGainSliderPairRow(tr("R-Y:"), tr("B-Y:"), videoGainLabel);
    connect(m_chroma, &GainSliderPairRow::gainChanged, this, &VideoAnalogSettings::onChromaChanged);

    RadioChoiceList setup;
    setup.add(tr("7.5 IRE"), 0);
    setup.add(tr("0.0 IRE"), 1);
    m_setup = setup.addToTab(tab, tr("Setup:"), 1);
    connect(m_setup.group(), &QButtonGroup::idClicked, this, &VideoAnalogSettings::ireChanged);

    RadioChoiceList levels;
    levels.add(tr("SMPTE"), 0);
    levels.add(tr("Betacam"), 1);
    m_levels = levels.addToTab(tab, tr("Levels:"), 1);
    connect(m_levels.group(), &QButtonGroup::idClicked, this, &VideoAnalogSettings::levelChanged);
}

void VideoAnalogSettings::loadValues(int luma, int ry, int by, int setup, int levels)
{
    if (!m_luma)
        return;
    m_luma->setValue(luma);
    m_chroma->setValues(ry, by);
    // The device's own distance between luma and chroma, so that moving the
    // luma slider keeps it instead of pulling the chroma values to luma.
    m_ryOffset = (ry & 0xFF) - (luma & 0xFF);
    m_byOffset = (by & 0xFF) - (luma & 0xFF);
    m_setup.setChecked(setup);
    m_levels.setChecked(levels);
}

void VideoAnalogSettings::storeValues(uint8_t &luma, uint8_t &ry, uint8_t &by, int &setup, int &levels) const
{
    if (!m_luma)
        return;
    luma = uint8_t(m_luma->value());
    const auto chroma = m_chroma->values();
    ry = chroma.first;
    by = chroma.second;
    // The return values are ignored; store() tests the integers for a negative value instead.
    m_setup.checkedId(setup);
    m_levels.checkedId(levels);
}

void VideoAnalogSettings::reset()
{
    if (!m_luma)
        return;
    // 128 is 0 dB on the video scale, 20 log10(128 / 128), for luma and both chroma gains.
    m_luma->setValue(128);
    m_chroma->setValues(128, 128);
    m_ryOffset = 0;
    m_byOffset = 0;
    // The sliders were set with their signals blocked, so the change is announced here.
    emit gainChanged();
}

void VideoAnalogSettings::linkIfEqual()
{
    if (m_chroma)
        m_chroma->linkIfEqual();
}

void VideoAnalogSettings::showConnector(bool component)
{
    if (!m_tab)
        return;
    // Each row is found by its first button, which is what setRowEnabled is given.
    m_tab->setRowEnabled(levelsRowButton(), component);
    m_tab->setRowEnabled(setupRowButton(), !component);
}

QAbstractButton *VideoAnalogSettings::levelsRowButton() const
{
    const QButtonGroup *group = m_levels.group();
    // Null before build, or with an empty group.
    return group && !group->buttons().isEmpty() ? group->buttons().first() : nullptr;
}

QAbstractButton *VideoAnalogSettings::setupRowButton() const
{
    const QButtonGroup *group = m_setup.group();
    return group && !group->buttons().isEmpty() ? group->buttons().first() : nullptr;
}

void VideoAnalogSettings::onLumaChanged()
{
    const int luma = m_luma->value();
    // Luma 130 with an R-Y offset of 12 sets R-Y to 142. Luma 250 would clamp it to 255 while the
    // offset stays 12, so going back to 128 returns R-Y to 140.
    m_chroma->setValues(std::clamp(luma + m_ryOffset, 0, 255), std::clamp(luma + m_byOffset, 0, 255));
    // setValues blocks the chroma sliders' signals, so the chroma row stays silent and this is the
    // only announcement.
    emit gainChanged();
}

void VideoAnalogSettings::onChromaChanged()
{
    const auto chroma = m_chroma->values();
    const int luma = m_luma->value();
    // A chroma move sets new offsets and leaves luma alone; while linked, both offsets are
    // measured from the same value.
    m_ryOffset = chroma.first - luma;
    m_byOffset = chroma.second - luma;
    emit gainChanged();
}
