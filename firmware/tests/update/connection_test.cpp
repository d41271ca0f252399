// The update-protocol connection against a peer scripted line by line on
// loopback (an ephemeral port per test).

#include "update/UpdateProtocolController.h"
#include "update/UpdateProtocolNetworkConnection.h"
#include "update/UpdateProtocolSignature.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A complete device-information reply with its CRLF. Its challenge bytes run 1 to 20, which
// StatesOfAnExchange rebuilds to compute the expected signature.
const char kInfo[] = "ok: protocolVersion=1 productIdType=\"USB\" productId=0000BD5D uniqueId=\"T-1\" "
                     "challenge=0102030405060708090A0B0C0D0E0F1011121314\r\n";

// The device side: accepts connections and collects what the client sends.
class Peer
{
public:
    // Port 0 lets the system pick a free port, which port() reports for the settings.
    Peer() { EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0)); }
    quint16 port() const { return server.serverPort(); }

    // Waits for the next accepted connection.
    bool accept(int ms = 3000)
    {
        // qWaitFor keeps the event loop running while it polls, so the client's connect can
        // complete.
        if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }, ms))
            return false;
        // The new socket replaces and deletes the previous one, and any bytes left from the old
        // connection are dropped.
        socket.reset(server.nextPendingConnection());
        received.clear();
        return true;
    }
    // Waits until the client has sent exactly this (and nothing else yet).
    bool expect(const QByteArray &bytes, int ms = 3000)
    {
        // Reads accumulate until at least as many bytes as expected have arrived; any surplus
        // stays in received for the next call.
        const bool arrived = QTest::qWaitFor(
            [&] {
                received += socket->readAll();
                return received.size() >= bytes.size();
            },
            ms);
        const bool ok = arrived && received.startsWith(bytes);
        if (!ok)
            ADD_FAILURE() << "expected \"" << bytes.constData() << "\", got \""
                          << received.left(200).constData() << "\"";
        // The expected length is consumed even on a mismatch, so later expectations start after
        // it.
        received.remove(0, qMin(received.size(), bytes.size()));
        return ok;
    }
    void send(const QByteArray &bytes)
    {
        socket->write(bytes);
        // The flush writes the bytes at once instead of waiting for the event loop.
        socket->flush();
    }
    QTcpServer server;
    std::unique_ptr<QTcpSocket> socket;
    QByteArray received;
};

class ConnectionTest : public ::testing::Test
{
protected:
    // Short time-outs keep failing tests quick: a missed reply is noticed after 400 ms, and an
    // image request may wait up to 800 ms.
    void SetUp() override
    {
        settings.port = peer.port();
        settings.connectTimeoutMs = 2000;
        settings.reconnectDelayMs = 50;
        settings.replyTimeoutMs = 400;
        settings.longReplyTimeoutMs = 800;
        settings.pingIntervalMs = 60000; // no pings unless a test wants them
    }
    // Tests that change settings do so before calling make().
    std::unique_ptr<UpdateProtocolNetworkConnection> make()
    {
        return std::make_unique<UpdateProtocolNetworkConnection>(settings);
    }
    // Connects, greets, answers deviceInfo: the connection is then ready.
    void bringUp(UpdateProtocolNetworkConnection &c)
    {
        QSignalSpy info(&c, &UpdateProtocolNetworkConnection::receivedDeviceInfo);
        c.connectNetwork();
        ASSERT_TRUE(peer.accept());
        peer.send("Update Protocol Version: 1.0\r\n");
        ASSERT_TRUE(peer.expect("deviceInfo\r\n"));
        peer.send(kInfo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return info.count() == 1; }, 3000));
        ASSERT_EQ(c.state(), UpdateProtocolNetworkConnection::StateReady);
    }
    Peer peer;
    UpdateProtocolConnectionSettings settings;
};

