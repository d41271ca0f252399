/*
 * Turns received bytes into protocol lines and blocks, and reads and writes the values that appear
 * in them. ProcessData gathers bytes into buffer_ and hands each finished line to lineComplete.
 * lineComplete then does one of four things: it ends the block on an empty line, answers PING, ACK
 * or NACK, asks BlockHeader whether a new block is known, or passes a field line of a known block
 * to ParseLine. A derived parser supplies those hooks. Its line parsers read values through
 * ParseValue, ParseRange and ParseEnumList, which build on the free number readers here and report
 * failures through ReportError and Error.
 */
#include "TextProtocolParser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace QZN::VorlantAPI {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const char *skipSpace(const char *text)
{
    while (isSpace(*text))
        ++text;
    return text;
}

// Reads an optionally signed decimal or hexadecimal integer as 64 bits of
// magnitude; false on no digits or overflow.
bool readMagnitude(const char *text, bool allowMinus, int base, bool *negative, uint64_t *magnitude,
                   const char **end)
{
    const char *p = skipSpace(text);
    *negative = false;
    // Only one sign is taken here. from_chars on an unsigned type accepts no sign of its own, so
    // "--5" and "+-5" fail. For the unsigned reader a minus is refused outright, so "-1" never
    // wraps to 4294967295.
    if (*p == '+' || *p == '-') {
        *negative = *p == '-';
        if (*negative && !allowMinus)
            return false;
        ++p;
    }
    // A base-16 read takes no "0x" prefix: "0x1F" reads 0 and stops at the x. A magnitude beyond
    // 64 bits sets an error code and fails.
    auto result = std::from_chars(p, p + std::strlen(p), *magnitude, base);
    if (result.ec != std::errc() || result.ptr == p)
        return false;
    *end = result.ptr;
    return true;
}

} // namespace

bool readInt32(const char *text, int32_t *out, const char **end)
{
    bool negative;
    uint64_t magnitude;
    const char *stop;
    if (!text || !readMagnitude(text, true, 10, &negative, &magnitude, &stop))
        return false;
    // A negative value may reach one further than a positive one. "-2147483648" has magnitude
    // 2147483648, equal to the limit, and negating it in 64 bits gives exactly the int32 minimum;
    // "2147483648" fails.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int32_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int32_t>::max());
    if (magnitude > limit)
        return false;
    *out =
        negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    if (end)
        *end = stop;
    return true;
}

bool readUInt32(const char *text, uint32_t *out, const char **end, int base)
{
    bool negative;
    uint64_t magnitude;
    const char *stop;
    if (!text || !readMagnitude(text, false, base, &negative, &magnitude, &stop))
        return false;
    // Values from 4294967296 up fail rather than being cut to their low 32 bits.
    if (magnitude > std::numeric_limits<uint32_t>::max())
        return false;
    *out = static_cast<uint32_t>(magnitude);
    if (end)
        *end = stop;
    return true;
}

bool readDouble(const char *text, double *out, const char **end)
{
    if (!text)
        return false;
    const char *p = skipSpace(text);
    bool negative = false;
    // The sign is taken by hand because from_chars for double refuses a leading plus. A magnitude
    // too large for a double, such as 1e400, fails with an error code. "inf" and "nan" are read
    // but then refused by the isfinite test.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    double value;
    auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr == p || !std::isfinite(value))
        return false;
    *out = negative ? -value : value;
    if (end)
        *end = result.ptr;
    return true;
}

std::string formatDouble(double value)
{
    // Infinite and NaN values go out as 0.000000, so the text is a number the reader accepts.
    if (!std::isfinite(value))
        value = 0.0;
    // 400 characters hold the widest fixed form of a finite double: about 309 integer digits, a
    // sign, the point and six decimals. For example, 1.5 becomes "1.500000".
    char text[400];
    auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(text, result.ptr);
}

bool FormatBcdTimecode(uint32_t bcd, bool dropFrame, char *out, size_t size)
{
    if (!out || size < 12)
        return false;
    static const int digitPositions[8] = {0, 1, 3, 4, 6, 7, 9, 10};
    // Nibble i sits at bit 28 - 4i, so the top nibble is the hours tens. 0x01234506 becomes
    // "01:23:45:06", or "01:23:45;06" with dropFrame.
    for (int i = 0; i < 8; ++i)
        out[digitPositions[i]] = static_cast<char>('0' + ((bcd >> (28 - 4 * i)) & 0xF));
    out[2] = ':';
    out[5] = ':';
    out[8] = dropFrame ? ';' : ':';
    out[11] = '\0';
    return true;
}

