/*
 * Turns the audio record's XLR format, SDI group assignments and gain captions into tab controls
 * and back. XlrSelectionWidget maps three image buttons onto the timecode flag and the format
 * field. The SDI selectors fill a combo box whose item values are source-table group numbers, and
 * read and show it through the record's assignment table by source. gainRowCaptions derives
 * channel numbers from those same group numbers.
 */
#include "AudioSelectors.h"

#include "Settings.h"

#include "settings/SettingsTab.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QPixmap>

namespace {

// Gives these free functions a translation context, as they have no QObject tr of their own.
QString tr(const char *text)
{
    return QCoreApplication::translate("AudioSelectors", text);
}

} // namespace

XlrSelectionWidget::~XlrSelectionWidget() = default;

void XlrSelectionWidget::build(SettingsTab *tab, const QString &caption)
{
    ImageChoiceList choices;
    choices.add(QPixmap(QStringLiteral(":/XLR")), Analog, tr("Analog"));
    choices.add(QPixmap(QStringLiteral(":/XLR")), AesEbu, tr("AES/EBU"));
    choices.add(QPixmap(QStringLiteral(":/Timecode")), Timecode, tr("Timecode"));
    m_group = choices.addToTab(tab, caption);
}

void XlrSelectionWidget::read(VorlantMini::AudioOutputSettings &record) const
{
    // With no button checked nothing is written, so the record keeps its previous format and flag.
    int id = -1;
    if (!m_group.checkedId(id))
        return;
    // Timecode writes flag 1 and format 0; Analog writes 0 and 0; AES/EBU writes 0 and 1.
    record.timecodeEnabled = id == Timecode ? 1 : 0;
    record.xlrFormat = id == AesEbu ? 1 : 0;
}

void XlrSelectionWidget::show(const VorlantMini::AudioOutputSettings &record)
{
    // The timecode flag wins over the format; a format other than 0 or 1 leaves no button checked.
    if (record.timecodeEnabled)
        m_group.setChecked(Timecode);
    else if (record.xlrFormat == 0 || record.xlrFormat == 1)
        m_group.setChecked(record.xlrFormat == 1 ? AesEbu : Analog);
    else
        clear();
}

void XlrSelectionWidget::clear()
{
    QButtonGroup *group = m_group.group();
    if (!group)
        return;
    // An exclusive group keeps one button checked, so exclusivity is dropped while every button is
    // unchecked and restored afterwards.
    group->setExclusive(false);
    const auto buttons = group->buttons();
    for (QAbstractButton *button : buttons)
        button->setChecked(false);
    group->setExclusive(true);
}

SdiPathSelectorWidget::~SdiPathSelectorWidget() = default;

void SdiPathSelectorWidget::read(VorlantMini::AudioOutputSettings &record, int source) const
{
    int group = -1;
    if (m_combo.currentValue(group))
        record.setAssign(source, group);
}

void SdiPathSelectorWidget::show(const VorlantMini::AudioOutputSettings &record, int source)
{
    int32_t group = -1;
    if (record.findAssign(source, &group))
        m_combo.selectValue(group);
}

void SdiQuadSelectorWidget::build(SettingsTab *tab, const QString &caption)
{
    ComboChoiceList items;
    // first runs 1, 5, 9, 13: four items, "1 - 4" with the first quad group up to "13 - 16" with
    // the fourth.
    for (int first = 1, group = VorlantMini::FirstQuadGroup; first < 16; first += 4, ++group)
        items.add(QStringLiteral("%1 - %2").arg(first).arg(first + 3), group);
    m_combo = items.addToTab(tab, caption, 240);
}

void SdiStereoSelectorWidget::build(SettingsTab *tab, const QString &caption)
{
    ComboChoiceList items;
    for (int first = 1, pair = VorlantMini::FirstStereoPair; first < 16; first += 2, ++pair)
        items.add(QStringLiteral("%1 & %2").arg(first).arg(first + 1), pair);
    m_combo = items.addToTab(tab, caption, 240);
}

std::pair<QString, QString> gainRowCaptions(int group)
{
    if (group >= VorlantMini::FirstQuadGroup && group < VorlantMini::XlrAesEbuQuad) {
        // Group 4, for instance, gives first 5: "Left Ch 5 & 6:" over "Right Ch 7 & 8:".
        const int first = 1 + 4 * (group - VorlantMini::FirstQuadGroup);
        return {tr("Left Ch %1 & %2:").arg(first).arg(first + 1),
                tr("Right Ch %1 & %2:").arg(first + 2).arg(first + 3)};
    }
    if (group >= VorlantMini::FirstStereoPair && group < VorlantMini::AesEbuLeft) {
        // Pair 15 gives first 15: "Left Ch 15:" and "Right Ch 16:".
        const int first = 1 + 2 * (group - VorlantMini::FirstStereoPair);
        return {tr("Left Ch %1:").arg(first), tr("Right Ch %1:").arg(first + 1)};
    }
    return {tr("Left:"), tr("Right:")};
}

std::pair<QString, QString> gainRowCaptionsOf(const VorlantMini::AudioOutputSettings &record, int source)
{
    // If findAssign leaves -1 in place, it lies outside both ranges and gives plain "Left:" and
    // "Right:".
    int32_t group = -1;
    record.findAssign(source, &group);
    return gainRowCaptions(group);
}
