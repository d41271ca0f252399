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
#include <map>

using namespace VorlantMini;
using XmegaBox::BoxWorker;
using MiniUsbTesting::EmulatedMiniBox;

namespace {

// Turns a spied signal argument back into the announced device and reads the name the host would
// show for it; every argument spied on here holds a VisibleDevice pointer.
QString nameOf(const QVariant &device)
{
    return device.value<VisibleDevice *>()->displayName();
}

// Runs a real family over the fake bus, with spies on its arrival, removal and info-change
// signals; arrival ticks are driven by hand through the controller, so each test counts them
// exactly.
class UsbArrival : public MiniUsbTesting::MiniBusTest
{
protected:
    void SetUp() override
    {
        MiniBusTest::SetUp();
        // Registered before the spies are made, so the signals' device arguments can be stored and
        // read back with value<VisibleDevice *>().
        registerContractMetaTypes();
        family = std::make_unique<VorlantMiniFamily>();
        arrived = std::make_unique<QSignalSpy>(family.get(), &ProductFamilyBase::deviceArrived);
        removed = std::make_unique<QSignalSpy>(family.get(), &ProductFamilyBase::deviceRemoved);
        changed = std::make_unique<QSignalSpy>(family.get(), &ProductFamilyBase::deviceInfoChanged);
    }
    void TearDown() override
    {
        // The family goes first, while the fake bus it listens on still exists.
        family.reset();
        MiniBusTest::TearDown();
    }
    USBConnectionController *controller() { return family->usbController(); }
    // Calls the controller's timer slot n times in a row, so a count of ticks is exact and nothing
    // waits on a real timer.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            controller()->onTimer();
    }
    // The unique id is six bytes with id in the last one; for id 2 the announced uniqueId reads
    // "000000000002". With ready false the box answers not ready until setReady(true).
    EmulatedMiniBox::Config config(uint16_t productId, uint8_t id, const char *label, bool ready = true)
    {
        EmulatedMiniBox::Config c;
        c.productId = productId;
        c.uniqueId = {{0, 0, 0, 0, 0, id}};
        c.label = label;
        c.ready = ready;
        return c;
    }

    // Declared before family, so it is made before the family and destroyed after it.
    MiniUsbTesting::InlineBoxWorkers inlineWorkers;
    std::unique_ptr<VorlantMiniFamily> family;
    std::unique_ptr<QSignalSpy> arrived, removed, changed;
};

// Boxes already present when the family starts are queued as pending, and a single tick announces
// both, in the order they were plugged, after which the controller stops ticking.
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

// None of these three counts as an arrival: 0xBDBC reaches the notifier but is no model of the
// family, 0xBD8A is another product, and XOR with a non-zero mask gives a vendor id that differs
// from the maker's.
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

// Follows one box through each stage at which it can be unplugged: before its first tick, while
// announced as connecting, and once shown as ready.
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
    // The pending arrival was dropped on the unplug, so this tick has nothing to announce.
    ticks(1);
    EXPECT_EQ(arrived->size(), 0);
    EXPECT_EQ(removed->size(), 0);

    // Not ready in five ticks: announced as connecting, then waiting.
    auto slow = plugBox(config(0xBDAD, 2, "Slow", false));
    UsbTest::pumpEvents();
    // Four ticks pass without an answer; the fifth announces a placeholder entry, which is then
    // kept as waiting.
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

// The late box turns ready one tick after its placeholder is announced and is updated in place as
// the same object. The box that never turns ready is renamed on the waitingTicks-th tick after its
// announcement: 1 + (waitingTicks - 2) + 1 ticks.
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
    // A box that never answered ready is named by its model and still marked ready.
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

// Re-enumerating on the same path with the same model removes the announced object, and the next
// tick announces a new entry under the same label.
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
    // Starts out ready, so the only thing this test varies is when the answer is given.
    HeldBox() : VorlantMiniEmulation(0xBDAC, "held") { setReady(true); }
    // Blocks the calling thread inside the readiness query, after signalling that it was asked,
    // until release() is called.
    bool isReady(bool *ready) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_asked = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return VorlantMiniEmulation::isReady(ready);
    }
    // Waits up to ten seconds for the query to begin and returns false if it never does.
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