TEST_F(ConnectionTest, WaitsForTheGreetingThenAsksForDeviceInformation)
{
    auto c = make();
    QSignalSpy up(c.get(), &UpdateProtocolNetworkConnection::connection);
    QSignalSpy info(c.get(), &UpdateProtocolNetworkConnection::receivedDeviceInfo);
    c->connectNetwork();
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(QTest::qWaitFor([&] { return up.count() == 1; }, 3000));
    EXPECT_TRUE(up.at(0).at(0).toBool());
    // Leaves time for any premature send to reach the peer.
    QTest::qWait(100);
    EXPECT_TRUE(peer.socket->readAll().isEmpty()) << "nothing is sent before the greeting";

    // An over-long line before the greeting is discarded, not fatal.
    peer.send(QByteArray(3000, 'x'));
    QTest::qWait(20);
    // The 3000 'x' and 3000 'y' bytes form one 6000-byte line ending at this CRLF. That line is
    // dropped, and the greeting right after it is still read.
    peer.send(QByteArray(3000, 'y') + "\r\nUpdate Protocol Version: 1.0\r\n");
    ASSERT_TRUE(peer.expect("deviceInfo\r\n"));
    peer.send(kInfo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return info.count() == 1; }, 3000));
    // The spy holds the reported UpdateProtocolDeviceInfo inside a QVariant.
    const auto record = info.at(0).at(0).value<UpdateProtocolDeviceInfo>();
    EXPECT_STREQ(record.uniqueId, "T-1");
    EXPECT_EQ(c->state(), UpdateProtocolNetworkConnection::StateReady);
}

