// The device list: display order, selection, removal and the family lookup,
// with fake devices announced through a fake family's signals.
#include "window/DeviceList.h"
#include "FakeDevices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Fixture holding a device list wired to two fake families, plus the fake devices it hands out;
// each test announces devices only by emitting a family signal.
class DeviceListTest : public ::testing::Test
{
protected:
    // Connects all three signals of both families to the list's slots, so the list sees a family
    // as the sender of every announcement; the last tests show that a direct call without such a
    // sender adds nothing.
    void SetUp() override
    {
        for (FakeFamily *f : {&family, &otherFamily}) {
            QObject::connect(f, &FakeFamily::deviceArrived, &list, &DeviceList::onDeviceAdded);
            QObject::connect(f, &FakeFamily::deviceRemoved, &list, &DeviceList::onDeviceRemoved);
            QObject::connect(f, &FakeFamily::deviceInfoChanged, &list, &DeviceList::onDeviceInfoChanged);
        }
    }

    // The fixture owns each device, so it outlives its emission; the returned raw pointer is what
    // the list stores and what the checks compare against.
    FakeDevice *make(const QString &name, bool usb)
    {
        devices.push_back(std::make_unique<FakeDevice>(name, usb));
        return devices.back().get();
    }

    // Reads display names in list position order through deviceAt, giving one value to compare per
    // test.
    QStringList order() const
    {
        QStringList names;
        for (int i = 0; i < list.count(); ++i)
            names << list.deviceAt(i)->displayName();
        return names;
    }

    DeviceList list;
    FakeFamily family;
    // A second family with its own name, for checking familyOf and that a repeat announcement from
    // another family does not re-attribute a device.
    FakeFamily otherFamily{QStringLiteral("Quessa")};
    std::vector<std::unique_ptr<FakeDevice>> devices;
};

// Arrivals B (network), Z (USB), A (network) and C (USB) give the USB group C, Z, then the network
// group A, B; B, selected as the first arrival, ends at index 3 because the selection follows the
// device, not its position.
TEST_F(DeviceListTest, UsbDevicesComeFirstEachGroupByNameAndTheFirstArrivalStaysSelected)
{
    QSignalSpy added(&list, &DeviceList::deviceListAdded);
    QSignalSpy selected(&list, &DeviceList::deviceListSelected);
    FakeDevice *b = make("B", false);
    emit family.deviceArrived(b);
    EXPECT_EQ(list.selectedDevice(), b);
    emit family.deviceArrived(make("Z", true));
    emit family.deviceArrived(make("A", false));
    emit family.deviceArrived(make("C", true));

    EXPECT_EQ(order(), (QStringList{"C", "Z", "A", "B"}));
    EXPECT_EQ(list.selectedDevice(), b);
    EXPECT_EQ(list.selectedIndex(), 3);
    EXPECT_EQ(added.count(), 4);
    EXPECT_EQ(selected.count(), 0); // the implicit first selection is not signalled
}

// Sorting goes by raw UTF-16 code unit, not locale: 'D' (0x44) and 'Z' (0x5A) precede 'a' (0x61),
// and 'Ä' (0xC4) follows them all; the two "Deck" entries have equal names, so only the pointer
// checks prove that arrival order is kept.
TEST_F(DeviceListTest, NamesSortByCodeUnitAndEqualNamesKeepTheirArrivalOrder)
{
    FakeDevice *first = make("Deck", false);
    FakeDevice *second = make("Deck", false);
    emit family.deviceArrived(make("apple", false));
    emit family.deviceArrived(first);
    emit family.deviceArrived(make("Zulu", false));
    emit family.deviceArrived(second);
    emit family.deviceArrived(make("\u00c4rger", false)); // beyond ASCII: after every ASCII name

    EXPECT_EQ(order(), (QStringList{"Deck", "Deck", "Zulu", "apple", "\u00c4rger"}));
    EXPECT_EQ(list.indexOf(first), 0);
    EXPECT_EQ(list.indexOf(second), 1);
}

