/*
 * Turns the device's text replies into calls on an IUpdateProtocolClientRxTextSink. feed cuts
 * received bytes into trimmed, LF-ended lines and leaves any unfinished tail to the caller.
 * handleLine matches the line's leading keyword without regard to case, then reads the rest
 * according to the reply context, the command last set by setReplyContext. The same "ok:" line is
 * therefore read as device info after deviceInfo and as an image announcement after an image
 * request. Key=value fields are split by parsePairs and checked one by one into m_info. The static
 * helpers classify, mayBeginReply and leadingBytes let the connection decide, before reading,
 * whether bytes that follow an image request are a reply line or image data.
 */
#include "UpdateProtocolDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

bool isSpace(char c)
{
    // Tests for the six ASCII whitespace characters directly, so the result does not depend on the
    // C locale.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives the value of one hex digit in either case, or -1 for any other character; parseHex treats
// -1 as a bad field.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char lower(char c)
{
    // Lowers ASCII letters only, so bytes above 0x7F pass through and compare as themselves.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Whether text (of length n) starts with word, without regard to case.
bool startsWithNoCase(const char *text, size_t n, const char *word)
{
    const size_t w = std::strlen(word);
    // A text shorter than the word cannot start with it, and this check also keeps the loop below
    // inside text.
    if (n < w)
        return false;
    for (size_t i = 0; i < w; ++i)
        if (lower(text[i]) != lower(word[i]))
            return false;
    return true;
}

// Indexed by the value classify returns, which handleLine compares to the UpdateProtocolReply
// constants, so the two orders must agree. "ok:" stands before "ok" because the first prefix that
// matches wins: "ok: productId=..." must not be classified as a plain ok.
const char *const kKeywords[] = {"Update Protocol Version:", "ok:", "ok", "error:", "status:", "unknown"};

// Indexed by UpdateProtocolErrorCodeId: errorCode returns the position of the first name the error
// text starts with, so "ok" gives 0 and "rejected" gives 10.
const char *const kErrorNames[] = {
    "ok",          "syntax",       "invalid value", "unsupported request", "unsupported parameter",
    "no resource", "invalid size", "invalid state", "checksum mismatch",   "commit failed",
    "rejected"};

// Indices into kKeys and bit positions in the accepted mask of handleDeviceInfo.
enum Key {
    KeyProtocolVersion = 0,
    KeyProductIdType = 1,
    KeyProductId = 2,
    KeyUniqueId = 3,
    KeyInternalVersions = 4,
    KeyReleaseVersion = 5,
    KeyChallenge = 6,
    KeyVerify = 7,
    KeyErase = 8,
    KeyWrite = 9,
    KeyMaxBlobsAllowed = 10,
    KeyImage = 11,
    KeyUnknown = 12,
};

// Each key carries its '=', so keyOf cannot take "productIdType=" for "productId=": the two differ
// at the tenth character.
const char *const kKeys[] = {
    "protocolVersion=", "productIdType=", "productId=", "uniqueId=", "internalVersions=",
    "releaseVersion=",  "challenge=",     "verify=",    "erase=",    "write=",
    "maxBlobsAllowed=", "image=",         "unknown="};

// Key and value point into the line that was split, so a Pair is valid only as long as that text
// is.
struct Pair
{
    const char *key;
    size_t keyLength; // "=" included when present
    const char *value;
    size_t valueLength;
    bool quoted; // a value between two double quotes
};

// Splits "key=value key="quoted value" ..." into at most max pairs.
int parsePairs(const char *t, size_t n, Pair *out, int max)
{
    int count = 0;
    size_t i = 0;
    // Reading stops after max pairs, and the rest of the line is ignored.
    while (count < max) {
        while (i < n && isSpace(t[i]))
            ++i;
        if (i >= n)
            break;
        // A token without '=' still becomes a pair whose key is the bare word and whose value is
        // empty; every kKeys entry ends in '=', so keyOf never matches such a pair.
        Pair p{t + i, 0, t + i, 0, false};
        const size_t start = i;
        while (i < n && t[i] != '=' && !isSpace(t[i]))
            ++i;
        if (i < n && t[i] == '=') {
            ++i;
            p.keyLength = i - start;
            while (i < n && isSpace(t[i]))
                ++i;
            if (i < n && t[i] == '"') {
                // Searches only the bytes after the opening quote, so a value may hold spaces:
                // name="a b" yields the value a b with length 3.
                const char *close = static_cast<const char *>(std::memchr(t + i + 1, '"', n - i - 1));
                if (close) {
                    p.value = t + i + 1;
                    p.valueLength = size_t(close - p.value);
                    p.quoted = true;
                    i = size_t(close - t) + 1;
                } else {
                    // An unclosed quote runs to the end of the line and is not a quoted value.
                    p.value = t + i;
                    p.valueLength = n - i;
                    i = n;
                }
            } else {
                p.value = t + i;
                while (i < n && !isSpace(t[i]))
                    ++i;
                p.valueLength = size_t(t + i - p.value);
            }
        } else {
            p.keyLength = i - start;
        }
        out[count++] = p;
    }
    return count;
}

int keyOf(const Pair &p)
{
    // A key that is not listed yields -1, which handleDeviceInfo and handleStatus both skip.
    for (int k = 0; k < int(sizeof kKeys / sizeof kKeys[0]); ++k)
        if (startsWithNoCase(p.key, p.keyLength, kKeys[k]))
            return k;
    return -1;
}

bool parseDecimal(const Pair &p, uint32_t *out)
{
    // A leading digit is required, and reading stops at the first non-digit, so "42%" gives 42.
    // Values beyond 32 bits stick at 0xFFFFFFFF instead of wrapping.
    if (p.valueLength == 0 || !isDigit(p.value[0]))
        return false;
    uint64_t v = 0;
    for (size_t i = 0; i < p.valueLength && isDigit(p.value[i]); ++i) {
        v = v * 10 + uint64_t(p.value[i] - '0');
        if (v > 0xFFFFFFFFull)
            v = 0xFFFFFFFFull;
    }
    *out = uint32_t(v);
    return true;
}

bool parseQuoted(const Pair &p, char *out, size_t capacity)
{
    // Only a quoted, non-empty value counts. It is cut to capacity - 1 bytes so the NUL always
    // fits: a 20-character id copied into a 16-byte field keeps 15 characters.
    if (!p.quoted || p.valueLength == 0)
        return false;
    const size_t n = p.valueLength < capacity - 1 ? p.valueLength : capacity - 1;
    std::memcpy(out, p.value, n);
    out[n] = '\0';
    return true;
}

bool parseHex(const Pair &p, uint8_t *out, size_t bytes)
{
    // The value must have exactly two hex digits per byte, so a 4-byte field needs 8 digits.
    if (p.valueLength != 2 * bytes)
        return false;
    // Digits are decoded into tmp first, so a bad digit halfway through leaves out untouched.
    uint8_t tmp[32];
    for (size_t i = 0; i < bytes; ++i) {
        const int hi = hexValue(p.value[2 * i]);
        const int lo = hexValue(p.value[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        tmp[i] = uint8_t(hi * 16 + lo);
    }
    std::memcpy(out, tmp, bytes);
    return true;
}

// Reads leading decimal digits at *i (0 when none).
uint32_t leadingNumber(const char *t, size_t n, size_t *i)
{
    // Advances *i past the digits so the caller can go on from there; the value saturates as in
    // parseDecimal.
    uint64_t v = 0;
    while (*i < n && isDigit(t[*i])) {
        v = v * 10 + uint64_t(t[*i] - '0');
        if (v > 0xFFFFFFFFull)
            v = 0xFFFFFFFFull;
        ++*i;
    }
    return uint32_t(v);
}

} // namespace

size_t UpdateProtocolDecoderBase::feed(const char *bytes, size_t count)
{
    // Example: "ok\r\nsta" hands the line "ok" on, with its CR trimmed, and returns 4, so "sta"
    // waits for the next call. A blank line still reaches handleLine, with length 0.
    size_t lineStart = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n')
            continue;
        size_t b = lineStart;
        size_t e = i;
        while (b < e && isSpace(bytes[b]))
            ++b;
        while (e > b && isSpace(bytes[e - 1]))
            --e;
        handleLine(bytes + b, e - b);
        lineStart = i + 1;
    }
    return lineStart;
}

int UpdateProtocolClientDecoder::classify(const char *text, size_t length, size_t *rest)
{
    // The first keyword that matches wins; *rest also skips the whitespace after it, so "error:
    // syntax" leaves rest pointing at "syntax".
    for (int k = 0; k < int(sizeof kKeywords / sizeof kKeywords[0]); ++k) {
        if (!startsWithNoCase(text, length, kKeywords[k]))
            continue;
        size_t i = std::strlen(kKeywords[k]);
        while (i < length && isSpace(text[i]))
            ++i;
        *rest = i;
        return k;
    }
    *rest = 0;
    return -1;
}

bool UpdateProtocolClientDecoder::isReplyLine(const char *text, size_t length)
{
    // Leading whitespace is skipped as feed skips it, so the verdict matches what handleLine will
    // later make of the same line.
    size_t b = 0;
    while (b < length && isSpace(text[b]))
        ++b;
    size_t rest = 0;
    return classify(text + b, length - b, &rest) >= 0;
}

bool UpdateProtocolClientDecoder::mayBeginReply(const char *text, size_t length)
{
    size_t b = 0;
    while (b < length && isSpace(text[b]))
        ++b;
    // Compares only as far as both the text and the keyword go. "Upd" passes as the start of the
    // greeting, "okay" passes because it begins with "ok", and "xyz" fails. Blank input passes,
    // because nothing has ruled out a keyword yet.
    for (const char *keyword : kKeywords) {
        const size_t n = std::min(length - b, std::strlen(keyword));
        size_t i = 0;
        while (i < n && lower(text[b + i]) == lower(keyword[i]))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

UpdateProtocolClientDecoder::LeadingBytes
UpdateProtocolClientDecoder::leadingBytes(const char *head, size_t size, size_t room, size_t *length)
{
    // Only the first room bytes count, because a line that does not end within them would not fit
    // the text buffer.
    size = std::min(size, room);
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(head[i]);
        if (c == '\n') {
            if (!isReplyLine(head, i))
                return LeadingBytes::Image;
            *length = i + 1;
            return LeadingBytes::ReplyLine;
        }
        // Any control byte other than tab or CR, or any byte above '~', marks image data at once.
        if ((c < 0x20 && c != '\t' && c != '\r') || c > 0x7E)
            return LeadingBytes::Image;
    }
    // Without an LF, waiting can only help when fewer than room bytes have arrived. With room 64,
    // 64 printable bytes and no LF count as image data.
    if (size < room && mayBeginReply(head, size))
        return LeadingBytes::PartOfALine;
    return LeadingBytes::Image;
}

UpdateProtocolErrorCodeId UpdateProtocolClientDecoder::errorCode(const char *text, size_t length)
{
    // Error text that matches no name maps to UpdateProtocolErrorUnknown.
    for (int k = 0; k < int(sizeof kErrorNames / sizeof kErrorNames[0]); ++k)
        if (startsWithNoCase(text, length, kErrorNames[k]))
            return UpdateProtocolErrorCodeId(k);
    return UpdateProtocolErrorUnknown;
}

void UpdateProtocolClientDecoder::handleLine(const char *text, size_t length)
{
    // Every line is reported raw first, whether or not it is understood.
    m_sink->onLine(text, length);
    size_t restAt = 0;
    const int keyword = classify(text, length, &restAt);
    if (keyword < 0) {
        m_sink->onUnknownReply();
        return;
    }
    const char *rest = text + restAt;
    const size_t restLength = length - restAt;

    // ok and error lines mean the same in every context; any other keyword reaching this helper is
    // unexpected.
    auto okOrError = [&] {
        if (keyword == UpdateProtocolReplyOk)
            m_sink->onOk();
        else if (keyword == UpdateProtocolReplyError)
            m_sink->onError(errorCode(rest, restLength));
        else
            m_sink->onUnexpectedReply(keyword);
    };

    switch (m_context) {
    case UpdateProtocolOpPing:
    case UpdateProtocolOpPrepare:
    case UpdateProtocolOpFinish:
    case UpdateProtocolOpReset:
        okOrError();
        break;
    case UpdateProtocolOpDeviceInfo:
        handleDeviceInfo(rest, restLength, keyword);
        break;
    // The greeting "Update Protocol Version: 1.2" gives major 1 and minor 2; spaces and dots
    // between the numbers are skipped, and a missing number reads as 0. Any other keyword in this
    // context is handled as device info.
    case UpdateProtocolOpGreeting:
        if (keyword == UpdateProtocolReplyGreeting) {
            size_t i = 0;
            const uint32_t major = leadingNumber(rest, restLength, &i);
            while (i < restLength && (rest[i] == ' ' || rest[i] == '.'))
                ++i;
            const uint32_t minor = leadingNumber(rest, restLength, &i);
            m_sink->onVersion(major, minor);
        } else {
            handleDeviceInfo(rest, restLength, keyword);
        }
        break;
    case UpdateProtocolOpCommit:
    case UpdateProtocolOpImageUpload:
        // Verify progress counts only during an upload; erase and write progress count after both
        // commit and upload.
        if (keyword == UpdateProtocolReplyStatus)
            handleStatus(rest, restLength, m_context == UpdateProtocolOpImageUpload, keyword);
        else
            okOrError();
        break;
    case UpdateProtocolOpImageRequest:
        // An ok: line must contain an image= pair. A line that does produces no sink call here,
        // because the connection reads the image bytes itself.
        if (keyword == UpdateProtocolReplyOkPairs) {
            Pair pairs[kMaxPairs];
            const int n = parsePairs(rest, restLength, pairs, kMaxPairs);
            bool image = false;
            for (int i = 0; i < n; ++i)
                image = image || keyOf(pairs[i]) == KeyImage;
            if (!image)
                m_sink->onUnexpectedReply(keyword);
        } else {
            okOrError();
        }
        break;
    default:
        m_sink->onUnexpectedReply(keyword);
        break;
    }
}

void UpdateProtocolClientDecoder::handleDeviceInfo(const char *text, size_t length, int keyword)
{
    if (keyword != UpdateProtocolReplyOkPairs) {
        m_sink->onUnexpectedReply(keyword);
        return;
    }
    // Cleared first so fields from an earlier reply never carry over into this one.
    m_info = UpdateProtocolDeviceInfo{};
    Pair pairs[kMaxPairs];
    const int n = parsePairs(text, length, pairs, kMaxPairs);
    unsigned accepted = 0;
    for (int i = 0; i < n; ++i) {
        const Pair &p = pairs[i];
        const int key = keyOf(p);
        bool ok = false;
        switch (key) {
        case KeyProtocolVersion:
            ok = parseDecimal(p, &m_info.protocolVersion);
            break;
        case KeyProductIdType: {
            // The value is compared over its own length, so "US" also gives 1; a value longer than
            // three characters is not accepted.
            static const char *const types[] = {"PCI", "USB", "REV"};
            if (p.quoted && p.valueLength >= 1 && p.valueLength <= 3) {
                for (uint32_t t = 0; t < 3 && !ok; ++t) {
                    if (std::memcmp(p.value, types[t], p.valueLength) == 0) {
                        m_info.productIdType = t;
                        ok = true;
                    }
                }
            }
            break;
        }
        case KeyProductId:
            ok = parseHex(p, m_info.productId, sizeof m_info.productId);
            break;
        case KeyUniqueId:
            ok = parseQuoted(p, m_info.uniqueId, sizeof m_info.uniqueId);
            break;
        case KeyInternalVersions:
            ok = parseQuoted(p, m_info.internalVersions, sizeof m_info.internalVersions);
            break;
        case KeyReleaseVersion:
            ok = parseQuoted(p, m_info.releaseVersion, sizeof m_info.releaseVersion);
            break;
        case KeyChallenge:
            ok = parseHex(p, m_info.challenge, sizeof m_info.challenge);
            break;
        case KeyMaxBlobsAllowed:
            ok = parseQuoted(p, m_info.maxBlobsAllowed, sizeof m_info.maxBlobsAllowed);
            break;
        default:
            break;
        }
        if (ok)
            accepted |= 1u << key;
    }
    // Protocol version, product id type, product id, unique id and challenge must all parse; the
    // release version, internal versions and maxBlobsAllowed are optional.
    const unsigned required = (1u << KeyProtocolVersion) | (1u << KeyProductIdType) | (1u << KeyProductId) |
                              (1u << KeyUniqueId) | (1u << KeyChallenge);
    // A line with no usable pair is unexpected. A line with some required fields but not all is
    // incomplete device info.
    if (n == 0 || accepted == 0)
        m_sink->onUnexpectedReply(keyword);
    else if ((accepted & required) == required)
        m_sink->onDeviceInfo(m_info);
    else
        m_sink->onIncompleteDeviceInfo();
}

void UpdateProtocolClientDecoder::handleStatus(const char *text, size_t length, bool verifyCounts,
                                               int keyword)
{
    Pair pairs[kMaxPairs];
    const int n = parsePairs(text, length, pairs, kMaxPairs);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        uint32_t percent = 0;
        const int key = keyOf(pairs[i]);
        if (key == KeyErase && parseDecimal(pairs[i], &percent)) {
            m_sink->onEraseProgress(percent);
            any = true;
        } else if (key == KeyWrite && parseDecimal(pairs[i], &percent)) {
            m_sink->onWriteProgress(percent);
            any = true;
        } else if (verifyCounts && key == KeyVerify && parseDecimal(pairs[i], &percent)) {
            m_sink->onVerifyProgress(percent);
            any = true;
        }
    }
    // A status line with no usable progress pair counts as an unexpected reply.
    if (!any)
        m_sink->onUnexpectedReply(keyword);
}
