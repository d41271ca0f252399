// The video-over-IP register map against register-level boxes on the fake
// USB bus (every transfer goes through the Xmega device as on hardware, and
// the bus logs each one), the in-memory box, and the USB connection over it.
#include "BoxBusTesting.h"
#include "EmulatedBoxes.h"
#include "LoggingQuessaBox.h"
#include "QuessaEmulatedBoxes.h"
#include "QuessaEmulation.h"
#include "QuessaImpl.h"
#include "QuessaNotifier.h"
#include "QuessaProductCard.h"
#include "QuessaUSBConnection.h"
#include "RoutingSettingsTab.h"
#include "USBDeviceTestDialog.h"
#include "family/QuessaFamily.h"
#include "family/QuessaUsbArrival.h"
#include "family/VisibleQuessa.h"

#include <QButtonGroup>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>


using namespace Quessa;
using BoxBusTesting::EmulatedMiniBox;

namespace {

class QuessaRegisterMap : public BoxBusTesting::BoxBusTest
{
protected:
    // Plugs a box with the given configuration, opens QuessaImpl on it and clears the bus log, so
    // registerWrites later lists only the writes the test itself causes. A failing ASSERT_NE
    // returns from this helper only, so the calling test goes on with a null impl.
    void attach(EmulatedMiniBox::Config config = quessaConfig())
    {
        box = plugBox(config);
        impl = open<QuessaImpl>(*box);
        ASSERT_NE(impl, nullptr);
        bus.clearLog();
    }
    // impl is released before the base class tears down. Tests that release impl themselves set it
    // to null so it is not released twice.
    void TearDown() override
    {
        if (impl)
            impl->Release();
        BoxBusTest::TearDown();
    }
    // The default box: product 0xBDD6 labelled "Stage Left", record marker 0x60 (96) and a 96-byte
    // record of zeros.
    static EmulatedMiniBox::Config quessaConfig()
    {
        EmulatedMiniBox::Config config;
        config.productId = 0xBDD6;
        config.label = "Stage Left";
        config.firmwareInfoMarker = 0x60;
        config.firmwareInfo.assign(96, 0);
        return config;
    }
    // Each pair is a register number and a value. The value is narrowed to uint8_t, so only 0 to
    // 255 are stored as given.
    void setRegisters(std::initializer_list<std::pair<int, int>> values)
    {
        for (const auto &v : values)
            box->setReg(v.first, static_cast<uint8_t>(v.second));
    }

    // Replaced on each attach; the test reads and sets its registers directly.
    std::shared_ptr<EmulatedMiniBox> box;
    // Reference-counted handle from open. The fixture owns it until TearDown or a test's own
    // Release.
    QuessaImpl *impl = nullptr;
};

// A package whose items are the given entries.
class Package : public XmegaBox::FirmwareItems
{
public:
    // One item as the record lists it: id and chip are single bytes, address and version four
    // bytes each.
    struct Entry
    {
        uint8_t id, chip;
        uint32_t address, version;
    };
    explicit Package(std::vector<Entry> entries) : m_entries(std::move(entries)) {}
    // withRecord counts one more item, for the record itself, beside the entries.
    int itemCount(bool withRecord) const override { return int(m_entries.size()) + (withRecord ? 1 : 0); }
    // Items carry no bytes: these tests compare only ids, chips, addresses and versions, and never
    // program the items.
    const uint8_t *itemData(int) const override { return nullptr; }
    uint32_t itemSize(int) const override { return 0; }
    uint8_t itemChip(int index) const override { return m_entries[size_t(index)].chip; }
    uint32_t itemAddress(int index) const override { return m_entries[size_t(index)].address; }
    uint8_t itemId(int index) const override { return m_entries[size_t(index)].id; }
    // True only when one entry matches all four fields. A package that differs from the box's
    // record in a single version, as `newer` below, fails this for that entry.
    bool containsItem(uint8_t chip, uint32_t version, uint8_t id, uint32_t address) const override
    {
        for (const Entry &e : m_entries)
            if (e.chip == chip && e.version == version && e.id == id && e.address == address)
                return true;
        return false;
    }

