// The device, interface and notifier objects over the in-memory bus.

#include "UsbTestSupport.h"

#include <QThread>

#include <cstring>
#include <string>

using namespace PlatformUsb;
using namespace QZN::USB;
using UsbTest::FakeBusTest;
using UsbTest::pumpEvents;
using UsbTest::Recipient;

namespace {

// A device that answers vendor request 0x42 IN with scripted bytes, takes
// bulk OUT data and answers bulk IN with it.
class ScriptedBehaviour : public FakeDeviceBehaviour
{
public:
    // Bytes returned to vendor request 0x42 IN, cut to the request's length; tests replace them
    // between requests to change the answer.
    std::vector<std::uint8_t> answer;
    // Holds only the latest bulk OUT payload, which bulk IN then echoes back.
    std::vector<std::uint8_t> bulk;
    int bulkOut(std::uint8_t, const std::uint8_t *data, std::uint32_t length) override
    {
        // Replaces rather than appends, so each write sets what the next read returns.
        bulk.assign(data, data + length);
        return kSuccess;
    }
    int bulkIn(std::uint8_t, std::uint8_t *buffer, std::uint32_t &length) override
    {
        // Returns no more than was written: a read of 8 after a write of 5 yields 5 bytes, as the
        // async read test expects.
        length = static_cast<std::uint32_t>(std::min<size_t>(length, bulk.size()));
        std::memcpy(buffer, bulk.data(), length);
        return kSuccess;
    }
    int control(const ControlSetup &setup, std::uint8_t *data, unsigned &transferred) override
    {
        transferred = 0;
        // Every other request, and any OUT request, stalls; the short-answer test relies on this
        // when it changes bRequest to 0x43 to get kUsbStall.
        if (setup.request != 0x42 || !setup.isIn())
            return kStall;
        // Answers at most the requested length: with answer {1, 2} and wLength 4, transferred is
        // 2, a short answer the short-answer test expects to fail.
        transferred = static_cast<unsigned>(std::min<size_t>(answer.size(), setup.length));
        std::memcpy(data, answer.data(), transferred);
        return kSuccess;
    }
};

// Builds one configuration with two interfaces: number 0 with class 0xFF, and number 1 with other
// class numbers and alternate setting 1. This lets each wildcard case in the interface test single
// out one of them.
DeviceModel vendorModel(std::uint16_t vid, std::uint16_t pid)
{
    DeviceModel m;
    m.vendorId = vid;
    m.productId = pid;
    ConfigurationModel c;
    c.interfaces.push_back(makeVendorInterface(0, 0xFF, 0x02, 0x01, 64));
    InterfaceModel other = makeVendorInterface(1, 0x03, 0x04, 0x03, 64);
    other.alternateSetting = 1;
    c.interfaces.push_back(other);
    m.configurations.push_back(c);
    return m;
}

// Logs "+pid" on arrival and "-pid" on removal, so one vector shows both the order and the kind of
// events; `self` is the Events passed as callback context.
struct Events
{
    std::vector<std::string> log;
    static void arrived(IUSBDevice *device, void *self)
    {
        std::uint16_t pid = 0;
        device->GetDeviceProduct(&pid);
        static_cast<Events *>(self)->log.push_back("+" + std::to_string(pid));
    }
    static void removed(IUSBDevice *device, void *self)
    {
        std::uint16_t pid = 0;
        device->GetDeviceProduct(&pid);
        static_cast<Events *>(self)->log.push_back("-" + std::to_string(pid));
    }
};

class UsbDriverTest : public FakeBusTest
{
};

TEST_F(UsbDriverTest, NotifierReportsPresentDevicesAtOnceThenArrivalsAndRemovalsInOrder)
{
    // Both devices are present before the notifier exists, and only vendor 0x1111 passes the
    // filter. So creation reports exactly "+1", before any handler is routed to it.
    bus.plug(vendorModel(0x1111, 1), std::make_shared<ScriptedBehaviour>());
    bus.plug(vendorModel(0x2222, 2), std::make_shared<ScriptedBehaviour>()); // another vendor
    Events events;
    Recipient recipient;
    USBDeviceFilter filter;
    filter.vendorIds = {0x1111};
    QZNUsb_DeviceNotifier *notifier = QZNUsb_CreateDeviceNotifier(&Events::arrived, &events, &Events::removed,
                                                                  &events, &filter, &recipient, 0);
    ASSERT_NE(notifier, nullptr);
    // The notifier sees later messages only through this handler; the initial "+1" was already
    // logged during creation.
    recipient.handlers.push_back(
        [notifier](const DeviceChangeMessage &m) { return QZNUsb_HandleDeviceChangeMessage(notifier, m); });
    EXPECT_EQ(events.log, std::vector<std::string>({"+1"}));

    auto third = bus.plug(vendorModel(0x1111, 3), std::make_shared<ScriptedBehaviour>());
    bus.plug(vendorModel(0x2222, 4), std::make_shared<ScriptedBehaviour>());
    // Nothing is delivered inside the bus's call: only through the event loop.
    EXPECT_EQ(events.log.size(), 1u);
    // Delivers "+3"; product 4 has vendor 0x2222 and is filtered out.
    pumpEvents();
    // The same path is reused for a different product, and the log shows a separate removal and
    // arrival rather than nothing.
    bus.unplug(third->path());
    bus.plug(vendorModel(0x1111, 5), std::make_shared<ScriptedBehaviour>(), third->path());
    pumpEvents();
    EXPECT_EQ(events.log, std::vector<std::string>({"+1", "+3", "-3", "+5"}));

    // A removal for a device that already left is not handled again.
    DeviceChangeMessage stale{DeviceChangeMessage::Kind::Removal, 0x1111, 3, "9-9"};
    // False means not handled, so the Recipient would offer the message to its next handler
    // instead of stopping.
    EXPECT_FALSE(QZNUsb_HandleDeviceChangeMessage(notifier, stale));
    QZNUsb_DestroyDeviceNotifier(notifier);
    // Destroying reports no removals.
    EXPECT_EQ(events.log.size(), 4u);
}

// Notifiers sharing a recipient add it to the registry once, and it leaves only when the last of
// them is destroyed.
TEST_F(UsbDriverTest, TwoNotifiersOnOneRecipientShareOneWatch)
{
    Recipient recipient;
    QZNUsb_DeviceNotifier *first =
        QZNUsb_CreateDeviceNotifier(nullptr, nullptr, nullptr, nullptr, nullptr, &recipient, 0);
    QZNUsb_DeviceNotifier *second =
        QZNUsb_CreateDeviceNotifier(nullptr, nullptr, nullptr, nullptr, nullptr, &recipient, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QZNUsb_RegisteredRecipientCount(), 1);
    QZNUsb_DestroyDeviceNotifier(first);
    EXPECT_EQ(QZNUsb_RegisteredRecipientCount(), 1);
    QZNUsb_DestroyDeviceNotifier(second);
    EXPECT_EQ(QZNUsb_RegisteredRecipientCount(), 0);
    // Once that recipient has left the registry, a further notifier on it is refused with null,
    // and nothing is registered again.
    EXPECT_EQ(QZNUsb_CreateDeviceNotifier(nullptr, nullptr, nullptr, nullptr, nullptr, &recipient, 2),
              nullptr);
    EXPECT_EQ(QZNUsb_RegisteredRecipientCount(), 0);
}

TEST_F(UsbDriverTest, ShortDeviceToHostAnswerFailsAndLeavesTheBufferAlone)
{
    auto behaviour = std::make_shared<ScriptedBehaviour>();
    behaviour->answer = {1, 2};
    auto platformDevice = bus.plug(vendorModel(0x1111, 1), behaviour);
    ASSERT_EQ(platformDevice->open(), kSuccess);
    IUSBDevice *device = QZNUsb_WrapDevice(platformDevice);
    std::uint8_t buffer[4] = {9, 9, 9, 9};
    USBDeviceRequest request;
    // 0xC0 is the standard USB request type for a device-to-host vendor request addressed to the
    // device.
    QZNUsb_MakeVendorRequest(&request, 1, 0x42);
    EXPECT_EQ(request.bmRequestType, 0xC0);
    request.wLength = 4;
    request.data = buffer;
    // Only 2 of the 4 requested bytes come back, so the whole request fails and nothing is copied:
    // buffer[0] keeps its 9.
    EXPECT_EQ(device->DeviceRequest(&request), kUsbFailure);
    EXPECT_EQ(buffer[0], 9);
    behaviour->answer = {1, 2, 3, 4};
    EXPECT_EQ(device->DeviceRequest(&request), kUsbSuccess);
    EXPECT_EQ(buffer[3], 4);
    // A stalled request and a vanished device map to their codes.
    request.bRequest = 0x43;
    EXPECT_EQ(device->DeviceRequest(&request), kUsbStall);
    EXPECT_EQ(device->DeviceRequest(nullptr), kUsbInvalidArgument);
    // The predicate makes the next control transfer end with kTimeout, which the wrapper maps to
    // kUsbTimeout.
    bus.injectFailure([](const TransferRecord &r) { return r.kind == TransferRecord::Kind::Control; },
                      kTimeout);
    request.bRequest = 0x42;
    EXPECT_EQ(device->DeviceRequest(&request), kUsbTimeout);
    // After unplugging, requests on the still-held wrapper report kUsbDeviceGone.
    bus.unplug(platformDevice->path());
    EXPECT_EQ(device->DeviceRequest(&request), kUsbDeviceGone);
    std::uint32_t value = 7;
    // On the vanished device this getter returns 1 and does not write its output.
    EXPECT_EQ(device->GetDeviceLong829(&value), 1);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(device->Open(), 0);
    EXPECT_EQ(device->Close(), 0);
    // Gives back the reference WrapDevice returned.
    device->Release();
}

TEST_F(UsbDriverTest, InterfacesMatchWithWildcardsAndOpenOnce)
{
    auto platformDevice = bus.plug(vendorModel(0x1111, 1), std::make_shared<ScriptedBehaviour>());
    ASSERT_EQ(platformDevice->open(), kSuccess);
    IUSBDevice *device = QZNUsb_WrapDevice(platformDevice);
    // Interfaces are iterated only after a configuration is selected.
    ASSERT_EQ(device->SetConfiguration(0), kUsbSuccess);
    struct Case
    {
        USBInterfaceMatch match;
        int count;
    } cases[] = {
        {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 2},
        {{0x00FF, 0x00FF, 0x00FF, 0xFFFF}, 1},
        {{0xFFFF, 0xFFFF, 0xFFFF, 0x0001}, 1},
        {{0x0003, 0xFFFF, 0xFFFF, 0x0000}, 0},
    };
    // Each interface the iterator yields is released at once. Only the count is compared: 2 for
    // all wildcards, 1 for class 0xFF or for alternate setting 1, and 0 for class 3 at setting 0.
    for (const Case &c : cases) {
        IUSBInterfaceIterator *it = nullptr;
        ASSERT_EQ(device->CreateInterfaceIterator(&c.match, &it), kUsbSuccess);
        int n = 0;
        IUSBInterface *iface = nullptr;
        while (it->Next(&iface)) {
            ++n;
            iface->Release();
        }
        it->Release();
        EXPECT_EQ(n, c.count);
    }

    // Selects interface 0, the vendor-class one.
    USBInterfaceMatch vendor{0x00FF, 0x00FF, 0x00FF, 0xFFFF};
    IUSBInterfaceIterator *it = nullptr;
    ASSERT_EQ(device->CreateInterfaceIterator(&vendor, &it), kUsbSuccess);
    IUSBInterface *iface = nullptr;
    ASSERT_TRUE(it->Next(&iface));
    it->Release();
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    // Writing before the interface is opened fails.
    EXPECT_EQ(iface->WritePipe(2, buffer, 4, 100, 100), kUsbFailure); // not claimed
    // Closing an interface that is not open still succeeds.
    EXPECT_EQ(iface->Close(), kUsbSuccess);                           // closing what is not open
    ASSERT_EQ(iface->Open(), kUsbSuccess);
    // A second Open fails while the first is in effect.
    EXPECT_EQ(iface->Open(), kUsbFailure);
    std::uint8_t pipes = 0, direction = 9, type = 9, interval = 9;
    std::uint16_t packet = 0;
    ASSERT_EQ(iface->GetNumberOfPipes(&pipes), kUsbSuccess);
    EXPECT_EQ(pipes, 2);
    // Pipes are numbered from 1; the two pipes are 1 and 2, and pipe 3 is out of range. The async
    // tests read on 1 and write on 2.
    ASSERT_EQ(iface->GetPipeProperties(2, &direction, &type, &packet, &interval), kUsbSuccess);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(packet, 64);
    EXPECT_NE(iface->GetPipeProperties(3, &direction, &type, &packet, &interval), kUsbSuccess);
    // A zero-length packet goes out as such.
    bus.clearLog();
    // A null buffer with length 0 produces exactly one BulkOut record with empty data, not a
    // skipped transfer.
    EXPECT_EQ(iface->WritePipe(2, nullptr, 0, 100, 100), kUsbSuccess);
    ASSERT_EQ(bus.log().size(), 1u);
    EXPECT_EQ(bus.log()[0].kind, TransferRecord::Kind::BulkOut);
    EXPECT_TRUE(bus.log()[0].data.empty());
    // A null event is not the wrapper's to handle.
    EXPECT_EQ(device->HandleAsyncEvent(nullptr, iface), kUsbNotHandled);
    iface->Release();
    device->Release();
}

// Records the arguments of the latest completion call and whether it ran on the application
// object's thread.
struct Completion
{
    int calls = 0;
    int failed = -1;
    int bytes = -1;
    bool onMainThread = false;
    static void done(int failed, int bytes, void *self)
    {
        auto *c = static_cast<Completion *>(self);
        ++c->calls;
        c->failed = failed;
        c->bytes = bytes;
        c->onMainThread = QThread::currentThread() == UsbTest::app().thread();
    }
};

class AsyncTransferTest : public UsbDriverTest
{
protected:
    // Each test starts with a configured device and its vendor interface taken from an iterator
    // but not yet opened.
    void SetUp() override
    {
        UsbDriverTest::SetUp();
        behaviour = std::make_shared<ScriptedBehaviour>();
        auto platformDevice = bus.plug(vendorModel(0x1111, 1), behaviour);
        ASSERT_EQ(platformDevice->open(), kSuccess);
        device = QZNUsb_WrapDevice(platformDevice);
        ASSERT_EQ(device->SetConfiguration(0), kUsbSuccess);
        USBInterfaceMatch vendor{0x00FF, 0x00FF, 0x00FF, 0xFFFF};
        IUSBInterfaceIterator *it = nullptr;
        ASSERT_EQ(device->CreateInterfaceIterator(&vendor, &it), kUsbSuccess);
        ASSERT_TRUE(it->Next(&iface));
        it->Release();
    }
    // iface is released only if the test has not released it and set it to null, as the deletion
    // test does.
    void TearDown() override
    {
        if (iface)
            iface->Release();
        device->Release();
        UsbDriverTest::TearDown();
    }
    std::shared_ptr<ScriptedBehaviour> behaviour;
    IUSBDevice *device = nullptr;
    IUSBInterface *iface = nullptr;
    // The QObject handed to SetAsyncNotification, whose thread completions are expected on.
    QObject receiver;
};

TEST_F(AsyncTransferTest, CompletionsRunOnTheReceiversThread)
{
    device->SetAsyncNotification(&receiver, 0x8001);
    ASSERT_EQ(iface->Open(), kUsbSuccess); // opened after: gets the notification too
    const std::uint8_t out[5] = {1, 2, 3, 4, 5};
    Completion write, read;
    ASSERT_EQ(iface->WritePipeAsync(2, out, 5, &Completion::done, &write), kUsbSuccess);
    // Completion arrives only through the event loop, so the test pumps until the callback has
    // run.
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return write.calls == 1; }));
    EXPECT_EQ(write.failed, 0);
    EXPECT_EQ(write.bytes, 5);
    EXPECT_TRUE(write.onMainThread);

    std::uint8_t in[8] = {};
    ASSERT_EQ(iface->ReadPipeAsync(1, in, 8, &Completion::done, &read), kUsbSuccess);
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return read.calls == 1; }));
    // The behaviour echoes the 5 bytes just written, though 8 were asked for.
    EXPECT_EQ(read.bytes, 5);
    EXPECT_EQ(in[4], 5);

    Completion failedWrite;
    // A stalled bulk OUT still starts successfully; the failure reaches the callback as failed 1
    // with 0 bytes.
    bus.injectFailure([](const TransferRecord &r) { return r.kind == TransferRecord::Kind::BulkOut; },
                      kStall);
    ASSERT_EQ(iface->WritePipeAsync(2, out, 5, &Completion::done, &failedWrite), kUsbSuccess);
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return failedWrite.calls == 1; }));
    EXPECT_EQ(failedWrite.failed, 1);
    EXPECT_EQ(failedWrite.bytes, 0);
    int unknown = 0;
    // An event pointer the wrapper never issued is not handled.
    EXPECT_EQ(device->HandleAsyncEvent(&unknown, iface), kUsbNotHandled);
}