// Thread mode sends the readiness query to a worker thread. The box is handed straight to the
// controller, bypassing the notifier, so the test holds the only path to it.
TEST_F(UsbArrival, ReadinessIsAskedOffTheGuiThread)
{
    BoxWorker::setDefaultMode(BoxWorker::Mode::Thread);
    auto *box = new HeldBox;
    controller()->deviceArrived(box);
    controller()->onTimer(); // returns although the box has not answered
    ASSERT_TRUE(box->waitAsked());
    EXPECT_EQ(arrived->size(), 0);
    box->release();
    // The result comes back through the event loop, which qWaitFor keeps running for up to ten
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return arrived->size() == 1; }, 10000));
    EXPECT_EQ(nameOf(arrived->at(0).at(0)), "Vorlant Mini SDI to Analog");
    // Drops the test's own reference to the box.
    box->Release();
}

// ---- The notifier on its own -------------------------------------------------------

class RecordingDelegate : public IVorlantMiniNotifier::NotificationDelegate
{
public:
    // Keeps every pointer the notifier reports, in order, so tests can check which objects arrive
    // and leave and how often.
    std::vector<IVorlantMini *> arrivals, removals;
    void deviceArrived(IVorlantMini *box) override { arrivals.push_back(box); }
    void deviceRemoved(IVorlantMini *box) override { removals.push_back(box); }
};

// Counts the calls and keeps the arguments of the last one.
class RecordingCompletion : public IVorlantMiniNotifier::BinaryLoadCompletion
{
public:
    int calls = 0;
    IVorlantMini *box = nullptr;
    bool cameBack = false;
    void binaryLoaded(IVorlantMini *loaded, bool back) override
    {
        ++calls;
        box = loaded;
        cameBack = back;
    }
};

class MiniNotifier : public MiniUsbTesting::MiniBusTest
{
protected:
    // The recipient forwards each device-change message to the notifier; that is how boxes plugged
    // in after the start reach the delegate.
    void start()
    {
        notifier = createNotifier();
        ASSERT_NE(notifier, nullptr);
        recipient.handlers.push_back(
            [this](const DeviceChangeMessage &m) { return notifier->HandleDeviceChangeMessage(m); });
        ASSERT_TRUE(notifier->Start(&delegate, &recipient));
    }
    // The notifier is released while the fake bus still exists.
    void TearDown() override
    {
        if (notifier)
            notifier->Release();
        MiniBusTest::TearDown();
    }
    std::shared_ptr<EmulatedMiniBox> plug(uint8_t id)
    {
        EmulatedMiniBox::Config c;
        c.uniqueId = {{0, 0, 0, 0, 0, id}};
        c.label = "Box " + std::to_string(id);
        return plugBox(c);
    }
    // A failed read gives "(unread)", so a comparison with an expected label fails visibly rather
    // than matching on an empty string.
    static std::string labelOf(IVorlantMini *box)
    {
        std::string label;
        return box->getLabel(&label) ? label : std::string("(unread)");
    }

    UsbTest::Recipient recipient;
    RecordingDelegate delegate;
    IVorlantMiniNotifier *notifier = nullptr;
};

TEST_F(MiniNotifier, EachBoxArrivesAsItsOwnObjectAndOnlyTheUnpluggedOneLeaves)
{
    auto first = plug(1);
    auto second = plug(2);
    start();
    ASSERT_EQ(delegate.arrivals.size(), 2u); // present boxes arrive during the start
    EXPECT_NE(delegate.arrivals[0], delegate.arrivals[1]);
    EXPECT_EQ(createNotifier(), nullptr); // one notifier per process
    EXPECT_FALSE(notifier->Start(&delegate, &recipient));
    EXPECT_EQ(delegate.arrivals.size(), 2u);

    // Arrival order is not assumed; the boxes are told apart by label.
    IVorlantMini *firstBox = labelOf(delegate.arrivals[0]) == "Box 1" ? delegate.arrivals[0] : delegate.arrivals[1];
    IVorlantMini *secondBox = firstBox == delegate.arrivals[0] ? delegate.arrivals[1] : delegate.arrivals[0];
    ASSERT_EQ(labelOf(secondBox), "Box 2");
    first->unplug();
    UsbTest::pumpEvents();
    // Only the unplugged box's object is removed; the other still reads its registers.
    EXPECT_EQ(delegate.removals, std::vector<IVorlantMini *>{firstBox});
    EXPECT_EQ(labelOf(secondBox), "Box 2");

    // A box plugged in later arrives through the recipient.
    plug(3);
    UsbTest::pumpEvents();
    ASSERT_EQ(delegate.arrivals.size(), 3u);
    EXPECT_EQ(labelOf(delegate.arrivals[2]), "Box 3");

    // Released, the notifier can be made again.
    notifier->Release();
    notifier = createNotifier();
    EXPECT_NE(notifier, nullptr);
}

