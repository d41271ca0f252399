// The model table, the connection model's setters and update operations
// (what they store, write and signal), what the client's receiver keeps of a
// report while a change waits, and the base port validator.
#include "PortAddressValidator.h"
#include "QuessaConnection.h"
#include "QuessaModel.h"
#include "QuessaNetworkClient.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace Quessa;

namespace {

// Creates one QCoreApplication the first time any test calls this and returns the same one
// afterwards, so the QObject signals and QSignalSpy in every test have an application object. It
// is never deleted and lives until the process ends.
QCoreApplication *app()
{
    // These are static because QCoreApplication requires argc and argv to stay valid for as long
    // as the application object exists.
    static int argc = 1;
    static char name[] = "quessa_model_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

// Records what a setter hands to the transport.
class RecordingConnection : public QuessaConnection
{
public:
    RecordingConnection() : QuessaConnection(0, nullptr) {}
    // Holds one entry per write call, in call order, each being the Changes bits passed in. An
    // empty vector means the setter sent nothing to the transport.
    std::vector<uint32_t> written;

    void close() override {}
    void flush() override {}
    bool isUSB() const override { return false; }
    bool isNetwork() const override { return true; }
    bool isFirmwareCurrent() override { return true; }
    // Records the group mask instead of sending it, so a test can check exactly which groups a
    // setter asked to transmit and how many times.
    void write(Changes changes) override { written.push_back(changes.bits); }
};

// Turns a Changes::Bit position into a one-bit mask, for example position 3 gives 8. It is
// constexpr so the case tables below can use it in their initialisers.
constexpr uint32_t bit(Changes::Bit b)
{
    return 1u << b;
}

} // namespace

// Index 0 is the one known model and index 1 stands for an unknown one. Each lookup returns index
// 1, an empty name or product id 0 for anything it does not recognise.
TEST(QuessaModel, TheOneModelAndNothingElse)
{
    EXPECT_STREQ(modelName(0), "Quessa 12G");
    EXPECT_EQ(modelName(1), nullptr);
    EXPECT_EQ(modelShortName(0), "Quessa");
    EXPECT_EQ(modelShortName(1), "");
    EXPECT_EQ(modelProductId(0), 0xBDD6);
    EXPECT_EQ(modelProductId(1), 0);
    EXPECT_EQ(modelIndexFromProductId(0xBDD6), 0);
    // 0x1BDD6 still maps to index 0, so the lookup only compares the low sixteen bits of the
    // product id.
    EXPECT_EQ(modelIndexFromProductId(0x1BDD6), 0);
    EXPECT_EQ(modelIndexFromProductId(0xBDAC), 1);
    EXPECT_EQ(modelIndexFromName("Quessa 12G"), 0);
    // Name lookup is case sensitive.
    EXPECT_EQ(modelIndexFromName("quessa 12g"), 1);
    EXPECT_EQ(modelIndexFromName(static_cast<const char *>(nullptr)), 1);
    // This string is 12 bytes long, with a NUL and an 'x' after the name. It is refused, so the
    // whole length is compared, not just the text before the NUL.
    EXPECT_EQ(modelIndexFromName(std::string("Quessa 12G\0x", 12)), 1);
    EXPECT_TRUE(isKnownModelIndex(0));
    EXPECT_FALSE(isKnownModelIndex(1));
}

// Every field the user sets counts: an edit of any one is stored and written
// with its group's bit, and nothing else is. The streams' compression and
// the transmitted stream's latency mode are the device's: an edit of them
// alone is neither stored nor written.
TEST(QuessaConnectionModel, EachEditedFieldIsStoredAndWrittenWithItsGroup)
{
    app();
    // Each row has an edit to apply, the single mask that edit should write (0 means no write at
    // all), and a check that the connection now holds the expected value.
    const struct
    {
        const char *what;
        void (*edit)(QuessaConnection &);
        uint32_t bits;
        bool (*stored)(const QuessaConnection &);
    } cases[] = {
        {"label", [](QuessaConnection &c) { c.setName("Stage Right"); }, bit(Changes::Label),
         [](const QuessaConnection &c) { return c.name() == "Stage Right"; }},
        {"VLAN ID only",
         [](QuessaConnection &c) {
             NetworkSettings n = c.network();
             n.vlanId = 42;
             c.setNetwork(n);
         },
         bit(Changes::Network), [](const QuessaConnection &c) { return c.network().vlanId == 42; }},
        {"transmitted compression only",
         [](QuessaConnection &c) {
             VoipStreamSettings s = c.txSettings();
             s.videoCompression = 4;
             c.setTxSettings(s);
         },
         0, [](const QuessaConnection &c) { return c.txSettings().videoCompression == 7; }},
        {"transmitted latency only",
         [](QuessaConnection &c) {
             VoipStreamSettings s = c.txSettings();
             s.lowLatency = 0;
             c.setTxSettings(s);
         },
         0, [](const QuessaConnection &c) { return c.txSettings().lowLatency == 1; }},
        {"received latency only",
         [](QuessaConnection &c) {
             VoipStreamSettings s = c.rxSettings();
             s.lowLatency = 0;
             c.setRxSettings(s);
         },
         bit(Changes::Rx), [](const QuessaConnection &c) { return c.rxSettings().lowLatency == 0; }},
        {"received compression only",
         [](QuessaConnection &c) {
             VoipStreamSettings s = c.rxSettings();
             s.videoCompression = 0;
             c.setRxSettings(s);
         },
         0, [](const QuessaConnection &c) { return c.rxSettings().videoCompression == 7; }},
        {"direction none",
         [](QuessaConnection &c) {
             VoipDeviceSettings d = c.voipDeviceSettings();
             d.direction = DirectionNone;
             c.setVoipDeviceSettings(d);
         },
         bit(Changes::Device), [](const QuessaConnection &c) { return c.direction() == DirectionNone; }},
    };
    // Each case gets a fresh connection and spy, so a value stored by one case cannot make a later
    // case's edit look like a repeat.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        RecordingConnection c;
        QSignalSpy changed(&c, &QuessaConnection::settingsChanged);
        k.edit(c);
        // ASSERT rather than EXPECT, so that written[0] is never read from an empty vector.
        ASSERT_EQ(c.written.size(), k.bits ? 1u : 0u);
        if (k.bits) {
            EXPECT_EQ(c.written[0], k.bits);
        }
        EXPECT_TRUE(k.stored(c));
        EXPECT_EQ(changed.count(), 0) << "an edit is not a device report";
        // Applying the same edit a second time must leave the count unchanged: one write for the
        // stored groups and still none for the ignored fields.
        k.edit(c);
        EXPECT_EQ(c.written.size(), k.bits ? 1u : 0u) << "the same value again writes nothing";
    }
}

