#include "VorlantMiniSettingsPage.h"

#include "AboutSettingsTab.h"
#include "AudioInputSettingsTab.h"
#include "AudioOutputSettingsTab.h"
#include "ConfigurationSettingsTab.h"
#include "VideoInputSettingsTab.h"
#include "VideoOutputSettingsTab.h"
#include "VorlantMiniConnection.h"

#include "card/CardFooter.h"
#include "widgets/CardPushButton.h"

#include <QMessageBox>

using namespace VorlantMini;

namespace {

template <typename Tab>
VorlantMiniSettingsTab *makeTab(VorlantMiniConnection *connection)
{
    return new Tab(connection);
}

// The tabs in page order: each shown when the model has the capability bit
// (0: always).
const struct
{
    uint32_t capability;
    VorlantMiniSettingsTab *(*make)(VorlantMiniConnection *);
    const char *title;
} kTabs[] = {
    {VideoInputMask, makeTab<VideoInputSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Video")},
    {VideoOutputMask, makeTab<VideoOutputSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Video")},
    {AudioInputMask, makeTab<AudioInputSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Audio")},
    {AudioOutputMask, makeTab<AudioOutputSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Audio")},
    {0, makeTab<ConfigurationSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Configure")},
    {0, makeTab<AboutSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "About")},
};

// Parts whose refusal a tab reports itself (the LUT loads).
constexpr uint32_t kLutGroups = Lut0NameMask | Lut1NameMask | Lut0TableMask | Lut1TableMask;

} // namespace

VorlantMiniSettingsPage::VorlantMiniSettingsPage(VorlantMiniConnection *connection, QWidget *parent)
    : SettingsPage(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("vorlantMiniSettingsPage"));
    setMenuButtonVisible(false);
    const uint32_t capabilities = connection->capabilities();
    for (const auto &entry : kTabs) {
        if (entry.capability && !(capabilities & entry.capability))
            continue;
        VorlantMiniSettingsTab *tab = entry.make(connection);
        m_tabs.append(tab);
        addTab(tab, tr(entry.title));
        if (auto *about = qobject_cast<AboutSettingsTab *>(tab))
            m_about = about;
    }
    connect(m_about, &AboutSettingsTab::firmwareUpdateRequested, this,
            &VorlantMiniSettingsPage::firmwareUpdateRequested);
    connect(connection, &VorlantMiniConnection::settingsFlushed, this, &VorlantMiniSettingsPage::onSettingsFlushed);
    connect(connection, &VorlantMiniConnection::flushFailed, this, &VorlantMiniSettingsPage::onFlushFailed);
    connect(connection, &VorlantMiniConnection::changesRefused, this, &VorlantMiniSettingsPage::onChangesRefused);
}

VorlantMiniSettingsPage::~VorlantMiniSettingsPage() = default;

QMessageBox *VorlantMiniSettingsPage::notice() const
{
    return m_notice;
}

void VorlantMiniSettingsPage::onSavePressed()
{
    if (m_ending != Open)
        return;
    // A line edit that has the focus finishes its editing first.
    footer()->setFocus(Qt::OtherFocusReason);
    for (VorlantMiniSettingsTab *tab : qAsConst(m_tabs))
        tab->apply();
    finishWith(Saving);
}

void VorlantMiniSettingsPage::onCancelPressed()
{
    if (m_ending != Open)
        return;
    for (VorlantMiniSettingsTab *tab : qAsConst(m_tabs))
        tab->revert();
    finishWith(Cancelling);
}

void VorlantMiniSettingsPage::finishWith(Ending ending)
{
    m_ending = ending;
    setFooterEnabled(false);
    // The answer (settingsFlushed or flushFailed) may come at once.
    m_connection->flush();
}

void VorlantMiniSettingsPage::setFooterEnabled(bool enabled)
{
    footer()->saveButton()->setEnabled(enabled);
    footer()->cancelButton()->setEnabled(enabled);
    if (enabled)
        onTabSettingsStatusChange(); // Save follows the tabs again
}

void VorlantMiniSettingsPage::onSettingsFlushed()
{
    if (m_ending == Open)
        return;
    emit closePage();
}

void VorlantMiniSettingsPage::onFlushFailed(const QString &reason)
{
    if (m_ending == Saving) {
        m_ending = Open;
        setFooterEnabled(true);
        showNotice(this, tr("Settings not saved"), reason);
    } else if (m_ending == Cancelling) {
        // The user asked to leave: tell him what the device still holds,
        // over the window, and close.
        showNotice(window(), tr("Settings not restored"),
                   tr("The settings the device had when the page opened could not all be restored.") +
                       QStringLiteral("\n\n") + reason);
        emit closePage();
    }
}

void VorlantMiniSettingsPage::onChangesRefused(uint32_t groups, const QString &reason)
{
    // During Save or Cancel the flush's answer reports it; a refused LUT is
    // reported by its tab.
    if (m_ending != Open || !(groups & ~kLutGroups))
        return;
    showNotice(this, tr("Change not saved"), reason + QStringLiteral("\n") + tr("The device's own setting is shown again."));
}

void VorlantMiniSettingsPage::showNotice(QWidget *parent, const QString &title, const QString &text)
{
    if (m_notice && m_notice->isVisible() && m_notice->parent() == parent) {
        m_notice->setWindowTitle(title);
        m_notice->setText(text);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_notice = box;
    box->open();
}
