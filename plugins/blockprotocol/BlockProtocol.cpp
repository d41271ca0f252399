/*
 * DecoderBase cuts received text at newlines, trims each line and matches keywords, numbers and
 * characters from the front of it. EncoderBase fills the caller's buffer, hands it to the sink,
 * and tracks whether any of the open block has already left, so a failed block can be dropped
 * whole. BlockEncoder builds name and field lines on writeLine, and each value check fails the
 * block before its line is written. BlockDecoder's processLine turns lines into block begins,
 * field lines and block ends.
 */
#include "BlockProtocol.h"

#include <charconv>
#include <cstring>

namespace BlockProtocol {

namespace {

// ASCII letters only; other bytes, including non-ASCII ones, compare as they are.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares exactly length characters; the caller ensures both texts have that many.
bool sameIgnoringCase(const char *a, const char *b, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

TextSink::~TextSink() = default;

DecoderBase::~DecoderBase() = default;

// Both ends are trimmed with isSpace, so a CR before the LF is dropped. For example, "A\r\nB" (4
// bytes) hands "A" to processLine and returns 3, leaving "B" for the next call.
int32_t DecoderBase::write(const char *text, uint32_t length)
{
    uint32_t lineStart = 0;
    for (uint32_t n = 0; n < length; ++n) {
        if (text[n] != '\n')
            continue;
        uint32_t begin = lineStart;
        uint32_t end = n;
        while (begin < end && isSpace(text[begin]))
            ++begin;
        while (end > begin && isSpace(text[end - 1]))
            --end;
        m_line = text + begin;
        m_length = end - begin;
        processLine();
        lineStart = n + 1;
    }
    // Cleared so the current line never points into the caller's text after return.
    m_line = nullptr;
    m_length = 0;
    return static_cast<int32_t>(lineStart);
}

// Entries with a negative length never match; otherwise the entry must be a case-insensitive
// prefix of what is left of the line.
bool DecoderBase::matches(const Keyword &entry) const
{
    return entry.length >= 0 && m_length >= static_cast<uint32_t>(entry.length) &&
           sameIgnoringCase(m_line, entry.text, static_cast<uint32_t>(entry.length));
}

void DecoderBase::consume(uint32_t count)
{
    m_line += count;
    m_length -= count;
}

void DecoderBase::skipWhitespace()
{
    while (m_length > 0 && isSpace(*m_line))
        consume(1);
}

// Unlike the lookups, a match here leaves m_matchPosition and m_matchValue unchanged.
bool DecoderBase::matchKeyword(int32_t position, const Keyword *table)
{
    const Keyword &entry = table[position];
    if (!matches(entry))
        return false;
    consume(static_cast<uint32_t>(entry.length));
    skipWhitespace();
    return true;
}

// Table order decides, so a shorter entry listed before a longer one that also matches wins.
bool DecoderBase::lookupPrefix(const Keyword *table, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (!matches(table[i]))
            continue;
        m_matchPosition = i;
        m_matchValue = table[i].value;
        consume(static_cast<uint32_t>(table[i].length));
        skipWhitespace();
        return true;
    }
    return false;
}

bool DecoderBase::lookupExact(const Keyword *table, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].length < 0 || m_length != static_cast<uint32_t>(table[i].length))
            continue;
        if (!sameIgnoringCase(m_line, table[i].text, m_length))
            continue;
        m_matchPosition = i;
        m_matchValue = table[i].value;
        return true;
    }
    return false;
}

// Only an entry followed by whitespace or the line's end counts. The longest such entry wins, and
// on equal lengths the earlier one stays, because the comparison is strict. Empty entries are
// skipped, since they would match everywhere.
bool DecoderBase::lookupWord(const Keyword *table, int32_t count)
{
    int32_t best = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].length <= 0 || !matches(table[i]))
            continue;
        const uint32_t length = static_cast<uint32_t>(table[i].length);
        if (length < m_length && !isSpace(m_line[length]))
            continue;
        if (best < 0 || table[i].length > table[best].length)
            best = i;
    }
    if (best < 0)
        return false;
    m_matchPosition = best;
    m_matchValue = table[best].value;
    consume(static_cast<uint32_t>(table[best].length));
    skipWhitespace();
    return true;
}

