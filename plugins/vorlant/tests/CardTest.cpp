// The product card against devices played by the emulator through the real
// control library: connecting, the settings page, the lost-connection dialog
// for each reason a device gives, the required and optional update offers,
// the card following its device to a new address by unique id, the remote
// lock, and still-frame transfers through the update controller. Retry after
// an unknown error, and connections that fail while they are made, run
// against the stand-in library (which can report any reason) and the
// framework's fake DNS-SD engine.
#include "CardBackdrop.h"
#include "GuiTest.h"
#include "EmulatedVorlant.h"
#include "FakeBonjourEngine.h"
#include "FakeUpdateOffer.h"
#include "FakeVorlantLibrary.h"
#include "ModalLoop.h"

#include "card/StatusPages.h"
#include "card/VorlantProductCard.h"
#include "card/VorlantSettingsPage.h"
#include "com/SharedVorlantDiscovery.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "family/VorlantFamily.h"
#include "tabs/SetupSettings.h"
#include "update/FirmwareUpdateDialog.h"
#include "widgets/CardPopupMenu.h"
#include "widgets/CardPushButton.h"
#include "widgets/FileDialogs.h"
#include "window/TessalyWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <random>

namespace {

using namespace VorlantTesting;

bool waitFor(const std::function<bool()> &done, int ms = deviceWaitMs)
{
    return QTest::qWaitFor(done, ms);
}

// A small picture file to load as a still.
bool savePicture(const QString &path)
{
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image.save(path);
}

// Chooses the menu entry with the text, as a user would.
void choose(QMenu *menu, const QString &text)
{
    ASSERT_TRUE(menu);
    for (QAction *action : menu->actions())
        if (action->text() == text) {
            action->trigger();
            return;
        }
    FAIL() << "no entry " << text.toStdString();
}

// An address on the loopback network where nothing listens.
QString silentAddress()
{
    std::mt19937 random(std::random_device{}());
    return QStringLiteral("127.24.%1.%2").arg(random() % 250 + 1).arg(random() % 250 + 2);
}

class CardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(780, 680);
        window.show();
    }
    void TearDown() override
    {
        for (VorlantProductCard *card : window.findChildren<VorlantProductCard *>())
            delete card;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Shows the device through the family, as the gallery does; the card.
    QPointer<VorlantProductCard> show(const BonjourInfo &info)
    {
        const int before = window.findChildren<VorlantProductCard *>().size();
        EXPECT_TRUE(family.bonjourDeviceAdded(info));
        family.showDevice(family.entries().last(), &window);
        const auto cards = window.findChildren<VorlantProductCard *>();
        EXPECT_EQ(cards.size(), before + 1);
        return cards.isEmpty() ? nullptr : cards.last();
    }
    static bool showsSettings(VorlantProductCard *card)
    {
        return card && card->settingsPage() && card->pageStack()->currentWidget() == card->settingsPage();
    }
    static QString lostHeading(VorlantProductCard *card)
    {
        return card && card->lostDialog() && card->lostDialog()->isVisible()
                   ? card->lostDialog()->headingLabel()->text()
                   : QString();
    }

    FakeUpdateOffers offers;
    QWidget window;
    VorlantFamily family;
};

class Card : public CardFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry.registered());
        CardFixture::SetUp();
    }
    void TearDown() override
    {
        CardFixture::TearDown();
        EXPECT_EQ(SharedVorlantDiscovery::users(), 0);
    }
    void leaveWhileTheDialogIsOpen(const QString &answer, bool write,
                                   const std::function<void(VorlantSettingsPage *)> &open);

    PrivateRegistry registry{VORLANTAPI_PATH};
};

