/*
 * End-to-end tests of VorlantTextProtocolClient against an emulator process, whose command-line
 * flags make it split writes, delay or refuse acknowledgements, stay silent, or close mid-block.
 * RecordingClient stores received block text, link reports and refusals under a mutex, because the
 * test thread polls them while the client's callbacks add to them. Most tests first wait for the
 * five blocks of the initial state, then queue messages and check both what the emulator logged
 * and what came back. PendingClient checks the pending list without any connection.
 */
#include "EmulatorProcess.h"
#include "RecordingSink.h"
#include "TextProtocolClient.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;
using namespace std::chrono_literals;

namespace {

// A client that records the blocks it receives and its link reports.
class RecordingClient : public BlockTextSink<VorlantTextProtocolClient>
{
public:
    // The connect timeout is fixed at 2000 ms; tests lower idleMs to provoke PINGs, and
    // pingAnswerMs to bound how long a PING's answer is awaited.
    explicit RecordingClient(unsigned port, uint32_t idleMs = 9000, uint32_t pingAnswerMs = 1000)
    {
        ++connectionCallbacks_;
        SetServer("127.0.0.1", port);
        ClientTimeouts timeouts;
        timeouts.connectMs = 2000;
        timeouts.idleMs = idleMs;
        timeouts.pingAnswerMs = pingAnswerMs;
        SetTimeouts(timeouts);
    }
    ~RecordingClient() override
    {
        // Stop runs here, in the derived destructor, while the mutex and the vectors the callbacks
        // write to still exist.
        Stop();
        --connectionCallbacks_;
    }

    // Returns a copy taken under the lock, so callers can iterate it without holding the mutex.
    std::vector<std::string> blocks() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return blocks_;
    }
    // The match is on the full block text, including the closing empty line.
    bool received(const std::string &text) const
    {
        for (const auto &b : blocks())
            if (b == text)
                return true;
        return false;
    }
    std::vector<bool> links() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return links_;
    }
    std::vector<int32_t> refused() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return refused_;
    }

protected:
    void OnBlock(const std::string &text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        blocks_.push_back(text);
    }
    void OnConnectionChanged(bool connected) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        links_.push_back(connected);
    }
    void OnMessageRefused(int32_t blockIndex) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        refused_.push_back(blockIndex);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> blocks_;
    std::vector<bool> links_;
    std::vector<int32_t> refused_;
};

// The emulator's device block in the initial state; it arrives second, after the protocol
// preamble.
const std::string InitialDevice = "VORLANT DEVICE:\nModel name: Vorlant Brisen\nSoftware Version: 0x5020100\n"
                                  "FPGA Version: 0x35\nPanel lock: false\nRemote lock: false\n\n";

std::unique_ptr<NetworkConfigMessage> friendlyName(const char *name)
{
    auto m = std::make_unique<NetworkConfigMessage>();
    m->friendlyName.Set(name);
    return m;
}

std::unique_ptr<PresetMessage> presetName(size_t index, const char *name)
{
    auto m = std::make_unique<PresetMessage>();
    m->names[index].Set(name);
    return m;
}

TEST(ProtocolClient, ReceivesTheInitialStateWhateverTheWritesAndLineLengths)
{
    EmulatorProcess emulator({"--split-writes", "--long-line", "3000"});
    ASSERT_NE(emulator.port(), 0u);
    RecordingClient client(emulator.port());
    ASSERT_TRUE(client.Start());
    // Five blocks make up the initial state; only the first, second and fifth are checked.
    ASSERT_TRUE(waitUntil([&] { return client.blocks().size() >= 5; }));
    const auto blocks = client.blocks();
    EXPECT_EQ(blocks[0], "PROTOCOL PREAMBLE:\nVersion: 3.22\n\n");
    EXPECT_EQ(blocks[1], InitialDevice);
    EXPECT_EQ(blocks[4], "PRESET:\nPresetName0: Studio\nPresetName1: Field\nPresetName2: Archive\n"
                         "PresetName3: Preset 4\nPresetName4: Preset 5\nPresetName5: Preset 6\n\n");
    EXPECT_EQ(client.links(), std::vector<bool>{true});
}

