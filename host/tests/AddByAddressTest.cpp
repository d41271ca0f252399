// Adding a device by its address, as a user without root or avahi-daemon
// does it: the emulators in tools/ each listen on a loopback address of
// their own and answer the add-by-address question there as a device does;
// the real program (with every deployed plug-in, under Xvfb, no namespaces)
// is walked by the gallery probe through the add-by-address dialog once for
// each family, shows the device under its model and opens its card over the
// connection to that address. The question the emulators answer and those
// they leave unanswered are checked byte by byte with replies written here.
#include "DnsResponder.h"
#include "EmulatorProcess.h"
#include "HostGalleryRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using QZN::VorlantAPI::Testing::EmulatorProcess;

bool deployed(const char *plugin)
{
    return QStringLiteral(PM_DEPLOYED_PLUGINS).split(QLatin1Char(',')).contains(QLatin1String(plugin));
}

// A loopback network of this run's own: 127.A.B.0/24.
QString ownAddress(int host)
{
    const int pid = int(::getpid());
    return QStringLiteral("127.%1.%2.%3").arg(60 + pid % 150).arg((pid / 150) % 250 + 1).arg(host);
}

// One family's emulator, what it announces, and the page its card opens on.
struct Family
{
    const char *plugin;
    const char *emulator;
    std::vector<std::string> arguments;
    unsigned port;
    const char *instance; // the name the gallery shows: the device's own
    const char *model;
    QStringList card; // the walk from the shown device to its card and back
};

const Family families[] = {
    {"Vorlant",
     PM_VORLANT_EMULATOR,
     {},
     9800,
     "Edit Bay 2",
     "Vorlant Brisen",
     // No firmware package here: the update the device does not need is not
     // offered (no dialog), and its Configure tab says the package is missing.
     {"open", "wait vorlantSettingsPage", "wait-gone vorlantFirmwareUpdateDialog", "click Configure",
      "wait-text its firmware package is missing", "shot card-Vorlant = VorlantProductCard",
      "click cardCancelButton", "wait-gone VorlantProductCard"}},
    {"VorlantMini",
     PM_MINI_EMULATOR,
     {"--model", "2"},
     9995,
     "Edit Bay HDMI",
     "Vorlant Mini SDI to HDMI",
     {"open", "wait vorlantMiniSettingsPage", "shot card-VorlantMini", "click cardCancelButton",
      "wait-gone vorlantMiniSettingsPage"}},
    {"Quessa",
     PM_MINI_EMULATOR,
     {"--protocol", "quessa"},
     9996,
     "Truck Feed",
     "Quessa 12G",
     {"open", "wait quessaSettingsPage", "shot card-Quessa", "click cardCancelButton",
      "wait-gone quessaSettingsPage"}},
};

// The question as the program writes it, its name's letters in any case.
QByteArray question(int id, int flags, const char *service, int type, int klass, int questions = 1,
                    int additional = 0)
{
    DnsWire w;
    w.u16(id).u16(flags).u16(questions).u16(0).u16(0).u16(additional);
    w.label(service).label("_tcp").label("local").u8(0).u16(type).u16(klass);
    return w.bytes;
}

