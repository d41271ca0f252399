// The line splitter, keyword matching, number parsing and the encoder's
// buffer handling of the block protocol framework.
#include "BlockProtocol.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

using namespace BlockProtocol;

namespace {

// Records every line it is handed and lets a test run the matching
// operations on one line.
class LineRecorder : public DecoderBase
{
public:
    std::vector<std::string> lines;
    std::function<void(LineRecorder &)> onLine;

    void processLine() override
    {
        lines.emplace_back(restOfLine());
        if (onLine)
            onLine(*this);
    }

    using DecoderBase::consumeChar;
    using DecoderBase::lookupExact;
    using DecoderBase::lookupPrefix;
    using DecoderBase::lookupWord;
    using DecoderBase::m_matchPosition;
    using DecoderBase::m_matchValue;
    using DecoderBase::matchKeyword;
    using DecoderBase::parseInt;
    using DecoderBase::parseUnsigned;
    using DecoderBase::restOfLine;
};

// Runs `op` on the single line `text` and returns the decoder afterwards.
template <typename Op>
std::string onLine(const std::string &text, Op op)
{
    LineRecorder decoder;
    std::string rest;
    decoder.onLine = [&](LineRecorder &d) {
        op(d);
        rest = std::string(d.restOfLine());
    };
    const std::string line = text + "\n";
    decoder.write(line.data(), static_cast<uint32_t>(line.size()));
    return rest;
}

class TextCollector : public TextSink
{
public:
    std::vector<std::string> writes;
    int32_t write(const char *text, uint32_t length) override
    {
        writes.emplace_back(text, length);
        return static_cast<int32_t>(length);
    }
};

class TestEncoder : public EncoderBase
{
public:
    using EncoderBase::beginBlock;
    using EncoderBase::blockFailed;
    using EncoderBase::endBlock;
    using EncoderBase::failBlock;
    using EncoderBase::writeLine;
    int32_t room() const { return m_room; }
};

// An encoder on a buffer of `size` bytes that hands what it passes on to
// `sink`.
template <int32_t size> struct WiredEncoder
{
    WiredEncoder()
    {
        encoder.setTextSink(&sink);
        encoder.setBuffer(buffer, size);
    }
    char buffer[size];
    TextCollector sink;
    TestEncoder encoder;
};

const Keyword kAck[] = {keyword("ACK", 15), keyword("NAK", 16)};
const Keyword kKeys[] = {keyword("Gain:", 20), keyword("Luma gain:", 38)};
const Keyword kModels[] = {keyword("HDMI to SDI", 3), keyword("HDMI to SDI 4K", 9), keyword("true", 1)};

} // namespace

TEST(LineSplitting, TextWithoutNewlineWaitsForTheRestOfItsLine)
{
    LineRecorder decoder;
    EXPECT_EQ(decoder.write("Label: Stu", 10), 0);
    EXPECT_TRUE(decoder.lines.empty());
    const std::string whole = std::string("Label: Stu") + "dio\nNext";
    EXPECT_EQ(decoder.write(whole.data(), static_cast<uint32_t>(whole.size())), 14);
    EXPECT_EQ(decoder.lines, std::vector<std::string>{"Label: Studio"});
}

TEST(LineSplitting, LinesAreTrimmedOfTheSixWhitespaceCharacters)
{
    LineRecorder decoder;
    const std::string text = "  ACK\r\n \t \v\f\n\n\n\tNAME:  x \r\n";
    EXPECT_EQ(decoder.write(text.data(), static_cast<uint32_t>(text.size())), static_cast<int32_t>(text.size()));
    EXPECT_EQ(decoder.lines, (std::vector<std::string>{"ACK", "", "", "", "NAME:  x"}));
}

TEST(KeywordMatching, ExactMatchIgnoresCaseAndNeedsTheWholeLine)
{
    for (const char *text : {"ACK", "  ACK\r", "ack", "Nak"}) {
        bool matched = false;
        onLine(text, [&](LineRecorder &d) { matched = d.lookupExact(kAck, 2); });
        EXPECT_TRUE(matched) << text;
    }
    for (const char *text : {"ACKS", "AC", "ACK:"}) {
        bool matched = true;
        onLine(text, [&](LineRecorder &d) { matched = d.lookupExact(kAck, 2); });
        EXPECT_FALSE(matched) << text;
    }
}