TEST_F(Card, ConnectsThenShowsTheSettingsPageAndOffersTheUpdate)
{
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    QPointer<VorlantProductCard> card = show(device.info());
    ASSERT_TRUE(card);
    // "Connecting..." until the connection is up.
    EXPECT_EQ(card->pageStack()->currentWidget(), card->connectingPage());
    ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
    EXPECT_EQ(lostHeading(card), QString());
    // The emulated device runs other firmware than the plug-in carries and
    // can be updated over the network: the optional offer.
    ASSERT_TRUE(offers.last());
    EXPECT_EQ(offers.last()->calls, QStringList{"update now=0 required=0 impossible=0"});
    // Declining it leaves the card as it is.
    emit offers.last()->updateDeclined();
    QCoreApplication::processEvents();
    EXPECT_TRUE(card);
    EXPECT_FALSE(card->updateController());
    // The configuration tab's "Update now" starts it at once.
    emit card->settingsPage()->firmwareUpdateRequested();
    ASSERT_TRUE(offers.last());
    EXPECT_EQ(offers.last()->calls, QStringList{"update now=1 required=0 impossible=0"});
    // A failed update closes the card.
    emit offers.last()->firmwareUpdated(false);
    EXPECT_TRUE(waitFor([&] { return card.isNull(); }));
}

// Over the program's main window the card lays its translucent grey, through
// which the gallery and the menu bar show, around its body.
// The settings page and its tabs are made where they are shown: no widget of
// them is styled again by a move into the page or the card (which took most
// of the time the page took to open).
TEST_F(Card, ThePagesWidgetsAreStyledOnlyAsTheyAreMade)
{
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    StyleChanges styled;
    QPointer<VorlantProductCard> card = show(device.info());
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
    EXPECT_LE(styled.mostWithin(card->settingsPage()), 2);
}

TEST_F(Card, TheMainWindowShowsThroughTheCardsBackdrop)
{
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    TessalyWindow mainWindow;
    mainWindow.show();
    ASSERT_TRUE(family.bonjourDeviceAdded(device.info()));
    family.showDevice(family.entries().last(), &mainWindow);
    QPointer<VorlantProductCard> card = mainWindow.findChild<VorlantProductCard *>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
    CardBackdrop::expectTranslucentBackdrop(card);
    delete card;
}

TEST_F(Card, ALostOrRefusedConnectionIsExplainedByItsReason)
{
    struct Row
    {
        const char *what;
        std::vector<std::string> arguments; // empty with no emulator: nothing listens
        bool dropAfterConnect;
        const char *heading;
        const char *text;
        const char *title;
    };
    const Row rows[] = {
        {"nothing answers", {}, false, "Connection Lost.",
         "Ethernet cable disconnected or the Vorlant device is in an invalid state", "Connection Error"},
        {"the link drops", {"--mode", "echo"}, true, "Connection Lost.",
         "Ethernet cable disconnected or the Vorlant device is in an invalid state", "Connection Error"},
        {"incompatible firmware", {"--version", "5.21"}, false, "Your Vorlant needs a software update.",
         "Connect using USB to update to the latest software.", "Software Update"},
        {"remote lock", {"--remote-lock"}, false, "Connection Refused.",
         "The remote lock is set on the Vorlant device.", "Connection Error"},
    };
    for (const Row &row : rows) {
        std::unique_ptr<EmulatedVorlant> device;
        BonjourInfo info = networkInfo("Silent", "silent-1", "Vorlant Odrin", "Vorlant", silentAddress());
        if (!row.arguments.empty()) {
            device = std::make_unique<EmulatedVorlant>("Vorlant Odrin", row.arguments, row.what);
            ASSERT_TRUE(device->valid());
            info = device->info(row.what);
        }
        QPointer<VorlantProductCard> card = show(info);
        ASSERT_TRUE(card) << row.what;
        if (row.dropAfterConnect) {
            ASSERT_TRUE(waitFor([&] { return showsSettings(card); })) << row.what;
            ASSERT_TRUE(device->dropLink());
        }
        ASSERT_TRUE(waitFor([&] { return !lostHeading(card).isEmpty(); })) << row.what;
        EXPECT_EQ(lostHeading(card), row.heading) << row.what;
        EXPECT_EQ(card->lostDialog()->textLabel()->text(), row.text) << row.what;
        // Titled as the update dialog's states are.
        EXPECT_EQ(card->lostDialog()->titleLabel()->text().toStdString(), row.title) << row.what;
        EXPECT_TRUE(card->lostDialog()->titleLabel()->isVisible()) << row.what;
        EXPECT_TRUE(card->lostDialog()->closeButton()->isVisible()) << row.what;
        EXPECT_FALSE(card->lostDialog()->yesButton()->isVisible()) << row.what;
        // Close closes the card.
        card->lostDialog()->closeButton()->click();
        EXPECT_TRUE(waitFor([&] { return card.isNull(); })) << row.what;
    }
}