    // The box's 96-byte record describing these entries.
    std::vector<uint8_t> record() const
    {
        // put32 writes each field low byte first. Bytes 0 to 3 hold a fixed value, byte 4 the
        // entry count and bytes 8 to 10 the text "6.1". Entries follow 12 bytes apart from byte
        // 24: id, then chip, then address at +4 and version at +8. Six entries end at 24 + 5·12 +
        // 12 = 96, the whole record.
        std::vector<uint8_t> r(96, 0);
        const auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                r[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        put32(0, 0xABEDABED);
        r[4] = uint8_t(m_entries.size());
        r[8] = '6', r[9] = '.', r[10] = '1';
        // For entry 1, for example, the id goes to byte 36, the chip to 37, the address to bytes
        // 40–43 and the version to 44–47.
        for (size_t e = 0; e < m_entries.size(); ++e) {
            r[24 + 12 * e] = m_entries[e].id;
            r[25 + 12 * e] = m_entries[e].chip;
            put32(28 + 12 * e, m_entries[e].address);
            put32(32 + 12 * e, m_entries[e].version);
        }
        return r;
    }

private:
    std::vector<Entry> m_entries;
};

} // namespace

// A box with product 0xBDD6 has the model name "Quessa 12G". One with 0xBDAC gets no model name
// but model index 1.
TEST_F(QuessaRegisterMap, IdentityAndTheOneModel)
{
    attach();
    std::string name, label;
    EXPECT_TRUE(impl->getModelName(&name));
    EXPECT_EQ(name, "Quessa 12G");
    EXPECT_TRUE(impl->getLabel(&label));
    EXPECT_EQ(label, "Stage Left");
    // Released and nulled by hand before the second attach, so that TearDown releases only the
    // second handle.
    impl->Release();
    impl = nullptr;

    EmulatedMiniBox::Config other = quessaConfig();
    other.productId = 0xBDAC;
    attach(other);
    EXPECT_FALSE(impl->getModelName(&name));
    EXPECT_EQ(impl->modelIndex(), 1);
}

TEST_F(QuessaRegisterMap, NetworkWithVlan)
{
    attach();
    // Register 135 holds flags: 3 reads as dynamic IP and VLAN both on, and writing dynamic off
    // with VLAN on stores 2. Registers 136–139 hold the static address and 148–151 the current
    // one, one byte per octet. Registers 171–172 hold the VLAN id, high byte first: 0x0FA0 = 4000.
    setRegisters({{135, 3}, {136, 10}, {137, 0}, {138, 0}, {139, 7}, {148, 10}, {149, 0}, {150, 0}, {151, 8},
                  {171, 0x0F}, {172, 0xA0}});
    NetworkSettings n;
    ASSERT_TRUE(impl->getNetwork(n));
    EXPECT_EQ(n.dynamicIp, 1);
    EXPECT_EQ(n.vlanEnable, 1);
    EXPECT_EQ(n.staticAddress, "10.0.0.7");
    EXPECT_EQ(n.currentAddress, "10.0.0.8");
    EXPECT_EQ(n.vlanId, 4000);

    // Over 4095 is refused, not cut: the record keeps its identifier.
    setRegisters({{171, 0x11}, {172, 0x70}});
    ASSERT_TRUE(impl->getNetwork(n));
    EXPECT_EQ(n.vlanId, 4000);

    n.dynamicIp = 0;
    n.vlanEnable = 1;
    n.vlanId = 42;
    n.staticAddress = "192.168.1.9";
    n.currentAddress = "1.2.3.4"; // the box's status: never written
    // Cleared so the check below sees only setNetwork's writes, which must skip 148–159, the range
    // holding the current address.
    bus.clearLog();
    ASSERT_TRUE(impl->setNetwork(n));
    EXPECT_EQ(box->reg(135), 2);
    EXPECT_EQ(box->reg(136), 192);
    EXPECT_EQ(box->reg(139), 9);
    EXPECT_EQ(box->reg(171), 0);
    EXPECT_EQ(box->reg(172), 42);
    for (int reg : registerWrites())
        EXPECT_FALSE(reg >= 148 && reg <= 159) << "wrote current-address register " << reg;

    bus.clearLog();
    // 4096 is one above the 12-bit maximum, so setNetwork fails before writing any register.
    n.vlanId = 4096;
    EXPECT_FALSE(impl->setNetwork(n));
    EXPECT_TRUE(registerWrites().empty());
}

TEST_F(QuessaRegisterMap, StreamsShareTheFlagRegister)
{
    attach();
    // Register 220 holds the flags of both streams: bit 0 is transmit streaming, bit 1 receive
    // streaming and bit 2 receive low latency, so 0x07 has all three on. Ports are two bytes, high
    // first: 0x4E20 = 20000 in 218–219 for transmit, and 0x7FE8 = 32744 in 212–213 for receive.
    // Register 221 is the transmit compression.
    setRegisters({{214, 239}, {215, 1}, {216, 2}, {217, 3}, {218, 0x4E}, {219, 0x20}, {220, 0x07}, {221, 4},
                  {208, 239}, {209, 9}, {210, 9}, {211, 9}, {212, 0x7F}, {213, 0xE8}});
    VoipStreamSettings tx, rx;
    tx.lowLatency = 0;
    ASSERT_TRUE(impl->getTxSettings(tx));
    EXPECT_EQ(tx.baseAddress, "239.1.2.3");
    EXPECT_EQ(tx.basePort, 20000);
    EXPECT_EQ(tx.enableStreaming, 1);
    EXPECT_EQ(tx.videoCompression, 4);
    EXPECT_EQ(tx.lowLatency, 0) << "the transmitted stream has no latency mode on the box";
    ASSERT_TRUE(impl->getRxSettings(rx));
    EXPECT_EQ(rx.baseAddress, "239.9.9.9");
    EXPECT_EQ(rx.basePort, 32744);
    EXPECT_EQ(rx.enableStreaming, 1);
    EXPECT_EQ(rx.lowLatency, 1);

    // Low latency on, streaming off: bit 0 kept, bit 1 cleared, bit 2 set.
    rx.enableStreaming = 0;
    ASSERT_TRUE(impl->setRxSettings(rx));
    EXPECT_EQ(box->reg(220), 0x05);
    // Clearing transmit streaming clears bit 0, giving 0x04. The receive bits written just before
    // are kept.
    tx.enableStreaming = 0;
    tx.videoCompression = 13;
    ASSERT_TRUE(impl->setTxSettings(tx));
    EXPECT_EQ(box->reg(220), 0x04);
    EXPECT_EQ(box->reg(221), 13);

    // 14 is one past the highest accepted compression, 13, and a three-part address is refused
    // too. Neither failing call writes any register.
    bus.clearLog();
    tx.videoCompression = 14;
    EXPECT_FALSE(impl->setTxSettings(tx));
    tx.videoCompression = 1;
    tx.baseAddress = "239.1.2";
    EXPECT_FALSE(impl->setTxSettings(tx));
    EXPECT_TRUE(registerWrites().empty());
}

TEST_F(QuessaRegisterMap, DirectionNoneAndBidirectionalAreKept)
{
    attach();
    // Each value 0 to 3 in register 205 reads back unchanged as the direction, with register 173
    // as the PTP priority.
    for (int reported : {0, 1, 2, 3}) {
        setRegisters({{173, 10}, {205, reported}});
        VoipDeviceSettings d;
        ASSERT_TRUE(impl->getVoipDeviceSettings(d));
        EXPECT_EQ(d.ptpPriority, 10);
        EXPECT_EQ(d.direction, reported);
    }
    // 9 lies outside 0–3, so getVoipDeviceSettings still succeeds but keeps d.direction as it was
    // before the call.
    setRegisters({{205, 9}});
    VoipDeviceSettings d;
    d.direction = DirectionSource;
    ASSERT_TRUE(impl->getVoipDeviceSettings(d));
    EXPECT_EQ(d.direction, DirectionSource) << "a direction outside the four leaves the record's";

    d.direction = DirectionBoth;
    d.ptpPriority = 200;
    ASSERT_TRUE(impl->setVoipDeviceSettings(d));
    EXPECT_EQ(box->reg(205), 3);
    EXPECT_EQ(box->reg(173), 200);
    // 4 is outside the four directions and is refused.
    d.direction = 4;
    EXPECT_FALSE(impl->setVoipDeviceSettings(d));
}

TEST_F(QuessaRegisterMap, FirmwareRecordOfSixEntries)
{
    // Six entries over chips 0, 1 and 2. The record they make fills all 96 bytes.
    const Package package({{1, 0, 0x000000, 0x10}, {2, 0, 0x100000, 0x11}, {3, 1, 0x0, 0x12},
                           {4, 1, 0x40000, 0x13}, {5, 2, 0x0, 0x14}, {6, 0, 0x700000, 0x15}});
    // The echo of each index may come on any of five reads; never is not ready.
    for (const auto &c : {std::make_pair(0, true), std::make_pair(4, true), std::make_pair(5, false)}) {
        SCOPED_TRACE(testing::Message() << "echo after " << c.first << " reads");
        // Each pass plugs a new box. The previous pass's handle is released first, since attach
        // overwrites impl.
        if (impl)
            impl->Release();
        EmulatedMiniBox::Config config = quessaConfig();
        config.firmwareInfo = package.record();
        config.echoDelay = c.first;
        attach(config);
        // Started at the opposite of the expected value, so the check proves isFirmwareCurrent
        // wrote it, including false on a box whose echo never came.
        bool current = !c.second;
        EXPECT_EQ(impl->isFirmwareCurrent(package, &current), c.second);
        EXPECT_EQ(current, c.second);
    }

    // A package that differs in one version is not current.
    const Package newer({{1, 0, 0x000000, 0x10}, {2, 0, 0x100000, 0x11}, {3, 1, 0x0, 0x12},
                         {4, 1, 0x40000, 0x13}, {5, 2, 0x0, 0x14}, {6, 0, 0x700000, 0x16}});
    // The box from the last pass echoes too late. With no delay the read succeeds again, so only
    // the version difference decides the result.
    box->setEchoDelay(0);
    bool current = true;
    ASSERT_TRUE(impl->isFirmwareCurrent(newer, &current));
    EXPECT_FALSE(current);
}

// The record is one that would be current, but behind marker 84 instead of 96 the call fails and
// reports not current.
TEST_F(QuessaRegisterMap, TheMinisRecordMarkerIsNeverCurrent)
{
    const Package package({{1, 0, 0x0, 0x10}});
    EmulatedMiniBox::Config config = quessaConfig();
    config.firmwareInfoMarker = 84;
    config.firmwareInfo = package.record();
    attach(config);
    bool current = true;
    EXPECT_FALSE(impl->isFirmwareCurrent(package, &current));
    EXPECT_FALSE(current);
}

// QuessaEmulation is an in-memory box, off the bus, created holding a reference that Release ends.
TEST(QuessaEmulation, NamesItselfAndKeepsItsRecords)
{
    auto *box = new QuessaEmulation(0xBDD6, "5e11a07c3b90ffff0000");
    std::string name, id;
    EXPECT_TRUE(box->getModelName(&name));
    EXPECT_EQ(name, "Quessa 12G");
    EXPECT_TRUE(box->getUniqueId(&id));
    EXPECT_EQ(id.size(), 15u);
    bool ready = true;
    EXPECT_TRUE(box->isReady(&ready));
    // A new emulation reports itself not ready until told otherwise.
    EXPECT_FALSE(ready);
    EXPECT_FALSE(box->hasSmartPanel());
    // An 80-byte label is accepted but kept at 63 bytes.
    EXPECT_TRUE(box->setLabel(std::string(80, 'x')));
    EXPECT_TRUE(box->getLabel(&name));
    EXPECT_EQ(name.size(), 63u);
    VoipDeviceSettings d;
    d.direction = DirectionNone;
    EXPECT_TRUE(box->setVoipDeviceSettings(d));
    VoipDeviceSettings back;
    EXPECT_TRUE(box->getVoipDeviceSettings(back));
    EXPECT_EQ(back.direction, DirectionNone);
    box->Release();

    // Product 0xBDAC gets the model name "Unknown" here, whereas QuessaImpl reports no model name
    // for it.
    auto *other = new QuessaEmulation(0xBDAC, "1");
    EXPECT_TRUE(other->getModelName(&name));
    EXPECT_EQ(name, "Unknown");
    other->Release();
}

TEST(QuessaTestDialog, RowsHandOutTheirBoxesAndPassTheirSwitchesOn)
{
    auto *dialog = new USBDeviceTestDialog;
    ASSERT_EQ(dialog->rows().size(), 3);
    EXPECT_EQ(dialog->rowCount(), 3);
    std::vector<std::pair<char, IQuessa *>> seen;
    // Each signal is logged with '+' or '-' and the box pointer, so order and identity can be
    // compared.
    QObject::connect(dialog, &USBDeviceTestDialog::addedDevice, [&](IQuessa *box) { seen.push_back({'+', box}); });
    QObject::connect(dialog, &USBDeviceTestDialog::removedDevice, [&](IQuessa *box) { seen.push_back({'-', box}); });
    const std::vector<std::pair<uint16_t, std::string>> offered = {
        {0xBDD6, "e0bdd6000000"}, {0xBDD6, "e0bdd6000001"}, {0xBDAC, "e0bdac000002"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog->rows()[i]->productId(), offered[i].first);
        EXPECT_EQ(dialog->rows()[i]->uniqueId(), offered[i].second);
    }

    // Switched on with ready off: the box arrives not ready; the flags then
    // reach the same box.
    dialog->readySwitch(1)->setChecked(false);
    // Ready was switched off before present, so the box is created not ready. The later switch
    // changes reach this same box.
    dialog->presentSwitch(1)->setChecked(true);
    QuessaEmulation *box = dialog->rows()[1]->emulation();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(seen, (std::vector<std::pair<char, IQuessa *>>{{'+', box}}));
    std::string id;
    box->getUniqueId(&id);
    EXPECT_EQ(id, "e0bdd6000001");
    bool ready = true;
    box->isReady(&ready);
    EXPECT_FALSE(ready);
    dialog->readySwitch(1)->setChecked(true);
    dialog->panelSwitch(1)->setChecked(true);
    box->isReady(&ready);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(box->hasSmartPanel());
    dialog->panelSwitch(1)->setChecked(false);
    EXPECT_FALSE(box->hasSmartPanel());

    // A receiver's own reference keeps the box after its row let go: the
    // row's was released exactly once.
    box->AddRef();
    dialog->presentSwitch(1)->setChecked(false);
    EXPECT_EQ(seen.back(), std::make_pair('-', static_cast<IQuessa *>(box)));
    EXPECT_EQ(dialog->rows()[1]->emulation(), nullptr);
    // Calling the slot directly on a row that is already off must not emit removedDevice again.
    dialog->rows()[1]->onMainToggled(false);
    EXPECT_EQ(seen.size(), 2u) << "a row already off tells nothing";
    // Only the test's own AddRef remains, so this Release returns 0 and ends the box.
    EXPECT_EQ(box->Release(), 0u);

    // A new box each time; the dialog's end lets every present box leave.
    dialog->presentSwitch(0)->setChecked(true);
    dialog->presentSwitch(2)->setChecked(true);
    ASSERT_EQ(seen.size(), 4u);
    // Rows 0 and 2 get distinct boxes. Row 2's box carries 0xBDAC from its offer.
    EXPECT_NE(seen[2].second, seen[3].second);
    uint16_t productId = 0;
    seen[3].second->getProductId(&productId);
    EXPECT_EQ(productId, 0xBDAC);
    seen.clear();
    std::vector<IQuessa *> present{dialog->rows()[0]->emulation(), dialog->rows()[2]->emulation()};
    // Deleting the dialog emits removedDevice for each present row, in row order.
    delete dialog;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair('-', present[0]));
    EXPECT_EQ(seen[1], std::make_pair('-', present[1]));
}

