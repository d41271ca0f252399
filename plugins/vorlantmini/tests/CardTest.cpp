// The mini product card and settings page: the tabs by model, the device
// leaving and coming back, the lost-connection dialog, a firmware update
// asked for on the About tab, and Save and Cancel, which close the card only
// once the device has confirmed every change.
#include "CardBackdrop.h"
#include "GuiTest.h"
#include "FakeMiniConnection.h"
#include "FakeVisibleMini.h"
#include "MiniTabTesting.h"
#include "ModalLoop.h"
#include "WrappedLines.h"

#include "AboutSettingsTab.h"
#include "ConnectionLostDialog.h"
#include "VideoAnalogSettings.h"
#include "VideoOutputSettingsTab.h"
#include "VorlantMiniProductCard.h"
#include "VorlantMiniSettingsPage.h"

#include "card/CardFooter.h"
#include "card/CardHeader.h"
#include "card/CardTabbedPages.h"
#include "card/StatusPages.h"
#include "settings/SettingsControls.h"
#include "widgets/CardPushButton.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FileDialogs.h"
#include "widgets/FlatImageButton.h"
#include "widgets/MessageBox.h"
#include "widgets/TabButton.h"
#include "window/TessalyWindow.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>

using namespace MiniTesting;
using namespace VorlantMini;

namespace {

// Makes a connection to a device of the model, open at once, that runs other
// firmware than the package's (whose package holds none, for `problem`,
// when that is given); *made is the connection made.
FakeVisibleMini::Maker outdatedDevice(int model, FakeMiniConnection **made,
                                      const QString &problem = QString())
{
    return [model, made, problem](FakeVisibleMini *) {
        *made = new FakeMiniConnection(model, false);
        (*made)->firmwareCurrent = false;
        (*made)->packageProblem = problem;
        (*made)->setOpen(true);
        return *made;
    };
}

class MiniCard : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerFrameworkResources(); }

    void SetUp() override
    {
        window.resize(780, 900);
        window.show();
    }

    // A card for an entry whose connections reach the emulated device.
    VorlantMiniProductCard *cardFor(FakeVisibleMini &entry)
    {
        return new VorlantMiniProductCard(&entry, &family, &window);
    }

    static FakeVisibleMini::Maker toEmulator(EmulatedMini &device)
    {
        return [&device](FakeVisibleMini *) {
            auto c = connectionTo(*device.emulator, device.model());
            c->open();
            return c.release();
        };
    }

    static bool waitForPage(VorlantMiniProductCard *card)
    {
        return waitFor([&] { return card->settingsPage() && card->pageStack()->currentWidget() == card->settingsPage(); });
    }

    QWidget window;
    FakeMiniFamily family;
};

QStringList tabTitles(VorlantMiniSettingsPage *page)
{
    QStringList titles;
    for (int i = 0; page->tabbedPages()->tabButton(i); ++i)
        titles << page->tabbedPages()->tabButton(i)->title();
    return titles;
}

