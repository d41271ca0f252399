// The firmware updates of a mini device as the plug-in sets them up. "Update
// Now" on a card: after the plug-in's initialise, the card's request runs the
// mini update controller for the card's device, whose network updater talks
// to tools/update-emulator on loopback with a package made by tools/fwpack. A
// current device is told to be current and gets nothing; an outdated one is
// updated to the end. A USB box that needs an update is offered it as
// required: Cancel opens no card. A USB box on the fake bus without its
// package is told so, neither checked nor written, and Close opens its card,
// whose About tab says that the package is missing.
#include "FakeMiniConnection.h"
#include "FakeVisibleMini.h"
#include "FirmwareTesting.h"
#include "MiniUsbTesting.h"

#include "AboutSettingsTab.h"
#include "UpdateTesting.h"
#include "family/VisibleVorlantMini.h"
#include "family/VorlantMiniFamily.h"
#include "ModelTable.h"
#include "VorlantMiniProductCard.h"
#include "VorlantMiniSettingsPage.h"
#include "plugin/VorlantMiniPlugin.h"
#include "update/VorlantMiniXmegaFirmware.h"

#include "FirmwareUpdateController.h"
#include "FirmwareUpdateDialog.h"
#include "NetworkFirmwareUpdater.h"

#include "style/FrameworkResources.h"
#include "widgets/CardPushButton.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using FirmwareTesting::pattern;

using FirmwareTesting::xmegaItemA;
using FirmwareTesting::xmegaItemB;
using FirmwareTesting::xmegaOldItemA;

constexpr int kModel = 2;

BonjourInfo announcing(const QString &internalVersion)
{
    BonjourInfo info;
    const QByteArray pair = "internal version=" + internalVersion.toLatin1();
    info.parseTxtRecord((char(pair.size()) + pair).constData(), pair.size() + 1);
    return info;
}

TEST(PluginUpdateNow, ACurrentDeviceIsToldSoAnOutdatedOneIsUpdated)
{
    registerFrameworkResources();
    // The plug-in as the host sets it up (its folder has no Resources of
    // its own: the package folder below stays the one in use).
    QTemporaryDir pluginFolder;
    VorlantMiniPlugin plugin;
    ASSERT_TRUE(plugin.initialise(QDir(pluginFolder.path()), nullptr));

    FirmwareTesting::useDevelopmentKeys();
    FirmwareTesting::ResourceFolder resources;
    const uint16_t product = VorlantMini::modelProductId(kModel);
    ASSERT_TRUE(resources.writePackage(product, FirmwareTesting::xmegaUpdateItems(true)));
    const QString current = QString(xmegaItemA) + "-" + xmegaItemB;
    const QString outdated = QString(xmegaOldItemA) + "-" + xmegaItemB;

    QWidget window;
    window.resize(780, 900);
    window.show();
    FakeMiniFamily family;
    const struct
    {
        const char *what;
        QString deviceVersions;
        int endState;
        bool sent;
    } cases[] = {
        {"current", current, FirmwareUpdateDialog::UpToDate, false},
        {"outdated", outdated, FirmwareUpdateDialog::Complete, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FirmwareTesting::UpdateEmulator emulator;
        ASSERT_TRUE(emulator.start({"--product-id", QString("0000%1").arg(product, 4, 16, QChar('0')).toUpper(),
                                    "--internal-versions", c.deviceVersions}));
        UpdateProtocolConnectionSettings settings = UpdateProtocolConnectionSettings::compactFamily();
        settings.port = emulator.port();
        settings.replyTimeoutMs = 3000;
        VisibleNetworkFirmwareUpdater updater(product, announcing(c.deviceVersions),
                                              VorlantMiniXmegaFirmware::networkBuild(), settings);
        updater.setDeviceAddress(QStringLiteral("127.0.0.1"));

        FakeVisibleMini entry("7c2e90a1b302", QStringLiteral("Edit Bay"), kModel, [](FakeVisibleMini *) {
            // The About tab offers the update whatever the device says.
            auto *connection = new FakeMiniConnection(kModel, false);
            connection->firmwareCurrent = false;
            connection->setOpen(true);
            return connection;
        });
        entry.updater = &updater;
        QPointer<VorlantMiniProductCard> card = new VorlantMiniProductCard(&entry, &family, &window);
        ASSERT_NE(card->settingsPage(), nullptr);
        CardPushButton *updateNow = card->settingsPage()->aboutTab()->updateButton();
        ASSERT_NE(updateNow, nullptr);
        updateNow->click();

        auto *controller = qobject_cast<FirmwareUpdateController *>(card->firmwareUpdate());
        ASSERT_NE(controller, nullptr) << "the plug-in installed no update for the card";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return controller->dialog() && (controller->dialog()->state() == c.endState ||
                                                 controller->dialog()->state() == FirmwareUpdateDialog::Failed);
            },
            30000));
        FirmwareUpdateDialog *dialog = controller->dialog();
        ASSERT_EQ(dialog->state(), c.endState) << dialog->detail().toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(emulator.sessionLog().contains("prepare"), c.sent) << emulator.sessionLog().constData();
        if (c.sent) {
            EXPECT_EQ(emulator.storedImage(0), pattern(3000, 1));
        }

        // Done ends the update; the card can ask again.
        QPointer<FirmwareUpdateController> gone(controller);
        dialog->closeButton()->click();
        EXPECT_EQ(card->firmwareUpdate(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 5000));
        delete card;
    }
}

