// The product card, its settings page and the Configure, Routing and About
// tabs over a USB connection to the in-memory box (transfers inline), so
// that what Save and Cancel write is what reaches the box.
#include "AboutSettingsTab.h"
#include "BoxBusTesting.h"
#include "CardBackdrop.h"
#include "ConfigurationSettingsTab.h"
#include "ConnectionLostDialog.h"
#include "LoggingQuessaBox.h"
#include "QuessaProductCard.h"
#include "QuessaSettingsPage.h"
#include "QuessaUSBConnection.h"
#include "RoutingSettingsTab.h"
#include "family/QuessaFamily.h"
#include "family/VisibleQuessa.h"

#include "card/CardFooter.h"
#include "card/CardTabbedPages.h"
#include "settings/SettingsControls.h"
#include "widgets/CardPushButton.h"
#include "widgets/TabButton.h"
#include "window/TessalyWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace Quessa;

namespace {

class QuessaCardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(780, 680);
        box = new LoggingQuessaBox;
    }
    void TearDown() override
    {
        delete card;
        delete entry;
        box->Release();
    }
    // The box's state before the card opens.
    void onBox(int32_t direction, uint8_t lowLatency)
    {
        VoipDeviceSettings d;
        d.direction = direction;
        box->QuessaEmulation::setVoipDeviceSettings(d);
        VoipStreamSettings rx;
        rx.lowLatency = lowLatency;
        box->QuessaEmulation::setRxSettings(rx);
    }
    // The card over the test's window, or over `mainWindow`.
    void open(QWidget *mainWindow = nullptr)
    {
        entry = new VisibleUSBQuessa(box);
        card = new QuessaProductCard(entry, nullptr, mainWindow ? mainWindow : &window);
        ASSERT_NE(card->settingsPage(), nullptr);
        page = card->settingsPage();
        routing = page->findChild<RoutingSettingsTab *>();
        about = page->findChild<AboutSettingsTab *>();
        configure = page->findChild<ConfigurationSettingsTab *>();
        box->calls.clear();
    }
    QAbstractButton *directionButton(int id) const { return routing->directionGroup().group()->button(id); }
    QAbstractButton *latencyButton(int id) const { return routing->latencyGroup().group()->button(id); }
    void save() { page->footer()->saveButton()->click(); }

    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    QWidget window;
    LoggingQuessaBox *box = nullptr;
    VisibleUSBQuessa *entry = nullptr;
    QPointer<QuessaProductCard> card;
    QuessaSettingsPage *page = nullptr;
    RoutingSettingsTab *routing = nullptr;
    AboutSettingsTab *about = nullptr;
    ConfigurationSettingsTab *configure = nullptr;
};

} // namespace

TEST_F(QuessaCardTest, ThreeTabsInTheirOrder)
{
    open();
    CardTabbedPages *tabs = page->tabbedPages();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabButton(0)->title(), "Configure");
    EXPECT_EQ(tabs->tabButton(1)->title(), "Routing");
    EXPECT_EQ(tabs->tabButton(2)->title(), "About");
    ASSERT_NE(routing, nullptr);
    ASSERT_NE(about, nullptr);
    ASSERT_NE(configure, nullptr);
}

// Over the program's main window the card lays its translucent grey, through
// which the gallery and the menu bar show, around its body.
TEST_F(QuessaCardTest, TheMainWindowShowsThroughTheCardsBackdrop)
{
    TessalyWindow mainWindow;
    mainWindow.show();
    open(&mainWindow);
    card->show();
    CardBackdrop::expectTranslucentBackdrop(card);
    delete card;
}

TEST_F(QuessaCardTest, ALostConnectionShowsTheFixedNoticeWhoseCloseEndsTheCard)
{
    open();
    card->onConnectionLost();
    ConnectionLostDialog *dialog = card->lostDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->layout(), CommonDialog::Layout::Fixed);
    EXPECT_EQ(dialog->state(), ConnectionLostDialog::Disconnected);
    EXPECT_EQ(dialog->headingLabel()->text(), "Connection lost");
    card->onConnectionLost(); // one notice at a time
    EXPECT_EQ(window.findChildren<ConnectionLostDialog *>().size(), 1);

    dialog->closeButton()->click();
    QTest::qWait(20); // the card and its notice go (deferred)
    EXPECT_TRUE(card.isNull());
}