TEST_F(MiniCard, TheModelsCapabilitiesChooseTheTabs)
{
    const struct
    {
        int model;
        const char *titles;
    } cases[] = {
        {0, "Video Audio Configure About"},  // video and audio output
        {1, "Video Audio Configure About"},  // video and audio input
        {11, "Video Audio Configure About"}, // audio input, video output
        {4, "Audio Configure About"},
        {13, "Video Configure About"},
        {14, "Configure About"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        FakeVisibleMini entry("id", QStringLiteral("Mini"), c.model, [&](FakeVisibleMini *) {
            auto *connection = new FakeMiniConnection(c.model, false);
            connection->setOpen(true);
            return connection;
        });
        StyleChanges styled;
        QPointer<VorlantMiniProductCard> card = new VorlantMiniProductCard(&entry, &family, &window);
        // An open connection shows the settings page at once, on its first tab.
        ASSERT_NE(card->settingsPage(), nullptr);
        // Its widgets were made where they are shown: none was styled again
        // by a move into the page or the card (which took most of the time
        // a page took to open).
        EXPECT_LE(styled.mostWithin(card->settingsPage()), 2);
        EXPECT_EQ(card->pageStack()->currentWidget(), card->settingsPage());
        EXPECT_EQ(card->settingsPage()->currentTab(), 0);
        EXPECT_EQ(tabTitles(card->settingsPage()).join(QLatin1Char(' ')).toStdString(), c.titles);
        EXPECT_TRUE(card->settingsPage()->footer()->menuButton()->isHidden());
        EXPECT_TRUE(card->settingsPage()->footer()->saveButton()->isEnabled()); // before any edit
        delete card;
    }
}

// Over the program's main window the card lays its translucent grey, through
// which the gallery and the menu bar show, around its body.
TEST_F(MiniCard, TheMainWindowShowsThroughTheCardsBackdrop)
{
    FakeVisibleMini entry("id", QStringLiteral("Mini"), 2, [](FakeVisibleMini *) {
        auto *connection = new FakeMiniConnection(2, false);
        connection->setOpen(true);
        return connection;
    });
    TessalyWindow mainWindow;
    mainWindow.show();
    // As the plug-in opens a card.
    QPointer<VorlantMiniProductCard> card = new VorlantMiniProductCard(&entry, &family, &mainWindow);
    card->show();
    card->raise();
    ASSERT_NE(card->settingsPage(), nullptr);
    CardBackdrop::expectTranslucentBackdrop(card);
    delete card;
}

TEST_F(MiniCard, TheSameUnitComingBackReopensTheTabItLeft)
{
    EmulatedMini device(2);
    auto entry = std::make_unique<FakeVisibleMini>("7c2e90a1b302", QStringLiteral("Edit Bay"), 2, toEmulator(device));
    QPointer<VorlantMiniProductCard> card = cardFor(*entry);
    EXPECT_EQ(card->pageStack()->currentWidget(), card->connectingPage());
    ASSERT_TRUE(waitForPage(card));
    card->settingsPage()->selectTab(2);

    emit family.deviceRemoved(entry.get());
    EXPECT_EQ(card->device(), nullptr);
    EXPECT_EQ(card->settingsPage(), nullptr);
    EXPECT_EQ(card->connection(), nullptr);
    EXPECT_EQ(card->pageStack()->currentWidget(), card->connectingPage());
    ASSERT_NE(card->lostDialog(), nullptr);
    EXPECT_EQ(card->lostDialog()->state(), ConnectionLostDialog::Disconnected);
    EXPECT_EQ(card->lostDialog()->textLabel()->text(),
              QStringLiteral("The device is rebooting or has been disconnected. If it does not reconnect soon, "
                             "please check the cable."));
    entry.reset(); // the family deletes the entry after the announcement
    QTest::qWait(50); // the old page and connection go

    // Another unit, or one without an id, changes nothing.
    FakeVisibleMini other("0000000000ff", QStringLiteral("Other"), 2, toEmulator(device));
    FakeVisibleMini anonymous("", QStringLiteral("Anonymous"), 2, toEmulator(device));
    emit family.deviceArrived(&other);
    emit family.deviceInfoChanged(&anonymous);
    EXPECT_EQ(card->device(), nullptr);
    EXPECT_EQ(other.connectionsMade + anonymous.connectionsMade, 0);

    FakeVisibleMini back("7c2e90a1b302", QStringLiteral("Edit Bay Again"), 2, toEmulator(device));
    emit family.deviceArrived(&back);
    EXPECT_EQ(card->device(), &back);
    EXPECT_EQ(card->lostDialog(), nullptr);
    EXPECT_EQ(card->header()->titleLabel()->text(), QStringLiteral("Edit Bay Again"));
    ASSERT_TRUE(waitForPage(card));
    EXPECT_EQ(card->settingsPage()->currentTab(), 2);

    // New details of its own device refresh the header.
    back.rename(QStringLiteral("Renamed"));
    emit family.deviceInfoChanged(&back);
    EXPECT_EQ(card->header()->titleLabel()->text(), QStringLiteral("Renamed"));
    delete card;
}

TEST_F(MiniCard, ALostConnectionShowsOneDialogUntilItComesBack)
{
    FakeMiniConnection *connection = nullptr;
    FakeVisibleMini entry("id", QStringLiteral("Mini"), 5, [&](FakeVisibleMini *) {
        connection = new FakeMiniConnection(5, false);
        connection->setOpen(true);
        return connection;
    });
    QPointer<VorlantMiniProductCard> card = new VorlantMiniProductCard(&entry, &family, &window);
    VorlantMiniSettingsPage *page = card->settingsPage();
    emit connection->connectionLost();
    QPointer<ConnectionLostDialog> dialog = card->lostDialog();
    ASSERT_NE(dialog, nullptr);
    emit connection->connectionLost();
    EXPECT_EQ(card->lostDialog(), dialog.data());
    EXPECT_EQ(window.findChildren<ConnectionLostDialog *>().size(), 1);

    // The connection reopens: the dialog goes, the page stays.
    emit connection->connectionOpened();
    EXPECT_EQ(card->lostDialog(), nullptr);
    EXPECT_EQ(card->settingsPage(), page);
    QTest::qWait(10);
    EXPECT_TRUE(dialog.isNull());

    // Close in the dialog closes the card.
    emit connection->connectionLost();
    ASSERT_NE(card->lostDialog(), nullptr);
    card->lostDialog()->closeButton()->click();
    EXPECT_TRUE(waitFor([&] { return card.isNull(); }));
}

// Stands for the firmware update: started at once by its maker, it tells
// its outcome through the callback.
class Update : public QObject
{
    Q_OBJECT
public:
    std::function<void(bool)> done;
};

TEST_F(MiniCard, TheAboutTabAsksForOneUpdateAtATime)
{
    QPointer<Update> update;
    VisibleVorlantMini *updated = nullptr;
    int made = 0;
    VorlantMiniProductCard::setFirmwareUpdateMaker(
        [&](VisibleVorlantMini *d, QWidget *w, std::function<void(bool)> done) -> QObject * {
            EXPECT_EQ(w, &window);
            updated = d;
            ++made;
            update = new Update;
            update->done = std::move(done);
            return update.data();
        });
    FakeMiniConnection *connection = nullptr;
    FakeVisibleMini entry("id", QStringLiteral("Mini"), 2, outdatedDevice(2, &connection));
    QPointer<VorlantMiniProductCard> card = new VorlantMiniProductCard(&entry, &family, &window);
    AboutSettingsTab *about = card->settingsPage()->aboutTab();
    ASSERT_NE(about->updateButton(), nullptr);
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("Version 6.1"));
    about->updateButton()->click();
    about->updateButton()->click();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(updated, &entry);
    // The device reboots during the update: the dialog says it comes back.
    emit connection->connectionLost();
    ASSERT_NE(card->lostDialog(), nullptr);
    EXPECT_EQ(card->lostDialog()->state(), ConnectionLostDialog::Rebooting);
    update->done(true);
    update->done(false); // told twice: the second is ignored
    EXPECT_EQ(card->firmwareUpdate(), nullptr);
    EXPECT_TRUE(waitFor([&] { return update.isNull(); }));

    // An outcome told before the maker returns ends that update at once; the
    // next request makes a new one.
    VorlantMiniProductCard::setFirmwareUpdateMaker(
        [&](VisibleVorlantMini *, QWidget *, std::function<void(bool)> done) -> QObject * {
            ++made;
            update = new Update;
            done(false);
            return update.data();
        });
    about->updateButton()->click();
    EXPECT_EQ(card->firmwareUpdate(), nullptr);
    EXPECT_TRUE(waitFor([&] { return update.isNull(); }));
    about->updateButton()->click();
    EXPECT_EQ(made, 3);
    VorlantMiniProductCard::setFirmwareUpdateMaker(nullptr);
    delete card;
}

