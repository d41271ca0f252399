// The add-by-address question and the reading of its replies: the exact
// question bytes, a loopback responder for the reply cases, and a table of
// malformed replies. Replies are written by hand, byte by byte.
#include "discovery/DNSQuery.h"
#include "DnsResponder.h"
#include "discovery/BonjourInfoQuery.h"
#include "discovery/DNSRecords.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>

namespace {

// Upper bound for any wait on a signal, far above the repeat interval.
constexpr int waitMs = 5000;
// Short repeat interval so tests that wait for repeated questions finish quickly.
constexpr int repeatMs = 100;

// One QCoreApplication for the whole test binary, created on first use and never deleted; sockets
// and timers below need it to exist.
QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "dns_query_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

using namespace DnsReply;

// Three length-prefixed strings of 13, 18 and 12 bytes, so 14 + 19 + 13 = 46 bytes; the length is
// given explicitly to fix the exact size.
const QByteArray txtData("\x0d"
                         "class=Vorlant"
                         "\x12name=Vorlant Tovel"
                         "\x0cunique id=42",
                         46);

// A reply as a device gives it: the pointer answer, then SRV, TXT and A
// records whose owner names are compression pointers.
QByteArray deviceReply(int id, bool withUnknownRecord = false)
{
    // Arguments are the ID, answer count and additional count; the unknown AAAA record raises the
    // additional count from 3 to 4.
    DnsWire w = replyHeader(id, 1, withUnknownRecord ? 4 : 3);
    // Keeps the offset where the instance name begins so later owner names can point back to it.
    const int instanceAt = ptrRecord(w, "Studio Vorlant");
    // SRV record (type 33) owned by the instance; its data length 18 is 6 bytes of priority,
    // weight and port, 10 for the label "vorlant-1" and 2 for the pointer.
    w.pointer(instanceAt).u16(33).u16(0x8001).u32(120).u16(6 + 10 + 2);
    // Priority 0, weight 0, port 9800, which the parse test reads back.
    w.u16(0).u16(0).u16(9800);
    // Offset of the target host name, reused as the owner of the AAAA and A records.
    const int hostAt = w.size();
    // The pointer completes the target so it reads "vorlant-1.local".
    w.label("vorlant-1").pointer(localAt);
    if (withUnknownRecord) // an AAAA record between SRV and TXT
        w.pointer(hostAt).u16(28).u16(0x8001).u32(120).u16(16).raw(QByteArray(16, '\x01'));
    txtRecord(w, instanceAt, txtData);
    // Type 1 record with the 4 address bytes 192.168.1.20.
    w.pointer(hostAt).u16(1).u16(0x8001).u32(120).u16(4).u8(192).u8(168).u8(1).u8(20);
    return w.bytes;
}

// A valid reply holding only the pointer answer, so the info is found with an empty TXT map.
QByteArray replyWithoutAdditional(int id)
{
    DnsWire w = replyHeader(id, 1, 0);
    ptrRecord(w, "Studio Vorlant");
    return w.bytes;
}

// Two pointer answers in one reply; the query reports this as not found.
QByteArray twoInstances(int id)
{
    DnsWire w = replyHeader(id, 2, 0);
    ptrRecord(w, "Studio Vorlant");
    ptrRecord(w, "Edit Vorlant");
    return w.bytes;
}

// Captured from avahi-daemon 0.8 answering the question with ID 0x1234: every
// record in the answer section (PTR, TXT, SRV, AAAA, A), the A record's owner
// written as a label and a pointer.
QByteArray avahiReply(int id)
{
    // Kept as captured bytes so the reader is checked against a real responder's layout, not only
    // the hand-built one.
    QByteArray b = QByteArray::fromHex(
        "1234840000010005000000000b5f70656c6c6f6d61726973045f746370056c6f63616c00000c0001c00c000c00010000000a"
        "0008054465762041c00cc034001000010000000a005e0e6e616d653d4d696e69202620436f0d636c6173733d566f726c616e"
        "7416696e7465726e616c2076657273696f6e3d312e302e301372656c656173652076657273696f6e3d312e3015756e697175"
        "652069643d706d313431323578302d30c034002100010000000a00170000000026480e706d313431323578302d64657630c0"
        "1dc0b8001c00010000000a0010fe80000000000000989827fffe2cc105c0b8000100010000000a0004c6120002");
    // The first two bytes are the ID in network order, overwritten so the reply matches whichever
    // question was asked.
    b[0] = char(id >> 8);
    b[1] = char(id & 0xFF);
    return b;
}

// Narrows the responder's ID to 16 bits so IDs compare and print as DNS IDs.
quint16 idOf(const QByteArray &datagram)
{
    return quint16(DnsResponder::idOf(datagram));
}

class DNSQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Questions go to the local responder's port instead of a multicast DNS port.
        query.setPort(responder.port());
        query.setRepeatInterval(repeatMs);
    }

    // Members are built in declaration order, so this runs before the responder and the query
    // create sockets or timers.
    QCoreApplication *application = app(); // before any socket or timer
    DnsResponder responder;
    BonjourInfoQuery query;
};

