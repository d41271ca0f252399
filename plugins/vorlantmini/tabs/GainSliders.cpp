/*
 * Builds the gain sliders and formats their values as labels. GainSlider adds one 0-255 slider row
 * to a tab and relabels it through a formatter function on each change. GainSliderPairRow lays out
 * two such sliders with captions, value labels and a link, mirrors one slider into the other while
 * linked, and emits gainChanged once per user move. Values set from code pass through signal
 * blockers, and the labels are then refreshed by hand, so device reports do not come back as
 * edits.
 */
#include "GainSliders.h"

#include "Settings.h"

#include "settings/SettingsControls.h"
#include "settings/SettingsTab.h"
#include "settings/SliderLink.h"
#include "style/LookAndFeel.h"

#include <QCoreApplication>
#include <QSignalBlocker>

namespace {

QString decibels(float db)
{
    // Numbers in the C locale whatever the user's: the texts are fixed.
    return QCoreApplication::translate("GainSlider", "%1 dB").arg(double(db), 5, 'f', 2);
}

} // namespace

QString audioGainLabel(int value)
{
    // Only the low byte counts: 0 and 256 both read "Off".
    if ((value & 0xFF) == 0)
        return QCoreApplication::translate("GainSlider", "Off");
    return decibels(VorlantMini::audioGainToDb(uint32_t(value)));
}

QString videoGainLabel(int value)
{
    return decibels(VorlantMini::videoGainToDb(uint32_t(value)));
}

GainSlider::GainSlider(SettingsTab *tab, const QString &caption, GainLabelFormatter formatter)
    : QObject(tab), m_formatter(formatter)
{
    const SliderRow row = tab->addSliderRow(caption);
    row.slider->setSliderRange(0, 255);
    m_slider = row.slider;
    m_label = row.value;
    connect(m_slider, &QAbstractSlider::valueChanged, this, &GainSlider::onValueChanged);
    m_label->move(480, 10);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label->setFixedWidth(60);
}

void GainSlider::onValueChanged(int value)
{
    m_label->setText(m_formatter(value));
}

void GainSlider::setValue(int value)
{
    {
        // Without the blocker, setting the value would run onValueChanged and any outside
        // connections as if the user had moved the slider.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(value & 0xFF);
    }
    // The label is refreshed by hand from the slider's own value; setValue(0x1A0) shows the label
    // of 0xA0, which is 160.
    onValueChanged(m_slider->value());
}

int GainSlider::value() const
{
    return m_slider->value();
}