// Without the firmware package the About tab offers no update that cannot
// run: it says that the package is missing, and names it on its tip.
TEST_F(MiniCard, TheAboutTabOffersNoUpdateWithoutItsPackage)
{
    FakeMiniConnection *connection = nullptr;
    FakeVisibleMini entry(
        "id", QStringLiteral("Mini"), 2,
        outdatedDevice(2, &connection,
                       "The firmware package \"data-bdae.bin\" is missing from /opt/Resources."));
    QPointer<VorlantMiniProductCard> card = new VorlantMiniProductCard(&entry, &family, &window);
    AboutSettingsTab *about = card->settingsPage()->aboutTab();
    EXPECT_EQ(about->updateButton(), nullptr);
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("Version 6.1: its firmware package is missing"));
    EXPECT_TRUE(about->versionLabel()->toolTip().contains("data-bdae.bin"));
    delete card;
}

// The device leaves (its emulator stopped, the family's removal) while the
// LUT file dialog is open: the card deletes the page from the dialog's
// loop, the file chosen is neither read into the gone tab nor sent, and the
// card tells of the loss.
TEST_F(MiniCard, TheDeviceLeavingWhileTheLutDialogIsOpenEndsInTheLostDialog)
{
    auto device = std::make_unique<EmulatedMini>(2);
    auto entry = std::make_unique<FakeVisibleMini>("7c2e90a1b302", QStringLiteral("Edit Bay"), 2, toEmulator(*device));
    QPointer<VorlantMiniProductCard> card = cardFor(*entry);
    ASSERT_TRUE(waitForPage(card));
    QPointer<VorlantMiniSettingsPage> page = card->settingsPage();
    auto *video = qobject_cast<VideoOutputSettingsTab *>(page->tabs().first());
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(waitFor([&] { return video->loadButton(0) && video->loadButton(0)->isEnabled(); }));
    QPointer<VideoOutputSettingsTab> tab = video;
    int asked = 0;
    {
        FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) {
            ++asked;
            device.reset();
            emit family.deviceRemoved(entry.get());
            entry.reset(); // the family deletes the entry after the announcement
            EXPECT_TRUE(runModalLoopUntil([&] { return tab.isNull(); }));
            return QStringLiteral(LUT_FIXTURES "/ramp-2.cube");
        });
        video->loadButton(0)->click();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(page.isNull());
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card->settingsPage(), nullptr);
    ASSERT_NE(card->lostDialog(), nullptr);
    EXPECT_EQ(card->lostDialog()->state(), ConnectionLostDialog::Disconnected);
    card->lostDialog()->closeButton()->click();
    EXPECT_TRUE(waitFor([&] { return card.isNull(); }));
}