// Everything after the 2-byte ID: flags, the four section counts, the question name as
// length-prefixed labels ending in a zero byte, then type and class; 38 bytes, 40 with the ID.
const QByteArray expectedQuestionAfterId = QByteArray::fromHex("0100"
                                                               "0001000000000000"
                                                               "0b5f70656c6c6f6d61726973"
                                                               "045f746370"
                                                               "056c6f63616c"
                                                               "00"
                                                               "000c"
                                                               "0001");

TEST(DNSQuestion, IsByteExact)
{
    const QByteArray question = DNSQuery::questionDatagram(0xBEEF, QStringLiteral("_pellomaris._tcp.local"));
    // 12 header bytes, 24 name bytes and 4 bytes of type and class give 40.
    ASSERT_EQ(question.size(), 40);
    EXPECT_EQ(question, QByteArray::fromHex("beef") + expectedQuestionAfterId);
    // Labels are UTF-8 bytes, counted in bytes.
    EXPECT_EQ(DNSQuery::questionDatagram(1, QStringLiteral("\u00e9t\u00e9.local")).mid(12, 6),
              QByteArray::fromHex("05c3a974c3a9"));
    // An empty label between two dots cannot be encoded, so no datagram is produced.
    EXPECT_TRUE(DNSQuery::questionDatagram(1, QStringLiteral("a..local")).isEmpty());
    // A label may hold at most 63 bytes; 64 makes the whole question empty.
    EXPECT_TRUE(DNSQuery::questionDatagram(1, QString(64, QLatin1Char('a')) + ".local").isEmpty());
}

TEST_F(DNSQueryTest, SendsTheQuestionFromAnEphemeralPortWithAFreshId)
{
    // Starting sends the first question at once; the responder receives it on its port.
    ASSERT_TRUE(query.start(QHostAddress(QHostAddress::LocalHost)));
    const QByteArray first = responder.nextQuestion();
    ASSERT_EQ(first.size(), 40);
    EXPECT_EQ(first.mid(2), expectedQuestionAfterId);
    // The source port must be a real bound port and not 5353.
    EXPECT_NE(responder.fromPort, 0);
    EXPECT_NE(responder.fromPort, 5353);

    // Unanswered, the question is asked again (here after 100 ms).
    const QByteArray second = responder.nextQuestion();
    ASSERT_EQ(second.size(), 40);
    EXPECT_EQ(second.mid(2), expectedQuestionAfterId);

    // Every question draws a new ID: within a few repeats one differs from
    // the first (a fixed ID would repeat every time).
    QByteArray later = second;
    // Gives up after four more questions; each of these waits up to the responder's default
    // timeout.
    for (int i = 0; i < 4 && idOf(later) == idOf(first); ++i)
        later = responder.nextQuestion();
    ASSERT_EQ(later.size(), 40);
    ASSERT_NE(idOf(later), idOf(first)) << "every question carried the ID " << idOf(first);

    // So a late reply to an earlier question no longer counts; a reply to
    // the latest one does.
    QSignalSpy received(&query, &BonjourInfoQuery::bonjourInfoQueryReceived);
    // Answering the first, now outdated ID must neither signal nor stop the repetitions.
    responder.reply(deviceReply(idOf(first)));
    const QByteArray latest = responder.nextQuestion();
    ASSERT_EQ(latest.size(), 40) << "the stale reply ended the search";
    EXPECT_EQ(received.count(), 0);
    responder.reply(deviceReply(idOf(latest)));
    ASSERT_TRUE(received.wait(waitMs));
    // The signal's first argument is whether an instance was found.
    EXPECT_TRUE(received.at(0).at(0).toBool());
}

struct ReplyCase
{
    const char *what;
    // Builds the reply for the question's ID, so every case answers the live question.
    QByteArray (*make)(int id);
    // Expected first argument of the received signal.
    bool found;
    // Expected instance name, checked only when found is true.
    const char *instance;
    // Expected number of TXT entries in the resulting info.
    int txtEntries;
};

void PrintTo(const ReplyCase &c, std::ostream *os)
{
    *os << c.what;
}