TEST(KeywordMatching, PrefixMatchConsumesTheKeyAndTheBlanksAfterIt)
{
    int32_t value = -1;
    EXPECT_EQ(onLine("luma GAIN:   200", [&](LineRecorder &d) {
                  ASSERT_TRUE(d.lookupPrefix(kKeys, 2));
                  value = d.m_matchValue;
              }),
              "200");
    EXPECT_EQ(value, 38);
    // A value right after the key, without a blank.
    EXPECT_EQ(onLine("Gain:200", [](LineRecorder &d) { ASSERT_TRUE(d.lookupPrefix(kKeys, 2)); }), "200");
    // No match changes nothing.
    EXPECT_EQ(onLine("Gains 200", [](LineRecorder &d) { EXPECT_FALSE(d.lookupPrefix(kKeys, 2)); }), "Gains 200");
    // The single-entry form keeps the stored match.
    onLine("Gain: 5", [](LineRecorder &d) {
        d.m_matchPosition = 7;
        EXPECT_TRUE(d.matchKeyword(0, kKeys));
        EXPECT_EQ(d.m_matchPosition, 7);
    });
}

TEST(KeywordMatching, WordMatchTakesTheLongestWholeWordEntry)
{
    struct Case
    {
        const char *line;
        int32_t value; // -1: no match
        const char *rest;
    } cases[] = {
        {"HDMI to SDI", 3, ""},
        {"hdmi to sdi 4k", 9, ""},
        {"HDMI to SDI 4K trailing", 9, "trailing"},
        {"HDMI to SDI 8K", 3, "8K"},
        {"HDMI to SDIX", -1, "HDMI to SDIX"},
        {"TRUE", 1, ""},
        {"trueish", -1, "trueish"},
    };
    for (const Case &c : cases) {
        int32_t value = -1;
        const std::string rest = onLine(c.line, [&](LineRecorder &d) {
            if (d.lookupWord(kModels, 3))
                value = d.m_matchValue;
        });
        EXPECT_EQ(value, c.value) << c.line;
        EXPECT_EQ(rest, c.rest) << c.line;
    }
}

TEST(NumberParsing, SignedNumbersAreRangeChecked)
{
    struct Case
    {
        const char *line;
        bool ok;
        int32_t value;
        const char *rest;
    } cases[] = {
        {"-12 34", true, -12, "34"},
        {"+7", true, 7, ""},
        {"12abc", true, 12, "abc"},
        {"-", false, 0, "-"},
        {"abc", false, 0, "abc"},
        {"- 5", false, 0, "- 5"},
        {"2147483647", true, 2147483647, ""},
        {"-2147483648", true, INT32_MIN, ""},
        {"2147483648", false, 0, "2147483648"},
        {"-2147483649", false, 0, "-2147483649"},
        {"99999999999999999999", false, 0, "99999999999999999999"},
    };
    for (const Case &c : cases) {
        bool ok = false;
        int32_t value = 0;
        const std::string rest = onLine(c.line, [&](LineRecorder &d) { ok = d.parseInt(&value); });
        EXPECT_EQ(ok, c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.line;
        }
        EXPECT_EQ(rest, c.rest) << c.line;
    }
}

TEST(NumberParsing, UnsignedNumbersRefuseSignsAndValuesAboveTheirMaximum)
{
    struct Case
    {
        const char *line;
        uint32_t maximum;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"4294967295", UINT32_MAX, true, 4294967295u},
        {"4294967296", UINT32_MAX, false, 0},
        {"-1", UINT32_MAX, false, 0},
        {"+1", UINT32_MAX, false, 0},
        {"255", 255, true, 255},
        {"256", 255, false, 0},
        {"0300", 255, false, 0},
    };
    for (const Case &c : cases) {
        bool ok = false;
        uint32_t value = 0;
        onLine(c.line, [&](LineRecorder &d) { ok = d.parseUnsigned(&value, c.maximum); });
        EXPECT_EQ(ok, c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
    // "1 . 4": two numbers around a dot with blanks.
    uint32_t major = 0, minor = 0;
    onLine("1 . 4", [&](LineRecorder &d) {
        EXPECT_TRUE(d.parseUnsigned(&major) && d.consumeChar('.') && d.parseUnsigned(&minor));
    });
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 4u);
}