TEST_F(QuessaCardTest, TheReportedDirectionIsShownAndKeptByASaveThatDidNotTouchIt)
{
    const struct
    {
        int32_t reported;
        bool destination, source, latencyEnabled;
    } cases[] = {
        {DirectionNone, false, false, false},
        {DirectionDestination, true, false, true},
        {DirectionSource, false, true, false},
        {DirectionBoth, false, true, false},
        {7, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.reported);
        TearDown();
        SetUp();
        onBox(c.reported, 1);
        open();
        EXPECT_EQ(directionButton(RoutingSettingsTab::ChooseDestination)->isChecked(), c.destination);
        EXPECT_EQ(directionButton(RoutingSettingsTab::ChooseSource)->isChecked(), c.source);
        EXPECT_EQ(latencyButton(RoutingSettingsTab::LowLatency)->isEnabled(), c.latencyEnabled);
        save();
        EXPECT_TRUE(box->writes().empty()) << box->writes().front();
        EXPECT_EQ(box->deviceSettings().direction, c.reported);
        EXPECT_TRUE(card.isNull() || card->isHidden()) << "the page closed";
    }
}

// Which of the tab's controls can be used, for each direction the device
// reports and each direction the user then picks: the stream addresses and
// ports never (they are shown, not edited), the direction always, the
// latency choice exactly while "Destination" is checked, keeping its
// checked button while it cannot be used.
TEST_F(QuessaCardTest, EachControlsEnablingByReportedAndPickedDirection)
{
    enum Pick { Nothing, PickDestination, PickSource, PickSourceThenDestination };
    const struct
    {
        int32_t reported;
        Pick pick;
        bool destination, source;
    } cases[] = {
        {DirectionNone, Nothing, false, false},
        {DirectionNone, PickDestination, true, false},
        {DirectionNone, PickSource, false, true},
        {DirectionDestination, Nothing, true, false},
        {DirectionDestination, PickSource, false, true},
        {DirectionSource, Nothing, false, true},
        {DirectionSource, PickDestination, true, false},
        {DirectionSource, PickSourceThenDestination, true, false},
        {DirectionBoth, Nothing, false, true},
        {DirectionBoth, PickDestination, true, false},
        {7, Nothing, false, false},
        {7, PickSource, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "reported " << c.reported << ", pick " << c.pick);
        TearDown();
        SetUp();
        onBox(c.reported, 0);
        open();
        if (c.pick == PickDestination || c.pick == PickSourceThenDestination) {
            if (c.pick == PickSourceThenDestination)
                directionButton(RoutingSettingsTab::ChooseSource)->click();
            directionButton(RoutingSettingsTab::ChooseDestination)->click();
        } else if (c.pick == PickSource) {
            directionButton(RoutingSettingsTab::ChooseSource)->click();
        }
        EXPECT_EQ(directionButton(RoutingSettingsTab::ChooseDestination)->isChecked(), c.destination);
        EXPECT_EQ(directionButton(RoutingSettingsTab::ChooseSource)->isChecked(), c.source);
        const struct
        {
            const char *name;
            QWidget *control;
            bool enabled;
        } controls[] = {
            {"source address", routing->sourceAddressField(), false},
            {"source port", routing->sourcePortField(), false},
            {"destination address", routing->destinationAddressField(), false},
            {"destination port", routing->destinationPortField(), false},
            {"Destination", directionButton(RoutingSettingsTab::ChooseDestination), true},
            {"Source", directionButton(RoutingSettingsTab::ChooseSource), true},
            {"Low Latency", latencyButton(RoutingSettingsTab::LowLatency), c.destination},
            {"Clean Switch", latencyButton(RoutingSettingsTab::CleanSwitch), c.destination},
        };
        for (const auto &control : controls)
            EXPECT_EQ(control.control->isEnabled(), control.enabled) << control.name;
        EXPECT_TRUE(latencyButton(RoutingSettingsTab::CleanSwitch)->isChecked()) << "the device's latency mode";
        EXPECT_FALSE(latencyButton(RoutingSettingsTab::LowLatency)->isChecked());
    }
}

TEST_F(QuessaCardTest, APickedDirectionIsWrittenAtSaveAndGatesTheLatencyChoice)
{
    onBox(DirectionBoth, 1);
    open();
    directionButton(RoutingSettingsTab::ChooseDestination)->click();
    EXPECT_TRUE(directionButton(RoutingSettingsTab::ChooseDestination)->isChecked());
    EXPECT_FALSE(directionButton(RoutingSettingsTab::ChooseSource)->isChecked());
    EXPECT_TRUE(latencyButton(RoutingSettingsTab::CleanSwitch)->isEnabled());
    directionButton(RoutingSettingsTab::ChooseSource)->click();
    EXPECT_FALSE(latencyButton(RoutingSettingsTab::CleanSwitch)->isEnabled());
    directionButton(RoutingSettingsTab::ChooseDestination)->click();
    EXPECT_TRUE(box->writes().empty()) << "nothing is written before Save";

    latencyButton(RoutingSettingsTab::CleanSwitch)->click();
    save();
    EXPECT_EQ(box->writes(), (std::vector<std::string>{"setRxSettings", "setVoipDeviceSettings"}));
    EXPECT_EQ(box->rxSettings().lowLatency, 0);
    EXPECT_EQ(box->deviceSettings().direction, DirectionDestination);
}

