#include "AboutSettingsTab.h"

#include "VorlantMiniConnection.h"

#include "settings/SettingsControls.h"
#include "style/LookAndFeel.h"
#include "style/Validators.h"
#include "widgets/CardPushButton.h"

namespace {

// At most 63 bytes of UTF-8; empty and trailing blanks may be typed, a
// leading blank may not.
MaxUtf8LengthValidator *nameValidator()
{
    static MaxUtf8LengthValidator validator(
        64, MaxUtf8LengthValidator::AllowEmpty | MaxUtf8LengthValidator::AllowTrailingSpace);
    return &validator;
}

} // namespace

const char *const AboutSettingsTab::packageSoftwareVersion = "6.1";

AboutSettingsTab::AboutSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : VorlantMiniSettingsTab(connection, parent)
{
    addSection(tr("Details"));
    m_name = addLineEdit(tr("Name:"), SettingsLineEdit::NoValidator);
    m_name->setStatusIconMode(false);
    m_name->setText(stdToQString(connection->name()));
    m_name->setValidator(nameValidator());
    m_identify = addCheckBox(QString(), tr("Identify this device"));
    connect(m_identify, &QCheckBox::toggled, this, &AboutSettingsTab::onIdentifyChecked);

    addSection(tr("Software Information"));
    beginGroup();
    const QString version = QString::fromLatin1(packageSoftwareVersion);
    if (connection->isFirmwareCurrent()) {
        m_versionLabel = addLabel(tr("Software Version:"), version);
    } else {
        const LabelButtonRow row =
            addLabelButtonRow(tr("Available Update:"), tr("Version %1").arg(version), tr("Update Now"), true);
        m_versionLabel = row.label;
        m_updateButton = row.button;
        connect(m_updateButton, &QAbstractButton::clicked, this, &AboutSettingsTab::firmwareUpdateRequested);
    }
    endGroup();

    finishLayout();
    m_identifyTimer.setInterval(identifyIntervalMs);
    connect(&m_identifyTimer, &QTimer::timeout, this, &AboutSettingsTab::onIdentifyTimeout);
    connect(connection, &VorlantMiniConnection::settingsChanged, this, &AboutSettingsTab::onSettingsChanged);
}

void AboutSettingsTab::onIdentifyChecked(bool checked)
{
    if (checked) {
        m_connection->identify();
        m_identifyTimer.start();
    } else {
        m_identifyTimer.stop();
    }
}

void AboutSettingsTab::onIdentifyTimeout()
{
    m_connection->identify();
}

void AboutSettingsTab::onSettingsChanged(uint32_t mask)
{
    if (mask & VorlantMini::DeviceMask)
        m_name->setText(stdToQString(m_connection->name()));
}

void AboutSettingsTab::apply()
{
    const std::string name = qStringToStd(m_name->text().trimmed());
    if (!name.empty() && name != m_connection->name())
        m_connection->setName(name);
}