class AddByAddress : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { HostGalleryRun::application("host_add_by_address_test"); }

    // The family's emulator on address .n of the run's network.
    std::unique_ptr<EmulatorProcess> start(const Family &family, int n)
    {
        std::vector<std::string> arguments = family.arguments;
        arguments.insert(arguments.end(),
                         {"--address", ownAddress(n).toStdString(), "--port", std::to_string(family.port)});
        auto emulator = std::make_unique<EmulatorProcess>(family.emulator, arguments);
        EXPECT_EQ(emulator->port(), family.port) << family.plugin;
        return emulator;
    }

    // The family's arguments for `address` (any port), then `more`.
    static std::vector<std::string> argumentsAt(const Family &family, const QString &address,
                                                const std::vector<std::string> &more)
    {
        std::vector<std::string> arguments = family.arguments;
        arguments.insert(arguments.end(), {"--address", address.toStdString(), "--port", "0"});
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    // Sends a datagram from the asker's socket to UDP port 5353 of `device`;
    // the reply (from that address and port), or empty when none came in 10 s.
    static QByteArray ask(DnsResponder &asker, const QHostAddress &device, const QByteArray &datagram)
    {
        asker.socket.writeDatagram(datagram, device, 5353);
        QByteArray answer;
        if (asker.socket.hasPendingDatagrams() ||
            QSignalSpy(&asker.socket, &QUdpSocket::readyRead).wait(10000)) {
            answer.resize(int(asker.socket.pendingDatagramSize()));
            QHostAddress from;
            quint16 fromPort = 0;
            asker.socket.readDatagram(answer.data(), answer.size(), &from, &fromPort);
            EXPECT_EQ(from, device);
            EXPECT_EQ(fromPort, 5353);
        }
        return answer;
    }

    // Runs an emulator that cannot answer its question: it ends with a
    // failure status, saying `reason` on standard error, and never says that
    // it is ready (it is stopped as soon as it does).
    static void expectRefused(const char *program, const std::vector<std::string> &arguments,
                              const char *reason)
    {
        QStringList list;
        for (const std::string &argument : arguments)
            list << QString::fromStdString(argument);
        QProcess emulator;
        emulator.start(QString::fromUtf8(program), list);
        ASSERT_TRUE(emulator.waitForStarted(30000)) << emulator.errorString().toStdString();
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (emulator.state() != QProcess::NotRunning && !said.contains("listening on") &&
               clock.elapsed() < 30000) {
            emulator.waitForReadyRead(int(30000 - clock.elapsed()));
            said += emulator.readAllStandardOutput();
        }
        if (said.contains("listening on")) {
            emulator.kill();
            emulator.waitForFinished(30000);
            FAIL() << "it says it is ready: " << said.toStdString();
        }
        ASSERT_TRUE(emulator.state() == QProcess::NotRunning || emulator.waitForFinished(1000))
            << "still running after 30 s";
        said += emulator.readAllStandardOutput();
        const QByteArray why = emulator.readAllStandardError();
        EXPECT_EQ(emulator.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(emulator.exitCode(), 1);
        EXPECT_FALSE(said.contains("listening on")) << said.toStdString();
        EXPECT_TRUE(why.contains(reason)) << why.toStdString();
    }
};

// The device's answer, as the program reads it: the ID and question
// repeated, one PTR answer naming the instance, then SRV (the port), TXT
// (the family, model and unique id) and A (the address); the questions a
// device leaves unanswered get nothing.
TEST_F(AddByAddress, EachEmulatorAnswersTheQuestionOnItsAddressAsADevice)
{
    const Family &mini = families[1];
    const std::unique_ptr<EmulatorProcess> emulator = start(mini, 20);
    ASSERT_EQ(emulator->port(), mini.port);
    const QHostAddress device(ownAddress(20));
    DnsResponder asker; // a socket of the test's own, for its questions

    const QByteArray answer = ask(asker, device, question(0x4A21, 0x0100, "_pellomaris", 12, 1));
    // Header: the ID, an authoritative response, 1 question, 1 answer, 3
    // additional records; then the question as asked.
    DnsWire expected;
    expected.u16(0x4A21).u16(0x8400).u16(1).u16(1).u16(0).u16(3);
    expected.label("_pellomaris").label("_tcp").label("local").u8(0).u16(12).u16(1);
    // PTR: owner the question's name, TTL 10, the instance.
    expected.pointer(12).u16(12).u16(1).u32(10).u16(int(std::strlen(mini.instance)) + 3);
    const int instance = expected.size();
    expected.label(mini.instance).pointer(12);
    // SRV: priority, weight, port, the host name "mini-sdi-to-hdmi.local".
    expected.pointer(instance).u16(33).u16(1).u32(10).u16(6 + 1 + 16 + 2);
    expected.u16(0).u16(0).u16(9995);
    const int host = expected.size();
    expected.label("mini-sdi-to-hdmi").pointer(DnsReply::localAt);
    // TXT, as the fixture of model 2 says.
    QByteArray txt;
    for (const char *entry : {"class=VorlantMini", "name=Vorlant Mini SDI to HDMI", "unique id=7c2e90a1b302",
                              "smart panel=no", "release version=6.0"})
        txt.append(char(std::strlen(entry))).append(entry);
    expected.pointer(instance).u16(16).u16(1).u32(10).u16(txt.size()).raw(txt);
    // A: the address it answers on.
    expected.pointer(host).u16(1).u16(1).u32(10).u16(4).u32(device.toIPv4Address());
    EXPECT_EQ(answer.toHex().toStdString(), expected.bytes.toHex().toStdString());

    // Asked in capitals, for ANY type, with the unicast-response bit: the
    // same records.
    EXPECT_EQ(ask(asker, device, question(7, 0, "_PELLOMARIS", 255, 0x8001)).mid(12 + 24 + 4),
              expected.bytes.mid(12 + 24 + 4));

    const struct
    {
        const char *what;
        QByteArray datagram;
    } unanswered[] = {
        {"another service", question(1, 0x0100, "_http", 12, 1)},
        {"an SRV question", question(2, 0x0100, "_pellomaris", 33, 1)},
        {"class CH", question(3, 0x0100, "_pellomaris", 12, 3)},
        {"a response", question(4, 0x8400, "_pellomaris", 12, 1)},
        {"an inverse query", question(5, 0x0800, "_pellomaris", 12, 1)},
        {"truncated", question(6, 0x0200, "_pellomaris", 12, 1)},
        {"two questions", question(8, 0x0100, "_pellomaris", 12, 1, 2)},
        {"an additional record", question(9, 0x0100, "_pellomaris", 12, 1, 1, 1)},
        {"cut short", question(10, 0x0100, "_pellomaris", 12, 1).left(30)},
        {"a header only", question(11, 0x0100, "_pellomaris", 12, 1).left(12)},
        {"a pointer for a name",
         DnsWire().u16(12).u16(0).u16(1).u16(0).u16(0).u16(0).pointer(12).u16(12).u16(1).bytes},
    };
    // Each in turn, then a question it answers: the one reply that comes is
    // that one's (datagrams on loopback arrive in order, and it answers them
    // in order).
    for (const auto &u : unanswered)
        asker.socket.writeDatagram(u.datagram, device, 5353);
    const QByteArray last = ask(asker, device, question(0x7777, 0x0100, "_pellomaris", 12, 1));
    ASSERT_GE(last.size(), 2);
    EXPECT_EQ(DnsResponder::idOf(last), 0x7777) << "a reply to one of the questions it leaves unanswered";
}

// An emulator that says it is ready ("listening on ...") has bound every
// socket it serves: on a machine so loaded that the emulator takes no further
// step after that line until the test waits, a connection to its port is
// accepted and the DNS-SD question sent at once is answered. The emulator runs
// at the lowest priority on the test's one CPU, so that the test's steps
// between the line and its wait come first; a question to a UDP port that is
// not bound yet is refused at once on loopback (port unreachable), which the
// test's socket reports.
TEST_F(AddByAddress, EachEmulatorHearsTheQuestionAsSoonAsItSaysItIsReady)
{
    int n = 30;
    for (const Family &family : families) {
        SCOPED_TRACE(family.plugin);
        QZN::VorlantAPI::Testing::OnOneCpu oneCpu;
        ASSERT_TRUE(oneCpu.pinned()) << "cannot pin the test to one CPU";
        const QString address = ownAddress(n++);
        std::vector<std::string> arguments = family.arguments;
        arguments.insert(arguments.end(), {"--address", address.toStdString(), "--port", "0"});
        EmulatorProcess emulator(family.emulator, arguments, EmulatorProcess::Priority::Starved);
        ASSERT_NE(emulator.port(), 0u) << "no ready line";

        // Nothing below waits until poll(): the emulator is still where it
        // printed the line.
        sockaddr_in device{};
        device.sin_family = AF_INET;
        device.sin_addr.s_addr = htonl(QHostAddress(address).toIPv4Address());
        const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(tcp, 0);
        ASSERT_GE(udp, 0);
        device.sin_port = htons(uint16_t(emulator.port()));
        const int connected = ::connect(tcp, reinterpret_cast<sockaddr *>(&device), sizeof device);
        const int connectError = errno;
        device.sin_port = htons(5353);
        ASSERT_EQ(::connect(udp, reinterpret_cast<sockaddr *>(&device), sizeof device), 0);
        const QByteArray asked = question(0x5A17, 0x0100, "_pellomaris", 12, 1);
        const ssize_t sent = ::send(udp, asked.constData(), size_t(asked.size()), 0);
        const int sendError = errno;

        EXPECT_EQ(connected, 0) << "the connection was refused: " << std::strerror(connectError);
        ASSERT_EQ(sent, asked.size()) << std::strerror(sendError);
        pollfd answered{udp, POLLIN, 0};
        ASSERT_EQ(::poll(&answered, 1, 30000), 1) << "no answer within 30 s";
        char reply[1500];
        const ssize_t got = ::recv(udp, reply, sizeof reply, 0);
        const int recvError = errno;
        ASSERT_GE(got, 2) << "the question was refused (" << std::strerror(recvError)
                          << "): UDP 5353 was not bound when the emulator said it was ready";
        EXPECT_EQ(DnsResponder::idOf(QByteArray(reply, int(got))), 0x5A17);
        ::close(tcp);
        ::close(udp);
    }
}

// An emulator whose DNS-SD answers cannot be given (an instance name longer
// than the 63 bytes of a DNS label, a TXT string longer than 255 bytes, a TXT
// record longer than the 65535 bytes a record holds, a reply longer than one
// datagram) says why and ends with a failure status, without the ready line:
// a test that waits for that line would otherwise speak to a device no
// question finds. Names and strings at their own limits are announced.
TEST_F(AddByAddress, EachEmulatorThatCannotAnswerItsQuestionSaysWhyAndFails)
{
    const std::string instance63(63, 'i'), value250(250, 'v'); // "name=" and 250 bytes: 255
    // The set that once made an emulator say it was ready and never answer:
    // 300 strings of 245 bytes, a TXT record of over 73,800 bytes.
    std::vector<std::string> manyStrings;
    for (int i = 0; i < 300; ++i)
        manyStrings.insert(manyStrings.end(),
                           {"--txt", "key" + std::to_string(1000 + i) + "=" + std::string(237, 'x')});
    const struct
    {
        const char *what;
        std::vector<std::string> arguments;
        const char *reason; // null: it starts
    } rows[] = {
        {"an instance name of 64 bytes",
         {"--instance", instance63 + "i"},
         "the instance name needs 1 to 63 bytes"},
        {"a TXT string of 256 bytes", {"--txt", "name=" + value250 + "v"}, "the TXT string \"name=...\""},
        {"a TXT key added beyond the limit",
         {"--txt", "new key=" + value250},
         "the TXT string \"new key=...\""},
        {"300 TXT strings of 245 bytes", manyStrings, "more than the 65535 bytes a record holds"},
        {"three TXT strings of 255 bytes",
         {"--txt", "name=" + value250, "--txt", "more=" + value250, "--txt", "most=" + value250},
         "more than the 512 bytes of one datagram"},
        {"an instance name of 63 bytes", {"--instance", instance63}, nullptr},
        {"a TXT string of 255 bytes", {"--txt", "name=" + value250}, nullptr},
    };
    int n = 40;
    for (const Family &family : families) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(family.plugin) + ": " + row.what);
            const std::vector<std::string> arguments = argumentsAt(family, ownAddress(n++), row.arguments);
            if (row.reason) {
                expectRefused(family.emulator, arguments, row.reason);
                continue;
            }
            EmulatorProcess emulator(family.emulator, arguments);
            EXPECT_NE(emulator.port(), 0u) << "no ready line";
        }
    }
}