TEST_F(QuessaCardTest, CancelWritesNothing)
{
    onBox(DirectionDestination, 1);
    open();
    directionButton(RoutingSettingsTab::ChooseSource)->click();
    latencyButton(RoutingSettingsTab::CleanSwitch)->click();
    about->nameField()->setText(QStringLiteral("Renamed"));
    page->footer()->cancelButton()->click();
    EXPECT_TRUE(box->writes().empty());
    EXPECT_EQ(box->deviceSettings().direction, DirectionDestination);
}

TEST_F(QuessaCardTest, ARenameIsSavedAndPassedUpOnce)
{
    open();
    QSignalSpy fromTab(about, &AboutSettingsTab::settingsSaved);
    QSignalSpy fromPage(page, &QuessaSettingsPage::settingsSaved);
    QSignalSpy fromCard(card.data(), &QuessaProductCard::settingsSaved);
    about->nameField()->setText(QStringLiteral("  Stage Right "));
    save();
    for (QSignalSpy *spy : {&fromTab, &fromPage, &fromCard}) {
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0).at(0).value<VisibleQuessa *>(), entry);
    }
    std::string label;
    box->getLabel(&label);
    EXPECT_EQ(label, "Stage Right");
}

TEST_F(QuessaCardTest, ASaveWithoutARenameReportsNothing)
{
    open();
    QSignalSpy saved(card, &QuessaProductCard::settingsSaved);
    save();
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(box->writes().empty());
}

TEST_F(QuessaCardTest, ANewStaticAddressOverUsbKeepsTheVlan)
{
    NetworkSettings n;
    n.vlanEnable = 1;
    n.vlanId = 300;
    n.staticAddress = "10.0.0.5";
    n.staticSubnet = "255.255.255.0";
    n.staticGateway = "10.0.0.1";
    box->QuessaEmulation::setNetwork(n);
    open();
    configure->addressField()->setText(QStringLiteral("10.0.0.9"));
    save();
    EXPECT_EQ(box->writes(), (std::vector<std::string>{"setNetwork"}));
    const NetworkSettings written = box->network();
    EXPECT_EQ(written.staticAddress, "10.0.0.9");
    EXPECT_EQ(written.vlanEnable, 1);
    EXPECT_EQ(written.vlanId, 300);
}

// Over USB the address fields can be edited only for a static address;
// with DHCP they show the device's current addresses, greyed.
TEST_F(QuessaCardTest, TheAddressFieldsFollowTheIpSetting)
{
    NetworkSettings n;
    n.dynamicIp = 1;
    n.staticAddress = "10.0.0.5";
    n.currentAddress = "192.168.7.40";
    box->QuessaEmulation::setNetwork(n);
    open();
    const struct
    {
        const char *what;
        int click; // the IP setting picked (-1: none, as reported)
        bool editable;
        const char *address;
    } cases[] = {
        {"reported DHCP", -1, false, "192.168.7.40"},
        {"Static IP picked", 0, true, "10.0.0.5"},
        {"DHCP picked", 1, false, "192.168.7.40"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.click >= 0)
            configure->ipSetting().group()->button(c.click)->click();
        for (SettingsLineEdit *field : {configure->addressField(), configure->subnetField(), configure->gatewayField()})
            EXPECT_EQ(field->isEnabled(), c.editable);
        EXPECT_EQ(configure->addressField()->text(), c.address);
    }
}

// An invalid static address disables Save; going back to DHCP (or a report
// of the device's addresses) shows valid addresses again, and Save with them.
TEST_F(QuessaCardTest, DhcpAfterAnInvalidStaticAddressEnablesSaveAgain)
{
    open();
    window.show();
    const auto saveEnabled = [&] { return page->footer()->saveButton()->isEnabled(); };
    ASSERT_TRUE(saveEnabled());
    configure->ipSetting().group()->button(0)->click(); // Static IP
    configure->addressField()->setFocus();
    configure->addressField()->selectAll();
    QTest::keyClicks(configure->addressField(), QStringLiteral("10.0.0."));
    EXPECT_EQ(configure->status(), SettingsTab::Invalid);
    EXPECT_FALSE(saveEnabled());
    configure->ipSetting().group()->button(1)->click(); // DHCP
    EXPECT_NE(configure->status(), SettingsTab::Invalid);
    EXPECT_TRUE(saveEnabled());

    // The same when the device reports its addresses while the tab shows Static IP.
    configure->ipSetting().group()->button(0)->click();
    configure->addressField()->selectAll();
    QTest::keyClicks(configure->addressField(), QStringLiteral("10.0.0."));
    EXPECT_FALSE(saveEnabled());
    NetworkSettings reported = card->connection()->network();
    reported.currentAddress = "192.168.7.41";
    card->connection()->updateNetwork(reported);
    EXPECT_TRUE(saveEnabled());
}