// An info change updates in place: A, renamed Z and made USB, stays ahead of B, and
// deviceListChanged fires once with the device pointer.
TEST_F(DeviceListTest, ALaterChangeOfNameOrConnectionKeepsThePosition)
{
    FakeDevice *a = make("A", false);
    emit family.deviceArrived(a);
    emit family.deviceArrived(make("B", false));
    QSignalSpy changed(&list, &DeviceList::deviceListChanged);
    a->m_name = "Z";
    a->m_usb = true;
    emit family.deviceInfoChanged(a);
    EXPECT_EQ(order(), (QStringList{"Z", "B"}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<VisibleDevice *>(), a);

    // Only a new addition sorts it again; it then counts as USB.
    emit family.deviceRemoved(a);
    // After removal the list is [B]; re-adding sorts Z by its current attributes, so as a USB
    // device it goes ahead of the network devices B and Y.
    emit family.deviceArrived(a);
    emit family.deviceArrived(make("Y", false));
    EXPECT_EQ(order(), (QStringList{"Z", "B", "Y"}));
}

// Three network devices A, B, C; removing the selected C moves the selection to index 0, and these
// implicit moves emit no deviceListSelected.
TEST_F(DeviceListTest, RemovingTheSelectedDeviceSelectsTheFirstAndEmptyingClearsTheSelection)
{
    FakeDevice *a = make("A", false);
    FakeDevice *b = make("B", false);
    FakeDevice *c = make("C", false);
    for (FakeDevice *d : {a, b, c})
        emit family.deviceArrived(d);
    // This explicit selection happens before the spies exist, so its signal is not counted below.
    list.select(2);
    ASSERT_EQ(list.selectedDevice(), c);

    QSignalSpy removed(&list, &DeviceList::deviceListRemoved);
    QSignalSpy selected(&list, &DeviceList::deviceListSelected);
    emit family.deviceRemoved(c);
    EXPECT_EQ(list.selectedDevice(), a); // the first device, not a neighbour
    emit family.deviceRemoved(a);
    emit family.deviceRemoved(b);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectedDevice(), nullptr);
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(removed.count(), 3);
    EXPECT_EQ(selected.count(), 0);

    // An unlisted device: nothing changes, the removal is still signalled.
    emit family.deviceRemoved(b);
    // Removing a pointer that is not listed still emits deviceListRemoved, and familyOf answers
    // null for it.
    EXPECT_EQ(removed.count(), 4);
    EXPECT_EQ(list.familyOf(b), nullptr);
}

// On an empty list, stepping and selecting are no-ops that emit nothing.
TEST_F(DeviceListTest, SelectionStepsStopAtTheEndsAndSelectIgnoresPositionsOutsideTheList)
{
    QSignalSpy selected(&list, &DeviceList::deviceListSelected);
    list.selectNext();
    list.selectPrevious();
    list.select(0);
    EXPECT_EQ(selected.count(), 0);

    FakeDevice *a = make("A", false);
    FakeDevice *b = make("B", false);
    emit family.deviceArrived(a);
    emit family.deviceArrived(b);

    list.selectPrevious(); // on the first
    EXPECT_EQ(selected.count(), 0);
    list.selectNext();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].value<VisibleDevice *>(), b);
    list.selectNext(); // on the last
    EXPECT_EQ(selected.count(), 1);

    // Positions below zero or at or past count() are ignored without a signal; deviceAt returns
    // null for the same positions.
    for (int index : {-1, 2, 1000})
        list.select(index);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(list.selectedDevice(), b);
    EXPECT_EQ(list.deviceAt(-1), nullptr);
    EXPECT_EQ(list.deviceAt(2), nullptr);

    list.select(0);
    EXPECT_EQ(list.selectedDevice(), a);
    list.selectPrevious();
    // select(0) gave the second signal; selectPrevious at index 0 gave none.
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(DeviceListTest, FamilyOfNamesTheAnnouncingFamilyAndCallsFromOthersAreIgnored)
{
    FakeDevice *a = make("A", false);
    FakeDevice *q = make("Q", false);
    emit family.deviceArrived(a);
    emit otherFamily.deviceArrived(q);
    EXPECT_EQ(list.familyOf(a), static_cast<ProductFamily *>(&family));
    EXPECT_EQ(list.familyOf(q), static_cast<ProductFamily *>(&otherFamily));

    // Not through a family's signal: no sender, or a sender that is no family.
    QSignalSpy added(&list, &DeviceList::deviceListAdded);
    FakeDevice *stray = make("S", false);
    // A direct call has no sender, and the lambda below gives a sender that is a plain QObject;
    // the list drops both, so it keeps its 2 entries and emits no deviceListAdded.
    list.onDeviceAdded(stray);
    QObject notAFamily;
    QObject::connect(&notAFamily, &QObject::objectNameChanged, &list, [&] { list.onDeviceAdded(stray); });
    notAFamily.setObjectName("x");
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(added.count(), 0);
}

// An announcement of a pointer already listed is ignored, even from another family, so familyOf
// keeps naming the first announcer.
TEST_F(DeviceListTest, ADeviceAnnouncedTwiceIsListedOnceAndGoneAfterOneRemoval)
{
    auto twice = std::make_unique<FakeDevice>("T", false);
    QSignalSpy added(&list, &DeviceList::deviceListAdded);
    emit family.deviceArrived(twice.get());
    emit family.deviceArrived(twice.get());
    emit otherFamily.deviceArrived(twice.get());
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(list.familyOf(twice.get()), static_cast<ProductFamily *>(&family));

    // The family deletes the device right after announcing its removal:
    // nothing of it may stay behind.
    VisibleDevice *gone = twice.get();
    // The device is freed right after its removal; the checks that follow only compare the stale
    // pointer and never dereference it.
    emit family.deviceRemoved(gone);
    twice.reset();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.indexOf(gone), -1);
    EXPECT_EQ(list.selectedDevice(), nullptr);
}

} // namespace