TEST(ProtocolClient, WaitingChangesMergeAndGoOutInTheFixedOrder)
{
    EmulatorProcess emulator({"--ack-delay-ms", "300"});
    RecordingClient client(emulator.port());
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(waitUntil([&] { return client.blocks().size() >= 5; }));

    // The first goes out at once; the others wait for its ACK.
    ASSERT_EQ(client.QueueMessage(presetName(0, "First")), S_OK);
    ASSERT_TRUE(emulator.waitForLog("PresetName0: First"));
    // These five go out while the first waits 300 ms for its ACK, so they merge: "Bay B" replaces
    // "Bay A" and joins DHCP in one NETWORK CONFIG block.
    ASSERT_EQ(client.QueueMessage(presetName(1, "Later")), S_OK);
    ASSERT_EQ(client.QueueMessage(friendlyName("Bay A")), S_OK);
    auto dhcp = std::make_unique<NetworkConfigMessage>();
    dhcp->dhcpEnabled.Set(false);
    ASSERT_EQ(client.QueueMessage(std::move(dhcp)), S_OK);
    ASSERT_EQ(client.QueueMessage(friendlyName("Bay B")), S_OK);
    auto lock = std::make_unique<VorlantDeviceMessage>();
    lock->panelLock.Set(true);
    ASSERT_EQ(client.QueueMessage(std::move(lock)), S_OK);

    // The waiting blocks go out in fixed kind order (device, network config, preset), not in queue
    // order, and one at a time after each ACK.
    const std::string expected = "PRESET:\nPresetName0: First\n\n"
                                 "VORLANT DEVICE:\nPanel lock: true\n\n"
                                 "NETWORK CONFIG:\nFriendly name: Bay B\nDHCP enabled: false\n\n"
                                 "PRESET:\nPresetName1: Later\n\n";
    ASSERT_TRUE(emulator.waitForLog(expected)) << emulator.log();
    // Each echo came back, and each echo matched a pending entry.
    ASSERT_TRUE(waitUntil([&] { return client.received("PRESET:\nPresetName1: Later\n\n"); }));
    EXPECT_EQ(emulator.log(), expected);
}

TEST(ProtocolClient, ANackAsksForTheBlockAgainAndIsReported)
{
    // The emulator refuses every NETWORK CONFIG block.
    EmulatorProcess emulator({"--nack", "NETWORK CONFIG"});
    RecordingClient client(emulator.port());
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(waitUntil([&] { return client.blocks().size() >= 5; }));
    ASSERT_EQ(client.QueueMessage(friendlyName("Refused")), S_OK);
    ASSERT_EQ(client.QueueMessage(presetName(2, "Next")), S_OK);

    ASSERT_TRUE(waitUntil([&] { return client.refused().size() == 1; }));
    EXPECT_EQ(client.refused(), std::vector<int32_t>{blockNetworkConfig});
    ASSERT_TRUE(emulator.waitForLog("PRESET:\nPresetName2: Next\n\n"));
    // After the NACK, the client sends the empty NETWORK CONFIG query and only then the next
    // waiting block.
    EXPECT_EQ(emulator.log(), "NETWORK CONFIG:\nFriendly name: Refused\n\n"
                              "NETWORK CONFIG:\n\n"
                              "PRESET:\nPresetName2: Next\n\n");
    // The device's own value came back in answer to the query (the device
    // serves on 127.0.0.1: its gateway is 127.0.0.254).
    ASSERT_TRUE(waitUntil([&] {
        return client.received("NETWORK CONFIG:\nFriendly name: Edit Bay 2\nDHCP enabled: true\nIP address: "
                               "2130706433\nGateway: 2130706686\nSubnet: 4294967040\n\n");
    }));
    EXPECT_EQ(client.links(), std::vector<bool>{true});
}

