// The Configure tab over USB (the only link that changes the network
// settings) and the name rules of the About tab.
#include "FakeMiniConnection.h"

#include "AboutSettingsTab.h"
#include "ConfigurationSettingsTab.h"

#include "settings/SettingsControls.h"
#include "style/FrameworkResources.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QTest>

using namespace VorlantMini;

namespace {

// Each test gets a new FakeMiniConnection whose record says DHCP (dynamicIp 1) and whose stored
// static addresses differ from its current ones, so every check can tell which of the two sets a
// field is showing.
class ConfigureTab : public ::testing::Test
{
protected:
    // Resources are registered once for the whole suite, before any tab is built.
    static void SetUpTestSuite() { registerFrameworkResources(); }

    ConfigureTab() : connection(2, true)
    {
        // The record is edited in place through record() before any tab exists, so every tab built
        // in a test reads these values.
        NetworkSettings &n = connection.record().network;
        n.dynamicIp = 1;
        n.staticAddress = "192.168.1.20";
        n.staticSubnet = "255.255.255.0";
        n.staticGateway = "192.168.1.1";
        n.currentAddress = "10.0.5.7";
        n.currentSubnet = "255.255.0.0";
        n.currentGateway = "10.0.0.1";
    }

    FakeMiniConnection connection;
};

// With DHCP the fields show the current addresses and are disabled. Button 0 switches to static
// and shows the stored addresses in enabled fields. Button 1 brings the current ones back.
TEST_F(ConfigureTab, DhcpShowsTheCurrentAddressesAndStaticTheStoredOnes)
{
    ConfigurationSettingsTab tab(&connection);
    EXPECT_EQ(tab.addressField()->text(), QStringLiteral("10.0.5.7"));
    EXPECT_EQ(tab.gatewayField()->text(), QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(tab.addressField()->isEnabled());
    EXPECT_EQ(tab.valueLabel(0), nullptr);

    tab.ipSettingGroup().group()->button(0)->click();
    EXPECT_EQ(tab.addressField()->text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(tab.subnetMaskField()->text(), QStringLiteral("255.255.255.0"));
    EXPECT_TRUE(tab.subnetMaskField()->isEnabled());
    tab.ipSettingGroup().group()->button(1)->click();
    EXPECT_EQ(tab.addressField()->text(), QStringLiteral("10.0.5.7"));
    // Switching the IP setting back and forth in the tab alone writes nothing to the device.
    EXPECT_TRUE(connection.writes.empty());
}

// The three tabs share one connection, so each later block sees what the earlier one wrote.
TEST_F(ConfigureTab, SaveWritesOnlyWhatDiffers)
{
    {
        // DHCP on a DHCP device: nothing, whatever the fields hold.
        ConfigurationSettingsTab tab(&connection);
        // An address typed while DHCP is still selected does not count as a change.
        tab.addressField()->setText(QStringLiteral("1.2.3.4"));
        tab.apply();
        EXPECT_TRUE(connection.writes.empty());
    }
    {
        ConfigurationSettingsTab tab(&connection);
        tab.ipSettingGroup().group()->button(0)->click();
        tab.gatewayField()->setText(QStringLiteral("192.168.1.254"));
        tab.apply();
        ASSERT_EQ(connection.writes.size(), 1u);
        // The single write names only the Network part.
        EXPECT_EQ(connection.writes[0].flags, uint32_t(Changes::Network));
        const NetworkSettings n = connection.network();
        EXPECT_EQ(n.dynamicIp, 0);
        EXPECT_EQ(n.staticGateway, "192.168.1.254");
        // Static fields the user left alone are sent as they were stored.
        EXPECT_EQ(n.staticAddress, "192.168.1.20");
        EXPECT_EQ(n.currentAddress, "10.0.5.7"); // sent back as read
    }
    {
        // Static and unchanged on a static device: nothing.
        ConfigurationSettingsTab tab(&connection);
        // The fake now holds the static record from the previous block, so an untouched tab finds
        // no difference and the count stays at 1.
        tab.apply();
        EXPECT_EQ(connection.writes.size(), 1u);
    }
}

TEST_F(ConfigureTab, AnInvalidAddressHoldsSaveBackUntilCorrected)
{
    connection.record().network.dynamicIp = 0;
    ConfigurationSettingsTab tab(&connection);
    // A device stored as static is expected to report Changed as soon as its tab is built, before
    // any edit.
    EXPECT_EQ(tab.status(), SettingsTab::Changed);
    tab.addressField()->clear();
    QTest::keyClicks(tab.addressField(), QStringLiteral("192.168.1."));
    // A partial address such as "192.168.1." makes the status Invalid. Typing the last digit turns
    // it back into Changed.
    EXPECT_EQ(tab.status(), SettingsTab::Invalid);
    QTest::keyClicks(tab.addressField(), QStringLiteral("9"));
    EXPECT_EQ(tab.status(), SettingsTab::Changed);
}

// The name field takes at most 63 characters and drops a leading space as it is typed. A blank
// name, or one that trims to the stored name, writes nothing.
TEST_F(ConfigureTab, NamesAreTrimmedBoundedAndNeverEmpty)
{
    AboutSettingsTab about(&connection);
    SettingsLineEdit *name = about.nameField();
    const QString long63(63, QLatin1Char('x'));
    name->clear();
    QTest::keyClicks(name, long63 + QStringLiteral("y"));
    // The 64th character typed is refused, so only the 63 x characters remain.
    EXPECT_EQ(name->text(), long63);
    name->clear();
    QTest::keyClicks(name, QStringLiteral(" lead"));
    EXPECT_EQ(name->text(), QStringLiteral("lead"));

    // A name of only spaces trims to empty, and apply writes nothing for it.
    name->setText(QStringLiteral("   "));
    about.apply();
    name->setText(QStringLiteral(" Fake Mini  "));
    about.apply();
    // Neither apply above wrote: the blank name is refused, and the padded one is expected to trim
    // to the name already stored.
    EXPECT_TRUE(connection.writes.empty());
    name->setText(QStringLiteral("Studio ") + QChar(0x00E9));
    about.apply();
    ASSERT_EQ(connection.writes.size(), 1u);
    // U+00E9 travels as its two UTF-8 bytes C3 A9.
    EXPECT_EQ(connection.name(), "Studio \xC3\xA9");
}

} // namespace