TEST_F(ConnectionTest, CommandAskedDuringAPingIsQueued)
{
    // A 50 ms interval makes a ping go out right after the connection is ready.
    settings.pingIntervalMs = 50;
    auto c = make();
    bringUp(*c);
    ASSERT_TRUE(peer.expect("ping\r\n"));
    EXPECT_TRUE(c->commit()) << "queued behind the ping";
    EXPECT_FALSE(c->finish()) << "only one command can wait";
    QTest::qWait(30);
    // Nothing reaches the peer while the ping is unanswered.
    EXPECT_TRUE(peer.socket->readAll().isEmpty());
    QSignalSpy ack(c.get(), &UpdateProtocolNetworkConnection::receivedAck);
    QSignalSpy nak(c.get(), &UpdateProtocolNetworkConnection::receivedNak);
    // This "ok" answers the ping and releases the queued commit.
    peer.send("ok\r\n");
    ASSERT_TRUE(peer.expect("commit\r\n"));
    // The erase status belongs to the commit, and its "ok" raises the acknowledgement.
    peer.send("status: erase=50\r\nok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ack.count() == 1; }, 3000));

    // An error answering a ping goes back to ready without a refusal.
    ASSERT_TRUE(peer.expect("ping\r\n"));
    peer.send("error: syntax\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return c->state() == UpdateProtocolNetworkConnection::StateReady; }, 3000));
    EXPECT_EQ(nak.count(), 0);
}

TEST_F(ConnectionTest, UploadReportsProgressAndStatusOnlyForItsCommand)
{
    auto c = make();
    bringUp(*c);
    QSignalSpy ack(c.get(), &UpdateProtocolNetworkConnection::receivedAck);
    QSignalSpy sent(c.get(), &UpdateProtocolNetworkConnection::percentageSent);
    QSignalSpy verify(c.get(), &UpdateProtocolNetworkConnection::percentageVerify);
    QSignalSpy erased(c.get(), &UpdateProtocolNetworkConnection::percentageErased);

    UpdateProtocolPrepareParams p{};
    // The default signature is 20 zero bytes, written as 40 zeros.
    p.size = 200000;
    ASSERT_TRUE(c->prepare(p));
    ASSERT_TRUE(
        peer.expect("prepare: chipId=0 address=0 size=200000 signature=" + QByteArray(40, '0') + "\r\n"));
    EXPECT_FALSE(c->commit()) << "a command is already waiting";
    peer.send("status: erase=5\r\n"); // not the prepare's business
    QTest::qWait(30);
    // Erase progress is passed on only for a commit.
    EXPECT_EQ(erased.count(), 0);
    peer.send("ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ack.count() == 1; }, 3000));

    QByteArray image(200000, '\0');
    // Multiplying by 31 varies the bytes, so any reordering or loss would fail the comparison.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 31);
    ASSERT_TRUE(c->uploadImage(reinterpret_cast<const uint8_t *>(image.constData()), uint32_t(image.size())));
    // The image bytes go out raw, with no line around them.
    ASSERT_TRUE(peer.expect(image, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.isEmpty() && sent.last().at(0).toUInt() == 100; }, 3000));
    peer.send("status: verify=40\r\nstatus: verify=100\r\nok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ack.count() == 2; }, 3000));
    // Both verify statuses are reported before the acknowledgement.
    ASSERT_EQ(verify.count(), 2);
    EXPECT_EQ(verify.at(1).at(0).toUInt(), 100u);

    EXPECT_FALSE(c->uploadImage(reinterpret_cast<const uint8_t *>(image.constData()), 0))
        << "nothing to send";
}

TEST_F(ConnectionTest, ImageReceptionStopsAtTheExpectedSize)
{
    auto c = make();
    bringUp(*c);
    // Zero bytes and more than settings.maxImageSize are both refused before anything is sent.
    EXPECT_FALSE(c->requestImageData(0));
    EXPECT_FALSE(c->requestImageData(settings.maxImageSize + 1));

    QSignalSpy image(c.get(), &UpdateProtocolNetworkConnection::imageReadyToSave);
    QSignalSpy progress(c.get(), &UpdateProtocolNetworkConnection::firmwareUpdateProgressSig);
    QSignalSpy ack(c.get(), &UpdateProtocolNetworkConnection::receivedAck);
    QByteArray frame(5000, '\0');
    // The pattern includes the CR and LF byte values, which must still be taken as image bytes.
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(i % 251);
    // Capture the bytes while the signal is delivered: the buffer is the connection's.
    QByteArray got;
    QObject::connect(
        c.get(), &UpdateProtocolNetworkConnection::imageReadyToSave, c.get(),
        [&](uint8_t *data, uint32_t n) { got = QByteArray(reinterpret_cast<char *>(data), int(n)); });
    ASSERT_TRUE(c->requestImageData(5000));
    ASSERT_TRUE(peer.expect("imageData 5000\r\n"));
    // The first 1000 bytes arrive alone, so reception spans several reads.
    peer.send(frame.left(1000));
    QTest::qWait(20);
    // The rest of the frame and the "ok" after it in one piece.
    peer.send(frame.mid(1000) + "ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ack.count() == 1; }, 3000)) << "the trailing ok was swallowed";
    ASSERT_EQ(image.count(), 1);
    EXPECT_EQ(got, frame);
    // Receive progress ends at 100.
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    EXPECT_EQ(c->state(), UpdateProtocolNetworkConnection::StateReady);
}

TEST_F(ConnectionTest, MissedReplyReconnectsAndGreetsAgain)
{
    auto c = make();
    bringUp(*c);
    QSignalSpy missed(c.get(), &UpdateProtocolNetworkConnection::missedAck);
    QSignalSpy info(c.get(), &UpdateProtocolNetworkConnection::receivedDeviceInfo);
    UpdateProtocolPrepareParams p{};
    // The peer never answers this prepare.
    ASSERT_TRUE(c->prepare(p));
    // The peer stays silent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return missed.count() == 1; }, 3000));
    // After the missed reply the client connects again, so the peer accepts a second connection
    // and greets once more.
    ASSERT_TRUE(peer.accept());
    peer.send("Update Protocol Version: 1.0\r\n");
    ASSERT_TRUE(peer.expect("deviceInfo\r\n"));
    peer.send(kInfo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return info.count() == 1; }, 3000));
}

TEST_F(ConnectionTest, LostSocketReconnectsWithoutLeftovers)
{
    // The ping gives a moment in which a commit is queued rather than sent.
    settings.pingIntervalMs = 50;
    auto c = make();
    bringUp(*c);
    QSignalSpy up(c.get(), &UpdateProtocolNetworkConnection::connection);
    ASSERT_TRUE(peer.expect("ping\r\n"));
    ASSERT_TRUE(c->commit()); // queued behind the ping
    // Closing from the peer side makes the client report connection(false) and connect again.
    peer.socket->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return up.count() == 1; }, 3000));
    EXPECT_FALSE(up.at(0).at(0).toBool());
    ASSERT_TRUE(peer.accept());
    peer.send("Update Protocol Version: 1.0\r\n");
    ASSERT_TRUE(peer.expect("deviceInfo\r\n"));
    peer.send(kInfo);
    // The next thing the client sends is a ping, not the old session's commit.
    ASSERT_TRUE(peer.expect("ping\r\n"));
}