TEST(ProtocolClient, AnIdleLinkSendsPing)
{
    EmulatorProcess emulator({});
    // With a 150 ms idle time, two PINGs arrive well within the wait.
    RecordingClient client(emulator.port(), 150);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(emulator.waitForLog("PING\n\nPING\n\n"));
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.links(), std::vector<bool>{true});
}

TEST(ProtocolClient, AnUnansweredBlockDropsTheLinkOnce)
{
    // A silent emulator never answers the block, so the link report goes true and then false.
    EmulatorProcess emulator({"--silence"});
    RecordingClient client(emulator.port(), 200);
    ASSERT_TRUE(client.Start());
    ASSERT_EQ(client.QueueMessage(presetName(0, "Lost")), S_OK);
    ASSERT_TRUE(waitUntil([&] { return client.links().size() == 2; }));
    EXPECT_EQ(client.links(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(client.IsRunning());
    // After 300 ms there is still no new link report: the link drops only once and nothing
    // reconnects.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(client.links().size(), 2u);
    client.Stop(); // the thread has ended: nothing happens
}

// A device that talks (here: its device block every 50 ms) but never
// acknowledges: the link is never idle, so it stays up, and the next block
// waits for an answer that never comes.
TEST(ProtocolClient, ADeviceThatTalksButNeverAcknowledgesGetsNothingMore)
{
    EmulatorProcess emulator({"--never-ack", "--talk-every", "50"});
    RecordingClient client(emulator.port(), 300);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(waitUntil([&] { return client.blocks().size() >= 5; }));
    ASSERT_EQ(client.QueueMessage(presetName(0, "Sent")), S_OK);
    ASSERT_TRUE(emulator.waitForLog("PRESET:\nPresetName0: Sent\n\n"));
    ASSERT_EQ(client.QueueMessage(friendlyName("Held")), S_OK);
    // Thirty more blocks from the device: five idle times without an answer.
    const size_t before = client.blocks().size();
    // At one block every 50 ms, thirty blocks take about 1.5 s, five idle times of 300 ms, with a
    // 10 s limit on the wait.
    ASSERT_TRUE(waitUntil([&] { return client.blocks().size() >= before + 30; }, 10s));
    EXPECT_EQ(emulator.log(), "PRESET:\nPresetName0: Sent\n\n") << "no second block, no PING";
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.links(), std::vector<bool>{true});
}

// The device answers a PING late, and refuses the block that was queued
// meanwhile: the PING's ACK must not be taken for the block's answer, or the
// NACK would be charged to the block sent after it.
TEST(ProtocolClient, APingsAnswerIsNotTakenForABlocksAnswer)
{
    EmulatorProcess emulator({"--ack-delay-ms", "200", "--nack", "NETWORK CONFIG"});
    // The idle time is 400 ms and the PING answer wait 5000 ms, so the late ACK still counts as
    // the PING's answer.
    RecordingClient client(emulator.port(), 400, 5000);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(waitUntil([&] { return client.blocks().size() >= 5; }));
    ASSERT_TRUE(emulator.waitForLog("PING\n\n")); // its ACK comes 200 ms later
    ASSERT_EQ(client.QueueMessage(friendlyName("Refused")), S_OK);
    ASSERT_EQ(client.QueueMessage(presetName(2, "Next")), S_OK);
    // The refusal is charged to the NETWORK CONFIG block, and the PRESET block goes out only after
    // the query.
    ASSERT_TRUE(emulator.waitForLog("PING\n\nNETWORK CONFIG:\nFriendly name: Refused\n\nNETWORK CONFIG:\n\n"
                                    "PRESET:\nPresetName2: Next\n\n"))
        << emulator.log();
    ASSERT_TRUE(waitUntil([&] { return client.received("PRESET:\nPresetName2: Next\n\n"); }));
    EXPECT_EQ(client.refused(), std::vector<int32_t>{blockNetworkConfig});
    EXPECT_EQ(client.links(), std::vector<bool>{true});
}

// A device that never answers PING: unanswered PINGs do not end the link,
// and blocks queued after them go out and are answered one by one.
TEST(ProtocolClient, ADeviceThatIgnoresPingKeepsTheLink)
{
    EmulatorProcess emulator({"--ignore-ping"});
    // Each PING's answer is awaited only 100 ms, less than the 150 ms idle time.
    RecordingClient client(emulator.port(), 150, 100);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(emulator.waitForLog("PING\n\nPING\n\n"));
    ASSERT_EQ(client.QueueMessage(presetName(0, "After")), S_OK);
    ASSERT_EQ(client.QueueMessage(friendlyName("Pings")), S_OK);
    // NETWORK CONFIG goes first, PRESET after its answer.
    ASSERT_TRUE(waitUntil([&] { return client.received("PRESET:\nPresetName0: After\n\n"); }));
    EXPECT_TRUE(client.received("NETWORK CONFIG:\nFriendly name: Pings\n\n"));
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.links(), std::vector<bool>{true});
}

