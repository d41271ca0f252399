/*
 * Builds the settings page's tabs from a fixed table and skips each tab whose capability bit the
 * connection's model lacks. It keeps a pointer to the About tab if one is created. Titles are
 * marked for translation in the table and translated as each tab is added, and tabs appear in
 * table order. The overrides supply the text shown when Cancel cannot restore everything and the
 * LUT groups whose refusals the tabs report themselves.
 */
#include "VorlantMiniSettingsPage.h"

#include "AboutSettingsTab.h"
#include "AudioInputSettingsTab.h"
#include "AudioOutputSettingsTab.h"
#include "ConfigurationSettingsTab.h"
#include "VideoInputSettingsTab.h"
#include "VideoOutputSettingsTab.h"
#include "VorlantMiniConnection.h"

using namespace VorlantMini;

namespace {

template <typename Tab>
BlockSettingsTab *makeTab(VorlantMiniConnection *connection, QWidget *parent)
{
    return new Tab(connection, parent);
}

// The tabs in page order: each shown when the model has the capability bit
// (0: always).
const struct
{
    uint32_t capability;
    BlockSettingsTab *(*make)(VorlantMiniConnection *, QWidget *);
    const char *title;
} kTabs[] = {
    {VideoInputMask, makeTab<VideoInputSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Video")},
    {VideoOutputMask, makeTab<VideoOutputSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Video")},
    {AudioInputMask, makeTab<AudioInputSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Audio")},
    {AudioOutputMask, makeTab<AudioOutputSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Audio")},
    {0, makeTab<ConfigurationSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "Configure")},
    {0, makeTab<AboutSettingsTab>, QT_TRANSLATE_NOOP("VorlantMiniSettingsPage", "About")},
};

} // namespace

VorlantMiniSettingsPage::VorlantMiniSettingsPage(VorlantMiniConnection *connection, QWidget *parent)
    : BlockSettingsPage(connection, parent)
{
    setObjectName(QStringLiteral("vorlantMiniSettingsPage"));
    const uint32_t capabilities = connection->capabilities();
    for (const auto &entry : kTabs) {
        // A zero capability means the tab is always shown; for example, capabilities holding only
        // VideoInputMask give the first Video tab, Configure and About.
        if (entry.capability && !(capabilities & entry.capability))
            continue;
        // Tabs are parented to the shared page's tab area rather than to the page.
        BlockSettingsTab *tab = entry.make(connection, tabParent());
        // Both video tabs are titled Video and both audio tabs Audio.
        addSettingsTab(tab, tr(entry.title));
        if (auto *about = qobject_cast<AboutSettingsTab *>(tab))
            m_about = about;
    }
}

VorlantMiniSettingsPage::~VorlantMiniSettingsPage() = default;

QString VorlantMiniSettingsPage::cancelFailureText() const
{
    return tr("The settings the device had when the page opened could not all be restored.");
}

uint32_t VorlantMiniSettingsPage::groupsToldByTabs() const
{
    return Lut0NameMask | Lut1NameMask | Lut0TableMask | Lut1TableMask;
}