TEST_F(MiniCard, SaveClosesOnlyOnceTheDeviceConfirmedEverything)
{
    EmulatedMini device(2, {"--ack-delay-ms", "600"});
    FakeVisibleMini entry("7c2e90a1b302", QStringLiteral("Edit Bay"), 2, toEmulator(device));
    QPointer<VorlantMiniProductCard> card = cardFor(entry);
    ASSERT_TRUE(waitForPage(card));
    VorlantMiniSettingsPage *page = card->settingsPage();
    page->aboutTab()->nameField()->setText(QStringLiteral("Bay 7"));
    page->footer()->saveButton()->click();
    EXPECT_TRUE(page->isClosing());
    EXPECT_FALSE(page->footer()->saveButton()->isEnabled());
    QTest::qWait(300);
    EXPECT_FALSE(card.isNull()) << "closed before the device acknowledged the name";
    ASSERT_TRUE(waitFor([&] { return card.isNull(); }));
    EXPECT_NE(device.emulator->state().find("Label: Bay 7\n"), std::string::npos);
}

TEST_F(MiniCard, ARefusedSaveIsShownAndTheCardStaysOpen)
{
    EmulatedMini device(0, {"--nak-all"});
    FakeVisibleMini entry("7c2e90a1b300", QStringLiteral("Monitor"), 0, toEmulator(device));
    QPointer<VorlantMiniProductCard> card = cardFor(entry);
    ASSERT_TRUE(waitForPage(card));
    VorlantMiniSettingsPage *page = card->settingsPage();
    page->aboutTab()->nameField()->setText(QStringLiteral("Refused"));
    page->footer()->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->notice() != nullptr; }));
    EXPECT_EQ(page->notice()->windowTitle(), QStringLiteral("Settings not saved"));
    EXPECT_EQ(page->notice()->text(), QStringLiteral("The device refused the change."));
    EXPECT_FALSE(page->isClosing());
    EXPECT_TRUE(page->footer()->saveButton()->isEnabled());
    EXPECT_EQ(page->aboutTab()->nameField()->text(), QStringLiteral("Monitor Feed")); // the device's own
    QTest::qWait(100);
    EXPECT_FALSE(card.isNull());
    page->notice()->accept();
    ASSERT_TRUE(waitFor([&] { return page->notice() == nullptr; }));

    // An edit refused while the page is open is shown at once.
    auto *video = qobject_cast<VideoOutputSettingsTab *>(page->tabs().first());
    ASSERT_NE(video, nullptr);
    video->analogSettings()->lumaSlider()->slider()->setValue(99);
    ASSERT_TRUE(waitFor([&] { return page->notice() != nullptr; }));
    EXPECT_EQ(page->notice()->windowTitle(), QStringLiteral("Change not saved"));
    EXPECT_TRUE(waitFor([&] { return video->analogSettings()->lumaSlider()->value() == 140; }));
    delete card;
}