TEST(QuessaConnectionModel, IdentifyIsARequestOfItsOwnBit)
{
    app();
    RecordingConnection c;
    // Unlike the setters, identify is not deduplicated: calling it twice writes twice, each time
    // with only the Identify bit.
    c.identify();
    c.identify();
    EXPECT_EQ(c.written, (std::vector<uint32_t>{bit(Changes::Identify), bit(Changes::Identify)}));
}

TEST(QuessaConnectionModel, ValuesThatCannotTravelAreRefusedAndNotStored)
{
    app();
    const struct
    {
        const char *what;
        void (*edit)(QuessaConnection &);
        // The mask changesRefused must carry as its first argument, that is, the group the refused
        // value belongs to.
        uint32_t group;
    } cases[] = {
        {"label with a line feed", [](QuessaConnection &c) { c.setName("A\nNETWORK:"); }, bit(Changes::Label)},
        {"empty label", [](QuessaConnection &c) { c.setName(""); }, bit(Changes::Label)},
        {"label longer than a line holds", [](QuessaConnection &c) { c.setName(std::string(2001, 'n')); },
         bit(Changes::Label)},
        {"static address longer than a line holds",
         [](QuessaConnection &c) {
             NetworkSettings n = c.network();
             n.staticAddress = std::string(2001, '1');
             c.setNetwork(n);
         },
         bit(Changes::Network)},
        {"stream address longer than a line holds",
         [](QuessaConnection &c) {
             VoipStreamSettings s = c.txSettings();
             s.baseAddress = std::string(2001, '2');
             c.setTxSettings(s);
         },
         bit(Changes::Tx)},
        {"VLAN ID 4096",
         [](QuessaConnection &c) {
             NetworkSettings n = c.network();
             n.vlanId = 4096;
             c.setNetwork(n);
         },
         bit(Changes::Network)},
        {"address with a carriage return",
         [](QuessaConnection &c) {
             VoipStreamSettings s = c.rxSettings();
             s.baseAddress = "239.0.0.1\r";
             c.setRxSettings(s);
         },
         bit(Changes::Rx)},
        {"compression 14 with streaming on",
         [](QuessaConnection &c) {
             VoipStreamSettings s = c.txSettings();
             s.enableStreaming = 1;
             s.videoCompression = 14;
             c.setTxSettings(s);
         },
         bit(Changes::Tx)},
        {"direction 4",
         [](QuessaConnection &c) {
             VoipDeviceSettings d = c.voipDeviceSettings();
             d.direction = 4;
             c.setVoipDeviceSettings(d);
         },
         bit(Changes::Device)},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        RecordingConnection c;
        // The label is set through the update path, which never writes. This gives the case a
        // known stored name to check against after the edit is refused.
        c.updateName("Stage Left");
        // The spy is created after updateName, so it counts only signals caused by the edit.
        QSignalSpy refused(&c, &QuessaConnection::changesRefused);
        k.edit(c);
        EXPECT_TRUE(c.written.empty());
        ASSERT_EQ(refused.count(), 1);
        EXPECT_EQ(refused.at(0).at(0).toUInt(), k.group);
        // The second argument is the reason for the refusal. The test only checks that it is not
        // empty.
        EXPECT_FALSE(refused.at(0).at(1).toString().isEmpty());
        EXPECT_EQ(c.name(), "Stage Left");
        // Every other group must still hold its default, so a refused edit leaves nothing partly
        // stored.
        EXPECT_EQ(c.network().vlanId, 0);
        EXPECT_EQ(c.txSettings(), VoipStreamSettings());
        EXPECT_EQ(c.rxSettings(), VoipStreamSettings());
        EXPECT_EQ(c.voipDeviceSettings(), VoipDeviceSettings());
    }
}

