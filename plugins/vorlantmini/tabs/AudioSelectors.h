#pragma once

// The choices the two audio tabs share: the XLR connector's format, the SDI
// channel group an audio source is embedded into (or de-embedded from), and
// the captions of a gain row by that group. Audio source numbers are those of
// the protocol's source table.

#include "settings/SettingsChoices.h"

#include <QString>

#include <utility>

class SettingsTab;

namespace VorlantMini {
struct AudioOutputSettings;

enum AudioSource : int {
    HdmiSource = 2,
    FirstQuadGroup = 3,  // "SDI Quad 1-4" ... "SDI Quad 13-16": 3-6
    XlrAesEbuQuad = 7,
    FirstStereoPair = 8, // "SDI Stereo 1-2" ... "SDI Stereo 15-16": 8-15
    AesEbuLeft = 16,
    AesEbuRight = 17,
    XlrAnalogStereo = 18,
    RcaStereo = 19,
    OpticalStereo = 20,
    RcaLeft = 21,
    RcaRight = 22,
    OpticalLeft = 23,
    OpticalRight = 24,
    XlrAnalogLeft = 25,
    XlrAnalogRight = 26,
    NoSource = 27,
};
} // namespace VorlantMini

// The XLR connector's format: analog (0), AES/EBU (1) or timecode (2).
class XlrSelectionWidget
{
public:
    enum Choice { Analog = 0, AesEbu = 1, Timecode = 2 };

    virtual ~XlrSelectionWidget();

    void build(SettingsTab *tab, const QString &caption);
    // Only with a choice made: the timecode flag and the format.
    void read(VorlantMini::AudioOutputSettings &record) const;
    void show(const VorlantMini::AudioOutputSettings &record);
    // No choice at all.
    void clear();

    const ChoiceGroup &group() const { return m_group; }

private:
    ChoiceGroup m_group;
};

// The SDI channel group of one audio source, in a combo box.
class SdiPathSelectorWidget
{
public:
    virtual ~SdiPathSelectorWidget();
    virtual void build(SettingsTab *tab, const QString &caption) = 0;

    // Assigns the chosen group to the source (an existing entry only).
    void read(VorlantMini::AudioOutputSettings &record, int source) const;
    // Selects the source's group, without signals.
    void show(const VorlantMini::AudioOutputSettings &record, int source);

    const ChoiceCombo &combo() const { return m_combo; }

protected:
    ChoiceCombo m_combo;
};

// Groups of four channels ("1 - 4" ... "13 - 16").
class SdiQuadSelectorWidget : public SdiPathSelectorWidget
{
public:
    void build(SettingsTab *tab, const QString &caption) override;
};

// Channel pairs ("1 & 2" ... "15 & 16").
class SdiStereoSelectorWidget : public SdiPathSelectorWidget
{
public:
    void build(SettingsTab *tab, const QString &caption) override;
};

// The top and bottom captions of a gain row whose source feeds the group.
std::pair<QString, QString> gainRowCaptions(int group);
// The same for the group the record assigns to the source ("Left:" and
// "Right:" without one).
std::pair<QString, QString> gainRowCaptionsOf(const VorlantMini::AudioOutputSettings &record, int source);
