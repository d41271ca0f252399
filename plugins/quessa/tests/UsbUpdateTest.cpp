// A Quessa box on the fake USB bus updated as the plug-in does it: showing
// the box runs the update controller before its card opens; the box is
// offered the required update, programmed from the package made with
// tools/fwpack (its items and the 96-byte record), waited for while it
// restarts, and its card opens after Done, its About tab showing the
// software version. Without its package the box is neither checked nor
// written: the dialog names the missing file and its Close opens the card,
// whose About tab says that the package is missing.

#include "BoxBusTesting.h"
#include "FirmwareTesting.h"
#include "UpdateTesting.h"

#include "AboutSettingsTab.h"
#include "QuessaImpl.h"
#include "card/QuessaProductCard.h"
#include "family/QuessaFamily.h"
#include "family/VisibleQuessa.h"
#include "update/QuessaFirmwareUpdateController.h"
#include "widgets/CardPushButton.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using BoxBusTesting::EmulatedMiniBox;
using FirmwareTesting::ResourceFolder;
using FirmwareTesting::pattern;
using D = FirmwareUpdateDialog;

constexpr uint32_t kRecordAddress = 0x710000;

class QuessaUsbUpdateTest : public BoxBusTesting::BoxBusTest
{
protected:
    void SetUp() override
    {
        BoxBusTest::SetUp();
        FirmwareTesting::useDevelopmentKeys();
        window.resize(780, 680);
        window.show();
    }
    void TearDown() override
    {
        QuessaProductCard::setFirmwareUpdateMaker(nullptr);
        if (impl)
            impl->Release();
        BoxBusTest::TearDown();
    }

    // The box of the test's product, plugged in with no firmware record
    // (not current), shown through a family whose update controllers are
    // the plug-in's; the cards that open are listed in `opened`.
    VisibleQuessa *plugAndList(QuessaFamily &family)
    {
        EmulatedMiniBox::Config config;
        config.productId = 0xBDD6;
        config.firmwareInfoMarker = 96;
        config.firmwareInfo.assign(96, 0);
        box = plugBox(config);
        box->xmega().addChip(0, kRecordAddress + 0x1000, 4096, 256);
        impl = open<Quessa::QuessaImpl>(*box);
        if (!impl)
            return nullptr;
        family.setCardOpener(
            [this](VisibleQuessa *device, QuessaFamily *, QWidget *) { opened.push_back(device); });
        QuessaFirmwareUpdateController::installFor(&family);
        auto *entry = new VisibleUSBQuessa(impl);
        if (!entry->pollReady()) {
            delete entry;
            return nullptr;
        }
        family.addDevice(entry);
        return entry;
    }

    // A card on `entry`, made as the plug-in's card opener makes it (it is to
    // go before the family).
    std::unique_ptr<QuessaProductCard> openCard(QuessaFamily &family, VisibleQuessa *entry)
    {
        return std::make_unique<QuessaProductCard>(entry, &family, &window);
    }
    static AboutSettingsTab *aboutTab(QuessaProductCard &card)
    {
        return card.settingsPage() ? card.settingsPage()->findChild<AboutSettingsTab *>() : nullptr;
    }

    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    ResourceFolder resources;
    std::vector<VisibleQuessa *> opened;
    QWidget window;
    std::shared_ptr<EmulatedMiniBox> box;
    Quessa::QuessaImpl *impl = nullptr;
};

TEST_F(QuessaUsbUpdateTest, ShowingAnOutdatedBoxUpdatesItWaitsForItThenOpensItsCard)
{
    ASSERT_TRUE(resources.writePackage(0xBDD6, {{pattern(3000, 1), 0, 0x10, 0x1000, 3},
                                                {pattern(40000, 2), 0, 0x20, 0x40000, 7, 0, true}}));
    QuessaFamily family;
    VisibleQuessa *entry = plugAndList(family);
    ASSERT_NE(entry, nullptr);

    family.showDevice(entry, &window);
    auto *controller = qobject_cast<QuessaFirmwareUpdateController *>(family.firmwareCheck());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->dialog() != nullptr; }, 5000));
    FirmwareUpdateDialog *dialog = controller->dialog();
    EXPECT_EQ(dialog->state(), D::RequiredUpdate);
    EXPECT_TRUE(opened.empty());

    // The box restarts after its update: it answers not ready until told.
    box->setReady(false);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->state() != D::Updating; }, 60000));
    ASSERT_EQ(dialog->state(), D::Restarting) << UpdateTesting::shownText(dialog).toStdString();
    QTest::qWait(700);
    EXPECT_EQ(dialog->state(), D::Restarting);
    EXPECT_FALSE(entry->isReady());

    // The items and the 96-byte record are on the chip.
    const std::vector<uint8_t> chip = box->xmega().chipData(0);
    ASSERT_GE(chip.size(), size_t(kRecordAddress + 96));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(chip.data() + 0x1000), 3000), pattern(3000, 1));
    const uint8_t head[] = {0xED, 0xAB, 0xED, 0xAB, 2, 0, 0, 0, '6', '.', '1'};
    EXPECT_EQ(std::memcmp(chip.data() + kRecordAddress, head, sizeof head), 0);

    box->setReady(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->state() == D::Complete; }, 3000));
    EXPECT_TRUE(entry->isReady());
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(opened, std::vector<VisibleQuessa *>{entry});
    // The box runs the package's software now.
    const std::unique_ptr<QuessaProductCard> card = openCard(family, entry);
    AboutSettingsTab *about = aboutTab(*card);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(UpdateTesting::softwareRow(about).toStdString(), "Software Version:|6.1");
    EXPECT_EQ(about->updateButton(), nullptr);
}

// Without "data-bdd6.bin" (the build's empty Resources folder) nothing can
// be checked or written: the dialog names the file, and its Close opens the
// card on the box as it is; the card's About tab says that the package is
// missing.
TEST_F(QuessaUsbUpdateTest, ABoxWithoutItsPackageIsToldSoAndCloseOpensItsCard)
{
    QuessaFamily family;
    VisibleQuessa *entry = plugAndList(family);
    ASSERT_NE(entry, nullptr);
    bus.clearLog();

    family.showDevice(entry, &window);
    auto *controller = qobject_cast<QuessaFirmwareUpdateController *>(family.firmwareCheck());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller->dialog() && controller->dialog()->isVisible(); }, 5000));
    FirmwareUpdateDialog *dialog = controller->dialog();
    UpdateTesting::expectPackageMissing(dialog, "The Quessa software is missing.", "data-bdd6.bin");
    EXPECT_TRUE(opened.empty());
    expectBoxUntouched();

    ASSERT_TRUE(dialog->closeButton()->isVisible());
    EXPECT_EQ(dialog->closeButton()->text(), "Close");
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(opened, std::vector<VisibleQuessa *>{entry}) << "Close opened no card";
    EXPECT_EQ(family.firmwareCheck(), nullptr);
    // The box was never checked: its card does not claim that it runs the
    // package's software.
    const std::unique_ptr<QuessaProductCard> card = openCard(family, entry);
    UpdateTesting::expectAboutTabPackageMissing(aboutTab(*card), "data-bdd6.bin");
}

} // namespace