GainSliderPairRow::GainSliderPairRow(const QString &topCaption, const QString &bottomCaption,
                                     GainLabelFormatter formatter, QWidget *parent)
    : QWidget(parent), m_formatter(formatter)
{
    setFixedSize(620, 62);
    auto caption = [this](const QString &text, int y) {
        QLabel *label = makeLabel(3, paletteGrey71, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(160);
        label->setText(text);
        label->move(30, y);
        return label;
    };
    auto valueLabel = [this](int y) {
        auto *label = new SettingsSliderLabel(this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(60);
        label->move(480, y);
        return label;
    };
    m_topCaption = caption(topCaption, 7);
    m_leftSlider = new SettingsSlider(this);
    m_leftSlider->setSliderRange(0, 255);
    m_leftSlider->move(205, 0);
    connect(m_leftSlider, &QAbstractSlider::valueChanged, this, &GainSliderPairRow::onLeftValueChanged);
    m_leftValue = valueLabel(8);
    m_bottomCaption = caption(bottomCaption, 38);
    m_rightSlider = new SettingsSlider(this);
    m_rightSlider->setSliderRange(0, 255);
    m_rightSlider->move(205, 31);
    connect(m_rightSlider, &QAbstractSlider::valueChanged, this, &GainSliderPairRow::onRightValueChanged);
    m_rightValue = valueLabel(39);
    // The link sits to the right of the value labels, its bars spanning the 31 pixels between the
    // two slider rows.
    m_link = new SliderLinkBase(this);
    m_link->move(570, 14);
    m_link->resizeBars(31);
}

void GainSliderPairRow::setLabels(const QString &top, const QString &bottom)
{
    m_topCaption->setText(top);
    m_bottomCaption->setText(bottom);
}

void GainSliderPairRow::onLeftValueChanged(int value)
{
    m_leftValue->setText(m_formatter(value));
    // While linked, the right slider copies the value with its signals blocked, so
    // onRightValueChanged does not copy it back; its label goes through showRightValue, which
    // keeps the mode text in timecode mode.
    if (m_link->isLinked()) {
        {
            const QSignalBlocker blocker(m_rightSlider);
            m_rightSlider->setValue(value);
        }
        showRightValue();
    }
    // One gainChanged per move, even when both sliders changed.
    emit gainChanged();
}

void GainSliderPairRow::onRightValueChanged(int value)
{
    showRightValue();
    if (m_link->isLinked()) {
        {
            const QSignalBlocker blocker(m_leftSlider);
            m_leftSlider->setValue(value);
        }
        // The left label goes straight through the formatter, as only the right one can show mode
        // text.
        m_leftValue->setText(m_formatter(m_leftSlider->value()));
    }
    emit gainChanged();
}

void GainSliderPairRow::showRightValue()
{
    m_rightValue->setText(m_mode == RightIsTimecode ? m_modeText : m_formatter(m_rightSlider->value()));
}

bool GainSliderPairRow::takesValue(QAbstractSlider *slider, QAbstractSlider *other) const
{
    // A disabled slider takes the value too: the gains are written back as
    // the sliders hold them, so a slider that kept an older value (the right
    // channel while it carries timecode) would send it to the device.
    if (slider->isSliderDown())
        return false;
    // While linked, dragging either slider holds back both values of a report.
    return !(m_link->isLinked() && other->isSliderDown());
}

void GainSliderPairRow::setValues(int left, int right)
{
    if (takesValue(m_leftSlider, m_rightSlider)) {
        const QSignalBlocker blocker(m_leftSlider);
        // Masking keeps the low byte: 300 becomes 44.
        m_leftSlider->setValue(left & 0xFF);
        m_leftValue->setText(m_formatter(m_leftSlider->value()));
    }
    if (takesValue(m_rightSlider, m_leftSlider)) {
        const QSignalBlocker blocker(m_rightSlider);
        m_rightSlider->setValue(right & 0xFF);
        showRightValue();
    }
}

std::pair<uint8_t, uint8_t> GainSliderPairRow::values() const
{
    const auto left = uint8_t(m_leftSlider->value());
    // While linked, the right gain is the left one, whatever the right slider holds.
    const auto right = m_link->isLinked() ? left : uint8_t(m_rightSlider->value());
    return {left, right};
}

void GainSliderPairRow::linkIfEqual()
{
    if (m_leftSlider->value() == m_rightSlider->value())
        m_link->setLinked(true);
}

void GainSliderPairRow::setModeText(const QString &text)
{
    if (text == m_modeText)
        return;
    m_modeText = text;
    // Outside timecode mode the text is only stored, for the next switch into that mode.
    if (m_mode == RightIsTimecode)
        m_rightValue->setText(m_modeText);
}

void GainSliderPairRow::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    const bool rightUsed = mode != RightIsTimecode;
    m_rightSlider->setEnabled(rightUsed);
    m_rightValue->setEnabled(rightUsed);
    m_bottomCaption->setEnabled(rightUsed);
    showRightValue();
    // Locked always links; Normal links only equal sliders; RightIsTimecode unlinks, so the left
    // slider no longer drives the right.
    m_link->setLinked(mode == Locked || (mode == Normal && m_leftSlider->value() == m_rightSlider->value()));
    // Only in Normal can the user toggle the link.
    m_link->setEnabled(mode == Normal);
}

void GainSliderPairRow::writeGains(VorlantMini::AudioOutputSettings &record, int leftSource, int rightSource) const
{
    const auto gains = values();
    record.setGain(leftSource, gains.first);
    record.setGain(rightSource, gains.second);
}

void GainSliderPairRow::readGains(const VorlantMini::AudioOutputSettings &record, int leftSource, int rightSource)
{
    uint8_t left = 0;
    uint8_t right = 0;
    if (record.findGain(leftSource, &left) && record.findGain(rightSource, &right))
        setValues(left, right);
}

void GainSliderPairRow::resetGains()
{
    // A right channel that carries timecode has no gain to reset.
    setValues(64, m_mode == RightIsTimecode ? m_rightSlider->value() : 64);
    // Equal after the reset, the pair links; in timecode mode that happens only if the kept right
    // value is 64.
    linkIfEqual();
}