TEST_F(MiniNotifier, ABinaryReloadKeepsTheBoxAcrossItsRestarts)
{
    auto reloaded = plug(1);
    auto current = plug(2);
    auto lost = plug(3);
    // A 5000-byte image whose byte i is (i * 7 + 3) mod 256, together with the checksum the
    // emulated xmega computes over it.
    std::vector<uint8_t> binary(5000);
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint32_t size = static_cast<uint32_t>(binary.size());
    const uint32_t expected = UsbEmulation::EmulatedXmega::checksum(binary.data(), binary.size(), 128 * 256);
    // This box already runs the image, so a load onto it is refused.
    current->xmega().setApplication(binary);
    start();
    ASSERT_EQ(delegate.arrivals.size(), 3u);
    std::map<std::string, IVorlantMini *> boxes;
    for (IVorlantMini *box : delegate.arrivals)
        boxes[labelOf(box)] = box;
    RecordingCompletion completion;

    // Refused: a box the notifier does not hold, and one that runs the binary already.
    auto *stranger = new VorlantMiniEmulation(0xBDAC, "stranger");
    EXPECT_FALSE(notifier->willLoadXmegaBinary(stranger, binary.data(), size, expected, &completion));
    stranger->Release();
    EXPECT_FALSE(notifier->willLoadXmegaBinary(boxes["Box 2"], binary.data(), size, expected, &completion));
    EXPECT_EQ(current->xmega().restartCount(), 0);

    // Reloaded: the same box object comes back on the new device; the
    // delegate hears of neither the restarts nor a new box.
    IVorlantMini *box = boxes["Box 1"];
    // The implementation is reached so the test can check that the device under the box is swapped
    // by the reload.
    auto *impl = static_cast<VorlantMiniImpl *>(box);
    QZN::USB::XmegaUSBDevice *before = impl->device();
    ASSERT_TRUE(notifier->willLoadXmegaBinary(box, binary.data(), size, expected, &completion));
    // While Box 1's load is under way, a load onto Box 3 is refused; the same call is accepted
    // further down.
    EXPECT_FALSE(notifier->willLoadXmegaBinary(boxes["Box 3"], binary.data(), size, expected, &completion));
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return completion.calls > 0; }, 20000));
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(completion.box, box);
    EXPECT_TRUE(completion.cameBack);
    // The reload restarts the box twice, and the image ends up as its application.
    EXPECT_EQ(reloaded->xmega().restartCount(), 2);
    EXPECT_TRUE(std::equal(binary.begin(), binary.end(), reloaded->xmega().application().begin()));
    EXPECT_NE(impl->device(), before);
    EXPECT_EQ(delegate.arrivals.size(), 3u);
    EXPECT_TRUE(delegate.removals.empty());
    EXPECT_EQ(labelOf(box), "Box 1"); // its registers through the new device
    // Its removal now names the same box.
    reloaded->unplug();
    UsbTest::pumpEvents();
    EXPECT_EQ(delegate.removals, std::vector<IVorlantMini *>{box});

    // A box that does not come back (the binary fails its check): the
    // completion says so; the delegate is not told of a removal, and a
    // later unplug reports nothing.
    box = boxes["Box 3"];
    box->AddRef(); // the notifier lets go of it
    RecordingCompletion failed;
    // A checksum off by one bit: the image fails its check and the box does not come back.
    ASSERT_TRUE(notifier->willLoadXmegaBinary(box, binary.data(), size, expected ^ 1, &failed));
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return failed.calls > 0; }, 20000));
    EXPECT_EQ(failed.box, box);
    EXPECT_FALSE(failed.cameBack);
    EXPECT_EQ(delegate.removals.size(), 1u);
    // The test's reference was the last one, so the notifier holds the box no longer.
    EXPECT_EQ(box->Release(), 0u);
    // The box the notifier let go of is unknown to it now, so its unplug adds no removal.
    lost->unplug();
    UsbTest::pumpEvents();
    EXPECT_EQ(delegate.removals.size(), 1u);
}

} // namespace