TEST_F(ConnectionTest, DisconnectStaysDisconnected)
{
    auto c = make();
    bringUp(*c);
    c->disconnectNetwork();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return c->state() == UpdateProtocolNetworkConnection::StateIdle; }, 3000));
    // 150 ms is three reconnect delays, and no new connection may arrive in that time.
    QTest::qWait(150);
    EXPECT_FALSE(peer.server.hasPendingConnections());
    // A command is refused while the connection is idle.
    EXPECT_FALSE(c->commit());
}

// Records the controller's reports.
struct RecordingDelegate : IUpdateProtocolControllerDelegate
{
    void deviceInfoReceived(const UpdateProtocolDeviceInfo &) override { calls.push_back("info"); }
    void connectionLost() override { calls.push_back("lost"); }
    // Send progress is not recorded here; ProgressDelegate overrides this method.
    void imageSendProgress(uint32_t) override {}
    void imageVerifyProgress(uint32_t p) override { calls.push_back("verify " + std::to_string(p)); }
    void imageAccepted() override { calls.push_back("accepted"); }
    void imageFailed(int code) override { calls.push_back("image failed " + std::to_string(code)); }
    void commitEraseProgress(uint32_t p) override { calls.push_back("erase " + std::to_string(p)); }
    void commitWriteProgress(uint32_t p) override { calls.push_back("write " + std::to_string(p)); }
    void commitSucceeded() override { calls.push_back("committed"); }
    void commitFailed(int code) override { calls.push_back("commit failed " + std::to_string(code)); }
    void finishSucceeded() override { calls.push_back("finished"); }
    void textSent(const QString &) override {}
    void textReceived(const QString &) override {}
    std::vector<std::string> calls;
};

// Adds a controller-level bring-up on top of the peer and settings of ConnectionTest.
class ControllerTest : public ConnectionTest
{
protected:
    // Connects the controller to the peer and brings the device information:
    // the controller is then ready.
    void bringUp(UpdateProtocolController &ctl)
    {
        // connectToDevice takes the four bytes of the address.
        ASSERT_TRUE(ctl.connectToDevice(kLoopback));
        ASSERT_TRUE(peer.accept());
        peer.send("Update Protocol Version: 1.0\r\n");
        ASSERT_TRUE(peer.expect("deviceInfo\r\n"));
        peer.send(kInfo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.isReady(); }, 3000));
    }
    static constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};
};

