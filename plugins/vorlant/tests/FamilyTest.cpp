// The family's claim of DNS-SD devices, its unique-id rules over USB and
// network entries, the gallery entries themselves and the version report.
#include "VorlantTesting.h"

#include "connection/VorlantBonjourConnection.h"
#include "connection/VorlantUSBConnection.h"
#include "family/VisibleVorlant.h"
#include "family/VorlantFamily.h"
#include "family/VorlantModels.h"
#include "FakeVorlantUnit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMap>
#include <QStringList>

#include <memory>

namespace {

// A USB unit as the family's notifier hands it over.
class FakeUnit : public FakeVorlantUnit
{
public:
    // With answers false the unit refuses to report its product id. This is the "silent" unit the
    // family must not claim.
    explicit FakeUnit(uint32_t productId, bool answers = true) : m_productId(productId), m_answers(answers) {}
    ~FakeUnit() override = default;
    // The output is written only when the unit answers, and the return value says whether it did.
    bool GetProductId(uint32_t *productId) override
    {
        if (m_answers)
            *productId = m_productId;
        return m_answers;
    }

private:
    uint32_t m_productId;
    bool m_answers;
};

using VorlantTesting::networkInfo;

// Records what the family announces, by the entries' display names.
class Announcements : public QObject
{
public:
    // Every arrival is recorded as "+name" and every removal as "-name", in the order the family
    // emits them.
    explicit Announcements(VorlantFamily *family)
    {
        connect(family, &ProductFamilyBase::deviceArrived, this,
                [this](VisibleDevice *d) { events << "+" + d->displayName(); });
        connect(family, &ProductFamilyBase::deviceRemoved, this,
                [this](VisibleDevice *d) { events << "-" + d->displayName(); });
    }
    // Returning and clearing together means each step is compared only against what that step
    // caused.
    QStringList take()
    {
        QStringList taken = events;
        events.clear();
        return taken;
    }
    QStringList events;
};

// One step of a sequence: a network arrival or removal (instance, unique id),
// or a USB arrival or removal (unit number); then what the family announced
// and which entries are visible.
struct Step
{
    enum Kind { NetAdd, NetRemove, UsbAdd, UsbRemove } kind;
    std::string instance; // network steps
    QString uniqueId;     // network arrivals; a null text leaves the key out
    int unit;             // USB steps: 0 and 1 are Vorlant Brisen units, 2 a Vorlant Kelmar
    // Both lists are ordered: announced by emission order, visible by the order of
    // family.entries() with hidden entries left out.
    QStringList announced;
    QStringList visible;
};

struct Sequence
{
    const char *name;
    std::vector<Step> steps;
};

// This text is both the display name of a Brisen USB entry and the unique id given to network
// entries. A network entry carrying it therefore collides with that USB entry's unique id, which
// equals its display name.
const QString brisenUsb = "Vorlant Brisen (Local USB)";

// Each sequence runs against one fresh family. For example, in NetworkThenUsbOfTheSameId the
// network entry "Bay" announces brisenUsb as its unique id. USB unit 0 then arrives with that same
// id, so "Bay" is announced gone and the USB entry is shown. Removing the unit brings "Bay" back.
// Where a network entry and a USB entry share an id, the USB entry wins.
const Sequence sequences[] = {
    {"NetworkThenUsbOfTheSameId",
     {{Step::NetAdd, "Bay", brisenUsb, 0, {"+Bay"}, {"Bay"}},
      {Step::UsbAdd, "", {}, 0, {"-Bay", "+" + brisenUsb}, {brisenUsb}},
      {Step::UsbRemove, "", {}, 0, {"-" + brisenUsb, "+Bay"}, {"Bay"}}}},
    {"UsbThenNetworkOfTheSameId",
     {{Step::UsbAdd, "", {}, 0, {"+" + brisenUsb}, {brisenUsb}},
      {Step::NetAdd, "Bay", brisenUsb, 0, {}, {brisenUsb}},
      {Step::UsbRemove, "", {}, 0, {"-" + brisenUsb, "+Bay"}, {"Bay"}},
      {Step::NetRemove, "Bay", {}, 0, {"-Bay"}, {}}}},
    {"SecondAnnouncementOfOneIdReplacesTheFirst",
     {{Step::NetAdd, "Bay", "id-7", 0, {"+Bay"}, {"Bay"}},
      {Step::NetAdd, "Bay 2", "id-7", 0, {"-Bay", "+Bay 2"}, {"Bay 2"}},
      // The first entry is gone: its removal finds nothing.
      {Step::NetRemove, "Bay", {}, 0, {}, {"Bay 2"}}}},
    {"TwoUsbUnitsOfOneModelShareAnEntry",
     {{Step::UsbAdd, "", {}, 0, {"+" + brisenUsb}, {brisenUsb}},
      {Step::UsbAdd, "", {}, 1, {"-" + brisenUsb, "+" + brisenUsb}, {brisenUsb}},
      {Step::UsbRemove, "", {}, 1, {"-" + brisenUsb, "+" + brisenUsb}, {brisenUsb}},
      {Step::UsbRemove, "", {}, 0, {"-" + brisenUsb}, {}}}},
    {"ThirdUsbArrivalRemovesBothOlderEntries",
     {{Step::NetAdd, "Bay", brisenUsb, 0, {"+Bay"}, {"Bay"}},
      {Step::UsbAdd, "", {}, 0, {"-Bay", "+" + brisenUsb}, {brisenUsb}},
      {Step::UsbAdd, "", {}, 1, {"-Bay", "-" + brisenUsb, "+" + brisenUsb}, {brisenUsb}},
      // A hidden entry leaves without a word.
      {Step::NetRemove, "Bay", {}, 0, {}, {brisenUsb}}}},
    {"EmptyUniqueIdsNeverMatch",
     {{Step::NetAdd, "Bay", "", 0, {"+Bay"}, {"Bay"}},
      {Step::NetAdd, "Rack", {}, 0, {"+Rack"}, {"Bay", "Rack"}},
      // The same instance announced again replaces its own entry only.
      {Step::NetAdd, "Rack", {}, 0, {"-Rack", "+Rack"}, {"Bay", "Rack"}},
      {Step::NetRemove, "Bay", {}, 0, {"-Bay"}, {"Rack"}}}},
    {"OtherModelsAndIdsStayApart",
     {{Step::UsbAdd, "", {}, 2, {"+Vorlant Kelmar (Local USB)"}, {"Vorlant Kelmar (Local USB)"}},
      {Step::NetAdd, "Bay", brisenUsb, 0, {"+Bay"}, {"Vorlant Kelmar (Local USB)", "Bay"}}}},
};

// GoogleTest uses this overload to print a failing parameter by its name instead of as raw bytes.
void PrintTo(const Sequence &sequence, std::ostream *out)
{
    *out << sequence.name;
}

class FamilySequence : public ::testing::TestWithParam<Sequence>
{};

TEST_P(FamilySequence, AnnouncesAndHidesByUniqueId)
{
    // The indices match Step::unit. Units 0 and 1 share one product id, so they are two units of
    // one model; unit 2 is a different model.
    FakeUnit units[] = {FakeUnit(0xBD6C), FakeUnit(0xBD6C), FakeUnit(0xBD8A)};
    VorlantFamily family;
    Announcements seen(&family);
    int index = 0;
    for (const Step &step : GetParam().steps) {
        switch (step.kind) {
        case Step::NetAdd:
            // Every network arrival in the table is expected to be claimed by the family.
            EXPECT_TRUE(family.bonjourDeviceAdded(networkInfo(step.instance, step.uniqueId)));
            break;
        case Step::NetRemove:
            // Removal passes no unique id, because network entries are matched by instance name
            // alone.
            family.bonjourDeviceRemoved(networkInfo(step.instance, {}));
            break;
        case Step::UsbAdd:
            family.usbDeviceArrived(&units[step.unit]);
            break;
        case Step::UsbRemove:
            family.usbDeviceRemoved(&units[step.unit]);
            break;
        }
        // Hidden entries stay in entries() but are left out here, so a hidden entry never counts
        // as visible.
        QStringList visible;
        for (VisibleVorlant *entry : family.entries()) {
            if (!entry->isHidden())
                visible << entry->displayName();
        }
        // The step index labels a failure, so a broken sequence points at the step that diverged.
        EXPECT_EQ(seen.take(), step.announced) << "step " << index;
        EXPECT_EQ(visible, step.visible) << "step " << index;
        ++index;
    }
}

// The sequence name becomes the test name, so every name must be a valid GoogleTest identifier.
INSTANTIATE_TEST_SUITE_P(Family, FamilySequence, ::testing::ValuesIn(sequences),
                         [](const ::testing::TestParamInfo<Sequence> &info) { return info.param.name; });

TEST(Family, ClaimsOnlyItsOwnClassAndKnownModels)
{
    // 0xBD86 is not among the four product ids in the version report. "silent" has a known id but
    // never answers, so neither unit may be claimed.
    FakeUnit other(0xBD86), silent(0xBD5D, false), tovel(0xBD5D);
    VorlantFamily family;
    Announcements seen(&family);
    EXPECT_FALSE(family.bonjourDeviceAdded(networkInfo("Mini", "m", "Vorlant Tovel", "VorlantMini")));
    EXPECT_FALSE(family.bonjourDeviceAdded(networkInfo("Lower", "l", "Vorlant Tovel", "vorlant")));
    // An update for a device the family never claimed reports false.
    EXPECT_FALSE(family.bonjourDeviceUpdated(networkInfo("Bay", "b")));
    family.usbDeviceArrived(&other);
    family.usbDeviceArrived(&silent);
    // A refusal leaves no entry behind and emits nothing.
    EXPECT_TRUE(family.entries().isEmpty());
    EXPECT_TRUE(seen.events.isEmpty());

    family.usbDeviceArrived(&tovel);
    EXPECT_EQ(tovel.refs, 3u); // the entry's reference and its updater's
    EXPECT_NE(family.entries().at(0)->firmwareUpdater(), nullptr);
    // A removal of a unit it does not hold, or of another class, finds nothing.
    family.usbDeviceRemoved(&other);
    EXPECT_FALSE(family.bonjourDeviceRemoved(networkInfo("Bay", "b")));
    EXPECT_EQ(family.entries().size(), 1);
    family.usbDeviceRemoved(&tovel);
    EXPECT_EQ(tovel.refs, 1u);
    EXPECT_TRUE(family.entries().isEmpty());
    // The family was never started here, so a device-change message is not handled.
    EXPECT_FALSE(family.handleNativeEvent(DeviceChangeMessage()));
}

TEST(Family, VersionReportListsTheFourModels)
{
    VorlantFamily family;
    EXPECT_EQ(family.familyName(), "Vorlant");
    // Each model's line is "name [product id]", followed by tab-indented version lines. Only two
    // of the models have a Lumaro line. The report begins and ends with an empty line.
    EXPECT_EQ(family.versionReport(), QStringLiteral("\n"
                                                     "Vorlant Tovel [0xbd5d]\n\tFPGA:\t0x30\n\tSoftware:\t0x7a31c05e\n"
                                                     "\tLumaro:\t0x0209\n"
                                                     "Vorlant Brisen [0xbd6c]\n\tFPGA:\t0x35\n\tSoftware:\t0x4c92e1b7\n"
                                                     "\tLumaro:\t0x0209\n"
                                                     "Vorlant Kelmar [0xbd8a]\n\tFPGA:\t0x37\n\tSoftware:\t0x1d6f0a93\n"
                                                     "Vorlant Odrin [0xbdd8]\n\tFPGA:\t0x1f\n\tSoftware:\t0x93e4b826\n"
                                                     "\n"));
}

TEST(VisibleDevices, NetworkEntryTakesItsRecord)
{
    // The model text is lowercase, so it does not match "Vorlant Kelmar". It falls to the unknown
    // model, whose index 4 comes after the four known ones and whose product id is 0.
    BonjourInfo other = networkInfo("Studio A", "u-1", "vorlant kelmar");
    VisibleBonjourVorlant unknown(other);
    EXPECT_EQ(unknown.modelIndex(), 4);
    EXPECT_EQ(unknown.modelName(), "Unknown Vorlant model");
    EXPECT_EQ(unknown.productId(), 0);

    // A null unique id reads back as an empty one.
    VisibleBonjourVorlant entry(networkInfo("Studio A", QString(), "Vorlant Odrin"));
    EXPECT_EQ(entry.familyName(), "Vorlant");
    EXPECT_EQ(entry.modelName(), "Vorlant Odrin");
    EXPECT_EQ(entry.productId(), 0xBDD8);
    EXPECT_EQ(entry.uniqueId(), "");
    EXPECT_EQ(entry.displayName(), "Studio A");
    EXPECT_EQ(entry.softwareVersion(), "2.4");
    EXPECT_FALSE(entry.isUSB());
    EXPECT_TRUE(entry.addressText().isEmpty());
    EXPECT_TRUE(entry.launcherConnectionIcon().isNull());
    // Only the instance name counts: the same name in another domain matches.
    EXPECT_TRUE(entry.matchesBonjourInfo(BonjourInfo(BonjourDevice("Studio A", "_x._tcp.", "example."), "")));
    // Instance names are compared with case, so "Studio a" does not match.
    EXPECT_FALSE(entry.matchesBonjourInfo(networkInfo("Studio a", QString())));
    // Setting the address updates both the entry and the record it keeps.
    entry.setAddress("10.0.0.9");
    EXPECT_EQ(entry.addressText(), "10.0.0.9");
    EXPECT_EQ(entry.info().addressText(), "10.0.0.9");

    // Every model shows the same pictures.
    EXPECT_FALSE(entry.image().isNull());
    // Pictures are compared as QImage pixel data, since QPixmap cannot be compared for equality.
    EXPECT_EQ(entry.image().toImage(), unknown.image().toImage());
    EXPECT_EQ(entry.thumbnail().toImage(), unknown.thumbnail().toImage());
    EXPECT_LT(entry.thumbnail().width(), entry.image().width());
}

TEST(VisibleDevices, UsbEntryAndItsConnection)
{
    FakeUnit odrin(0xBDD8);
    {
        VisibleUSBVorlant entry(&odrin);
        EXPECT_EQ(odrin.refs, 3u); // the entry's reference and its updater's
        // A USB entry's unique id is its display name: the model name followed by " (Local USB)".
        EXPECT_EQ(entry.uniqueId(), "Vorlant Odrin (Local USB)");
        EXPECT_EQ(entry.displayName(), "Vorlant Odrin (Local USB)");
        EXPECT_TRUE(entry.isUSB());
        EXPECT_TRUE(entry.isLocal());
        EXPECT_TRUE(entry.matchesUSBDevice(&odrin));
        EXPECT_FALSE(entry.matchesBonjourInfo(networkInfo("x", "")));

        // createConnection hands ownership to the caller.
        std::unique_ptr<VorlantConnection> connection(entry.createConnection());
        ASSERT_TRUE(dynamic_cast<VorlantUSBConnection *>(connection.get()));
        EXPECT_EQ(connection->addressText(), "Local USB Connection");
        EXPECT_EQ(connection->softwareVersionText(), "Local USB Connection");
        // A USB connection cannot be connected to, so it ends neither connected nor connecting.
        connection->connectToDevice();
        EXPECT_FALSE(connection->isConnected());
        EXPECT_FALSE(connection->isConnecting());
        // These sentinels show that the failing getters leave their outputs untouched: min and max
        // both stay 7, so their sum stays 14.
        uint32_t address = 7;
        QString name = "kept";
        int32_t min = 7, max = 7;
        EXPECT_FALSE(connection->getNetworkIPAddress(&address));
        EXPECT_FALSE(connection->getNetworkFriendlyName(&name));
        EXPECT_FALSE(connection->getProcAmpGainRange(&min, &max));
        EXPECT_FALSE(connection->setNetworkFriendlyName("x"));
        EXPECT_FALSE(connection->startTimecode());
        EXPECT_FALSE(connection->checkFirmwareCurrent());
        EXPECT_EQ(address, 7u);
        EXPECT_EQ(name, "kept");
        EXPECT_EQ(min + max, 14);
        EXPECT_EQ(connection->visibleDevice(), &entry);
    }
    EXPECT_EQ(odrin.refs, 1u);
}

TEST(VisibleDevices, ConnectionOutlivesItsEntry)
{
    VorlantTesting::PrivateRegistry registry; // nothing registered: the connect fails at once
    // The fifth argument gives the record an address, so the connection has somewhere to connect.
    auto entry = std::make_unique<VisibleBonjourVorlant>(networkInfo("Bay", "b", "Vorlant Tovel", "Vorlant", "127.0.0.1"));
    std::unique_ptr<VorlantConnection> connection(entry->createConnection());
    EXPECT_EQ(connection->visibleDevice(), entry.get());
    // With nothing registered, the error is already set as soon as the connection exists.
    EXPECT_EQ(connection->connectionError(), VorlantConnectionErrorLibraryUnavailable);
    // Deleting the entry first must clear the connection's back pointer. The calls after it must
    // still return without the entry.
    entry.reset();
    EXPECT_EQ(connection->visibleDevice(), nullptr);
    EXPECT_FALSE(connection->checkFirmwareCurrent());
    connection->disconnectFromDevice();
}

TEST(Family, GalleryNamesAControlLibraryThatCannotBeUsed)
{
    VorlantTesting::PrivateRegistry registry;
    // The registry must be usable, or the library path checked below would mean nothing.
    ASSERT_TRUE(registry.valid());
    FakeUnit unit(0xBD5D);
    VorlantFamily family;
    ASSERT_TRUE(family.bonjourDeviceAdded(networkInfo("Bay", "b")));
    // start is where the family finds the control library problem. Its text must name the
    // registry's path.
    family.start();
    EXPECT_NE(family.controlLibraryProblem().indexOf(QString::fromStdString(registry.path())), -1)
        << family.controlLibraryProblem().toStdString();
    // "Bay" arrived before start and "Rack" arrives after it, so the accessory label must appear
    // whichever came first.
    for (const std::string instance : {"Bay", "Rack"}) {
        if (instance == "Rack") {
            ASSERT_TRUE(family.bonjourDeviceAdded(networkInfo(instance, "r")));
        }
        // entries() appends new arrivals, so the last entry is the one this round just added or
        // kept.
        VisibleVorlant *entry = family.entries().last();
        auto *label = qobject_cast<QLabel *>(entry->accessoryWidget());
        ASSERT_NE(label, nullptr) << instance;
        EXPECT_NE(label->text().indexOf("not registered"), -1) << label->text().toStdString();
        EXPECT_NE(label->text().indexOf("run.sh"), -1) << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), family.controlLibraryProblem());
        // Plain text keeps the problem text, such as a path, from being read as rich text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Every line shows.
        EXPECT_GE(label->minimumHeight(), label->heightForWidth(label->width()));
    }
    // USB units have no network settings, so nothing is said under them.
    family.usbDeviceArrived(&unit);
    // The newest entry is now the USB one, which gets no accessory widget at all.
    EXPECT_EQ(family.entries().last()->accessoryWidget(), nullptr);
    family.usbDeviceRemoved(&unit);
}

} // namespace