TEST_F(Card, ADeviceThatNeedsAnUpdateGetsTheRequiredOfferInstead)
{
    // Protocol revision 21 from a device that can update over the network.
    EmulatedVorlant device("Vorlant Odrin", {"--version", "6.21"});
    ASSERT_TRUE(device.valid());
    QPointer<VorlantProductCard> card = show(device.info());
    ASSERT_TRUE(waitFor([&] { return offers.last() != nullptr; }));
    EXPECT_EQ(offers.last()->calls, QStringList{"update now=0 required=1 impossible=0"});
    EXPECT_EQ(lostHeading(card), QString());
    EXPECT_TRUE(card->isUpdateRunning());
    // Declining the required update closes the card.
    emit offers.last()->updateDeclined();
    EXPECT_TRUE(waitFor([&] { return card.isNull(); }));
}

// The plug-in's own update controller, without a firmware package (this
// test's plug-in has none): the update the device does not need is not
// offered, and the card shows its settings without a dialog; the update a
// device needs still says what is missing, and Close closes the card.
TEST_F(Card, WithoutThePackageOnlyTheRequiredUpdateSaysWhatIsMissing)
{
    setVorlantUpdateOfferFactory(nullptr);
    const auto shownUpdateDialog = [&]() -> FirmwareUpdateDialog * {
        for (FirmwareUpdateDialog *dialog : window.findChildren<FirmwareUpdateDialog *>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    };
    {
        EmulatedVorlant device; // runs other software than the plug-in carries
        ASSERT_TRUE(device.valid());
        QPointer<VorlantProductCard> card = show(device.info());
        ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
        ASSERT_TRUE(card->device() && card->device()->firmwareUpdater());
        ASSERT_FALSE(card->device()->firmwareUpdater()->packageProblem().isEmpty());
        EXPECT_EQ(shownUpdateDialog(), nullptr);
        EXPECT_FALSE(card->updateController());
        EXPECT_FALSE(card->isUpdateRunning());
        EXPECT_EQ(lostHeading(card), QString());
        delete card;
    }
    {
        EmulatedVorlant device("Vorlant Odrin", {"--version", "6.21"}); // needs an update
        ASSERT_TRUE(device.valid());
        QPointer<VorlantProductCard> card = show(device.info());
        ASSERT_TRUE(waitFor([&] { return shownUpdateDialog() != nullptr; }));
        FirmwareUpdateDialog *dialog = shownUpdateDialog();
        EXPECT_EQ(dialog->state(), FirmwareUpdateDialog::PackageMissing);
        EXPECT_EQ(dialog->headingLabel()->text(), QStringLiteral("The Vorlant software is missing."));
        EXPECT_TRUE(dialog->textLabel()->text().contains(QLatin1String("is missing")))
            << dialog->textLabel()->text().toStdString();
        dialog->closeButton()->click();
        EXPECT_TRUE(waitFor([&] { return card.isNull(); }));
    }
}

TEST_F(Card, ALossDuringTheLastStepOfAnUpdateShowsNothing)
{
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    QPointer<VorlantProductCard> card = show(device.info());
    ASSERT_TRUE(waitFor([&] { return showsSettings(card) && offers.last(); }));
    // The update ran to its end: the device restarts.
    offers.last()->progress = 100;
    ASSERT_TRUE(device.dropLink());
    ASSERT_TRUE(waitFor([&] { return !card->connection()->isConnected(); }));
    QTest::qWait(200);
    EXPECT_EQ(lostHeading(card), QString());
}

TEST_F(Card, TheCardFollowsItsDeviceToANewAddress)
{
    EmulatedVorlant first("Vorlant Kelmar", {}, "studio-9");
    ASSERT_TRUE(first.valid());
    QPointer<VorlantProductCard> card = show(first.info("Studio"));
    ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
    QPointer<VorlantSettingsPage> firstPage = card->settingsPage();

    // The user renamed the device: it is expected to leave and come back.
    emit card->settingsPage()->deviceInfoChanged(card->device());
    EXPECT_TRUE(card->isReconnectExpected());
    ASSERT_TRUE(family.bonjourDeviceRemoved(first.info("Studio")));
    EXPECT_EQ(lostHeading(card), "Connection Lost.");
    EXPECT_EQ(card->lostDialog()->textLabel()->text(), "Attempting to reconnect to Vorlant device");
    EXPECT_FALSE(card->device());
    EXPECT_TRUE(waitFor([&] { return firstPage.isNull(); }));

    // Another device arriving meanwhile is not this card's.
    EmulatedVorlant other("Vorlant Kelmar", {}, "studio-10");
    ASSERT_TRUE(other.valid());
    ASSERT_TRUE(family.bonjourDeviceAdded(other.info("Other")));
    EXPECT_FALSE(card->device());

    // The same device under a new name and address.
    EmulatedVorlant again("Vorlant Kelmar", {}, "studio-9");
    ASSERT_TRUE(again.valid());
    ASSERT_TRUE(family.bonjourDeviceAdded(again.info("Studio B")));
    EXPECT_TRUE(card->device());
    ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
    EXPECT_EQ(lostHeading(card), QString());
    EXPECT_EQ(card->connection()->addressText(), QString::fromStdString(again.address()));

    // Leaving without an announced change: the plain loss.
    ASSERT_TRUE(family.bonjourDeviceRemoved(again.info("Studio B")));
    EXPECT_EQ(lostHeading(card), "Connection Lost.");
    EXPECT_EQ(card->lostDialog()->textLabel()->text(),
              "Ethernet cable disconnected or the Vorlant device is in an invalid state");
}

TEST_F(Card, TheRemoteLockSetWhileConnectedIsShownUntilCleared)
{
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    QPointer<VorlantProductCard> card = show(device.info());
    ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
    ASSERT_TRUE(device.deviceChanges("VORLANT DEVICE:\nRemote lock: true"));
    ASSERT_TRUE(waitFor([&] { return !lostHeading(card).isEmpty(); }));
    EXPECT_EQ(lostHeading(card), "Connection Refused.");
    // Cleared on the device: the dialog goes, the page stays.
    ASSERT_TRUE(device.deviceChanges("VORLANT DEVICE:\nRemote lock: false"));
    ASSERT_TRUE(waitFor([&] { return !card->lostDialog(); }));
    EXPECT_TRUE(showsSettings(card));
}

TEST_F(Card, StillFramesGoThroughTheUpdateControllerAndTheNameFollowsOnlyOnSuccess)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath("Sunrise.png");
    ASSERT_TRUE(savePicture(picture));

    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    QPointer<VorlantProductCard> card = show(device.info());
    ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
    emit offers.last()->updateDeclined(); // the optional offer
    VorlantSettingsPage *page = card->settingsPage();
    const QString before = page->stillFrameName();
    FileDialogs::ScopedAnswerer answer([&](const FileDialogs::Request &) { return picture; });

    page->onStillFrameUpdateRequested(15);
    ASSERT_TRUE(offers.last());
    EXPECT_EQ(offers.last()->calls, QStringList{"load 15 " + picture});
    // While it runs, further requests are ignored.
    page->onStillFrameSaveRequested(15);
    EXPECT_EQ(offers.made.size(), 2);
    emit offers.last()->firmwareUpdated(false);
    EXPECT_EQ(page->stillFrameName(), before);

    page->onStillFrameUpdateRequested(15);
    emit offers.last()->firmwareUpdated(true);
    EXPECT_EQ(page->stillFrameName(), "Sunrise.png");
}