TEST_F(ControllerTest, StatesOfAnExchange)
{
    RecordingDelegate d;
    UpdateProtocolController ctl(&d, settings);
    EXPECT_TRUE(ctl.finish()) << "nothing to finish before the device information";
    ASSERT_TRUE(ctl.connectToDevice(kLoopback));
    ASSERT_TRUE(peer.accept());
    peer.send("Update Protocol Version: 1.0\r\n");
    ASSERT_TRUE(peer.expect("deviceInfo\r\n"));
    // A reply without the challenge leaves the controller waiting.
    peer.send("ok: protocolVersion=1\r\n");
    QTest::qWait(50);
    // The incomplete reply leaves the controller waiting and tells the delegate nothing.
    EXPECT_EQ(ctl.state(), UpdateProtocolController::StateWaitingForDeviceInfo);
    EXPECT_TRUE(d.calls.empty());
    // finish() sends nothing here; bringUp below connects anew, and the peer accepts a second
    // connection.
    EXPECT_TRUE(ctl.finish());
    QTest::qWait(30);
    EXPECT_TRUE(peer.socket->readAll().isEmpty());

    // A fresh session brings the device information.
    ASSERT_NO_FATAL_FAILURE(bringUp(ctl));
    EXPECT_FALSE(ctl.commit()) << "nothing accepted yet";
    EXPECT_FALSE(ctl.sendImage(nullptr, 10, 0, 0)) << "no image";

    const QByteArray image = "IMAGE";
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.constData());
    ASSERT_TRUE(ctl.sendImage(bytes, 5, 1, 0));
    // These are the challenge bytes 1 to 20 from kInfo. Signed with the update key, they give the
    // signature the prepare line must carry, in upper-case hex.
    uint8_t challenge[20];
    for (int i = 0; i < 20; ++i)
        challenge[i] = uint8_t(i + 1);
    uint8_t sig[20];
    signUpdateImage(challenge, FirmwareKeys::updateSignatureKey(), bytes, 5, sig);
    ASSERT_TRUE(peer.expect("prepare: chipId=1 address=0 size=5 signature=" +
                            QByteArray(reinterpret_cast<char *>(sig), 20).toHex().toUpper() + "\r\n"));
    EXPECT_FALSE(ctl.connectToDevice(kLoopback)) << "not while an image is offered";
    peer.send("ok\r\n");
    ASSERT_TRUE(peer.expect(image));
    EXPECT_EQ(ctl.state(), UpdateProtocolController::StateUploading);
    // The refusal is printed to stdout, and the message is compared as it stands.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ctl.sendImage(bytes, 5, 1, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "wrong state: 5\n");
    peer.send("status: verify=100\r\nok\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ctl.state() == UpdateProtocolController::StateImageAccepted; }, 3000));

    // A refused second image keeps the first: commit is still possible.
    ASSERT_TRUE(ctl.sendImage(bytes, 5, 2, 64));
    ASSERT_TRUE(peer.expect("prepare: chipId=2 address=64 size=5 "));
    // The checksum mismatch reaches the delegate as "image failed 5", the code given by
    // updateProtocolFailureCode.
    peer.send("error: checksum mismatch\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ctl.state() == UpdateProtocolController::StateImageAccepted; }, 3000));
    // Leftovers of the refused prepare line are dropped, so the commit line is matched from its
    // start.
    peer.received.clear();
    peer.socket->readAll();
    ASSERT_TRUE(ctl.commit());
    ASSERT_TRUE(peer.expect("commit\r\n"));
    EXPECT_FALSE(ctl.connectToDevice(kLoopback)) << "not during a commit";
    // A disconnect is refused during a commit as well.
    EXPECT_FALSE(ctl.disconnectFromDevice());
    peer.send("status: erase=100 write=40\r\nok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.isReady(); }, 3000));
    ASSERT_TRUE(ctl.finish());
    ASSERT_TRUE(peer.expect("finish\r\n"));
    peer.send("ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.calls.empty() && d.calls.back() == "finished"; }, 3000));
    // The delegate sees each step in order, with the second image's failure between the acceptance
    // and the commit's progress.
    EXPECT_EQ(d.calls, (std::vector<std::string>{"info", "verify 100", "accepted", "image failed 5",
                                                 "erase 100", "write 40", "committed", "finished"}));

    // Losing the device after the device information is reported.
    peer.socket->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.calls.back() == "lost"; }, 3000));
    EXPECT_EQ(ctl.state(), UpdateProtocolController::StateNotConnected);
}