// The limit INT32_MAX + 1 lets "-2147483648" through: 2147483648 is negated and fits. "2147483648"
// is refused afterwards at the INT32_MAX check. Every failure returns before consume, so nothing
// is taken from the line.
bool DecoderBase::parseInt(int32_t *result)
{
    if (m_length == 0)
        return false;
    uint32_t i = 0;
    bool negative = false;
    if (m_line[0] == '+' || m_line[0] == '-') {
        negative = m_line[0] == '-';
        i = 1;
    }
    const uint32_t firstDigit = i;
    int64_t value = 0;
    while (i < m_length && m_line[i] >= '0' && m_line[i] <= '9') {
        value = value * 10 + (m_line[i] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            return false; // out of range: refused, not wrapped
        ++i;
    }
    if (i == firstDigit)
        return false;
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return false;
    *result = static_cast<int32_t>(value);
    consume(i);
    skipWhitespace();
    return true;
}

// Checking each step against maximum keeps the 64-bit value from overflowing. For example, with
// maximum 255, "256" fails at its third digit, while "25x" gives 25 and leaves "x".
bool DecoderBase::parseUnsigned(uint32_t *result, uint32_t maximum)
{
    uint32_t i = 0;
    uint64_t value = 0;
    while (i < m_length && m_line[i] >= '0' && m_line[i] <= '9') {
        value = value * 10 + static_cast<uint64_t>(m_line[i] - '0');
        if (value > maximum)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    *result = static_cast<uint32_t>(value);
    consume(i);
    skipWhitespace();
    return true;
}

bool DecoderBase::consumeChar(char c)
{
    if (m_length == 0 || *m_line != c)
        return false;
    consume(1);
    skipWhitespace();
    return true;
}

EncoderBase::~EncoderBase() = default;

void EncoderBase::setTextSink(TextSink *sink)
{
    m_sink = sink;
}

void EncoderBase::setBuffer(char *buffer, int32_t size)
{
    m_start = buffer;
    m_size = size;
    m_position = buffer;
    m_room = size;
}

// The 8 spare bytes are kept beyond what the caller asks for.
void EncoderBase::reserve(int32_t bytes)
{
    if (m_room >= bytes + 8)
        return;
    flush();
}

int32_t EncoderBase::advance(int32_t count)
{
    if (count < 0 || count > m_room) {
        m_room = 0;
    } else {
        m_position += count;
        m_room -= count;
    }
    return m_room;
}

// Without a sink the pending text is still discarded. m_flushedInBlock tells endBlock that part of
// the open block has already left and can no longer be taken back.
void EncoderBase::flush()
{
    if (m_sink && m_position > m_start) {
        m_sink->write(m_start, static_cast<uint32_t>(m_position - m_start));
        if (m_inBlock)
            m_flushedInBlock = true;
    }
    m_position = m_start;
    m_room = m_size;
}

void EncoderBase::beginBlock()
{
    m_inBlock = true;
    m_blockFailed = false;
    m_flushedInBlock = false;
}

// A failed block whose start has already been flushed is still closed with its empty line and
// reported as sent, so the peer sees a complete block.
bool EncoderBase::endBlock()
{
    m_inBlock = false;
    if (m_blockFailed && !m_flushedInBlock) {
        // Nothing of the block has left: drop it whole.
        m_position = m_start;
        m_room = m_size;
        return false;
    }
    // The block's empty line; without room for it the buffer is passed on first.
    reserve(1);
    // Guards a zero-sized buffer, whose room stays 0 even after the flush.
    if (m_room > 0) {
        *m_position = '\n';
        advance(1);
    }
    flush();
    return true;
}

void EncoderBase::writeLine(int32_t estimate, std::initializer_list<std::string_view> pieces)
{
    // A block refused while all of it is in the buffer is dropped whole: its
    // further lines are not written, so none of them can push it out.
    if (m_inBlock && m_blockFailed && !m_flushedInBlock)
        return;
    // Starts at 1 for the newline.
    size_t length = 1;
    for (std::string_view piece : pieces)
        length += piece.size();
    if (length > static_cast<size_t>(m_size)) {
        // Never fits: fail before reserving room would pass the block's
        // earlier lines on, so that the block can still be dropped whole.
        failBlock();
        return;
    }
    // This reserve may flush earlier lines of the same block; this is why an oversize line fails
    // before it.
    reserve(estimate);
    if (length > static_cast<size_t>(m_room))
        flush(); // the estimate fell short: the line starts an empty buffer
    char *out = m_position;
    for (std::string_view piece : pieces) {
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    }
    *out++ = '\n';
    // Moves by the bytes actually written, not by the estimate.
    advance(static_cast<int32_t>(out - m_position));
}

// ---- BlockEncoder ----

void BlockEncoder::sendAck()
{
    // A bare block is its name line followed at once by the empty line.
    bareBlock("ACK");
}

void BlockEncoder::sendNak()
{
    bareBlock("NAK");
}

void BlockEncoder::sendPing()
{
    bareBlock("PING:");
}

void BlockEncoder::beginNamedBlock(const char *name)
{
    // The block is begun before the null check, so the failure belongs to it and endNamedBlock
    // drops it unsent.
    beginBlock();
    if (!name) {
        failBlock();
        return;
    }
    writeLine(static_cast<int32_t>(std::strlen(name)), {name});
}

void BlockEncoder::beginBlockOf(int32_t id)
{
    // ACK and NAK get a null name and fail, as does any id that textOf does not find.
    const bool bare = id == m_vocabulary.ack || id == m_vocabulary.nak;
    beginNamedBlock(bare ? nullptr : m_vocabulary.blockNames.textOf(id));
}

void BlockEncoder::bareBlock(const char *name)
{
    beginNamedBlock(name);
    endNamedBlock();
}

void BlockEncoder::textLine(int32_t key, const std::string &text)
{
    // Within maxTextValueBytes the line always fits the empty buffer, so a text block never leaves
    // cut.
    if (!isSendableText(text)) {
        failBlock();
        return;
    }
    writeLine(keyword(key).length + static_cast<int32_t>(text.size()), {keyView(key), " ", text});
}

void BlockEncoder::tableLine(int32_t key, int32_t value)
{
    // A value missing from the key's table gives null and fails the block.
    const char *text = m_vocabulary.valueTable(key).textOf(value);
    if (!text) {
        failBlock();
        return;
    }
    writeLine(keyword(key).length + static_cast<int32_t>(std::strlen(text)), {keyView(key), " ", text});
}

void BlockEncoder::numberLine(int32_t key, uint32_t value)
{
    const DecimalText number(value);
    // 10 is the most digits a uint32_t has.
    writeLine(keyword(key).length + 10, {keyView(key), " ", number.view()});
}

void BlockEncoder::flagLine(int32_t key, bool on, FlagForm form)
{
    // Word form needs the key's table to hold entries for the values 0 and 1; otherwise tableLine
    // fails the block.
    if (form == FlagForm::Word)
        tableLine(key, on ? 1 : 0);
    else
        numberLine(key, on ? 1 : 0);
}

void BlockEncoder::versionLine(int32_t key, uint32_t major, uint32_t minor)
{
    const DecimalText a(major), b(minor);
    // 20 allows up to 10 digits for each number.
    writeLine(keyword(key).length + 20, {keyView(key), " ", a.view(), ".", b.view()});
}

// ---- BlockDecoder ----

void BlockDecoder::processLine()
{
    // Without a sink, not even the open block is tracked.
    if (!hasSink())
        return;
    // Empty lines between blocks are ignored.
    if (lineEmpty()) {
        if (m_openBlock != 0) {
            // Cleared before blockEnds, so openBlock() already reads 0 inside the handler.
            m_openBlock = 0;
            blockEnds();
        }
        return;
    }
    if (m_openBlock == 0) {
        const KeywordTable &names = m_vocabulary.blockNames;
        // The whole trimmed line must equal a name. An unknown name still opens a block, so its
        // field lines are taken in until the empty line rather than read as block names.
        m_openBlock = lookupExact(names.entries, names.count) ? m_matchValue : m_vocabulary.unknownBlock;
        blockBegins(m_openBlock);
        return;
    }
    fieldLine();
}

bool BlockDecoder::textValue(std::string *out)
{
    if (lineEmpty())
        return false;
    // The value is copied, so it outlives the line.
    std::string value(m_line, m_length);
    if (!isLineText(value))
        return false;
    *out = std::move(value);
    return true;
}

bool BlockDecoder::tableValue(const Keyword *table, int32_t count, int32_t *value)
{
    if (!lookupWord(table, count))
        return false;
    *value = m_matchValue;
    return true;
}

bool BlockDecoder::flagValue(int32_t key, FlagForm form, bool *on)
{
    int32_t value = 0;
    // Number form accepts any signed number and treats any non-zero value as true, so "-1" reads
    // as true.
    if (!(form == FlagForm::Word ? keyTableValue(key, &value) : parseInt(&value)))
        return false;
    *on = value != 0;
    return true;
}

const char *KeywordTable::textOf(int32_t value) const
{
    // A linear search that returns the first entry with that value.
    for (int32_t i = 0; i < count; ++i)
        if (entries[i].value == value)
            return entries[i].text;
    return nullptr;
}

bool isLineText(std::string_view text)
{
    // The explicit length 3 puts the NUL into the search set; a plain literal would end at it.
    return !text.empty() && text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool isSendableText(std::string_view text)
{
    return text.size() <= maxTextValueBytes && isLineText(text);
}

DecimalText::DecimalText(uint32_t value)
{
    // to_chars ignores the locale; 12 bytes hold the 10 digits of UINT32_MAX. The digits are not
    // terminated, so view() relies on length.
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    length = static_cast<int>(result.ptr - digits);
}

} // namespace BlockProtocol