TEST(Encoder, ReserveFlushesWhenTheLineAndItsMarginDoNotFit)
{
    WiredEncoder<64> wired;
    TestEncoder &encoder = wired.encoder;
    TextCollector &sink = wired.sink;

    encoder.writeLine(0, {std::string(26, 'a')}); // 27 bytes: 37 left
    ASSERT_EQ(encoder.room(), 37);
    encoder.reserve(30);
    EXPECT_EQ(sink.writes.size(), 1u);
    EXPECT_EQ(encoder.room(), 64);

    encoder.writeLine(0, {std::string(25, 'b')}); // 38 left
    encoder.reserve(30);
    EXPECT_EQ(sink.writes.size(), 1u);

    EXPECT_EQ(encoder.advance(-1), 0);
    encoder.reserve(0);
    ASSERT_EQ(sink.writes.size(), 2u);
    EXPECT_EQ(sink.writes[1], std::string(25, 'b') + "\n");
    EXPECT_EQ(encoder.advance(100), 0);
}

TEST(Encoder, ABlockLeavesWholeOrNotAtAll)
{
    WiredEncoder<32> wired;
    TestEncoder &encoder = wired.encoder;
    TextCollector &sink = wired.sink;

    encoder.beginBlock();
    encoder.writeLine(6, {"NAME:"});
    encoder.writeLine(10, {"Key:", " ", "v"});
    EXPECT_TRUE(encoder.endBlock());
    ASSERT_EQ(sink.writes.size(), 1u);
    EXPECT_EQ(sink.writes[0], "NAME:\nKey: v\n\n");

    // A refused line drops the block while it is all in the buffer.
    encoder.beginBlock();
    encoder.writeLine(6, {"NAME:"});
    encoder.failBlock();
    EXPECT_FALSE(encoder.endBlock());
    EXPECT_EQ(sink.writes.size(), 1u);

    // Nor does it leave when more lines follow the refusal than the buffer
    // holds: the peer would read them as a block of their own.
    encoder.beginBlock();
    encoder.writeLine(6, {"NAME:"});
    encoder.failBlock();
    for (int i = 0; i < 8; ++i)
        encoder.writeLine(10, {"Key:", " ", "v"});
    EXPECT_FALSE(encoder.endBlock());
    EXPECT_EQ(sink.writes.size(), 1u);

    // A line longer than the whole buffer is neither cut into the stream nor
    // leaves its block behind empty: nothing of the block is sent.
    encoder.beginBlock();
    encoder.writeLine(6, {"NAME:"});
    encoder.writeLine(40, {"Key: ", std::string(40, 'x')});
    EXPECT_TRUE(encoder.blockFailed());
    EXPECT_FALSE(encoder.endBlock());
    EXPECT_EQ(sink.writes.size(), 1u);

    // A line that fills the empty buffer exactly still leaves whole.
    encoder.beginBlock();
    encoder.writeLine(6, {"NAME:"});
    encoder.writeLine(31, {"Key: ", std::string(26, 'y')});
    EXPECT_TRUE(encoder.endBlock());
    ASSERT_EQ(sink.writes.size(), 4u);
    EXPECT_EQ(sink.writes[1], "NAME:\n");
    EXPECT_EQ(sink.writes[2], "Key: " + std::string(26, 'y') + "\n");
    EXPECT_EQ(sink.writes[3], "\n");
}

TEST(Encoder, ABlockRefusedAfterPartOfItLeftSendsItsOtherLinesAndItsEnd)
{
    // A long block (a LUT's lines, say) passes the buffer on while it is
    // written. A line refused after that cannot take back what has left:
    // the refused line alone is missing, every later line and the block's
    // empty line still follow, so that the peer reads the whole rest of the
    // block and no later value is lost behind an early end.
    WiredEncoder<32> wired;
    TestEncoder &encoder = wired.encoder;
    TextCollector &sink = wired.sink;

    encoder.beginBlock();
    encoder.writeLine(6, {"NAME:"});
    for (int i = 0; i < 4; ++i)
        encoder.writeLine(10, {"Key:", " ", std::to_string(i)});
    ASSERT_FALSE(sink.writes.empty()) << "the block must have been passed on mid-way";
    encoder.failBlock();
    for (int i = 4; i < 8; ++i)
        encoder.writeLine(10, {"Key:", " ", std::to_string(i)});
    EXPECT_TRUE(encoder.endBlock()) << "the peer receives the block and will answer it";

    std::string sent;
    for (const std::string &write : sink.writes)
        sent += write;
    EXPECT_EQ(sent, "NAME:\nKey: 0\nKey: 1\nKey: 2\nKey: 3\nKey: 4\nKey: 5\nKey: 6\nKey: 7\n\n");
}

TEST(Encoder, WithoutASinkPendingTextIsDropped)
{
    char buffer[16];
    TestEncoder encoder;
    encoder.setBuffer(buffer, 16);
    encoder.writeLine(2, {"ab"});
    encoder.flush();
    EXPECT_EQ(encoder.room(), 16);
}