TEST_F(AsyncTransferTest, WithoutAReceiverTheOwnerCompletesAndDeletionCallsNothing)
{
    const std::uint8_t out[3] = {7, 8, 9};
    Completion first, second;
    // Starting a transfer on an unopened interface fails; the same Completion is reused below, and
    // its count shows only the later call.
    EXPECT_EQ(iface->WritePipeAsync(2, out, 3, &Completion::done, &first), kUsbFailure); // not open
    ASSERT_EQ(iface->Open(), kUsbSuccess);
    ASSERT_EQ(iface->WritePipeAsync(2, out, 3, &Completion::done, &first), kUsbSuccess);
    ASSERT_EQ(iface->WritePipeAsync(2, out, 3, &Completion::done, &second), kUsbSuccess);
    void *events[4] = {};
    std::uint32_t count = 0;
    // Two transfers are pending, so room for one event is refused, and room for four returns both.
    EXPECT_EQ(iface->GetPendingEvents(events, 1, &count), kUsbInvalidArgument);
    ASSERT_EQ(iface->GetPendingEvents(events, 4, &count), kUsbSuccess);
    ASSERT_EQ(count, 2u);
    // Without a receiver, completing an event runs its callback at once, inside this call.
    ASSERT_EQ(iface->CompleteAsyncTransfer(events[0]), kUsbSuccess);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.bytes, 3);
    // An event already completed is no longer accepted.
    EXPECT_EQ(iface->CompleteAsyncTransfer(events[0]), kUsbInvalidArgument);
    iface->Release(); // the second is still pending: its callback never runs
    iface = nullptr;
    pumpEvents();
    EXPECT_EQ(second.calls, 0);
}

} // namespace

// A product family's notifier lives as long as the program (families belong
// to their plug-in until the process ends): a watch still registered when
// the program exits must not bring the exit down. In a fresh process (the
// thread-safe death-test style runs the test in a new one), the watch on the
// system bus is made before the bus itself, as in the program.
TEST(UsbDriverExit, AWatchStillRegisteredAtExitEndsTheProgramCleanly)
{
    // Each statement run in a re-executed child process; there, std::exit runs the destructors of
    // these function statics. Code 3 separates a failed setup from a crash or hang at exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static FunctionRecipient recipient([](const DeviceChangeMessage &) {});
            // Kept, as a family keeps its notifier.
            static QZNUsb_DeviceNotifier *notifier =
                QZNUsb_CreateDeviceNotifier(nullptr, nullptr, nullptr, nullptr, nullptr, &recipient, 0);
            std::exit(notifier && QZNUsb_RegisteredRecipientCount() == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
