#pragma once

// The line-and-block text layer under the mini and video-over-IP control
// protocols: a block is a line with the block's name, field lines of a key
// and its value, and an empty line. The decoder cuts received text into
// trimmed lines and matches them against keyword tables; the encoder formats
// lines into a fixed buffer and hands whole stretches of text to a sink.
// Neither allocates nor copies.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace BlockProtocol {

// Where text goes: the encoder's output, the decoder's input.
class TextSink
{
public:
    virtual ~TextSink();
    // Takes up to `length` bytes of plain 8-bit text (not terminated) and
    // returns how many it took.
    virtual int32_t write(const char *text, uint32_t length) = 0;
};

// One entry of a keyword table (block names, field keys or value texts).
struct Keyword
{
    const char *text;
    int32_t length; // characters of text, without the terminator
    int32_t value;
};

template <int32_t N>
constexpr Keyword keyword(const char (&text)[N], int32_t value)
{
    return Keyword{text, N - 1, value};
}

// A keyword table with its length.
struct KeywordTable
{
    const Keyword *entries = nullptr;
    int32_t count = 0;

    // The text of the entry of that value, or null when no entry has it.
    const char *textOf(int32_t value) const;
};

template <int32_t N>
constexpr KeywordTable tableOf(const Keyword (&entries)[N])
{
    return KeywordTable{entries, N};
}

// How a yes-or-no field travels: as the digit 0 or 1, or as the boolean
// table's word ("false", "true").
enum class FlagForm { Number, Word };

// A block protocol's vocabulary: its block names (the table's value is the
// block's id), its field keys (the table's value is the key's position), the
// value table of each key (empty for keys without one), the id of a name not
// in the block table, the two blocks written as their name alone and the form
// of the "Dynamic IP:" field.
struct Vocabulary
{
    KeywordTable blockNames;
    KeywordTable keys;
    KeywordTable (*valueTable)(int32_t key);
    int32_t unknownBlock;
    int32_t ack;
    int32_t nak;
    FlagForm dynamicIp;
};

// The six whitespace characters of the C locale.
constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Cuts text into lines and hands each, trimmed, to processLine. Nothing is
// kept between calls of write except the last match: the current line points
// into the text given to write and is valid only during processLine.
class DecoderBase : public TextSink
{
public:
    ~DecoderBase() override;

    // Calls processLine once per newline in the text, in order, and returns
    // the offset just past the last newline (0 when there is none). The bytes
    // after it are not examined; the caller passes them again in front of
    // the next text.
    int32_t write(const char *text, uint32_t length) override;

protected:
    // One trimmed line is in the current-line fields.
    virtual void processLine() = 0;

    // Keyword matching ignores ASCII letter case. The prefix forms consume
    // the keyword and the whitespace after it; on no match nothing changes.
    // Tests the single entry at `position` (the stored last match is kept).
    bool matchKeyword(int32_t position, const Keyword *table);
    // The first entry, in table order, that begins the current line.
    bool lookupPrefix(const Keyword *table, int32_t count);
    // The first entry equal to the whole current line; consumes nothing.
    bool lookupExact(const Keyword *table, int32_t count);
    // The longest entry that begins the current line and ends at a word
    // boundary (the line's end or whitespace): "HDMI to SDI" does not match
    // "HDMI to SDI 4K" where that is an entry too, and "true" does not match
    // "trueish". Consumes the entry and the whitespace after it.
    bool lookupWord(const Keyword *table, int32_t count);

    // An optionally signed decimal number at the start of the line that fits
    // a signed 32-bit value; the number and the whitespace after it are
    // consumed, other characters after it stay. Fails (consuming nothing) on
    // an empty line, a lone sign, no digit, or a value out of range.
    bool parseInt(int32_t *result);
    // The same without a sign (a leading '-' or '+' fails), up to `maximum`.
    bool parseUnsigned(uint32_t *result, uint32_t maximum = UINT32_MAX);
    // Consumes one expected character and the whitespace after it.
    bool consumeChar(char c);

    void skipWhitespace();
    bool lineEmpty() const { return m_length == 0; }
    std::string_view restOfLine() const { return std::string_view(m_line, m_length); }

    const char *m_line = nullptr; // first character not yet consumed
    uint32_t m_length = 0;        // characters left in the line
    int32_t m_matchPosition = -1;
    int32_t m_matchValue = -1;

private:
    bool matches(const Keyword &entry) const;
    void consume(uint32_t count);
};

// Formats lines into a fixed buffer owned by the caller and passes the text
// on when the room runs short or a block ends. Never allocates.
class EncoderBase
{
public:
    virtual ~EncoderBase();
    virtual void setTextSink(TextSink *sink);

    void setBuffer(char *buffer, int32_t size);
    // Flushes first unless at least bytes + 8 are left.
    void reserve(int32_t bytes);
    // Moves on by count; a negative count (the line did not fit) or one
    // larger than the room consumes the whole room. Returns the room left.
    int32_t advance(int32_t count);
    // Hands the pending text to the sink (dropped when there is none) and
    // starts over at the buffer's start.
    void flush();

protected:
    // A block's lines are written between beginBlock and endBlock. A block
    // fails when one of its lines is refused (failBlock) or does not fit into
    // the empty buffer. endBlock ends the block with its empty line and
    // flushes; a block that failed while its text was still all in the
    // buffer writes no further lines and is dropped instead, so nothing of it
    // is sent. endBlock returns whether the peer receives a block (and so
    // will answer it).
    void beginBlock();
    bool endBlock();
    void failBlock() { m_blockFailed = true; }
    bool blockFailed() const { return m_blockFailed; }