// A device answers the question with one conventional unicast DNS datagram of
// at most 512 bytes. An emulator whose names and TXT strings make a reply of
// exactly 512 bytes starts and answers with it; one byte more and it refuses
// to start. The room left is measured from the emulator's own reply with two
// empty padding strings (its unique id set here, so that the size depends on
// neither address nor port), then the strings are filled to the limit.
TEST_F(AddByAddress, EachEmulatorAnswersWithTheLargestReplyOneDatagramHolds)
{
    DnsResponder asker; // a socket of the test's own, for its questions
    const auto padded = [](size_t first, size_t second) {
        return std::vector<std::string>{"--txt", "unique id=at-the-limit",
                                        "--txt", "pad1=" + std::string(first, 'p'),
                                        "--txt", "pad2=" + std::string(second, 'q')};
    };
    int n = 70;
    for (const Family &family : families) {
        SCOPED_TRACE(family.plugin);
        size_t room = 0;
        {
            const QString address = ownAddress(n++);
            EmulatorProcess emulator(family.emulator, argumentsAt(family, address, padded(0, 0)));
            ASSERT_NE(emulator.port(), 0u) << "no ready line";
            const QByteArray answer =
                ask(asker, QHostAddress(address), question(0x3101, 0x0100, "_pellomaris", 12, 1));
            ASSERT_GT(answer.size(), 12) << "no answer";
            ASSERT_LT(answer.size(), 512);
            room = size_t(512 - answer.size());
        }
        const size_t first = std::min<size_t>(room, 250), second = room - first;
        ASSERT_LE(second, 250u);
        {
            const QString address = ownAddress(n++);
            EmulatorProcess emulator(family.emulator, argumentsAt(family, address, padded(first, second)));
            ASSERT_NE(emulator.port(), 0u) << "no ready line: a reply of 512 bytes is refused";
            const QByteArray answer =
                ask(asker, QHostAddress(address), question(0x3102, 0x0100, "_pellomaris", 12, 1));
            EXPECT_EQ(answer.size(), 512);
            EXPECT_EQ(DnsResponder::idOf(answer), 0x3102);
            const std::string pad2 = char(5 + second) + ("pad2=" + std::string(second, 'q'));
            EXPECT_TRUE(answer.contains(QByteArray::fromStdString(pad2)))
                << "the padding is missing from the reply";
        }
        expectRefused(family.emulator, argumentsAt(family, ownAddress(n++), padded(first, second + 1)),
                      "more than the 512 bytes of one datagram");
    }
}