bool ParseBcdTimecode(const char *text, uint32_t *bcd)
{
    if (!text || !bcd)
        return false;
    // Every position up to the last digit must exist: a short text fails
    // before anything past its end is looked at.
    if (std::strlen(text) < 11)
        return false;
    // Separators are not looked at. The digits shift in hours tens first, so "01:23:45;06" gives
    // 0x01234506, the same form FormatBcdTimecode writes.
    static const int digitPositions[8] = {0, 1, 3, 4, 6, 7, 9, 10};
    uint32_t value = 0;
    for (int position : digitPositions) {
        const char c = text[position];
        if (c < '0' || c > '9')
            return false;
        value = (value << 4) | static_cast<uint32_t>(c - '0');
    }
    *bcd = value;
    return true;
}

bool isProtocolSafeText(std::string_view text)
{
    for (char c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

void TextProtocolParser::ReportError(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the text to 255 characters and always ends it with NUL, so Error gets a
    // terminated string however long the arguments are.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    Error(text);
}

void TextProtocolParser::ResetContext()
{
    currentInputMode = VideoModeCount;
    currentOutputMode = VideoModeCount;
    currentFrameHeight = 0;
}

void TextProtocolParser::ProcessData(const char *data, int length)
{
    if (!data || length < 1)
        return;
    for (int i = 0; i < length; ++i) {
        const char c = data[i];
        // CR is dropped before anything else, so CRLF and bare LF end lines alike, and a CR in
        // mid-line simply vanishes.
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (discarding_) {
                // The end of an over-long line: it is gone, the block goes on.
                discarding_ = false;
                length_ = 0;
                // The LF of a discarded line must not reach lineComplete: with length_ at 0 it
                // would read as an empty line and end the block.
                continue;
            }
            lineComplete();
            continue;
        }
        if (discarding_)
            continue;
        // The check runs only when a further character arrives, so a line of exactly
        // LineBufferSize characters still fits, with its NUL in the spare byte of buffer_. The
        // next character triggers the report, and the line read so far is thrown away.
        if (length_ == LineBufferSize) {
            ReportError("Input data reached maximum line size of %d characters", int(LineBufferSize));
            discarding_ = true;
            length_ = 0;
            continue;
        }
        buffer_[length_++] = c;
    }
}

void TextProtocolParser::lineComplete()
{
    // An empty line ends whatever state the machine is in. So BlockEnd also runs for a blank line
    // with no block open, such as one after ACK or a second blank line in a row.
    if (length_ == 0) {
        BlockEnd();
        state_ = expectingHeader;
        return;
    }
    // length_ is at most LineBufferSize here, and buffer_ has one byte more, so the NUL always
    // fits.
    buffer_[length_] = '\0';
    switch (state_) {
    case insideKnownBlock:
        ParseLine(buffer_);
        break;
    case insideUnknownBlock:
        // Lines of an unknown block are dropped until its empty line.
        break;
    case expectingHeader: {
        // One trailing colon is cut, so "PING" and "PING:" read the same and BlockHeader gets the
        // bare name. The names compare ignoring case. PING, ACK and NACK leave the state at
        // expectingHeader, so the next line is again read as a header.
        if (buffer_[length_ - 1] == ':')
            buffer_[length_ - 1] = '\0';
        if (equalsIgnoringCase(buffer_, "PING"))
            Ping();
        else if (equalsIgnoringCase(buffer_, "ACK"))
            Ack(true);
        else if (equalsIgnoringCase(buffer_, "NACK"))
            Ack(false);
        else
            state_ = BlockHeader(buffer_) ? insideKnownBlock : insideUnknownBlock;
        break;
    }
    }
    length_ = 0;
}

namespace {

// These overloads let parseNumber and parseRange pick the reader by T. Unsigned values are always
// read in base 10 here.
bool readNumber(const char *text, int32_t *out, const char **end)
{
    return readInt32(text, out, end);
}
bool readNumber(const char *text, uint32_t *out, const char **end)
{
    return readUInt32(text, out, end);
}
bool readNumber(const char *text, double *out, const char **end)
{
    return readDouble(text, out, end);
}

} // namespace

template <typename T> bool TextProtocolParser::parseNumber(const char *keyWord, const char *value, T *out)
{
    // A null value fails inside the reader, and the report then prints it as an empty string.
    if (readNumber(value, out, nullptr))
        return true;
    ReportError("Failed to parse \"%s\" value string \"%s\"\n", keyWord, value ? value : "");
    return false;
}

template <typename T>
bool TextProtocolParser::parseRange(const char *keyWord, const char *value, T *first, T *second)
{
    const char *end = nullptr;
    T a, b;
    // The second read starts where the first stopped and skips white space itself, so "-5 10"
    // gives -5 and 10. "12" alone fails because nothing follows. Neither output is written unless
    // both reads succeed.
    if (value && readNumber(value, &a, &end) && readNumber(end, &b, &end)) {
        *first = a;
        *second = b;
        return true;
    }
    ReportError("Failed to parse \"%s\" range string \"%s\"\n", keyWord, value ? value : "");
    return false;
}

bool TextProtocolParser::ParseValue(const char *keyWord, const char *value, int32_t *out)
{
    return parseNumber(keyWord, value, out);
}

bool TextProtocolParser::ParseValue(const char *keyWord, const char *value, uint32_t *out)
{
    return parseNumber(keyWord, value, out);
}

bool TextProtocolParser::ParseValue(const char *keyWord, const char *value, double *out)
{
    return parseNumber(keyWord, value, out);
}

bool TextProtocolParser::ParseValue(const char *keyWord, const char *value, bool *out)
{
    if (value) {
        const char *p = skipSpace(value);
        // Only the start of the text is compared, so "true, locked" reads true, while "TRUE" and
        // "1" fail.
        if (std::strncmp(p, "true", 4) == 0) {
            *out = true;
            return true;
        }
        if (std::strncmp(p, "false", 5) == 0) {
            *out = false;
            return true;
        }
    }
    ReportError("Failed to parse \"%s\" value string \"%s\"\n", keyWord, value ? value : "");
    return false;
}

bool TextProtocolParser::ParseRange(const char *keyWord, const char *value, int32_t *first, int32_t *second)
{
    return parseRange(keyWord, value, first, second);
}

bool TextProtocolParser::ParseRange(const char *keyWord, const char *value, uint32_t *first, uint32_t *second)
{
    return parseRange(keyWord, value, first, second);
}

bool TextProtocolParser::ParseRange(const char *keyWord, const char *value, double *first, double *second)
{
    return parseRange(keyWord, value, first, second);
}

void TextProtocolParser::ParseEnumList(std::string_view value, const WordTable &table,
                                       std::vector<int32_t> &list)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    // Words are views into value, not copies. Any run of blanks, tabs or line breaks separates
    // them, so "Highest  Quality" with two blanks still yields two words that can join into a
    // table word.
    while (i < value.size()) {
        while (i < value.size() && isSpace(value[i]))
            ++i;
        if (i == value.size())
            break;
        const size_t start = i;
        while (i < value.size() && !isSpace(value[i]))
            ++i;
        words.push_back(value.substr(start, i - start));
    }
    // Some words of a table hold blanks ("525i59.94 NTSC", "Highest Quality"):
    // at each position the longest run of list words that, joined by one blank,
    // names a table word is taken; a word that starts no such run is unknown.
    size_t longest = 1;
    // longest is the word count of the longest table word, one more than its blanks; a table
    // holding "525i59.94 NTSC" makes it at least 2.
    for (int32_t w = 0; w < table.size; ++w) {
        size_t parts = 1;
        for (const char *c = table.words[w]; *c; ++c)
            parts += (*c == ' ') ? 1 : 0;
        longest = std::max(longest, parts);
    }
    for (size_t at = 0; at < words.size();) {
        size_t taken = 1;
        int32_t found = table.size;
        // Runs are tried from longest down to two words, capped by the words left. With "Highest
        // Quality Fast" and longest 2, "Highest Quality" matches at 0, taken becomes 2, and "Fast"
        // is then looked up alone at 2.
        for (size_t parts = std::min(longest, words.size() - at); parts > 1; --parts) {
            std::string joined(words[at]);
            for (size_t k = 1; k < parts; ++k)
                joined.append(" ").append(words[at + k]);
            const int32_t index = wordValue(table, joined);
            if (index < table.size) {
                found = index;
                taken = parts;
                break;
            }
        }
        // With no run found, the single word is looked up. An unknown word still adds one entry,
        // the table's size, and consumes just that one word.
        if (taken == 1)
            found = wordValue(table, words[at]);
        list.push_back(found);
        at += taken;
    }
}

} // namespace QZN::VorlantAPI