TEST(QuessaConnectionModel, AReportThatDiffersIsStoredWholeAndSignalledOnce)
{
    app();
    RecordingConnection c;
    QSignalSpy changed(&c, &QuessaConnection::settingsChanged);
    VoipStreamSettings tx;
    tx.videoCompression = 4; // only the compression differs: not a change
    c.updateTxSettings(tx);
    EXPECT_EQ(c.txSettings().videoCompression, 7);
    tx.basePort = 20000; // a compared field too: the record is stored whole
    c.updateTxSettings(tx);
    // Repeating an identical report adds no signal. The two expected signals are one for Tx and
    // one for Device.
    c.updateTxSettings(tx);
    VoipDeviceSettings d;
    d.direction = DirectionBoth;
    c.updateVoipDeviceSettings(d);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<Changes>().bits, bit(Changes::Tx));
    EXPECT_EQ(changed.at(1).at(0).value<Changes>().bits, bit(Changes::Device));
    EXPECT_EQ(c.txSettings().videoCompression, 4);
    EXPECT_EQ(c.direction(), DirectionBoth);
    // Update calls store device reports and never write them back to the transport.
    EXPECT_TRUE(c.written.empty());
    c.updateModel(0);
    EXPECT_EQ(changed.count(), 2) << "the model is stored without a signal";
}