// parseEmulatedBoxes reads entries separated by ';', each PID,UNIQUEID,LABEL. Both ids are
// hexadecimal in either case, and a PID of three digits or with a sign is refused. LABEL must be 1
// to 63 bytes. An empty text is accepted with no boxes, and a trailing ';' is accepted. A bad
// entry fails the whole text with an error.
TEST(QuessaEmulatedBoxes, AListOfBoxesOrTheReasonItIsNone)
{
    const XmegaBox::EmulatedBoxKind kind = emulatedBoxKind();
    EXPECT_STREQ(kind.variable, "QUESSA_EMULATED_USB");
    const struct
    {
        const char *text;
        size_t boxes; // 0 with `error` set: refused
        const char *error;
    } rows[] = {
        {"", 0, nullptr},
        {"bdd6,0a1b2c3d4e5f,Stage Box", 1, nullptr},
        {"BDD6,0A1B2C3D4E5F,Stage Box;bdd6,0a1b2c3d4e60,Second;", 2, nullptr},
        {"bdd6,0a1b2c3d4e5f", 0, "is not PID,UNIQUEID,LABEL"},
        {"bdd6,0a1b2c3d4e5f,A,B", 0, "is not PID,UNIQUEID,LABEL"},
        {"bdd,0a1b2c3d4e5f,Stage", 0, "hexadecimal digits"},
        {"bdd6,0a1b2c3d4e5g,Stage", 0, "hexadecimal digits"},
        {"+dd6,0a1b2c3d4e5f,Stage", 0, "hexadecimal digits"},
        {"bdd6,0a1b2c3d4e5f,", 0, "1 to 63 bytes"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        std::vector<EmulatedMiniBox::Config> boxes;
        QString error;
        const bool ok = XmegaBox::parseEmulatedBoxes(QString::fromUtf8(r.text), kind, &boxes, &error);
        EXPECT_EQ(ok, r.error == nullptr);
        // A refused text yields no boxes.
        EXPECT_EQ(boxes.size(), r.error ? 0u : r.boxes);
        if (r.error) {
            EXPECT_TRUE(error.contains(QLatin1String(r.error))) << error.toStdString();
        }
    }
    std::vector<EmulatedMiniBox::Config> boxes;
    QString error;
    // 64 label bytes are refused and 63 accepted, the edge of the 1-to-63 rule.
    ASSERT_FALSE(XmegaBox::parseEmulatedBoxes(QStringLiteral("bdd6,0a1b2c3d4e5f,") + QString(64, 'x'), kind,
                                              &boxes, &error));
    ASSERT_TRUE(XmegaBox::parseEmulatedBoxes(QStringLiteral("bdd6,0a1b2c3d4e5f,") + QString(63, 'x'), kind,
                                             &boxes, &error));
    const EmulatedMiniBox::Config &box = boxes.at(0);
    EXPECT_EQ(box.productId, 0xBDD6);
    EXPECT_EQ(box.uniqueId, (std::array<uint8_t, 6>{{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}}));
    EXPECT_EQ(box.label, std::string(63, 'x'));
    // Fields the text does not give take these defaults: ready, record marker 96 and a 96-byte
    // record.
    EXPECT_TRUE(box.ready);
    EXPECT_EQ(box.firmwareInfoMarker, 96);
    EXPECT_EQ(box.firmwareInfo.size(), 96u);
}

// A box listed for the family, plugged into the bus, is one the family's
// notifier takes and the gallery shows by its label.
TEST_F(QuessaRegisterMap, AListedBoxIsOneTheFamilyShows)
{
    // The test opens no QuessaImpl here. The family's own notifier must find the plugged box.
    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    std::vector<EmulatedMiniBox::Config> configs;
    QString error;
    ASSERT_TRUE(XmegaBox::parseEmulatedBoxes(QStringLiteral("bdd6,0a1b2c3d4e5f,Bench Quessa"),
                                             emulatedBoxKind(), &configs, &error));
    box = plugBox(configs.at(0));
    QuessaFamily family;
    family.start();
    // Called directly so the ready poll runs now rather than on the timer.
    family.usbArrival()->onTimer();
    ASSERT_EQ(family.devices().size(), 1);
    EXPECT_EQ(family.devices().first()->displayName(), "Bench Quessa");
    EXPECT_EQ(family.devices().first()->uniqueId(), "0a1b2c3d4e5f");
    // The cast holds because the only listed device came from the USB bus.
    auto *entry = static_cast<VisibleUSBQuessa *>(family.devices().first());
    bool current = true;
    // An empty package against the default record: the read succeeds, but the record names no
    // firmware, so the box is not current.
    EXPECT_TRUE(entry->box()->isFirmwareCurrent(Package({}), &current)) << "its firmware record is readable";
    EXPECT_FALSE(current) << "an empty record names no firmware";
    // The unplug reaches the family only once events are pumped, which then removes the entry.
    box->unplug();
    UsbTest::pumpEvents();
    EXPECT_TRUE(family.devices().isEmpty());
}

// A box that QUESSA_EMULATED_USB lists, as the plug-in plugs it in (what a
// user trying the program sees): its card opens on settings that every
// field takes: a static address of its own network, a received stream with
// its multicast address and an even base port in the device's range, the
// direction Destination.
TEST_F(QuessaRegisterMap, AListedBoxOpensOnSettingsEveryFieldTakes)
{
    // The field values checked below come from the defaults parseEmulatedBoxes gives a box listed
    // with only its PID, unique id and label.
    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    std::vector<EmulatedMiniBox::Config> configs;
    QString error;
    ASSERT_TRUE(XmegaBox::parseEmulatedBoxes(QStringLiteral("bdd6,0a1b2c3d4e5f,Stage Left"),
                                             emulatedBoxKind(), &configs, &error));
    attach(configs.at(0));
    // Built on the fixture's impl. checkReady must succeed before the card can show settings.
    VisibleUSBQuessa entry(impl);
    ASSERT_TRUE(entry.checkReady());
    QWidget window;
    window.resize(780, 680);
    // Held by QPointer and deleted explicitly before `window`, its parent, is destroyed.
    QPointer<QuessaProductCard> card = new QuessaProductCard(&entry, nullptr, &window);
    ASSERT_NE(card->settingsPage(), nullptr);
    auto *routing = card->settingsPage()->findChild<RoutingSettingsTab *>();
    ASSERT_NE(routing, nullptr);
    EXPECT_TRUE(
        routing->directionGroup().group()->button(RoutingSettingsTab::ChooseDestination)->isChecked());
    EXPECT_TRUE(routing->latencyGroup().group()->button(RoutingSettingsTab::LowLatency)->isChecked());
    EXPECT_EQ(routing->destinationAddressField()->text(), "239.10.0.2");
    EXPECT_EQ(routing->destinationPortField()->text(), "20100");
    EXPECT_EQ(routing->sourcePortField()->text(), "20000");
    NetworkSettings network;
    ASSERT_TRUE(impl->getNetwork(network));
    EXPECT_EQ(network.dynamicIp, 0);
    EXPECT_EQ(network.staticAddress, "192.168.20.60");
    EXPECT_EQ(network.currentAddress, network.staticAddress);
    EXPECT_EQ(network.currentGateway, "192.168.20.1");
    // Every field on the card accepts the value it shows.
    EXPECT_TRUE(BoxBusTesting::everyFieldAcceptable(*card));
    delete card;
}

namespace {

// Fixture around a LoggingQuessaBox, whose `calls` records each call by name and whose `failing`
// names calls made to fail.
class QuessaUsbConnectionTest : public testing::Test
{
protected:
    void SetUp() override { box = new LoggingQuessaBox; }
    // The connection goes first since it holds the box; then the fixture's reference is released.
    void TearDown() override
    {
        delete connection;
        box->Release();
    }
    // Calls from the constructor's opening are cleared, so each test sees only its own.
    void connect()
    {
        connection = new QuessaUSBConnection(nullptr, box);
        box->calls.clear();
    }

    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    LoggingQuessaBox *box = nullptr;
    QuessaUSBConnection *connection = nullptr;
};

} // namespace

TEST_F(QuessaUsbConnectionTest, OpensPollsAndWritesInTheirOrders)
{
    VoipDeviceSettings both;
    both.direction = DirectionBoth;
    // Qualified calls to QuessaEmulation's methods bypass LoggingQuessaBox's overrides, so this
    // setup is neither logged nor made to fail.
    ASSERT_TRUE(box->QuessaEmulation::setVoipDeviceSettings(both));
    connection = new QuessaUSBConnection(nullptr, box);
    // Opening reads network, transmit, receive and device settings in that order.
    EXPECT_EQ(box->calls, (std::vector<std::string>{"getNetwork", "getTxSettings", "getRxSettings",
                                                    "getVoipDeviceSettings"}));
    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(connection->isPolling());
    EXPECT_EQ(connection->modelIndex(), 0);
    EXPECT_EQ(connection->name(), "Quessa 12G");
    EXPECT_EQ(connection->direction(), DirectionBoth);

    // A poll reads the four parts (not the label) and signals what changed.
    box->calls.clear();
    VoipStreamSettings rx;
    rx.basePort = 20000;
    rx.lowLatency = 0;
    ASSERT_TRUE(box->QuessaEmulation::setRxSettings(rx));
    QSignalSpy changed(connection, &QuessaConnection::settingsChanged);
    // The poll reads receive before transmit, unlike opening, and signals only the changed group,
    // here Rx.
    connection->onPollTimeout();
    EXPECT_EQ(box->calls, (std::vector<std::string>{"getNetwork", "getRxSettings", "getTxSettings",
                                                    "getVoipDeviceSettings"}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<Changes>(), Changes::of(Changes::Rx));
    EXPECT_EQ(connection->rxSettings().lowLatency, 0);

    // Each group of a change set is written in the box's order; direction 3
    // stays on the box when only the stream was edited.
    box->calls.clear();
    rx.lowLatency = 1;
    // The list below has seven calls against six groups. Its first setRxSettings is logged before
    // write is called; write then follows with label, identify, network, transmit, receive and
    // device.
    connection->setRxSettings(rx);
    Changes all;
    for (Changes::Bit bit : {Changes::Device, Changes::Rx, Changes::Tx, Changes::Network, Changes::Identify,
                             Changes::Label})
        all.set(bit);
    connection->write(all);
    EXPECT_EQ(box->calls, (std::vector<std::string>{"setRxSettings", "setLabel", "identify", "setNetwork",
                                                    "setTxSettings", "setRxSettings", "setVoipDeviceSettings"}));
    VoipDeviceSettings onBox;
    box->QuessaEmulation::getVoipDeviceSettings(onBox);
    // Only the stream changed on the connection, so writing the Device group keeps the box's
    // DirectionBoth.
    EXPECT_EQ(onBox.direction, DirectionBoth);
}

TEST_F(QuessaUsbConnectionTest, AFailedReadAtOpeningLosesTheLink)
{
    // Set before connect, so the constructor's opening fails too. connect then clears that
    // opening's calls.
    box->failing = {"getTxSettings"};
    connect(); // the constructor's opening fails as well
    QSignalSpy lost(connection, &QuessaConnection::connectionLost);
    // Opening again stops after getTxSettings fails, emits connectionLost once and leaves polling
    // off.
    connection->open();
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(connection->isPolling());
    EXPECT_EQ(box->calls, (std::vector<std::string>{"getNetwork", "getTxSettings"}))
        << "reads stop at the first failure";
}

TEST_F(QuessaUsbConnectionTest, AFailedWriteSkipsTheRestAndIsToldOnce)
{
    connect();
    box->failing = {"setLabel"};
    QSignalSpy lost(connection, &QuessaConnection::connectionLost);
    Changes changes;
    changes.set(Changes::Label);
    changes.set(Changes::Rx);
    // setLabel is written first and fails, so Rx is never written.
    connection->write(changes);
    EXPECT_EQ(box->calls, (std::vector<std::string>{"setLabel"}));
    EXPECT_EQ(lost.count(), 1);
    EXPECT_TRUE(connection->isPolling()) << "polling goes on";

    QSignalSpy failed(connection, &QuessaConnection::flushFailed);
    QSignalSpy flushed(connection, &QuessaConnection::settingsFlushed);
    // The first flush after the failed write emits flushFailed. Only the next flush emits
    // settingsFlushed.
    connection->flush();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(flushed.count(), 0);
    connection->flush();
    EXPECT_EQ(flushed.count(), 1);
}

// A flush reads the label back once the writes before it are done: the
// gallery entry is named as the box is now.
TEST_F(QuessaUsbConnectionTest, FlushRenamesTheEntryFromTheBox)
{
    // checkReady below passes only on a ready box.
    box->setReady(true);
    VisibleUSBQuessa entry(box);
    ASSERT_TRUE(entry.checkReady());
    std::unique_ptr<QuessaConnection> usb(entry.createConnection());
    usb->setName("On the shelf");
    QSignalSpy flushed(usb.get(), &QuessaConnection::settingsFlushed);
    usb->flush();
    EXPECT_EQ(flushed.count(), 1);
    EXPECT_EQ(entry.displayName().toStdString(), "On the shelf");
}

TEST_F(QuessaUsbConnectionTest, IdentifyStoresNothing)
{
    connect();
    QSignalSpy changed(connection, &QuessaConnection::settingsChanged);
    // identify calls the box once and changes no stored settings, so settingsChanged stays silent.
    connection->identify();
    EXPECT_EQ(box->identifyCount(), 1);
    EXPECT_EQ(box->calls, (std::vector<std::string>{"identify"}));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(QuessaUsbConnectionTest, ARemovedBoxEndsThePolling)
{
    connect();
    QSignalSpy lost(connection, &QuessaConnection::connectionLost);
    // A removal of any other box, here null, is ignored. Only the connection's own box ends the
    // link.
    connection->boxRemoved(nullptr);
    EXPECT_EQ(lost.count(), 0);
    connection->boxRemoved(box);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(connection->isPolling());
}

namespace {

// Records each arrival and removal pointer in order, so the two lists can be compared.
class RecordingDelegate : public IQuessaNotifier::NotificationDelegate
{
public:
    std::vector<IQuessa *> arrivals, removals;
    void deviceArrived(IQuessa *box) override { arrivals.push_back(box); }
    void deviceRemoved(IQuessa *box) override { removals.push_back(box); }
};

} // namespace

TEST_F(QuessaRegisterMap, TheNotifierTakesTheFamilysBoxesOnly)
{
    EmulatedMiniBox::Config mini;
    mini.productId = 0xBDAC;
    // The 0xBDAC box is plugged first and must be skipped by the notifier.
    plugBox(mini);
    auto quessa = plugBox(quessaConfig());
    UsbTest::Recipient recipient;
    RecordingDelegate delegate;
    IQuessaNotifier *notifier = createNotifier();
    ASSERT_NE(notifier, nullptr);
    // A second createNotifier, while the first one exists, returns null.
    EXPECT_EQ(createNotifier(), nullptr) << "one notifier per process";
    // Device-change messages reaching the recipient are passed to the notifier, which is how the
    // unplug below reaches it.
    recipient.handlers.push_back([notifier](const DeviceChangeMessage &m) { return notifier->HandleDeviceChangeMessage(m); });
    // Start reports boxes already plugged, so the Quessa arrives during Start.
    ASSERT_TRUE(notifier->Start(&delegate, &recipient));
    ASSERT_EQ(delegate.arrivals.size(), 1u);
    std::string label;
    ASSERT_TRUE(delegate.arrivals[0]->getLabel(&label));
    EXPECT_EQ(label, "Stage Left");
    quessa->unplug();
    UsbTest::pumpEvents();
    // The one box removed is the same pointer that arrived.
    EXPECT_EQ(delegate.removals, delegate.arrivals);
    notifier->Release();
}

TEST_F(QuessaRegisterMap, TheFamilyShowsItsReadyBoxesByTheirLabels)
{
    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    EmulatedMiniBox::Config mini;
    mini.productId = 0xBDAC;
    plugBox(mini);
    auto quessa = plugBox(quessaConfig());
    QuessaFamily family;
    QSignalSpy arrived(&family, &QuessaFamily::deviceArrived);
    QSignalSpy removed(&family, &QuessaFamily::deviceRemoved);
    family.start();
    // start alone shows nothing. The entry appears once the timer's poll finds the box ready.
    EXPECT_EQ(arrived.count(), 0) << "shown once the box answered ready";
    family.usbArrival()->onTimer();
    ASSERT_EQ(family.devices().size(), 1);
    VisibleQuessa *entry = family.devices().first();
    EXPECT_TRUE(entry->isUSB());
    EXPECT_TRUE(entry->isReady());
    EXPECT_EQ(entry->displayName(), "Stage Left");
    EXPECT_EQ(entry->uniqueId(), "001122334455");
    EXPECT_EQ(arrived.count(), 1);

    quessa->unplug();
    UsbTest::pumpEvents();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(family.devices().isEmpty());
}