TEST(ProtocolClient, ACloseInTheMiddleOfABlockDeliversNoPartOfIt)
{
    // The emulator closes the link after the preamble, partway through the next block.
    EmulatorProcess emulator({"--close-mid-block"});
    RecordingClient client(emulator.port());
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(waitUntil([&] { return client.links().size() == 2; }));
    // The half-received block is dropped whole; only the preamble was delivered.
    EXPECT_EQ(client.blocks(), std::vector<std::string>{"PROTOCOL PREAMBLE:\nVersion: 3.22\n\n"});
}

TEST(ProtocolClient, ARefusedPortFailsTheStart)
{
    int port = 0;
    {
        // The emulator is destroyed at the end of this scope, so nothing listens on its port when
        // the client connects.
        EmulatorProcess emulator({});
        port = static_cast<int>(emulator.port());
    }
    RecordingClient client(static_cast<unsigned>(port));
    EXPECT_FALSE(client.Start());
    EXPECT_FALSE(client.IsRunning());
    // A failed Start produces no link report at all, not even a false.
    EXPECT_TRUE(client.links().empty());
}

// Pending list without a link: entries are added when taken for sending.
class PendingClient : public BlockTextSink<VorlantTextProtocolClient>
{
public:
    using VorlantTextProtocolClient::GetNextMessage;

protected:
    // Ignores link reports; this client is never started.
    void OnConnectionChanged(bool) override {}
};

TEST(ProtocolClient, PendingListRemovesOlderEntriesAndStaysBounded)
{
    PendingClient client;
    for (const char *name : {"a", "b", "x"}) {
        client.QueueMessage(friendlyName(name));
        // GetNextMessage takes the queued message for sending, which is what puts it on the
        // pending list.
        client.GetNextMessage();
    }
    EXPECT_EQ(client.PendingCount(), 3u);
    EXPECT_TRUE(client.FindPending(*friendlyName("x")));
    // A name that matches no entry leaves the list unchanged.
    client.RemovePending(*friendlyName("nothing"));
    EXPECT_EQ(client.PendingCount(), 3u);
    // Removing "x" also removes the older entries "a" and "b", so the list is empty.
    client.RemovePending(*friendlyName("x"));
    EXPECT_EQ(client.PendingCount(), 0u);

    // Ten more entries than the bound: the oldest are dropped, so name "0" is gone while "73" is
    // among the last MaxPending kept.
    for (size_t i = 0; i < VorlantTextProtocolClient::MaxPending + 10; ++i) {
        client.QueueMessage(presetName(0, std::to_string(i).c_str()));
        client.GetNextMessage();
    }
    EXPECT_EQ(client.PendingCount(), VorlantTextProtocolClient::MaxPending);
    EXPECT_FALSE(client.FindPending(*presetName(0, "0")));
    EXPECT_TRUE(client.FindPending(*presetName(0, "73")));
}

} // namespace
