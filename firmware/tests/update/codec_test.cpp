// Update-protocol lines as the client writes and reads them, the image
// signature and the address parser.

#include "update/UpdateProtocolController.h"
#include "update/UpdateProtocolDecoder.h"
#include "update/UpdateProtocolEncoder.h"
#include "update/UpdateProtocolSignature.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps each send call as its own string, so tests can check both the bytes and how many pieces
// they went out in. With fail set, send refuses and records nothing.
struct RecordingSender : IUpdateProtocolSender
{
    bool send(const char *bytes, size_t length) override
    {
        if (fail)
            return false;
        sends.emplace_back(bytes, length);
        return true;
    }
    // The pieces joined together: the bytes as the peer would read them.
    std::string all() const
    {
        std::string s;
        for (const auto &p : sends)
            s += p;
        return s;
    }
    std::vector<std::string> sends;
    bool fail = false;
};

// Each command goes out as one CRLF-terminated line in a single send, and the image-data line
// carries the byte count in decimal.
TEST(UpdateProtocolEncoder, CommandLinesAreByteExact)
{
    RecordingSender sender;
    UpdateProtocolClientEncoder enc(&sender);
    EXPECT_TRUE(enc.sendPing());
    EXPECT_TRUE(enc.sendDeviceInfo());
    EXPECT_TRUE(enc.sendCommit());
    EXPECT_TRUE(enc.sendFinish());
    EXPECT_TRUE(enc.sendReset());
    EXPECT_TRUE(enc.sendImageData(16588800));
    EXPECT_EQ(sender.sends, (std::vector<std::string>{"ping\r\n", "deviceInfo\r\n", "commit\r\n",
                                                      "finish\r\n", "reset\r\n", "imageData 16588800\r\n"}));

    sender.sends.clear();
    UpdateProtocolPrepareParams p{};
    p.chipId = 1;
    p.address = 0;
    p.size = 5;
    // The bytes run 0xA0, 0xA3, ... up to 0xD9 (0xA0 + 19 * 3). The signature is written as 40
    // upper-case hex digits, two per byte, in order.
    for (int i = 0; i < 20; ++i)
        p.signature[i] = uint8_t(0xA0 + i * 3);
    EXPECT_TRUE(enc.sendPrepare(p));
    EXPECT_EQ(sender.all(), "prepare: chipId=1 address=0 size=5 "
                            "signature=A0A3A6A9ACAFB2B5B8BBBEC1C4C7CACDD0D3D6D9\r\n");
    ASSERT_EQ(sender.sends.size(), 1u) << "a prepare line goes out in one piece";

    // The device's replies are not the client's to send.
    EXPECT_FALSE(enc.sendOk());
    // Refused replies send nothing, so the count stays at the one prepare line.
    EXPECT_FALSE(enc.sendVersion(1, 0));
    EXPECT_EQ(sender.sends.size(), 1u);

    // Once the sender fails, every call reports false.
    sender.fail = true;
    EXPECT_FALSE(enc.sendPing());
    EXPECT_FALSE(enc.sendPrepare(p));
}

// With 40 as the second constructor argument, the 114-byte prepare line leaves in several sends,
// and joined they are still exact. The largest uint32_t values print with all ten digits, and the
// zeroed signature prints as 40 zeros.
TEST(UpdateProtocolEncoder, SmallBufferSendsEarlyAndLargeNumbersFit)
{
    RecordingSender sender;
    UpdateProtocolClientEncoder enc(&sender, 40);
    UpdateProtocolPrepareParams p{};
    p.chipId = 4294967295u;
    p.address = 4294967295u;
    p.size = 4294967295u;
    EXPECT_TRUE(enc.sendPrepare(p));
    EXPECT_GT(sender.sends.size(), 1u);
    EXPECT_EQ(sender.all(), "prepare: chipId=4294967295 address=4294967295 size=4294967295 "
                            "signature=0000000000000000000000000000000000000000\r\n");
}