// The device leaves the network (its emulator stopped, its DNS-SD entry
// gone) while a file dialog of its card is open, for each file dialog the
// card's page and tabs open: the card deletes the page from the dialog's
// loop, and neither the page nor its tabs do anything once it returns. The
// dialog gives back `answer`; `write`: the dialog asks for a file to write.
void Card::leaveWhileTheDialogIsOpen(const QString &answer, bool write,
                                     const std::function<void(VorlantSettingsPage *)> &open)
{
    auto device = std::make_unique<EmulatedVorlant>();
    ASSERT_TRUE(device->valid());
    const BonjourInfo info = device->info();
    QPointer<VorlantProductCard> card = show(info);
    ASSERT_TRUE(waitFor([&] { return showsSettings(card) && offers.last(); }));
    emit offers.last()->updateDeclined(); // the optional offer
    QPointer<VorlantSettingsPage> page = card->settingsPage();
    ASSERT_TRUE(page->setupTab());
    if (!write) {
        ASSERT_TRUE(QFile::exists(answer) || card->connection()->saveSettingsFile(answer));
    }
    const int offersBefore = offers.made.size();
    int asked = 0;
    {
        FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) {
            ++asked;
            device.reset();
            EXPECT_TRUE(family.bonjourDeviceRemoved(info));
            EXPECT_TRUE(runModalLoopUntil([&] { return page.isNull(); }, deviceWaitMs));
            return answer;
        });
        open(page);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(page.isNull());
    ASSERT_TRUE(card);
    EXPECT_EQ(lostHeading(card), "Connection Lost.");
    EXPECT_EQ(offers.made.size(), offersBefore) << "a transfer was started after the page went";
    if (write) {
        EXPECT_FALSE(QFile::exists(answer)) << "a file was written after the page went";
    }
    ASSERT_TRUE(card->lostDialog());
    card->lostDialog()->closeButton()->click();
    EXPECT_TRUE(waitFor([&] { return card.isNull(); }));
}