// Each case gets a fresh responder and query from the fixture, so one case's repeats cannot reach
// another.
class DNSReplyCases : public DNSQueryTest, public ::testing::WithParamInterface<ReplyCase>
{};

TEST_P(DNSReplyCases, ReplyGivesTheExpectedResult)
{
    const ReplyCase c = GetParam();
    QSignalSpy received(&query, &BonjourInfoQuery::bonjourInfoQueryReceived);
    ASSERT_TRUE(query.start(QHostAddress(QStringLiteral("127.0.0.1"))));
    const QByteArray question = responder.nextQuestion();
    ASSERT_FALSE(question.isEmpty());
    // The reply carries the ID of the question just received, so it is the one the query waits
    // for.
    responder.reply(c.make(idOf(question)));
    ASSERT_TRUE(received.wait(waitMs)) << c.what;
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toBool(), c.found) << c.what;

    if (c.found) {
        const BonjourInfo &info = query.info();
        EXPECT_EQ(info.device().name(), c.instance);
        EXPECT_EQ(info.device().type(), "_pellomaris._tcp.");
        EXPECT_EQ(info.device().domain(), "local.");
        // The address is the one the query was started with, even when the reply holds an A record
        // for another address.
        EXPECT_EQ(info.addressText(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(info.txtRecord().size(), c.txtEntries) << c.what;
    }
    // The first reply ends the repetitions, whatever it said.
    EXPECT_TRUE(responder.nextQuestion(4 * repeatMs).isEmpty()) << c.what;
}

QByteArray plainDeviceReply(int id)
{
    return deviceReply(id);
}

QByteArray deviceReplyWithUnknown(int id)
{
    return deviceReply(id, true);
}

QByteArray truncatedReply(int id)
{
    // 70 bytes end before the SRV record is complete, while the header still counts three
    // additional records.
    return deviceReply(id).left(70);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DNSReplyCases,
    ::testing::Values(ReplyCase{"device reply", &plainDeviceReply, true, "Studio Vorlant", 3},
                      ReplyCase{"AAAA record between SRV and TXT", &deviceReplyWithUnknown, true,
                                "Studio Vorlant", 3},
                      ReplyCase{"no additional records", &replyWithoutAdditional, true, "Studio Vorlant", 0},
                      ReplyCase{"avahi's layout", &avahiReply, true, "Dev A", 5},
                      ReplyCase{"two instances", &twoInstances, false, "", 0},
                      ReplyCase{"truncated", &truncatedReply, false, "", 0}),
    [](const ::testing::TestParamInfo<ReplyCase> &info) {
        // Parameter names may only hold letters, digits and underscores, so "avahi's layout"
        // becomes "avahi_s_layout".
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(DNSQueryTest, TxtRecordOfTheReplyFillsTheRecord)
{
    QSignalSpy received(&query, &BonjourInfoQuery::bonjourInfoQueryReceived);
    ASSERT_TRUE(query.start(QHostAddress(QHostAddress::LocalHost)));
    responder.reply(deviceReply(idOf(responder.nextQuestion())));
    ASSERT_TRUE(received.wait(waitMs));
    EXPECT_TRUE(received.at(0).at(0).toBool());
    EXPECT_EQ(query.info().deviceClass(), QStringLiteral("Vorlant"));
    EXPECT_EQ(query.info().name(), QStringLiteral("Vorlant Tovel"));
    // Keys containing a space are read like any other.
    EXPECT_EQ(query.info().txtValue(QStringLiteral("unique id")), QStringLiteral("42"));
}

TEST_F(DNSQueryTest, DatagramsFromElsewhereOrWithAnotherIdDoNotEndTheSearch)
{
    QSignalSpy received(&query, &BonjourInfoQuery::bonjourInfoQueryReceived);
    ASSERT_TRUE(query.start(QHostAddress(QHostAddress::LocalHost)));
    const QByteArray question = responder.nextQuestion();
    const quint16 id = idOf(question);

    // A datagram from the right host but another port must be ignored.
    QUdpSocket otherPort; // for example port 53 of the same host
    ASSERT_TRUE(otherPort.bind(QHostAddress(QHostAddress::LocalHost), 0));
    otherPort.writeDatagram(deviceReply(id), responder.from, responder.fromPort);
    DnsResponder otherHost(QHostAddress(QStringLiteral("127.0.0.2")),
                           responder.port()); // same port, other address
    otherHost.socket.writeDatagram(deviceReply(id), responder.from, responder.fromPort);
    // Right sender, wrong ID.
    responder.reply(deviceReply(quint16(id + 1)));             // another ID
    // Clearing the first flags byte drops the reply bit, turning the datagram into a question.
    responder.reply(deviceReply(id).replace(2, 1, "\x00", 1)); // a question, not a reply

    // The search goes on: the question is asked again, and its reply counts.
    const QByteArray again = responder.nextQuestion();
    // A full 40-byte question shows the four datagrams above did not end the search.
    ASSERT_EQ(again.size(), 40);
    EXPECT_EQ(received.count(), 0);
    responder.reply(deviceReply(idOf(again)));
    ASSERT_TRUE(received.wait(waitMs));
    EXPECT_TRUE(received.at(0).at(0).toBool());

    // The search already ended, so the same reply again must not emit a second signal.
    responder.reply(deviceReply(idOf(again))); // a duplicate reply is not reported again
    QTest::qWait(4 * repeatMs);
    EXPECT_EQ(received.count(), 1);
}

TEST_F(DNSQueryTest, DeletingTheQueryEndsTheRepetitions)
{
    // Built here rather than in the fixture so it can be destroyed mid-search.
    auto running = std::make_unique<BonjourInfoQuery>();
    running->setPort(responder.port());
    running->setRepeatInterval(repeatMs);
    ASSERT_TRUE(running->start(QHostAddress(QHostAddress::LocalHost)));
    ASSERT_FALSE(responder.nextQuestion().isEmpty());
    running.reset();
    // Drains questions already sent before the reset without waiting for new ones.
    while (!responder.nextQuestion(0).isEmpty()) {
    }
    // Nothing arrives for four repeat intervals, so the repetition timer died with the query.
    EXPECT_TRUE(responder.nextQuestion(4 * repeatMs).isEmpty());
}

// Parsing without a socket.

TEST(DNSResponseParse, DeviceReplyRecordsAreReadInOrder)
{
    DNSResponse r;
    // The second argument is the ID the reply must carry; this one matches.
    ASSERT_EQ(r.parse(deviceReply(0x4242), 0x4242), DNSResponse::Accepted);
    EXPECT_EQ(r.questionName, QStringLiteral("_pellomaris._tcp.local"));
    EXPECT_EQ(r.questionType, 12);
    EXPECT_EQ(r.questionClass, 1);
    // 0xC00C is a compression pointer to offset 12, where the question name starts right after the
    // header.
    EXPECT_EQ(r.answer.name, 0xC00C);
    EXPECT_EQ(r.answer.instanceName, QStringLiteral("Studio Vorlant"));
    // The three additional records keep the order they had in the datagram: SRV, TXT, A.
    ASSERT_EQ(r.additionalRecords.size(), 3u);
    auto *srv = dynamic_cast<DNSSRVRecord *>(r.additionalRecords[0].get());
    ASSERT_NE(srv, nullptr);
    EXPECT_EQ(srv->port, 9800);
    // The target is assembled from the label and the pointer to the shared suffix.
    EXPECT_EQ(srv->target, QStringLiteral("vorlant-1.local"));
    auto *txt = dynamic_cast<DNSTXTRecord *>(r.additionalRecords[1].get());
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(QByteArray(txt->txtData(), txt->txtLength()), txtData);
    auto *a = dynamic_cast<DNSHostAddressRecord *>(r.additionalRecords[2].get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->address, QHostAddress(QStringLiteral("192.168.1.20")));
}

TEST(DNSResponseParse, AuthorityRecordsAreSkipped)
{
    // The pointer answer, then in the authority section a TXT record that
    // must not be taken for the device's, then the device's own TXT record.
    DnsWire w = replyHeader(7, 1, 1, 1);
    const int instanceAt = ptrRecord(w, "Studio Vorlant");
    txtRecord(w, instanceAt,
              QByteArray("\x0b"
                         "class=Other",
                         12));
    txtRecord(w, instanceAt, txtData);

    DNSResponse r;
    ASSERT_EQ(r.parse(w.bytes, 7), DNSResponse::Accepted);
    EXPECT_EQ(r.authorityCount, 1);
    ASSERT_EQ(r.additionalRecords.size(), 1u);
    // The TXT bytes are reachable through the base record type without a cast.
    const DNSAdditionalRecord &txt = *r.additionalRecords[0];
    EXPECT_EQ(QByteArray(txt.txtData(), txt.txtLength()), txtData);

    // An authority section that runs past the datagram's end is malformed.
    DnsWire cut = replyHeader(7, 1, 0, 2);
    txtRecord(cut, ptrRecord(cut, "Studio Vorlant"), txtData);
    // The same DNSResponse object is reused; the second parse gives its own result.
    EXPECT_EQ(r.parse(cut.bytes, 7), DNSResponse::Rejected);
}

TEST(DNSResponseParse, EveryTruncationIsRejected)
{
    const QByteArray full = deviceReply(7);
    // Any prefix of two or more bytes, even a header cut short, is a broken reply and Rejected.
    for (int n = 2; n < full.size(); ++n) {
        DNSResponse r;
        EXPECT_EQ(r.parse(full.left(n), 7), DNSResponse::Rejected) << "length " << n;
        // A rejected parse keeps no partly read records.
        EXPECT_TRUE(r.additionalRecords.empty());
    }
    DNSResponse r;
    // Fewer than two bytes cannot even hold an ID, so the datagram is NotAReply.
    EXPECT_EQ(r.parse(full.left(1), 7), DNSResponse::NotAReply);
    EXPECT_EQ(r.parse(QByteArray(), 7), DNSResponse::NotAReply);
}

QByteArray withBytes(QByteArray b, int at, const QByteArray &bytes)
{
    // The datagram is taken by value, so the shared good reply stays untouched between cases.
    return b.replace(at, bytes.size(), bytes);
}

TEST(DNSResponseParse, MalformedRepliesAreRejected)
{
    const QByteArray good = deviceReply(7);
    // Offsets in the device reply: the answer's data length at 50, its data
    // (the instance label) at 52; the SRV record's data length at 79.
    struct Case
    {
        const char *what;
        QByteArray datagram;
    };
    DnsWire selfPointer = replyHeader(7, 1, 0);
    // The answer data starts at 52 (12 header + 28 question + 12 answer fields), so a pointer to
    // 52 refers to itself.
    selfPointer.pointer(questionAt).u16(12).u16(1).u32(1).u16(2).pointer(52); // points at itself
    DnsWire forwardPointer = replyHeader(7, 1, 0);
    // The label "a" sits at 52 and 53, the pointer at 54 refers to 60, past itself and past the
    // 56-byte datagram.
    forwardPointer.pointer(questionAt).u16(12).u16(1).u32(1).u16(4).label("a").pointer(60);
    DnsWire reservedLabel = replyHeader(7, 1, 0);
    // A length byte whose top two bits are 01 is neither a label nor a pointer.
    reservedLabel.pointer(questionAt).u16(12).u16(1).u32(1).u16(3).u8(0x41).u8('a').u8(0);
    DnsWire noPtr = replyHeader(7, 1, 0);
    // Type 1 instead of the pointer record type 12.
    noPtr.pointer(questionAt).u16(1).u16(1).u32(1).u16(4).u32(0x01020304);
    DnsWire longName = replyHeader(7, 1, 0);
    // Five 63-byte labels with their length bytes plus the final zero make 321 bytes, over the
    // 255-byte name limit.
    longName.pointer(questionAt).u16(12).u16(1).u32(1).u16(5 * 64 + 1);
    for (int i = 0; i < 5; ++i)
        longName.label(QByteArray(63, 'x').constData());
    longName.u8(0);

    const Case cases[] = {
        {"two questions", withBytes(good, 4, QByteArray("\x00\x02", 2))},
        {"no answer", withBytes(good, 6, QByteArray("\x00\x00", 2))},
        {"more additional records than present", withBytes(good, 10, QByteArray("\x00\x04", 2))},
        {"answer data longer than the datagram", withBytes(good, 50, QByteArray("\x01\x00", 2))},
        {"instance label longer than its data", withBytes(good, 52, QByteArray("\x3f", 1))},
        {"SRV data too short for its target", withBytes(good, 79, QByteArray("\x00\x08", 2))},
        {"A record of 5 bytes", good.left(good.size() - 6) + QByteArray("\x00\x05\xc0\xa8\x01\x14\x00", 7)},
        {"pointer to itself", selfPointer.bytes},
        {"pointer forward", forwardPointer.bytes},
        {"reserved label kind", reservedLabel.bytes},
        {"answer that is not a pointer record", noPtr.bytes},
        {"name longer than 255 bytes", longName.bytes},
    };
    for (const Case &c : cases) {
        DNSResponse r;
        EXPECT_EQ(r.parse(c.datagram, 7), DNSResponse::Rejected) << c.what;
    }
}

TEST(DNSResponseParse, QuestionsAndOtherIdsAreNotReplies)
{
    DNSResponse r;
    EXPECT_EQ(r.parse(deviceReply(7), 8), DNSResponse::NotAReply);
    // The flags 0x0100 lack the reply bit, so even the right ID gives NotAReply.
    EXPECT_EQ(r.parse(withBytes(deviceReply(7), 2, QByteArray("\x01\x00", 2)), 7), DNSResponse::NotAReply);
}

} // namespace