// A name the connection refuses before anything is sent (a pasted line
// break) is not saved: the page tells why and stays open.
TEST_F(MiniCard, ANameTheConnectionRefusesAtSaveKeepsTheCardOpen)
{
    EmulatedMini device(2);
    FakeVisibleMini entry("7c2e90a1b302", QStringLiteral("Edit Bay"), 2, toEmulator(device));
    QPointer<VorlantMiniProductCard> card = cardFor(entry);
    ASSERT_TRUE(waitForPage(card));
    VorlantMiniSettingsPage *page = card->settingsPage();
    const std::string before = device.emulator->state();
    page->aboutTab()->nameField()->setText(QStringLiteral("Bay\n7"));
    page->footer()->saveButton()->click();
    QTest::qWait(300);
    ASSERT_FALSE(card.isNull()) << "the card closed as if the name had been saved";
    EXPECT_FALSE(page->isClosing());
    EXPECT_TRUE(page->footer()->saveButton()->isEnabled());
    ASSERT_NE(page->notice(), nullptr);
    EXPECT_EQ(page->notice()->windowTitle(), QStringLiteral("Change not saved"));
    EXPECT_TRUE(page->notice()->text().contains(QStringLiteral("line break"))) << page->notice()->text().toStdString();
    EXPECT_EQ(device.emulator->state(), before);
    delete card;
}

// A refusal's reason can name a device and a file: the notice keeps each
// name whole on its lines, when it opens and when a later reason replaces
// its text; what it tells is the reason as given.
TEST_F(MiniCard, ANoticeKeepsTheNamesInItsReasonWhole)
{
    FakeMiniConnection *connection = nullptr;
    FakeVisibleMini entry("id", QStringLiteral("Mini"), 2, [&](FakeVisibleMini *) {
        connection = new FakeMiniConnection(2, false);
        connection->setOpen(true);
        return connection;
    });
    QPointer<VorlantMiniProductCard> card = cardFor(entry);
    VorlantMiniSettingsPage *page = card->settingsPage();
    ASSERT_NE(page, nullptr);
    const QString reasons[] = {
        QStringLiteral("Studio-B-Rack-4-Left-Lower-Shelf refused the change."),
        QStringLiteral(
            "The device could not read /srv/a-user/looks/studio-monitor-calibration-look-up-table.cube."),
    };
    for (const QString &reason : reasons) {
        SCOPED_TRACE(reason.toStdString());
        emit connection->changesRefused(DeviceMask, reason);
        MessageBox *notice = page->notice();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->message().startsWith(reason)) << notice->message().toStdString();
        auto *label = notice->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        label->grab();
        EXPECT_EQ(WrappedLines::wrongEnds(notice->message(), WrappedLines::lines(label)),
                  std::vector<std::string>());
        EXPECT_EQ(WrappedLines::wrongEndsAtEveryWidth(label), (std::map<std::string, int>()));
    }
    delete card;
}