TEST_F(Card, TheDeviceLeavingWhileTheStillSaveDialogIsOpenEndsInTheLostDialog)
{
    QTemporaryDir folder;
    leaveWhileTheDialogIsOpen(folder.filePath("saved.png"), true,
                              [](VorlantSettingsPage *page) { page->setupTab()->saveButton()->click(); });
}

TEST_F(Card, TheDeviceLeavingWhileTheStillLoadDialogIsOpenEndsInTheLostDialog)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath("Left.png");
    ASSERT_TRUE(savePicture(picture));
    leaveWhileTheDialogIsOpen(picture, false, [](VorlantSettingsPage *page) {
        page->setupTab()->stillFrameOptionsGroup()->button(0)->click();
        page->setupTab()->loadButton()->click();
    });
}

TEST_F(Card, TheDeviceLeavingWhileTheSettingsSaveDialogIsOpenEndsInTheLostDialog)
{
    QTemporaryDir folder;
    leaveWhileTheDialogIsOpen(folder.filePath("saved.vrl"), true, [](VorlantSettingsPage *page) {
        choose(page->saveMenu(), "Save Current Settings");
    });
}

TEST_F(Card, TheDeviceLeavingWhileTheSettingsRecallDialogIsOpenEndsInTheLostDialog)
{
    QTemporaryDir folder;
    leaveWhileTheDialogIsOpen(folder.filePath("kept.vrl"), false, [](VorlantSettingsPage *page) {
        choose(page->recallMenu(), "Recall Current Settings");
    });
}

TEST(CardText, TheSecretClickListsTheFirmwareOfTheModel)
{
    EXPECT_EQ(VorlantProductCard::firmwareText(0),
              "Vorlant Processor Information:\n\nVorlant Tovel [0xbd5d]\n\tFPGA:\t0x30\n\tSoftware:\t0x7a31c05e\n"
              "\tLumaro:\t0x0209\n");
    EXPECT_EQ(VorlantProductCard::firmwareText(3),
              "Vorlant Processor Information:\n\nVorlant Odrin [0xbdd8]\n\tFPGA:\t0x1f\n\tSoftware:\t0x93e4b826\n");
    EXPECT_EQ(VorlantProductCard::firmwareText(4), "Vorlant Processor Information:\n\n\tNot available\n");
}

// With the stand-in library, which reports any reason.
class CardWithStandIn : public CardFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry.registered());
        FakeVorlant::setOptions(FakeVorlant::Options());
        CardFixture::SetUp();
    }
    PrivateRegistry registry{FAKE_VORLANT_API_PATH};
};

