#pragma once

// The gain controls of the mini tabs: one slider with its decibel label
// (GainSlider) and a row of two sliders, left over right, with a link
// between them (GainSliderPairRow). Gains are 0-255; the label formats turn
// them into decibels.

#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <utility>

class QAbstractSlider;
class QLabel;
class SettingsSlider;
class SettingsTab;
class SliderLinkBase;

namespace VorlantMini {
struct AudioOutputSettings;
}

// A gain value as the label beside its slider shows it.
using GainLabelFormatter = QString (*)(int value);

// Audio gains: "Off" for 0, else 20 log10(value / 64) as " 0.00 dB".
QString audioGainLabel(int value);
// Video gains: 20 log10(value / 128) as " 0.00 dB"; 0 reads -43.00 dB.
QString videoGainLabel(int value);

class GainSlider : public QObject
{
    Q_OBJECT
public:
    // Adds a slider row with the caption to the tab (the tab owns it).
    GainSlider(SettingsTab *tab, const QString &caption, GainLabelFormatter formatter);

    // From code: the slider takes value & 0xFF without its signals.
    void setValue(int value);
    int value() const;

    QAbstractSlider *slider() const { return m_slider; }
    QLabel *valueLabel() const { return m_label; }

public slots:
    virtual void onValueChanged(int value);

private:
    QAbstractSlider *m_slider;
    QLabel *m_label;
    GainLabelFormatter m_formatter;
};

class GainSliderPairRow : public QWidget
{
    Q_OBJECT
public:
    enum Mode {
        Normal = 0,          // two sliders, the link free to switch
        RightIsTimecode = 1, // the right channel carries timecode: no right gain
        Locked = 2,          // linked, and the link cannot be switched off
    };

    GainSliderPairRow(const QString &topCaption, const QString &bottomCaption, GainLabelFormatter formatter,
                      QWidget *parent = nullptr);

    void setLabels(const QString &top, const QString &bottom);
    // From code (a device report): each slider takes its value without
    // signals, unless it is being dragged, or the other one is being dragged
    // while they are linked.
    void setValues(int left, int right);
    // Both gains; the right one is the left one while linked.
    std::pair<uint8_t, uint8_t> values() const;
    // Links the sliders when they hold the same value (never unlinks).
    void linkIfEqual();
    void setModeText(const QString &text);
    void setMode(int mode);
    int mode() const { return m_mode; }

    // The two gains into, or from, the gain entries of two audio sources;
    // reading needs both entries, writing changes only entries that exist.
    void writeGains(VorlantMini::AudioOutputSettings &record, int leftSource, int rightSource) const;
    void readGains(const VorlantMini::AudioOutputSettings &record, int leftSource, int rightSource);
    // 0 dB on both sliders (the left only while the right carries
    // timecode), linked when equal.
    void resetGains();

    SettingsSlider *leftSlider() const { return m_leftSlider; }
    SettingsSlider *rightSlider() const { return m_rightSlider; }
    QLabel *leftValueLabel() const { return m_leftValue; }
    QLabel *rightValueLabel() const { return m_rightValue; }
    QLabel *topCaption() const { return m_topCaption; }
    QLabel *bottomCaption() const { return m_bottomCaption; }
    SliderLinkBase *link() const { return m_link; }

signals:
    void gainChanged();

public slots:
    virtual void onLeftValueChanged(int value);
    virtual void onRightValueChanged(int value);

private:
    bool takesValue(QAbstractSlider *slider, QAbstractSlider *other) const;
    void showRightValue();

    int m_mode = Normal;
    QString m_modeText;
    QLabel *m_topCaption;
    SettingsSlider *m_leftSlider;
    QLabel *m_leftValue;
    QLabel *m_bottomCaption;
    SettingsSlider *m_rightSlider;
    QLabel *m_rightValue;
    SliderLinkBase *m_link;
    GainLabelFormatter m_formatter;
};
