// Mini boxes arriving and leaving on the fake USB bus: the family's notifier
// (through the hotplug monitor and the family's one delivery path), the
// arrival controller's ticks (called directly, never waited for) and what
// the family announces to the host.
#include "MiniUsbTesting.h"

#include "family/USBConnectionController.h"
#include "family/VisibleVorlantMini.h"
#include "family/VorlantMiniFamily.h"
#include "VorlantMiniEmulation.h"

#include "MakerUsbVendor.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>

using namespace VorlantMini;
using MiniUsbTesting::EmulatedMiniBox;

namespace {

QString nameOf(const QVariant &device)
{
    return device.value<VisibleDevice *>()->displayName();
}

class UsbArrival : public MiniUsbTesting::MiniBusTest
{
protected:
    void SetUp() override
    {
        MiniBusTest::SetUp();
        registerContractMetaTypes();
        family = std::make_unique<VorlantMiniFamily>();
        arrived = std::make_unique<QSignalSpy>(family.get(), &ProductFamilyBase::deviceArrived);
        removed = std::make_unique<QSignalSpy>(family.get(), &ProductFamilyBase::deviceRemoved);
        changed = std::make_unique<QSignalSpy>(family.get(), &ProductFamilyBase::deviceInfoChanged);
    }
    void TearDown() override
    {
        family.reset();
        MiniBusTest::TearDown();
    }
    USBConnectionController *controller() { return family->usbController(); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            controller()->onTimer();
    }
    EmulatedMiniBox::Config config(uint16_t productId, uint8_t id, const char *label, bool ready = true)
    {
        EmulatedMiniBox::Config c;
        c.productId = productId;
        c.uniqueId = {{0, 0, 0, 0, 0, id}};
        c.label = label;
        c.ready = ready;
        return c;
    }

    MiniUsbTesting::InlineBoxWorkers inlineWorkers;
    std::unique_ptr<VorlantMiniFamily> family;
    std::unique_ptr<QSignalSpy> arrived, removed, changed;
};

TEST_F(UsbArrival, PresentBoxesAreAnnouncedReadyWithLabelAndUniqueId)
{
    plugBox(config(0xBDAC, 1, "Bay One"));
    plugBox(config(0xBDB4, 2, "Bay Two"));
    family->start();
    family->start(); // a second start makes no second notifier
    EXPECT_EQ(controller()->pendingArrivals(), 2);
    EXPECT_TRUE(controller()->isTicking());
    EXPECT_EQ(arrived->size(), 0);
    ticks(1);
    ASSERT_EQ(arrived->size(), 2);
    EXPECT_EQ(nameOf(arrived->at(0).at(0)), "Bay One");
    EXPECT_EQ(nameOf(arrived->at(1).at(0)), "Bay Two");
    auto *second = dynamic_cast<VisibleVorlantMini *>(arrived->at(1).at(0).value<VisibleDevice *>());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->uniqueId(), "000000000002");
    EXPECT_EQ(second->modelName(), "Vorlant Mini SDI to HDMI 4K");
    EXPECT_TRUE(second->isUSB());
    EXPECT_FALSE(controller()->isTicking());
}

TEST_F(UsbArrival, OnlyTheFamilysProductIdsOfTheMakersVendorIdArrive)
{
    family->start();
    plugBox(config(0xBDBC, 1, "Smart panel")); // the notifier's, but no model of the family
    plugBox(config(0xBD8A, 2, "Other product"));
    UsbEmulation::EmulatedXmega::Config xmega;
    xmega.vendorId = static_cast<uint16_t>(PlatformUsb::kMakerVendorId ^ 0x1111);
    xmega.productId = 0xBDAC;
    auto stranger = UsbEmulation::EmulatedXmega::create(bus, xmega);
    stranger->plug();
    UsbTest::pumpEvents();
    EXPECT_EQ(controller()->pendingArrivals(), 0);
    // Its removal is not the family's either.
    stranger->unplug();
    UsbTest::pumpEvents();
    EXPECT_EQ(removed->size(), 0);
}

