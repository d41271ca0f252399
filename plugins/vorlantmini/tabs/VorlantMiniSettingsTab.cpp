/*
 * Implements the base of the mini settings tabs: it keeps the connection, appends gain slider pair
 * rows, and routes the edit templates' overloaded read and write calls to the connection's getter
 * and setter for each of the four settings parts. Every write marks the tab as edited before the
 * record goes to the connection, which is what revert later tests.
 */
#include "VorlantMiniSettingsTab.h"

#include "VorlantMiniConnection.h"

VorlantMiniSettingsTab::VorlantMiniSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : BlockSettingsTab(parent), m_connection(connection)
{
}

VorlantMiniSettingsTab::~VorlantMiniSettingsTab() = default;

// The row is built with the given captions and formatter, then appended through addCustomRow.
GainSliderPairRow *VorlantMiniSettingsTab::addGainSliderPairRow(const QString &topCaption,
                                                                const QString &bottomCaption,
                                                                GainLabelFormatter formatter)
{
    auto *row = new GainSliderPairRow(topCaption, bottomCaption, formatter);
    addCustomRow(row);
    return row;
}

// Each read copies the whole part, so edit changes only the fields its lambda touches and sends
// the rest as the connection held it.
void VorlantMiniSettingsTab::read(VorlantMini::AudioInputSettings &record) const
{
    record = m_connection->audioInput();
}

void VorlantMiniSettingsTab::read(VorlantMini::AudioOutputSettings &record) const
{
    record = m_connection->audioOutput();
}

void VorlantMiniSettingsTab::read(VorlantMini::VideoInputSettings &record) const
{
    record = m_connection->videoInput();
}

void VorlantMiniSettingsTab::read(VorlantMini::VideoOutputSettings &record) const
{
    record = m_connection->videoOutput();
}

// The edited flag is only ever set in this code; once any part is written, revert sends the tab's
// captured record.
void VorlantMiniSettingsTab::write(const VorlantMini::AudioInputSettings &record)
{
    m_edited = true;
    m_connection->setAudioInput(record);
}

void VorlantMiniSettingsTab::write(const VorlantMini::AudioOutputSettings &record)
{
    m_edited = true;
    m_connection->setAudioOutput(record);
}

void VorlantMiniSettingsTab::write(const VorlantMini::VideoInputSettings &record)
{
    m_edited = true;
    m_connection->setVideoInput(record);
}

void VorlantMiniSettingsTab::write(const VorlantMini::VideoOutputSettings &record)
{
    m_edited = true;
    m_connection->setVideoOutput(record);
}
