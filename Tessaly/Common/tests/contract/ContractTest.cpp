/*
 * Checks the plug-in contract with minimal subclasses that override only what each test needs, so
 * every other answer comes from the base classes. It covers the default answers of
 * VisibleDeviceBase and ProductFamilyBase, casting a family by class name and by interface, the
 * declared order and payload of the family signals, and delivery of device-change messages to a
 * family. It also covers DeviceFirmwareUpdater's still-frame fallback and its firmware check. Each
 * test builds its own objects. The tests that spy on VisibleDevice pointers call
 * registerContractMetaTypes first.
 */
#include "contract/DeviceFirmwareUpdater.h"
#include "contract/ProductFamilyBase.h"
#include "contract/VisibleDevice.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QSignalSpy>

#include <vector>

namespace {

// Overrides only the five name and picture methods, so every other VisibleDevice answer in the
// tests is a base-class default.
class MinimalDevice : public VisibleDeviceBase
{
public:
    QString familyName() override { return QStringLiteral("Test"); }
    QString modelName() override { return QStringLiteral("Model"); }
    QPixmap image() override { return QPixmap(); }
    QPixmap thumbnail() override { return QPixmap(); }
    QString displayName() override { return QStringLiteral("Name"); }
};

class MinimalFamily : public ProductFamilyBase
{
public:
    QString familyName() override { return QStringLiteral("Test"); }
    // start only records that it ran; UsbFamily reads the flag to decide whether it can accept
    // messages.
    void start() override { started = true; }
    bool started = false;
};

class UsbFamily : public MinimalFamily
{
public:
    // Records every message, accepted or not, then accepts only after start and only for vendor
    // 0x1edb; the recorded messages prove that each delivery reached this method.
    bool handleNativeEvent(const DeviceChangeMessage &message) override
    {
        messages.push_back(message);
        return started && message.vendorId == 0x1edb;
    }
    std::vector<DeviceChangeMessage> messages;
};

// Implements only a firmware check that always reports current and an empty update; still frames
// are left to the base class.
class NoStillFrames : public DeviceFirmwareUpdater
{
public:
    bool checkFirmwareCurrent() override { return true; }
    void startUpdate() override {}
};

TEST(VisibleDeviceBase, Defaults)
{
    MinimalDevice device;
    // Reads through the VisibleDevice interface, the type the host holds.
    VisibleDevice &d = device;
    EXPECT_TRUE(d.addressText().isEmpty());
    EXPECT_TRUE(d.launcherConnectionIcon().isNull());
    EXPECT_TRUE(d.cardConnectionIcon().isNull());
    EXPECT_FALSE(d.isUSB());
    EXPECT_FALSE(d.isUpdateOnly());
    EXPECT_TRUE(d.updateStatusTitle().isEmpty());
    EXPECT_FALSE(d.isUpdateAvailable());
    EXPECT_TRUE(d.availableVersion().isEmpty());
    EXPECT_EQ(d.firmwareUpdater(), nullptr);
    EXPECT_EQ(d.accessoryWidget(), nullptr);
    // Setup is the only capability that defaults to available.
    EXPECT_TRUE(d.isSetupAvailable());
    EXPECT_FALSE(d.hasControlApp());
    EXPECT_TRUE(d.controlAppIcon().isNull());
    EXPECT_TRUE(d.controlAppHoverIcon().isNull());
    EXPECT_TRUE(d.softwareVersion().isEmpty());
}

TEST(ProductFamilyBase, DefaultsAnswerLikeAnAbsentFamily)
{
    MinimalFamily family;
    ProductFamily &f = family;
    MinimalDevice device;
    const BonjourInfo info;
    EXPECT_TRUE(f.canClose());
    EXPECT_FALSE(f.bonjourDeviceAdded(info));
    EXPECT_FALSE(f.bonjourDeviceRemoved(info));
    EXPECT_FALSE(f.bonjourDeviceUpdated(info));
    EXPECT_TRUE(f.versionReport().isEmpty());
    EXPECT_FALSE(f.handleNativeEvent(DeviceChangeMessage{}));
    // These calls have no result; the test only needs them to return when given null parents and a
    // device the family never announced.
    f.showDevice(&device, nullptr);
    f.showControlApp(&device, nullptr);
    f.updateFirmware(&device, nullptr);
    f.setMainWindowMenu(nullptr);
    f.shutdown();
    EXPECT_EQ(family.eventWindowId(), WId(0));
}

TEST(ProductFamilyBase, CastsByNameAndByType)
{
    MinimalFamily family;
    QObject *object = &family;
    // By class name qt_metacast gives the ProductFamilyBase address, and by interface name it
    // gives the ProductFamily subobject, which can sit at another address under multiple
    // inheritance; productFamilyCast must return the latter.
    EXPECT_EQ(object->qt_metacast("ProductFamilyBase"), static_cast<void *>(&family));
    EXPECT_EQ(object->qt_metacast("ProductFamily"),
              static_cast<void *>(static_cast<ProductFamily *>(&family)));
    EXPECT_EQ(productFamilyCast(object), static_cast<ProductFamily *>(&family));
    QObject plain;
    // A QObject that is not a family gives null, and so does null itself.
    EXPECT_EQ(productFamilyCast(&plain), nullptr);
    EXPECT_EQ(productFamilyCast(nullptr), nullptr);
}

TEST(ProductFamilyBase, SignalsInOrderCarryTheDevice)
{
    const QMetaObject &meta = ProductFamilyBase::staticMetaObject;
    const char *expected[] = {"deviceArrived(VisibleDevice*)", "deviceRemoved(VisibleDevice*)",
                              "deviceInfoChanged(VisibleDevice*)", "displayDevice(VisibleDevice*)"};
    std::vector<QByteArray> signatures;
    // Starting at methodOffset counts only what ProductFamilyBase itself declares, so inherited
    // QObject signals such as destroyed are left out.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            signatures.push_back(meta.method(i).methodSignature());
    }
    // Declaration order fixes the signal indices, so reordering the four signals fails here.
    ASSERT_EQ(signatures.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(signatures[i], QByteArray(expected[i]));

    registerContractMetaTypes();
    MinimalFamily family;
    MinimalDevice device;
    QSignalSpy arrived(&family, SIGNAL(deviceArrived(VisibleDevice *)));
    emit family.deviceArrived(&device);
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_EQ(arrived.at(0).at(0).value<VisibleDevice *>(), &device);
}

TEST(ProductFamilyBase, DeviceChangesReachTheFamilyOnOnePath)
{
    UsbFamily family;
    DeviceChangeMessage ours;
    ours.vendorId = 0x1edb;
    ours.productId = 0xbd5d;
    ours.path = "1-2.4";
    DeviceChangeMessage foreign = ours;
    foreign.vendorId = 0x046d;

    // Before start the family has nothing to hand the message to.
    EXPECT_FALSE(family.deliverDeviceChange(ours));
    family.start();
    // After start the same message is accepted, and the foreign vendor is delivered but refused,
    // so all three calls reach handleNativeEvent.
    EXPECT_TRUE(family.deliverDeviceChange(ours));
    EXPECT_FALSE(family.deliverDeviceChange(foreign));
    ASSERT_EQ(family.messages.size(), 3u);
    // Entry 1 is the accepted delivery; its path and product id arrive unchanged.
    EXPECT_EQ(family.messages[1].path, "1-2.4");
    EXPECT_EQ(family.messages[1].productId, 0xbd5d);
}

TEST(DeviceFirmwareUpdater, StillFramesFailWhereUnsupported)
{
    NoStillFrames updater;
    QSignalSpy updated(&updater, &DeviceFirmwareUpdater::firmwareUpdated);
    // NoStillFrames has no still-frame support, so each call only emits firmwareUpdated(1), the
    // failure the test name refers to.
    updater.loadStillFrameFromFile(3, QStringLiteral("/tmp/none.png"));
    updater.saveStillFrameToFile(3, QStringLiteral("/tmp/none.png"));
    ASSERT_EQ(updated.count(), 2);
    EXPECT_EQ(updated.at(0).at(0).toInt(), 1);
    EXPECT_EQ(updated.at(1).at(0).toInt(), 1);

    const QMetaObject &meta = DeviceFirmwareUpdater::staticMetaObject;
    // The three updater signals must keep this declaration order.
    EXPECT_LT(meta.indexOfSignal("isFirmwareCurrent(bool)"), meta.indexOfSignal("firmwareUpdated(int)"));
    EXPECT_LT(meta.indexOfSignal("firmwareUpdated(int)"), meta.indexOfSignal("firmwareUpdateProgress(int)"));
}

TEST(DeviceFirmwareUpdater, FirmwareCheckAnswersAfterItReturns)
{
    NoStillFrames updater; // its check answers current
    QSignalSpy answered(&updater, &DeviceFirmwareUpdater::isFirmwareCurrent);
    // The answer is not emitted inside startFirmwareCheck but from the event loop that wait runs,
    // so a receiver connected right after the call still gets it.
    updater.startFirmwareCheck();
    EXPECT_EQ(answered.count(), 0);
    ASSERT_TRUE(answered.wait(1000));
    ASSERT_EQ(answered.count(), 1);
    EXPECT_TRUE(answered.at(0).at(0).toBool());
    // A current answer leaves failureReason empty.
    EXPECT_TRUE(updater.failureReason().isEmpty());
}

} // namespace