// Records the sink calls as text.
struct RecordingSink : IUpdateProtocolClientRxTextSink
{
    // Every line is recorded first, before any interpretation of it.
    void onLine(const char *t, size_t n) override { calls.push_back("line:" + std::string(t, n)); }
    void onVersion(uint32_t a, uint32_t b) override
    {
        calls.push_back("version:" + std::to_string(a) + "." + std::to_string(b));
    }
    void onOk() override { calls.push_back("ok"); }
    void onError(UpdateProtocolErrorCodeId c) override { calls.push_back("error:" + std::to_string(c)); }
    void onDeviceInfo(const UpdateProtocolDeviceInfo &i) override
    {
        info = i;
        calls.push_back("info");
    }
    void onUnknownReply() override { calls.push_back("unknown"); }
    void onUnexpectedReply(int k) override { calls.push_back("unexpected:" + std::to_string(k)); }
    void onIncompleteDeviceInfo() override { calls.push_back("incomplete"); }
    void onVerifyProgress(uint32_t p) override { calls.push_back("verify:" + std::to_string(p)); }
    void onEraseProgress(uint32_t p) override { calls.push_back("erase:" + std::to_string(p)); }
    void onWriteProgress(uint32_t p) override { calls.push_back("write:" + std::to_string(p)); }
    std::vector<std::string> calls;
    UpdateProtocolDeviceInfo info{};
};

// Decodes one line under a reply context and returns only its interpretation. The line gets its
// CRLF, all of it must be consumed, and the first record (the raw line from onLine) is dropped.
// When info is given, the parsed device information is copied out.
std::vector<std::string> decode(int context, const std::string &line,
                                UpdateProtocolDeviceInfo *info = nullptr)
{
    RecordingSink sink;
    UpdateProtocolClientDecoder dec(&sink);
    dec.setReplyContext(context);
    const std::string bytes = line + "\r\n";
    EXPECT_EQ(dec.feed(bytes.data(), bytes.size()), bytes.size());
    if (info)
        *info = sink.info;
    sink.calls.erase(sink.calls.begin()); // the line itself
    return sink.calls;
}

// A device-information reply with every field the decoder requires. Its challenge has 40 hex
// digits, so dropping the last character, as one case below does, gives an incomplete reply.
const std::string kInfo =
    "ok: protocolVersion=2 productIdType=\"USB\" productId=0000BD6C uniqueId=\"ABC 123\" "
    "challenge=000102030405060708090a0b0c0d0e0f10111213";

// Both the Qt default locale and the C locale are switched to German, with its decimal comma and
// digit grouping. Afterwards they are set back to the saved QLocale and to "C".
TEST(UpdateProtocolEncoder, NumbersIgnoreTheUserLocale)
{
    // A decimal-comma locale with digit grouping must not reach the wire.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *c = std::setlocale(LC_ALL, "de_DE.UTF-8");
    RecordingSender sender;
    UpdateProtocolClientEncoder enc(&sender);
    EXPECT_TRUE(enc.sendImageData(1234567));
    EXPECT_EQ(sender.all(), "imageData 1234567\r\n");
    EXPECT_EQ(decode(4, "status: erase=1234"), std::vector<std::string>{"erase:1234"});
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(saved);
    (void)c;
}

// Each case decodes one line under one reply context and lists the sink calls that follow the raw
// line. Keywords match in any case, and "ok:" is not "ok". Error text matches ignoring case and
// extra spaces, and unknown or empty text gives one shared code. A version without a minor part
// reads as .0. Which status keys pass depends on the context: 4 takes erase and write but not
// verify, and 8 takes verify and erase.
TEST(UpdateProtocolDecoder, RepliesByContext)
{
    using V = std::vector<std::string>;
    struct Case
    {
        int context;
        std::string line;
        V expected;
    };
    const std::vector<Case> cases = {
        {1, "ok", {"ok"}},
        {3, "OK", {"ok"}},
        {5, "Ok", {"ok"}},
        {6, "ok: x=1", {"unexpected:1"}}, // "ok:" is not "ok"
        {3, "error: checksum mismatch", {"error:8"}},
        {3, "ERROR:   Invalid Size", {"error:6"}},
        {3, "error: on fire", {"error:12"}},
        {3, "error:", {"error:12"}},
        {1, "status: erase=5", {"unexpected:4"}},
        {1, "", {"unknown"}},
        {1, "hello", {"unknown"}},
        {1, "unknown command", {"unexpected:5"}},
        {0, "ok", {"unexpected:2"}},
        {7, "Update Protocol Version: 1.2", {"version:1.2"}},
        {7, "update protocol version:3", {"version:3.0"}},
        {7, "Update Protocol Version: 4 . 7 extra", {"version:4.7"}},
        {7, "Update Protocol Version:", {"version:0.0"}},
        {7, "ok", {"unexpected:2"}},
        {4, "status: erase=10 write=20", {"erase:10", "write:20"}},
        {4, "status: write=100", {"write:100"}},
        {4, "status: verify=50", {"unexpected:4"}},
        {4, "status: erase=x", {"unexpected:4"}},
        {4, "ok", {"ok"}},
        {4, "error: commit failed", {"error:9"}},
        {8, "status: verify=75", {"verify:75"}},
        {8, "status: verify=100 erase=1", {"verify:100", "erase:1"}},
        {8, "ok", {"ok"}},
        {9, "ok: image=1", {}},
        {9, "ok: size=1", {"unexpected:1"}},
        {9, "ok", {"ok"}},
        {9, "error: no resource", {"error:5"}},
        {2, kInfo, {"info"}},
        {7, kInfo, {"info"}},
        {2, "ok", {"unexpected:2"}},
        {2, "ok:", {"unexpected:1"}},
        {2, "ok: foo=1 bar=\"x\"", {"unexpected:1"}},
        {2, "ok: protocolVersion=1", {"incomplete"}},
        // No challenge, a challenge of 39 digits, an unquoted id, an unknown product type.
        {2, "ok: protocolVersion=2 productIdType=\"USB\" productId=0000BD6C uniqueId=\"A\"", {"incomplete"}},
        {2, kInfo.substr(0, kInfo.size() - 1), {"incomplete"}},
        {2,
         "ok: protocolVersion=2 productIdType=\"USB\" productId=0000BD6C uniqueId=A "
         "challenge=000102030405060708090a0b0c0d0e0f10111213",
         {"incomplete"}},
        {2,
         "ok: protocolVersion=2 productIdType=\"XYZ\" productId=0000BD6C uniqueId=\"A\" "
         "challenge=000102030405060708090a0b0c0d0e0f10111213",
         {"incomplete"}},
    };
    // The failure message names the context and the line.
    for (const Case &c : cases)
        EXPECT_EQ(decode(c.context, c.line), c.expected) << c.context << " \"" << c.line << "\"";
}