// Only even ports from 16384 to 32744 are Acceptable. A number that is odd or out of range is
// Intermediate, for example 16385 or 32746. Text with a sign, a space, letters or too many digits
// is Invalid.
TEST(PortAddressValidator, EvenPortsFrom16384To32744)
{
    const struct
    {
        const char *text;
        QValidator::State state;
    } rows[] = {
        {"", QValidator::Intermediate},        {"abc", QValidator::Invalid},
        {"-16384", QValidator::Invalid},       {"16384 ", QValidator::Invalid},
        {"16384", QValidator::Acceptable},     {"16385", QValidator::Intermediate},
        {"16382", QValidator::Intermediate},   {"1638", QValidator::Intermediate},
        {"20000", QValidator::Acceptable},     {"32744", QValidator::Acceptable},
        {"32745", QValidator::Intermediate},   {"32746", QValidator::Intermediate},
        {"65534", QValidator::Intermediate},   {"99999999999999999999999", QValidator::Invalid},
    };
    PortAddressValidator validator;
    for (const auto &r : rows) {
        QString text = QString::fromLatin1(r.text);
        // validate takes the cursor position by reference, so it needs a variable. It is reset to
        // 0 for each row.
        int position = 0;
        EXPECT_EQ(validator.validate(text, position), r.state) << r.text;
    }
}

namespace {

// Ignores every handshake callback, so the receiver can be given block text directly without a
// real prelude or acknowledgements.
class NoHandshake : public BlockProtocol::IInputHandshake
{
public:
    void ackReceived(bool) override {}
    void versionMismatch(bool) override {}
    void preludeEnded() override {}
    void messageStarted() override {}
};

} // namespace

// The protocol fixes no reply order: a device may report a part before it
// acknowledges the user's change of it. The report then keeps the fields
// the user changed and takes the rest: the current addresses after a switch
// to static, the compression of a stream.
TEST(QuessaClientReceiver, AReportWhileAChangeWaitsKeepsOnlyTheUsersFields)
{
    app();
    RecordingConnection c;
    QuessaClientSender sender(&c, nullptr);
    NoHandshake handshake;
    // The receiver is given the sender. Through it, as the expectations below show, the receiver
    // learns which groups still have a change waiting.
    QuessaClientReceiver receiver(&c, &handshake, &sender);
    // Passes the text's bytes with an explicit length. Blocks in the text are separated by an
    // empty line.
    const auto receive = [&](const std::string &text) { receiver.write(text.data(), uint32_t(text.size())); };
    // This first report sets the baseline values that the user edits below start from.
    receive("NETWORK:\nDynamic IP: true\nStatic address: 192.168.1.5\nCurrent address: 10.0.0.7\n"
            "VLAN ID: 5\n\n"
            "VOIP RX SETTINGS:\nBase address: 239.1.1.1\nBase port: 20000\nLow latency: true\n\n");

    NetworkSettings n = c.network();
    n.dynamicIp = 0;
    n.staticAddress = "192.168.1.9";
    c.setNetwork(n);
    VoipStreamSettings rx = c.rxSettings();
    rx.lowLatency = 0;
    c.setRxSettings(rx);
    // Both groups are queued but only the network block is sent. The Rx edit still counts as
    // waiting, as the kept low-latency value shows.
    sender.addChanges(Changes::of(Changes::Network));
    sender.addChanges(Changes::of(Changes::Rx));
    ASSERT_TRUE(sender.sendNextMessage()); // the network block is on its way
    // The spy starts after the user's edits, so it counts only the signals from the second report.
    QSignalSpy changed(&c, &QuessaConnection::settingsChanged);

    // This report still has dynamic IP on and the old static address, but it changes the current
    // address and the receive base address. It also repeats low latency on, against the user's
    // off.
    receive("NETWORK:\nDynamic IP: true\nStatic address: 192.168.1.5\nCurrent address: 192.168.1.9\n"
            "VLAN ID: 5\n\n"
            "VOIP RX SETTINGS:\nBase address: 239.1.1.2\nBase port: 20000\nLow latency: true\n\n");
    EXPECT_EQ(c.network().dynamicIp, 0);
    EXPECT_EQ(c.network().staticAddress, "192.168.1.9");
    EXPECT_EQ(c.network().currentAddress, "192.168.1.9") << "the device's current address was dropped";
    EXPECT_EQ(c.rxSettings().lowLatency, 0);
    EXPECT_EQ(c.rxSettings().baseAddress, "239.1.1.2") << "the device's stream address was dropped";
    // Both blocks differ from what was stored, so there is one signal per block.
    EXPECT_EQ(changed.count(), 2);
}