    // Writes one line: reserve(estimate), the pieces and a newline. A line
    // that cannot fit into the empty buffer is not written and fails the
    // block before anything more of it leaves.
    void writeLine(int32_t estimate, std::initializer_list<std::string_view> pieces);

    char *m_position = nullptr;
    int32_t m_room = 0;
    TextSink *m_sink = nullptr;
    char *m_start = nullptr;
    int32_t m_size = 0;

private:
    bool m_blockFailed = false;
    bool m_flushedInBlock = false;
    bool m_inBlock = false;
};

// The line forms every block protocol writes, on top of the encoder: blocks
// opened by their name line, and field lines of a key (by its position in
// the protocol's key table) and a text, a table text, a number or a
// version. A line whose value cannot travel (a text that is empty or holds
// CR, LF or NUL; a value in no table) fails its block, which is then not
// written at all.
class BlockEncoder : public EncoderBase
{
public:
    explicit BlockEncoder(const Vocabulary &vocabulary) : m_vocabulary(vocabulary) {}

    // Blocks of a name line alone; a client never sends them.
    virtual void sendAck();
    virtual void sendNak();
    virtual void sendPing();
    // Whether the last block ended was handed to the sink whole.
    bool lastBlockSent() const { return m_lastBlockSent; }

protected:
    // A block of that name; a null name fails it.
    void beginNamedBlock(const char *name);
    // The block of that id by its name line; ACK and NAK (written alone by
    // sendAck and sendNak) and ids not in the table fail it.
    void beginBlockOf(int32_t id);
    void endNamedBlock() { m_lastBlockSent = endBlock(); }
    void bareBlock(const char *name);
    void textLine(int32_t key, const std::string &text);
    void tableLine(int32_t key, int32_t value);
    void boolLine(int32_t key, bool on) { tableLine(key, on ? 1 : 0); }
    // Decimal, "%u".
    void numberLine(int32_t key, uint32_t value);
    // 0 or 1, or "false" or "true" through the key's value table.
    void flagLine(int32_t key, bool on, FlagForm form);
    // Major, dot, minor ("%u.%u").
    void versionLine(int32_t key, uint32_t major, uint32_t minor);

    const Vocabulary &vocabulary() const { return m_vocabulary; }
    const Keyword &keyword(int32_t key) const { return m_vocabulary.keys.entries[key]; }
    std::string_view keyView(int32_t key) const
    {
        return std::string_view(keyword(key).text, static_cast<size_t>(keyword(key).length));
    }

private:
    const Vocabulary &m_vocabulary;
    bool m_lastBlockSent = false;
};

// The block structure every block protocol reads, on top of the decoder: a
// non-empty line with no block open names a block (matched whole against
// the block table; an unknown name opens the protocol's unknown block), the
// following lines are its fields, and an empty line ends it.
class BlockDecoder : public DecoderBase
{
public:
    // Forgets the open block (a new connection starts with none).
    void reset() { m_openBlock = 0; }
    int32_t openBlock() const { return m_openBlock; }

protected:
    explicit BlockDecoder(const Vocabulary &vocabulary) : m_vocabulary(vocabulary) {}

    // Whether anyone listens (lines are ignored otherwise).
    virtual bool hasSink() const = 0;
    virtual void blockBegins(int32_t id) = 0;
    virtual void blockEnds() = 0;
    // One line of the open block (never an empty one).
    virtual void fieldLine() = 0;

    // The rest of the line as a text value: not empty, without CR, LF or NUL.
    bool textValue(std::string *out);
    // One entry of a value table, as a whole word (lookupWord).
    bool tableValue(const Keyword *table, int32_t count, int32_t *value);
    bool tableValue(KeywordTable table, int32_t *value) { return tableValue(table.entries, table.count, value); }
    // One entry of the key's own value table.
    bool keyTableValue(int32_t key, int32_t *value) { return tableValue(m_vocabulary.valueTable(key), value); }
    // A yes-or-no value: a number (non-zero is true) or the key's table word.
    bool flagValue(int32_t key, FlagForm form, bool *on);
    // The key that begins the line, the first in table order; it and the
    // whitespace after it are consumed.
    bool lookupKey() { return lookupPrefix(m_vocabulary.keys.entries, m_vocabulary.keys.count); }
    // Whether the line begins with that one key (consumed, as lookupKey).
    bool matchKey(int32_t key) { return matchKeyword(key, m_vocabulary.keys.entries); }

    const Vocabulary &vocabulary() const { return m_vocabulary; }

    int32_t m_openBlock = 0;

private:
    void processLine() final;

    const Vocabulary &m_vocabulary;
};

// The longest text value a change may carry: with the longest key of either
// vocabulary (24 characters), its blank and the line end, its line fits into
// a client's empty send buffer of 2048 bytes, so a block never leaves cut.
constexpr size_t maxTextValueBytes = 2000;

// Whether a text value can stand in a line: not empty, and without CR, LF or
// NUL (which would end the line early and let the rest pass as lines or
// blocks of its own).
bool isLineText(std::string_view text);
// Whether a text value may be sent: a line text of at most
// maxTextValueBytes.
bool isSendableText(std::string_view text);

// Decimal text of an unsigned number, locale-independent.
struct DecimalText
{
    explicit DecimalText(uint32_t value);
    std::string_view view() const { return std::string_view(digits, length); }
    char digits[12];
    int length;
};

} // namespace BlockProtocol