TEST_F(UsbArrival, RemovalAtEachStage)
{
    family->start();
    // Before its first tick: the family hears nothing.
    auto early = plugBox(config(0xBDAC, 1, "Early"));
    UsbTest::pumpEvents();
    ASSERT_EQ(controller()->pendingArrivals(), 1);
    early->unplug();
    UsbTest::pumpEvents();
    EXPECT_EQ(controller()->pendingArrivals(), 0);
    ticks(1);
    EXPECT_EQ(arrived->size(), 0);
    EXPECT_EQ(removed->size(), 0);

    // Not ready in five ticks: announced as connecting, then waiting.
    auto slow = plugBox(config(0xBDAD, 2, "Slow", false));
    UsbTest::pumpEvents();
    ticks(4);
    EXPECT_EQ(arrived->size(), 0);
    ticks(1);
    ASSERT_EQ(arrived->size(), 1);
    EXPECT_EQ(nameOf(arrived->at(0).at(0)), "Connecting, please wait...");
    EXPECT_EQ(controller()->waitingEntries(), 1);
    slow->unplug();
    UsbTest::pumpEvents();
    ASSERT_EQ(removed->size(), 1);
    EXPECT_EQ(controller()->waitingEntries(), 0);
    EXPECT_TRUE(family->devices().isEmpty());

    // Announced and ready: removed from the gallery.
    auto shown = plugBox(config(0xBDAE, 3, "Shown"));
    UsbTest::pumpEvents();
    ticks(1);
    ASSERT_EQ(arrived->size(), 2);
    shown->unplug();
    UsbTest::pumpEvents();
    EXPECT_EQ(removed->size(), 2);
    EXPECT_EQ(removed->at(1).at(0), arrived->at(1).at(0));
    EXPECT_TRUE(family->devices().isEmpty());
}

TEST_F(UsbArrival, ABoxReadyLateIsUpdatedAndOneNeverReadyIsNamedByItsModel)
{
    family->start();
    auto late = plugBox(config(0xBDAD, 4, "Late", false));
    EmulatedMiniBox::Config emptyLabel = config(0xBDAC, 5, "", false);
    auto never = plugBox(emptyLabel);
    UsbTest::pumpEvents();
    ticks(5);
    ASSERT_EQ(arrived->size(), 2);
    late->setReady(true);
    ticks(1);
    ASSERT_EQ(changed->size(), 1);
    EXPECT_EQ(nameOf(changed->at(0).at(0)), "Late");
    EXPECT_TRUE(changed->at(0).at(0).value<VisibleDevice *>() == arrived->at(0).at(0).value<VisibleDevice *>());
    ticks(USBConnectionController::waitingTicks - 2);
    EXPECT_EQ(changed->size(), 1);
    ticks(1);
    ASSERT_EQ(changed->size(), 2);
    EXPECT_EQ(nameOf(changed->at(1).at(0)), "SDI to Analog");
    EXPECT_TRUE(dynamic_cast<VisibleVorlantMini *>(changed->at(1).at(0).value<VisibleDevice *>())->isReady());
    EXPECT_FALSE(controller()->isTicking());

    // A ready box without a label.
    plugBox(config(0xBDAC, 6, ""));
    UsbTest::pumpEvents();
    ticks(1);
    ASSERT_EQ(arrived->size(), 3);
    EXPECT_EQ(nameOf(arrived->at(2).at(0)), "Local USB device");
}

TEST_F(UsbArrival, ABoxThatReenumeratesIsRemovedAndArrivesAgain)
{
    auto box = plugBox(config(0xBDAC, 7, "Restarting"));
    family->start();
    ticks(1);
    ASSERT_EQ(arrived->size(), 1);
    bus.reenumerate(box->path(), bus.deviceAt(box->path())->model());
    UsbTest::pumpEvents();
    ASSERT_EQ(removed->size(), 1);
    EXPECT_EQ(removed->at(0).at(0), arrived->at(0).at(0));
    EXPECT_TRUE(family->devices().isEmpty());
    ticks(1);
    ASSERT_EQ(arrived->size(), 2);
    EXPECT_EQ(nameOf(arrived->at(1).at(0)), "Restarting");
    EXPECT_EQ(family->devices().size(), 1);
}

// A box whose readiness answer is held back: the tick must not wait for it.
class HeldBox : public VorlantMiniEmulation
{
public:
    HeldBox() : VorlantMiniEmulation(0xBDAC, "held") { setReady(true); }
    bool isReady(bool *ready) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_asked = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return VorlantMiniEmulation::isReady(ready);
    }
    bool waitAsked()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_asked; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_asked = false, m_released = false;
};

TEST_F(UsbArrival, ReadinessIsAskedOffTheGuiThread)
{
    BoxWorker::setDefaultMode(BoxWorker::Mode::Thread);
    auto *box = new HeldBox;
    controller()->deviceArrived(box);
    controller()->onTimer(); // returns although the box has not answered
    ASSERT_TRUE(box->waitAsked());
    EXPECT_EQ(arrived->size(), 0);
    box->release();
    EXPECT_TRUE(QTest::qWaitFor([this] { return arrived->size() == 1; }, 10000));
    EXPECT_EQ(nameOf(arrived->at(0).at(0)), "Vorlant Mini SDI to Analog");
    box->Release();
}

} // namespace
