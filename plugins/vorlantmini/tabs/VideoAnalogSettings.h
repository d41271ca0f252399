#pragma once

// The analog level controls of the video tabs: the luma gain, the two chroma
// gains (R-Y over B-Y, linkable), the setup level and the component levels.
// The chroma sliders follow the luma slider at a fixed distance: the
// distance the device reported, or the one the user set by moving a chroma
// slider.

#include "settings/SettingsChoices.h"

#include <QObject>

#include <cstdint>

class GainSlider;
class GainSliderPairRow;
class QAbstractButton;
class VorlantMiniConnection;
class VorlantMiniSettingsTab;

class VideoAnalogSettings : public QObject
{
    Q_OBJECT
public:
    explicit VideoAnalogSettings(QObject *parent = nullptr);

    // Adds the rows to the tab: luma slider (captioned), chroma pair, setup,
    // levels.
    void build(VorlantMiniSettingsTab *tab, VorlantMiniConnection *connection, const QString &caption);

    // Shows the record's levels without signals; the chroma sliders then
    // keep the record's distance from the luma slider.
    template <typename Record>
    void load(const Record &record)
    {
        loadValues(record.lumaGain, record.chromaRYGain, record.chromaBYGain, record.blackLevel,
                   record.componentLevel);
    }
    // The shown levels into the record (setup and levels only when chosen).
    template <typename Record>
    void store(Record &record) const
    {
        int setup = -1;
        int levels = -1;
        storeValues(record.lumaGain, record.chromaRYGain, record.chromaBYGain, setup, levels);
        if (setup >= 0)
            record.blackLevel = setup;
        if (levels >= 0)
            record.componentLevel = levels;
    }

    // 0 dB everywhere, then gainChanged.
    void reset();
    void linkIfEqual();

    // The levels apply to a component connector, the setup to the others:
    // their rows are enabled by the connector chosen.
    void showConnector(bool component);

    QAbstractButton *levelsRowButton() const;
    QAbstractButton *setupRowButton() const;

    GainSlider *lumaSlider() const { return m_luma; }
    GainSliderPairRow *chromaRow() const { return m_chroma; }
    const ChoiceGroup &setupGroup() const { return m_setup; }
    const ChoiceGroup &levelsGroup() const { return m_levels; }
    int ryOffset() const { return m_ryOffset; }
    int byOffset() const { return m_byOffset; }

signals:
    void gainChanged();
    void ireChanged();
    void levelChanged();

public slots:
    void onLumaChanged();
    void onChromaChanged();

private:
    void loadValues(int luma, int ry, int by, int setup, int levels);
    void storeValues(uint8_t &luma, uint8_t &ry, uint8_t &by, int &setup, int &levels) const;

    VorlantMiniSettingsTab *m_tab = nullptr;
    GainSlider *m_luma = nullptr;
    GainSliderPairRow *m_chroma = nullptr;
    int m_ryOffset = 0;
    int m_byOffset = 0;
    ChoiceGroup m_setup;
    ChoiceGroup m_levels;
};