// A box on USB: its card opens after its firmware check.
class FakeUsbMini : public FakeVisibleMini
{
public:
    using FakeVisibleMini::FakeVisibleMini;
    bool isLocal() override { return true; }
    bool isUSB() override { return true; }
};

// The cards shown, wherever they stand.
QList<VorlantMiniProductCard *> shownCards()
{
    QList<VorlantMiniProductCard *> cards;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (auto *card : top->findChildren<VorlantMiniProductCard *>())
            if (card->isVisible())
                cards.append(card);
    return cards;
}

int openCards()
{
    return shownCards().size();
}

// The plug-in as the host sets it up, in a folder of its own (without
// Resources), and its family; no family when it did not initialise.
struct InitialisedPlugin
{
    InitialisedPlugin()
    {
        registerFrameworkResources();
        if (plugin.initialise(QDir(folder.path()), nullptr))
            family = dynamic_cast<VorlantMiniFamily *>(plugin.productFamilies()->first());
    }
    QTemporaryDir folder;
    VorlantMiniPlugin plugin;
    VorlantMiniFamily *family = nullptr;
};

TEST(PluginUsbCheck, ABoxThatNeedsAnUpdateIsOfferedItAsRequiredAndCancelOpensNoCard)
{
    InitialisedPlugin plugin;
    VorlantMiniFamily *family = plugin.family;
    ASSERT_NE(family, nullptr) << "the plug-in did not initialise";
    QWidget window;
    window.resize(780, 680);
    window.show();

    UpdateTesting::ScriptedUpdater updater; // outdated, and it said so
    auto *box = new FakeUsbMini("5d1e00b7a9c4", QStringLiteral("Rack 2"), kModel, [](FakeVisibleMini *) {
        auto *connection = new FakeMiniConnection(kModel, true);
        connection->setOpen(true);
        return connection;
    });
    box->updater = &updater;
    family->addDevice(box);
    const int cardsBefore = openCards();
    family->showDevice(box, &window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return family->updateController() != nullptr; }, 2000));
    auto *controller = qobject_cast<FirmwareUpdateController *>(family->updateController());
    ASSERT_NE(controller, nullptr) << "the plug-in installed no firmware check";
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->dialog() && controller->dialog()->isVisible(); }, 2000));
    EXPECT_EQ(controller->dialog()->state(), FirmwareUpdateDialog::RequiredUpdate);
    controller->dialog()->noButton()->click();
    // A card that opens shows within this wait.
    EXPECT_FALSE(QTest::qWaitFor([&] { return openCards() > cardsBefore; }, 500));
    EXPECT_EQ(openCards(), cardsBefore) << "Cancel on a required update opened the card";
    EXPECT_EQ(updater.updates, 0);
    family->removeDevice(box);
}

class PluginUsbBox : public MiniUsbTesting::MiniBusTest
{
protected:
    void TearDown() override
    {
        if (impl)
            impl->Release();
        MiniBusTest::TearDown();
    }

    MiniUsbTesting::InlineBoxWorkers inlineWorkers;
    VorlantMini::VorlantMiniImpl *impl = nullptr;
};

// A box shown from the gallery with the build's empty Resources folder:
// without "data-bdb4.bin" nothing can be checked or written, so the dialog
// names the file and its Close opens the card on the box as it is; the
// card's About tab says that the package is missing.
TEST_F(PluginUsbBox, WithoutItsPackageTheBoxIsToldSoAndCloseOpensItsCard)
{
    InitialisedPlugin plugin;
    VorlantMiniFamily *family = plugin.family;
    ASSERT_NE(family, nullptr) << "the plug-in did not initialise";
    FirmwareTesting::ResourceFolder resources; // empty
    QWidget window;
    window.resize(780, 900);
    window.show();

    MiniUsbTesting::EmulatedMiniBox::Config config;
    config.productId = 0xBDB4; // SDI to HDMI 4K
    config.label = "Bench Mini";
    auto box = plugBox(config);
    impl = open(*box);
    ASSERT_NE(impl, nullptr);
    auto *entry = new VisibleUSBVorlantMini(impl);
    ASSERT_TRUE(entry->checkReady());
    family->addDevice(entry);
    bus.clearLog();
    const int cardsBefore = openCards();

    family->showDevice(entry, &window);
    auto *controller = qobject_cast<FirmwareUpdateController *>(family->updateController());
    ASSERT_NE(controller, nullptr) << "the plug-in installed no firmware check";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller->dialog() && controller->dialog()->isVisible(); }, 5000));
    FirmwareUpdateDialog *dialog = controller->dialog();
    UpdateTesting::expectPackageMissing(dialog, "The Vorlant Mini Converter software is missing.",
                                        "data-bdb4.bin");
    EXPECT_EQ(openCards(), cardsBefore);
    expectBoxUntouched();

    ASSERT_TRUE(dialog->closeButton()->isVisible());
    EXPECT_EQ(dialog->closeButton()->text(), "Close");
    dialog->closeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return openCards() > cardsBefore; }, 2000)) << "Close opened no card";
    EXPECT_EQ(family->updateController(), nullptr);
    // The box was never checked: its card does not claim that it runs the
    // package's software.
    VorlantMiniProductCard *card = nullptr;
    for (VorlantMiniProductCard *shown : shownCards())
        if (shown->device() == entry)
            card = shown;
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->settingsPage(), nullptr);
    UpdateTesting::expectAboutTabPackageMissing(card->settingsPage()->aboutTab(), "data-bdb4.bin");
    for (QWidget *top : QApplication::topLevelWidgets())
        for (auto *card : top->findChildren<VorlantMiniProductCard *>())
            delete card;
    family->removeDevice(entry);
}

} // namespace