// Field names and the "OK:" prefix match in any case, a space may follow '=', the product id
// accepts lower-case hex and unknown keys are skipped. Long values are cut: the 30-character id
// keeps 23 characters, the release version 15 and maxBlobsAllowed 3.
TEST(UpdateProtocolDecoder, DeviceInformationFields)
{
    UpdateProtocolDeviceInfo info{};
    const std::string longId(30, 'U');
    const std::string line = "OK:  ProtocolVersion=7 productIdType= \"REV\" productId=0000bd6c uniqueId=\"" +
                             longId +
                             "\" internalVersions=\"01:02:00001000:00000005-02:01:00000000:00000007\" "
                             "releaseVersion=\"6.1 beta with a long name\" maxBlobsAllowed=\"12345\" "
                             "challenge=FFEEDDCCBBAA99887766554433221100A1B2C3D4 unknown=1";
    ASSERT_EQ(decode(2, line, &info), std::vector<std::string>{"info"});
    EXPECT_EQ(info.protocolVersion, 7u);
    EXPECT_EQ(info.productIdType, 2u);
    EXPECT_EQ(std::vector<int>(info.productId, info.productId + 4),
              (std::vector<int>{0x00, 0x00, 0xBD, 0x6C}));
    EXPECT_EQ(std::string(info.uniqueId), longId.substr(0, 23));
    EXPECT_STREQ(info.internalVersions, "01:02:00001000:00000005-02:01:00000000:00000007");
    EXPECT_STREQ(info.releaseVersion, "6.1 beta with a");
    EXPECT_STREQ(info.maxBlobsAllowed, "123");
    // The challenge is read from upper-case hex as 20 bytes, the first FF and the last D4.
    EXPECT_EQ(info.challenge[0], 0xFF);
    EXPECT_EQ(info.challenge[19], 0xD4);
}

TEST(UpdateProtocolDecoder, LinesSplitAcrossFeeds)
{
    RecordingSink sink;
    UpdateProtocolClientDecoder dec(&sink);
    dec.setReplyContext(4);
    const std::string part1 = "status: erase=1\r\nstatus: wr";
    // feed() returns the bytes up to the end of the last complete line: 17 for "status:
    // erase=1\r\n". The partial "status: wr" is not consumed, so part2 starts that line over from
    // its beginning.
    EXPECT_EQ(dec.feed(part1.data(), part1.size()), 17u);
    const std::string part2 = "status: write=2\n\r\n";
    // A lone LF also ends a line, so the "\r\n" after it forms a separate empty line, which is
    // reported as unknown.
    EXPECT_EQ(dec.feed(part2.data(), part2.size()), part2.size());
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"line:status: erase=1", "erase:1", "line:status: write=2",
                                                    "write:2", "line:", "unknown"}));
    // Without any line end, nothing is consumed.
    EXPECT_EQ(dec.feed("no end", 6), 0u);
}