// A still frame asked of the device: a text line of the protocol in front of
// the image (the device's refusal, or a line announcing the image) is read
// as a reply, so a refusal reaches the delegate at once; image bytes that
// merely look like text stay image bytes.
TEST_F(ControllerTest, AnImageRequestReadsALeadingReplyLineAsTextAndTheRestAsImage)
{
    QByteArray frame(3000, '\0');
    // The bytes run 16 to 235 and so contain neither CR nor LF; only the prefixes added below can
    // look like a line.
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(16 + i % 220);
    // Both variants are 3000 bytes, the size requested: 7 + 1 + 2992 and 8 + 2992.
    const QByteArray binaryAfterAKeyword = "error: " + QByteArray(1, '\x01') + frame.mid(8);
    const QByteArray textNoReplyStartsWith = "Picture\n" + frame.mid(8);
    struct Case
    {
        const char *what;
        std::vector<QByteArray> writes; // the device's, one after the other
        QByteArray image;               // the image handed on, if any
        std::vector<std::string> calls; // the delegate's, after "info"
    };
    // The refusals map through updateProtocolFailureCode: no resource gives 4 and invalid size
    // gives 2.
    const Case cases[] = {
        {"refusal", {"error: no resource\r\n"}, {}, {"image failed 4"}},
        {"refusal in pieces", {"err", "or: invalid size\r\n"}, {}, {"image failed 2"}},
        {"image announced by a line", {"ok: image=3000\r\n", frame + "ok\r\n"}, frame, {}},
        {"image starting like a refusal", {binaryAfterAKeyword + "ok\r\n"}, binaryAfterAKeyword, {}},
        {"image starting with a line of text", {textNoReplyStartsWith + "ok\r\n"}, textNoReplyStartsWith, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDelegate d;
        // Each case gets a fresh controller, so each makes and greets its own connection.
        UpdateProtocolController ctl(&d, settings);
        QByteArray image;
        QObject::connect(
            &ctl, &UpdateProtocolController::imageReadyToSave, &ctl,
            [&](uint8_t *data, uint32_t n) { image = QByteArray(reinterpret_cast<char *>(data), int(n)); });
        ASSERT_NO_FATAL_FAILURE(bringUp(ctl));
        ASSERT_TRUE(ctl.requestImageData(3000));
        ASSERT_TRUE(peer.expect("imageData 3000\r\n"));
        // The writes are spaced 30 ms apart, so each can arrive in a separate read.
        for (const QByteArray &bytes : c.writes) {
            peer.send(bytes);
            QTest::qWait(30);
        }
        // Well within the long reply time-out, which would end the request
        // as a lost connection.
        const std::vector<std::string> expected = [&] {
            std::vector<std::string> all{"info"};
            all.insert(all.end(), c.calls.begin(), c.calls.end());
            return all;
        }();
        // Waits for the expected delegate calls and, when an image is expected, for its arrival.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return d.calls.size() >= expected.size() && (c.image.isEmpty() || !image.isEmpty()); },
            settings.longReplyTimeoutMs / 2));
        EXPECT_EQ(d.calls, expected);
        EXPECT_EQ(image, c.image);
        // In every case the connection ends back at ready.
        EXPECT_EQ(ctl.connection().state(), UpdateProtocolNetworkConnection::StateReady);
    }
}

TEST_F(ControllerTest, ProgressIsPassedOnOnlyDuringItsStep)
{
    // Also records send progress, which RecordingDelegate drops.
    struct ProgressDelegate : RecordingDelegate
    {
        void imageSendProgress(uint32_t p) override { calls.push_back("send " + std::to_string(p)); }
    } d;
    UpdateProtocolController ctl(&d, settings);
    // Stands in for the connection: every progress signal at once. The
    // controller alone decides what reaches the delegate.
    UpdateProtocolNetworkConnection &c = ctl.connection();
    // Emits all four progress signals and returns what the delegate received from them.
    auto progressPassedOn = [&] {
        d.calls.clear();
        emit c.percentageSent(11);
        emit c.percentageVerify(22);
        emit c.percentageErased(33);
        emit c.percentageWritten(44);
        return d.calls;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(progressPassedOn(), Calls{}) << "not connected";
    ASSERT_NO_FATAL_FAILURE(bringUp(ctl));
    EXPECT_EQ(progressPassedOn(), Calls{}) << "ready";

    const QByteArray image = "IMAGE";
    ASSERT_TRUE(ctl.sendImage(reinterpret_cast<const uint8_t *>(image.constData()), 5, 1, 0));
    ASSERT_EQ(ctl.state(), UpdateProtocolController::StatePrepareSent);
    EXPECT_EQ(progressPassedOn(), Calls{}) << "prepare sent";
    ASSERT_TRUE(peer.expect("prepare: "));
    peer.send("ok\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ctl.state() == UpdateProtocolController::StateUploading; }, 3000));
    // While uploading, only send and verify progress pass.
    EXPECT_EQ(progressPassedOn(), (Calls{"send 11", "verify 22"})) << "uploading";
    peer.send("ok\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ctl.state() == UpdateProtocolController::StateImageAccepted; }, 3000));
    EXPECT_EQ(progressPassedOn(), Calls{}) << "accepted";

    ASSERT_TRUE(ctl.commit());
    // Erase and write progress pass as soon as commit() returns, before any reply.
    EXPECT_EQ(progressPassedOn(), (Calls{"erase 33", "write 44"})) << "committing";
    peer.send("ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.isReady(); }, 3000));
    EXPECT_EQ(progressPassedOn(), Calls{}) << "committed";
    ASSERT_TRUE(ctl.finish());
    EXPECT_EQ(progressPassedOn(), Calls{}) << "finish sent";
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before any test runs, since the tests rely on its event
    // loop, timers and sockets.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
