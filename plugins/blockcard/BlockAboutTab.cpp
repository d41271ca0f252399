/*
 * Builds the About tab of a block-protocol device from the settings-tab helpers. The name edit is
 * written to the connection only when apply runs. The Identify box asks the device at once and
 * then repeatedly on a timer. The software row takes one of three forms, depending on whether the
 * firmware is current or its package has a problem. The update button's click is re-emitted as
 * firmwareUpdateRequested, which the settings page passes on to the card; the tab never deletes
 * the connection it is given.
 */
#include "BlockAboutTab.h"

#include "BlockConnection.h"

#include "settings/SettingsControls.h"
#include "style/LookAndFeel.h"
#include "style/Validators.h"
#include "widgets/CardPushButton.h"

namespace {

// At most 63 bytes of UTF-8; empty and trailing blanks may be typed, a
// leading blank may not.
MaxUtf8LengthValidator *nameValidator()
{
    // A single validator, made on the first call, serves every About tab.
    static MaxUtf8LengthValidator validator(
        64, MaxUtf8LengthValidator::AllowEmpty | MaxUtf8LengthValidator::AllowTrailingSpace);
    return &validator;
}

} // namespace

const char *const BlockAboutTab::packageSoftwareVersion = "6.1";

BlockAboutTab::BlockAboutTab(BlockConnection *connection, QWidget *parent)
    : BlockSettingsTab(parent), m_blockConnection(connection)
{
    addSection(tr("Details"));
    m_name = addLineEdit(tr("Name:"), SettingsLineEdit::NoValidator);
    m_name->setStatusIconMode(false);
    m_name->setText(stdToQString(connection->name()));
    m_name->setValidator(nameValidator());
    m_identify = addCheckBox(QString(), tr("Identify this device"));
    connect(m_identify, &QCheckBox::toggled, this, &BlockAboutTab::onIdentifyChecked);

    addSection(tr("Software Information"));
    beginGroup();
    const QString version = QString::fromLatin1(packageSoftwareVersion);
    QString problem;
    // A current firmware shows the bare version. A package problem shows the version without a
    // button, with the problem as tooltip. Only the last case makes m_updateButton non-null.
    if (connection->isFirmwareCurrent()) {
        m_versionLabel = addLabel(tr("Software Version:"), version);
    } else if (!(problem = connection->firmwarePackageProblem()).isEmpty()) {
        // No update that cannot run is offered: the row says why.
        m_versionLabel =
            addLabel(tr("Available Update:"), tr("Version %1: its firmware package is missing").arg(version));
        m_versionLabel->setToolTip(problem);
    } else {
        const LabelButtonRow row =
            addLabelButtonRow(tr("Available Update:"), tr("Version %1").arg(version), tr("Update Now"), true);
        m_versionLabel = row.label;
        m_updateButton = row.button;
        connect(m_updateButton, &QAbstractButton::clicked, this, &BlockAboutTab::firmwareUpdateRequested);
    }
    endGroup();

    finishLayout();
    // The timer repeats at this interval but only starts once Identify is checked.
    m_identifyTimer.setInterval(identifyIntervalMs);
    connect(&m_identifyTimer, &QTimer::timeout, this, &BlockAboutTab::onIdentifyTimeout);
}

void BlockAboutTab::onIdentifyChecked(bool checked)
{
    // Identify is sent at once and then by each timeout. Checked for 5 s, the device is asked at
    // 0, 2 and 4 s.
    if (checked) {
        m_blockConnection->identify();
        m_identifyTimer.start();
    } else {
        m_identifyTimer.stop();
    }
}

void BlockAboutTab::onIdentifyTimeout()
{
    m_blockConnection->identify();
}

void BlockAboutTab::showName()
{
    m_name->setText(stdToQString(m_blockConnection->name()));
}

bool BlockAboutTab::writeName()
{
    // Trimming turns "  Lab " into "Lab". A name of blanks only becomes empty, so the device keeps
    // its old name.
    const std::string name = qStringToStd(m_name->text().trimmed());
    if (name.empty() || name == m_blockConnection->name())
        return false;
    m_blockConnection->setName(name);
    // A name the connection refused (a line break in it) is not taken.
    return m_blockConnection->name() == name;
}

void BlockAboutTab::apply()
{
    writeName();
}
