// The settings-tab base with a small tab of three controls against the
// emulated device: a refresh writes nothing back, a user change is written at
// once, a line edit writes only acceptable text, and a write the library
// refuses is told to the user while the control shows the device's value.
#include "EmulatedVorlant.h"

#include "settings/SettingsControls.h"
#include "tabs/VorlantSettingsTab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

namespace {

using namespace VorlantTesting;

class SmallTab : public VorlantSettingsTab
{
public:
    explicit SmallTab(VorlantConnection *connection) : VorlantSettingsTab(connection)
    {
        pattern = addComboBox(QStringLiteral("Test patterns:"), 240);
        for (int code : {0, 1, 4})
            pattern->addItem(QString::number(code), code);
        pattern->addItem(QStringLiteral("no such pattern"), 99);
        name = addLineEdit(QStringLiteral("Name:"), SettingsLineEdit::NonEmpty);
        finishLayout();
        onPropertyChanged(vorlantTestPatternPropertySetId);
        onPropertyChanged(vorlantNetworkConfigPropertySetId);
        setTabStatus(true);
    }

    void onPropertyChanged(uint32_t id) override
    {
        setTabStatus(false);
        ++refreshes;
        if (id == vorlantTestPatternPropertySetId) {
            _VorlantAPITestPattern value = vorlantAPITestPatternNone;
            if (connection()->getTestPatternOutput(&value))
                pattern->setCurrentIndex(pattern->findData(int(value)));
        } else if (id == vorlantNetworkConfigPropertySetId) {
            QString text;
            if (connection()->getNetworkFriendlyName(&text))
                name->setText(text);
        }
        setTabStatus(true);
    }

    QComboBox *pattern;
    QLineEdit *name;
    int refreshes = 0;
    QList<QObject *> writtenControls;

protected:
    void applyChangedValues() override
    {
        if (isPending(pattern))
            written(connection()->setTestPatternOutput(_VorlantAPITestPattern(pattern->currentData().toInt())),
                    pattern);
        if (isPending(name))
            written(connection()->setNetworkFriendlyName(name->text()), name);
        writtenControls = changedWidgets();
    }
    void refreshAll() override
    {
        onPropertyChanged(vorlantTestPatternPropertySetId);
        onPropertyChanged(vorlantNetworkConfigPropertySetId);
    }
};

class TabBase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(registry.registered()); }
    PrivateRegistry registry{VORLANTAPI_PATH};
};

TEST_F(TabBase, UserChangesAreWrittenAtOnceAndRefreshesAreNot)
{
    EmulatedVorlant device("Vorlant Odrin", {"--mode", "full"});
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    SmallTab tab(connection);
    EXPECT_EQ(tab.modelIndex(), 3);
    EXPECT_EQ(tab.pattern->currentData().toInt(), 0);
    EXPECT_EQ(tab.name->text(), "Edit Bay 2");
    EXPECT_EQ(tab.status(), SettingsTab::Unchanged);

    // Changed on the device: shown, not written back, not a change.
    ASSERT_TRUE(device.deviceChanges("TEST PATTERN:\nOutput: Grid"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.pattern->currentData().toInt() == 4; }, deviceWaitMs));
    QTest::qWait(200);
    EXPECT_EQ(device.emulator().log().find("TEST PATTERN:\nOutput"), std::string::npos);
    EXPECT_EQ(tab.status(), SettingsTab::Unchanged);

    // The user's choice goes out at once; the list is empty again.
    tab.pattern->setCurrentIndex(tab.pattern->findData(1));
    EXPECT_TRUE(device.emulator().waitForLog("TEST PATTERN:\nOutput: SMPTEBars\n\n"));
    EXPECT_EQ(tab.writtenControls, QList<QObject *>{tab.pattern});
    EXPECT_TRUE(tab.changedWidgets().isEmpty());
    EXPECT_EQ(tab.status(), SettingsTab::Changed);

    // An empty name is not acceptable: nothing is written until it is.
    tab.name->selectAll();
    QTest::keyClick(tab.name, Qt::Key_Backspace);
    QTest::qWait(200);
    EXPECT_EQ(device.emulator().log().find("Friendly name:"), std::string::npos);
    QTest::keyClicks(tab.name, "X");
    EXPECT_TRUE(device.emulator().waitForLog("NETWORK CONFIG:\nFriendly name: X\n\n"));
}

TEST_F(TabBase, ARefusedWriteIsToldAndTheControlShowsTheDevicesValue)
{
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    SmallTab tab(connection);
    QSignalSpy failed(&tab, &VorlantSettingsTab::writeFailed);
    // The library takes no pattern it does not know.
    tab.pattern->setCurrentIndex(tab.pattern->findData(99));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toStringList(), QStringList{"Test patterns"});
    EXPECT_EQ(failed[0][1].toString(), "The Vorlant device did not take the new value.");
    EXPECT_EQ(tab.pattern->currentData().toInt(), 0);
    EXPECT_TRUE(tab.isTracking());
    QTest::qWait(200);
    EXPECT_EQ(device.emulator().log().find("TEST PATTERN:\nOutput"), std::string::npos);
}

} // namespace