// A user adds each family's device by its address in the program's dialog:
// it shows in the gallery under its own name and model, and its card opens.
TEST_F(AddByAddress, TheProgramAddsADeviceOfEachFamilyByItsAddress)
{
    if (!HostGalleryRun::canRunHere())
        GTEST_SKIP() << "Xvfb is missing";
    std::vector<std::unique_ptr<EmulatorProcess>> emulators;
    QStringList walk;
    std::vector<const Family *> walked;
    for (const Family &family : families) {
        if (!deployed(family.plugin))
            continue;
        const int n = int(walked.size()) + 1;
        emulators.push_back(start(family, n));
        ASSERT_EQ(emulators.back()->port(), family.port) << family.plugin;
        walk << "click menuButton"
             << "wait-text IP address:" << QStringLiteral("set-beside IP address: = %1").arg(ownAddress(n))
             << QStringLiteral("show %1").arg(QLatin1String(family.instance))
             << QStringLiteral("shot gallery-%1").arg(QLatin1String(family.plugin)) << family.card;
        walked.push_back(&family);
    }
    ASSERT_FALSE(walked.empty());

    HostGalleryRun program;
    ASSERT_TRUE(program.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE)));
    ASSERT_TRUE(program.addPlugins(QStringLiteral(PM_DEPLOYED_PLUGIN_FILES)));
    const QString registry =
        program.registerControlLibrary(QStringLiteral(PM_REGSVR), QStringLiteral(PM_VORLANTAPI));
    ASSERT_FALSE(registry.isEmpty());

    const QString walkFile = program.writeWalk("add-by-address", walk);
    ASSERT_FALSE(walkFile.isEmpty());
    const QMap<QString, QString> report =
        program.runHere(QStringLiteral(PM_E2E_OUTPUT),
                        {"VORLANT_REGISTRY=" + registry, "PM_E2E_WALK=" + walkFile}, {}, 240000);
    ASSERT_EQ(report.value("result").toStdString(), "ok")
        << "seen: " << report.value("gallery.seen").toStdString() << "\n"
        << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << program.log.toStdString();
    for (const Family *family : walked)
        EXPECT_EQ(report.value(QStringLiteral("%1.model").arg(QLatin1String(family->instance))).toStdString(),
                  family->model)
            << family->plugin;
}

} // namespace