TEST_F(CardWithStandIn, AnUnknownErrorOffersRetryWhichConnectsAgain)
{
    QPointer<VorlantProductCard> card = show(networkInfo("Bay", "bay-1", "Vorlant Brisen", "Vorlant", "10.0.0.9"));
    ASSERT_TRUE(card && FakeVorlant::lastDevice());
    FakeVorlant::lastDevice()->reportDisconnected(_VorlantConnectToFailure(0));
    ASSERT_TRUE(waitFor([&] { return !lostHeading(card).isEmpty(); }));
    EXPECT_EQ(lostHeading(card), "Unknown Connection Error.");
    EXPECT_EQ(card->lostDialog()->yesButton()->text(), "Retry");
    EXPECT_EQ(card->lostDialog()->noButton()->text(), "Cancel");
    FakeVorlant::Device *first = FakeVorlant::lastDevice();

    card->lostDialog()->yesButton()->click();
    ASSERT_TRUE(waitFor([&] { return FakeVorlant::lastDevice() != first; }));
    EXPECT_EQ(card->pageStack()->currentWidget(), card->connectingPage());
    FakeVorlant::lastDevice()->reportConnected();
    ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
    EXPECT_FALSE(card->lostDialog());
}

// Connections that fail while they are made, before the card listens: each
// is shown at once with its reason, in a dialog titled as the update
// dialog's connection error.
class CardFailingAtOnce : public CardFixture
{
protected:
    void SetUp() override
    {
        FakeVorlant::setOptions(FakeVorlant::Options());
        CardFixture::SetUp();
    }
    void TearDown() override
    {
        CardFixture::TearDown();
        FakeVorlant::setOptions(FakeVorlant::Options());
    }
    static void refuseConnects(bool refuse)
    {
        FakeVorlant::Options options;
        options.connectResult = refuse ? E_FAIL : S_OK;
        FakeVorlant::setOptions(options);
    }
    static QString lostText(VorlantProductCard *card)
    {
        return card && card->lostDialog() ? card->lostDialog()->textLabel()->text() : QString();
    }

    FakeBonjourEngine engine; // outlives the cards' resolvers
    std::unique_ptr<PrivateRegistry> registry = std::make_unique<PrivateRegistry>(FAKE_VORLANT_API_PATH);
};

const char cableText[] = "Ethernet cable disconnected or the Vorlant device is in an invalid state";

