#include "VorlantMiniSettingsTab.h"

#include "VorlantMiniConnection.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

VorlantMiniSettingsTab::VorlantMiniSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : SettingsTab(parent), m_connection(connection)
{
    setStatus(Changed);
}

VorlantMiniSettingsTab::~VorlantMiniSettingsTab() = default;

GainSliderPairRow *VorlantMiniSettingsTab::addGainSliderPairRow(const QString &topCaption,
                                                                const QString &bottomCaption,
                                                                GainLabelFormatter formatter)
{
    auto *row = new GainSliderPairRow(topCaption, bottomCaption, formatter);
    addCustomRow(row);
    return row;
}

QLabel *VorlantMiniSettingsTab::addConnectionWarning(int flags, const QString &tail)
{
    QString text;
    if (flags & UseUsb) {
        text = tr("Connect using USB ");
        if (flags & UseFrontPanel)
            text += tr("or use the front panel ");
    } else if (flags & UseNetwork) {
        text = tr("Disconnect USB and connect over the network ");
        if (flags & UseFrontPanel)
            text += tr("or use the front panel ");
    } else if (flags & UseFrontPanel) {
        text = tr("Use the front panel ");
    }
    text += tail;
    QList<QPixmap> pictures;
    if (flags & UseUsb)
        pictures.append(QPixmap(QStringLiteral(":/Warning_USB")));
    if (flags & UseNetwork)
        pictures.append(QPixmap(QStringLiteral(":/Warning_Network")));
    if (flags & UseFrontPanel)
        pictures.append(QPixmap(QStringLiteral(":/Warning_Panel")));
    return addWarningRow(text, pictures, false);
}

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

void VorlantMiniSettingsTab::showChecked(QCheckBox *box, bool checked)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}