// A name the connection refuses before anything is sent (a pasted line
// break) is not saved: the page tells why and stays open.
TEST_F(QuessaCardTest, ANameTheConnectionRefusesAtSaveKeepsTheCardOpen)
{
    open();
    QSignalSpy saved(card.data(), &QuessaProductCard::settingsSaved);
    about->nameField()->setText(QStringLiteral("Stage\nRight"));
    save();
    QTest::qWait(50);
    ASSERT_FALSE(card.isNull()) << "the card closed as if the name had been saved";
    EXPECT_FALSE(page->isClosing());
    EXPECT_TRUE(page->footer()->saveButton()->isEnabled());
    ASSERT_NE(page->notice(), nullptr);
    EXPECT_EQ(page->notice()->windowTitle(), QStringLiteral("Change not saved"));
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(box->writes().empty());
}

TEST_F(QuessaCardTest, TheRoutingTabFollowsStreamReportsOnly)
{
    open();
    VoipStreamSettings tx;
    tx.baseAddress = "239.1.2.3";
    tx.basePort = 20000;
    auto *connection = card->connection();
    connection->updateName("Elsewhere");
    EXPECT_EQ(routing->sourceAddressField()->text(), "0.0.0.0");
    connection->updateTxSettings(tx);
    EXPECT_EQ(routing->sourceAddressField()->text(), "239.1.2.3");
    EXPECT_EQ(routing->sourcePortField()->text(), "20000");
    EXPECT_FALSE(routing->sourcePortField()->isEnabled());
    EXPECT_FALSE(routing->destinationAddressField()->isEnabled());
}

namespace {

// A box whose label write takes its time: it holds until the test lets it
// go (at most ten seconds), as a box busy on its USB link does.
class SlowLabelBox : public QuessaEmulation
{
public:
    SlowLabelBox() : QuessaEmulation(0xBDD6, "00aa11bb22cc") { setReady(true); }
    bool setLabel(const std::string &label) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_released.wait_for(lock, std::chrono::seconds(10), [this] { return m_writeMayEnd; });
        }
        return QuessaEmulation::setLabel(label);
    }
    void endLabelWrite()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_writeMayEnd = true;
        }
        m_released.notify_all();
    }

private:
    ~SlowLabelBox() override = default;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_writeMayEnd = false;
};

} // namespace

// The box's transfers run on its worker thread, and its label write is slow:
// the name saved on the About tab is what the family announces and what the
// gallery entry shows once the card has closed, never the old one read
// before the write was done.
TEST(QuessaCardRename, TheGalleryShowsTheNewNameOfABoxWhoseLabelWriteIsSlow)
{
    auto *box = new SlowLabelBox;
    box->QuessaEmulation::setLabel("Stage Left");
    {
        QuessaFamily family;
        auto *entry = new VisibleUSBQuessa(
            box, std::make_shared<XmegaBox::BoxWorker>(XmegaBox::BoxWorker::Mode::Thread));
        ASSERT_TRUE(entry->checkReady());
        family.addDevice(entry);
        ASSERT_EQ(entry->displayName(), "Stage Left");
        QStringList announced;
        QObject::connect(&family, &QuessaFamily::deviceInfoChanged,
                         [&](VisibleDevice *device) { announced << device->displayName(); });

        QWidget window;
        QPointer<QuessaProductCard> card = new QuessaProductCard(entry, &family, &window);
        QObject::connect(card, &QuessaProductCard::settingsSaved, &family, &QuessaFamily::onSettingsSaved);
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->settingsPage() != nullptr; }, 10000))
            << "never opened";
        QuessaSettingsPage *page = card->settingsPage();
        page->findChild<AboutSettingsTab *>()->nameField()->setText(QStringLiteral("Stage Right"));
        page->footer()->saveButton()->click();
        box->endLabelWrite();
        ASSERT_TRUE(QTest::qWaitFor([&] { return card.isNull(); }, 10000))
            << "the card did not close after Save";

        EXPECT_EQ(announced.join(QLatin1Char('|')).toStdString(), "Stage Right");
        EXPECT_EQ(entry->displayName().toStdString(), "Stage Right");
    }
    // The entry's firmware updater, which holds the box too, goes later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    box->Release();
}