TEST_F(CardFailingAtOnce, EachReasonIsShownWithoutWaiting)
{
    const struct Row {
        const char *what;
        bool libraryRegistered;
        bool refuseConnect;
        DNSServiceErrorType resolveError;
        QString address;
        const char *heading;
        const char *text;
        const char *detail; // in the text after it
    } rows[] = {
        {"control library not registered", false, false, kDNSServiceErr_NoError, "10.0.0.9", "Connection Lost.",
         cableText, "run.sh"},
        {"DNS-SD resolve cannot start", true, false, kDNSServiceErr_Refused, QString(), "Vorlant Not Found.",
         "The network address of the Vorlant device could not be found.", "(error -65553)"},
        {"connect refused", true, true, kDNSServiceErr_NoError, "10.0.0.9", "Connection Lost.", cableText, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        registry.reset(); // it puts the variable back: the old one goes first
        registry = std::make_unique<PrivateRegistry>(row.libraryRegistered ? FAKE_VORLANT_API_PATH : "");
        refuseConnects(row.refuseConnect);
        engine.refuseWith = row.resolveError;
        testing::internal::CaptureStderr(); // the library's own message
        QPointer<VorlantProductCard> card =
            show(networkInfo("Bay", "bay-1", "Vorlant Brisen", "Vorlant", row.address));
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(card);
        EXPECT_EQ(lostHeading(card).toStdString(), row.heading);
        EXPECT_TRUE(lostText(card).startsWith(row.text)) << lostText(card).toStdString();
        EXPECT_TRUE(lostText(card).contains(row.detail)) << lostText(card).toStdString();
        ASSERT_TRUE(card->lostDialog());
        // Over the card, which the family raised after the dialog was shown.
        QFrame *panel = card->lostDialog()->panel();
        QWidget *top = window.childAt(panel->mapTo(&window, panel->rect().center()));
        EXPECT_TRUE(top && (top == card->lostDialog() || card->lostDialog()->isAncestorOf(top)));
        EXPECT_EQ(card->lostDialog()->titleLabel()->text(), "Connection Error");
        EXPECT_TRUE(card->lostDialog()->titleLabel()->isVisible());
        EXPECT_TRUE(card->lostDialog()->closeButton()->isVisible());
        card->lostDialog()->closeButton()->click();
        EXPECT_TRUE(waitFor([&] { return card.isNull(); }));
    }
}

// Retry after an unknown error, and the device's return after a change of
// its name, make a new connection: one that fails at once is shown too, in
// place of "Attempting to reconnect", and so is one that fails later.
TEST_F(CardFailingAtOnce, RetryAndTheDevicesReturnShowTheirFailure)
{
    const BonjourInfo info = networkInfo("Bay", "bay-1", "Vorlant Brisen", "Vorlant", "10.0.0.9");
    QPointer<VorlantProductCard> card = show(info);
    ASSERT_TRUE(card && FakeVorlant::lastDevice());
    FakeVorlant::lastDevice()->reportDisconnected(_VorlantConnectToFailure(0));
    ASSERT_TRUE(waitFor([&] { return lostHeading(card) == "Unknown Connection Error."; }));
    refuseConnects(true);
    card->lostDialog()->yesButton()->click();
    EXPECT_EQ(lostHeading(card), "Connection Lost.");
    EXPECT_EQ(lostText(card), cableText);
    ASSERT_TRUE(card->lostDialog());
    card->lostDialog()->closeButton()->click();
    ASSERT_TRUE(waitFor([&] { return card.isNull(); }));

    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "at once" : "later");
        refuseConnects(false);
        ASSERT_TRUE(family.bonjourDeviceRemoved(info) || family.entries().isEmpty());
        card = show(info);
        ASSERT_TRUE(card && FakeVorlant::lastDevice());
        FakeVorlant::lastDevice()->reportConnected();
        ASSERT_TRUE(waitFor([&] { return showsSettings(card); }));
        emit card->settingsPage()->deviceInfoChanged(card->device());
        ASSERT_TRUE(family.bonjourDeviceRemoved(info));
        EXPECT_EQ(lostText(card), "Attempting to reconnect to Vorlant device");
        refuseConnects(atOnce);
        ASSERT_TRUE(family.bonjourDeviceAdded(info));
        ASSERT_TRUE(card->device());
        if (!atOnce)
            FakeVorlant::lastDevice()->reportDisconnected(vorlantConnectToFailureNoResponse);
        EXPECT_TRUE(waitFor([&] { return lostText(card) == cableText; })) << lostText(card).toStdString();
        EXPECT_EQ(lostHeading(card), "Connection Lost.");
        ASSERT_TRUE(card->lostDialog());
        card->lostDialog()->closeButton()->click();
        ASSERT_TRUE(waitFor([&] { return card.isNull(); }));
    }
}

// The card may close while the box of the secret click is open (its modal
// loop runs on): the box goes with the card, and nothing is freed twice.
TEST_F(CardWithStandIn, TheCardClosingWhileTheSecretBoxIsOpenFreesItOnce)
{
    QPointer<VorlantProductCard> card = show(networkInfo("Bay", "bay-1", "Vorlant Odrin", "Vorlant", "10.0.0.9"));
    ASSERT_TRUE(card);
    QPointer<QMessageBox> box;
    QTimer::singleShot(50, card, [&] {
        box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        card->deleteLater();
    });
    // Bounded: a box still open after this is closed.
    QTimer::singleShot(5000, &window, [] {
        if (QWidget *open = QApplication::activeModalWidget())
            open->close();
    });
    card->onShowProductEasterEgg();
    EXPECT_TRUE(card.isNull());
    EXPECT_TRUE(box.isNull());
}

} // namespace