TEST_F(MiniCard, CancelSendsThePartsBackAsTheyWere)
{
    EmulatedMini device(0);
    FakeVisibleMini entry("7c2e90a1b300", QStringLiteral("Monitor"), 0, toEmulator(device));
    QPointer<VorlantMiniProductCard> card = cardFor(entry);
    ASSERT_TRUE(waitForPage(card));
    VorlantMiniSettingsPage *page = card->settingsPage();
    auto *video = qobject_cast<VideoOutputSettingsTab *>(page->tabs().first());
    clickChoice(video->outputGroup().group(), 0);
    page->aboutTab()->nameField()->setText(QStringLiteral("Not kept"));
    page->footer()->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return card.isNull(); }));
    const std::string state = device.emulator->state();
    EXPECT_NE(state.find("Video output: S-Video\n"), std::string::npos);
    EXPECT_NE(state.find("Label: Monitor Feed\n"), std::string::npos);
    EXPECT_EQ(count(device.emulator->log(), "VIDEO OUTPUT:"), 2);
}

// Pictures of every tab of a few models, kept in the build tree.
TEST_F(MiniCard, CancelLeavesThePartsTheUserDidNotTouch)
{
    // Model 0: video output and audio output.
    FakeMiniConnection connection(0, false);
    connection.setOpen(true);
    VorlantMiniSettingsPage page(&connection);
    auto *video = qobject_cast<VideoOutputSettingsTab *>(page.tabs().first());
    ASSERT_NE(video, nullptr);
    // The front panel changes the audio output while the page is open.
    AudioOutputSettings audio = connection.audioOutput();
    audio.xlrFormat = audio.xlrFormat ? 0 : 1;
    connection.updateAudioOutput(audio);
    const uint8_t connector = connection.videoOutput().videoOutput;
    clickChoice(video->outputGroup().group(), connector == 0 ? 1 : 0);
    ASSERT_EQ(connection.writes.size(), 1u);
    page.footer()->cancelButton()->click();
    ASSERT_EQ(connection.writes.size(), 2u);
    EXPECT_EQ(connection.writes[1].videoOutputFields, 1u << Changes::SourceOrVideoOutput);
    EXPECT_EQ(connection.writes[1].audioOutputFields, 0u);
    EXPECT_EQ(connection.videoOutput().videoOutput, connector);
    EXPECT_EQ(connection.audioOutput().xlrFormat, audio.xlrFormat);
}

TEST_F(MiniCard, PicturesOfTheTabs)
{
    for (int model : {0, 1, 2, 5, 12}) {
        EmulatedMini device(model);
        FakeVisibleMini entry("id", QStringLiteral("Mini"), model, toEmulator(device));
        QPointer<VorlantMiniProductCard> card = cardFor(entry);
        ASSERT_TRUE(waitForPage(card));
        card->show();
        const QStringList titles = tabTitles(card->settingsPage());
        for (int i = 0; i < card->settingsPage()->tabs().size(); ++i) {
            card->settingsPage()->selectTab(i);
            QTest::qWait(20);
            keepPicture(card->settingsPage()->tabs()[i]->contentWidget(),
                        QStringLiteral("model-%1-%2-%3").arg(model, 2, 10, QLatin1Char('0')).arg(i).arg(titles[i]));
        }
        keepPicture(card, QStringLiteral("model-%1-card").arg(model, 2, 10, QLatin1Char('0')));
        delete card;
    }
}

} // namespace

#include "CardTest.moc"