TEST(UpdateProtocolDecoder, AtMostFortyPairsAreRead)
{
    std::string line = "status:";
    for (int i = 0; i < 45; ++i)
        line += " erase=" + std::to_string(i);
    // The line holds 45 pairs, and only the first 40 are reported.
    EXPECT_EQ(decode(4, line).size(), 40u);
}

// Two fixed vectors. The first signs a short text with a challenge counting 0 to 19 and the
// development key. The second signs an empty image (null pointer, zero length) with challenge
// bytes of 0xAB and key bytes of 0xCD.
TEST(UpdateProtocolSignature, IsHmacSha1OverTheImage)
{
    uint8_t challenge[20];
    for (int i = 0; i < 20; ++i)
        challenge[i] = uint8_t(i);
    uint8_t sig[20];
    const char image[] = "hello image";
    signUpdateImage(challenge, FirmwareKeys::developmentUpdateSignatureKey(),
                    reinterpret_cast<const uint8_t *>(image), std::strlen(image), sig);
    // Reference values computed with an independent HMAC-SHA1 implementation.
    const uint8_t expected[20] = {0xBB, 0xDA, 0x0F, 0x02, 0x91, 0xE2, 0x5A, 0xCF, 0x08, 0x5F,
                                  0x04, 0x5E, 0xD4, 0x09, 0xC0, 0x44, 0xBE, 0xD3, 0xA4, 0xBD};
    EXPECT_EQ(0, std::memcmp(sig, expected, 20));

    uint8_t ab[20];
    std::memset(ab, 0xAB, 20);
    FirmwareKeys::Key cd;
    cd.fill(0xCD);
    signUpdateImage(ab, cd, nullptr, 0, sig);
    const uint8_t empty[20] = {0x91, 0x39, 0xDC, 0xD8, 0x78, 0xAB, 0xA9, 0x73, 0x28, 0x3A,
                               0x79, 0xB2, 0x68, 0xA2, 0xC4, 0xD5, 0x79, 0x31, 0x53, 0xD2};
    EXPECT_EQ(0, std::memcmp(sig, empty, 20));
}

TEST(UpdateProtocolAddress, OnlyDottedQuadsAreAccepted)
{
    struct Case
    {
        const char *text;
        bool ok;
        uint8_t bytes[4];
    };
    // Surrounding spaces are trimmed, and leading zeros are accepted up to three digits per part.
    // Four digits, values over 255, a wrong number of parts, an empty part, trailing letters and a
    // sign are all refused.
    const Case cases[] = {
        {"192.168.1.20", true, {192, 168, 1, 20}},
        {" 10.0.0.1 ", true, {10, 0, 0, 1}},
        {"010.001.000.009", true, {10, 1, 0, 9}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"", false, {}},
        {"device.local", false, {}},
        {"1.2.3", false, {}},
        {"1.2.3.4.5", false, {}},
        {"1.2.3.256", false, {}},
        {"1.2..4", false, {}},
        {"1.2.3.4a", false, {}},
        {"-1.2.3.4", false, {}},
        {"1.2.3.0004", false, {}},
    };
    for (const Case &c : cases) {
        // Pre-filled with 9 so that an untouched output can be told apart from a written one.
        uint8_t out[4] = {9, 9, 9, 9};
        EXPECT_EQ(parseDottedQuad(QString::fromLatin1(c.text), out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(0, std::memcmp(out, c.bytes, 4)) << c.text;
        } else {
            EXPECT_EQ(out[0], 9) << "a refused address leaves the output alone: " << c.text;
        }
    }
}

TEST(UpdateProtocolFailureCodes, MapDeviceErrors)
{
    // Device error ids map to the controller's failure codes. Several ids share 2, and Ok maps to
    // the same code as Unknown. The controller tests expect these codes, e.g. 5 after a checksum
    // mismatch and 4 after no resource.
    const std::pair<UpdateProtocolErrorCodeId, int> table[] = {
        {UpdateProtocolErrorOk, 8},
        {UpdateProtocolErrorSyntax, 2},
        {UpdateProtocolErrorInvalidValue, 2},
        {UpdateProtocolErrorUnsupportedRequest, 2},
        {UpdateProtocolErrorUnsupportedParameter, 2},
        {UpdateProtocolErrorNoResource, 4},
        {UpdateProtocolErrorInvalidSize, 2},
        {UpdateProtocolErrorInvalidState, 3},
        {UpdateProtocolErrorChecksumMismatch, 5},
        {UpdateProtocolErrorCommitFailed, 6},
        {UpdateProtocolErrorRejected, 7},
        {UpdateProtocolErrorUnknown, 8},
    };
    for (const auto &[error, code] : table)
        EXPECT_EQ(updateProtocolFailureCode(error), code) << error;
}

} // namespace
