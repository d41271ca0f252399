#pragma once

// The line machine of the control protocol's text form and the value readers
// that every block's line parser uses.
//
// A block is a header line ("NAME:"), field lines ("key: value") and an empty
// line. LF ends a line, CR is ignored wherever it stands. "PING", "ACK" and
// "NACK" stand alone where a header is expected.
//
// Lines longer than the buffer are reported once and dropped up to their LF;
// the block they stand in stays open. The buffer holds the longest line a
// device legitimately sends (full word lists run to a few hundred characters).

#include "Vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QZN::VorlantAPI {

class TextProtocolParser
{
public:
    // Characters a line may hold.
    static constexpr size_t LineBufferSize = 1024;

    TextProtocolParser() = default;
    virtual ~TextProtocolParser() = default;
    TextProtocolParser(const TextProtocolParser &) = delete;
    TextProtocolParser &operator=(const TextProtocolParser &) = delete;

    // Feeds bytes; lines may be split over any number of calls.
    void ProcessData(const char *data, int length);

    // Formats a report (printf style, cut to 255 characters) and hands it to
    // Error.
    void ReportError(const char *format, ...) __attribute__((format(printf, 2, 3)));

    // Value readers. Leading white space is skipped, the value is read in the
    // C locale and whatever follows it is ignored ("12 ms" reads 12). Numbers
    // outside the type's range, negative unsigned numbers, non-finite doubles
    // and bools other than the lower-case words "true" and "false" fail with
    // a report naming `keyWord`; the out value is then untouched.
    bool ParseValue(const char *keyWord, const char *value, int32_t *out);
    bool ParseValue(const char *keyWord, const char *value, uint32_t *out);
    bool ParseValue(const char *keyWord, const char *value, double *out);
    bool ParseValue(const char *keyWord, const char *value, bool *out);
    // Two values separated by white space; fails if either fails.
    bool ParseRange(const char *keyWord, const char *value, int32_t *first, int32_t *second);
    bool ParseRange(const char *keyWord, const char *value, uint32_t *first, uint32_t *second);
    bool ParseRange(const char *keyWord, const char *value, double *first, double *second);
    // Splits a list on white space and appends each word's value (the table's
    // size for an unknown word). Table words that hold blanks are found as
    // runs of list words.
    static void ParseEnumList(std::string_view value, const WordTable &table, std::vector<int32_t> &list);

    // Context that some line parsers set on one line and read on later lines
    // of the same block: video-mode indexes (34 meaning none) and a frame
    // height (0 meaning none). Every block end resets them.
    int32_t currentInputMode = VideoModeCount;
    int32_t currentOutputMode = VideoModeCount;
    uint32_t currentFrameHeight = 0;

protected:
    virtual void Error(const char *text) { (void)text; }
    // True when the block is known (its lines then reach ParseLine).
    virtual bool BlockHeader(char *name) = 0;
    virtual void ParseLine(char *line) = 0;
    virtual void BlockEnd() = 0;
    virtual void Ping() = 0;
    virtual void Ack(bool positive) = 0;

    void ResetContext();

private:
    template <typename T> bool parseNumber(const char *keyWord, const char *value, T *out);
    template <typename T> bool parseRange(const char *keyWord, const char *value, T *first, T *second);

    enum State { expectingHeader, insideKnownBlock, insideUnknownBlock };
    void lineComplete();

    char buffer_[LineBufferSize + 1] = {};
    size_t length_ = 0;
    bool discarding_ = false;
    State state_ = expectingHeader;
};

// Number readers on their own, for values read outside a parser (versions,
// hexadecimal numbers). Each reads one number at the start of `text` after
// white space and stores where it stopped in `end`. False (nothing stored) when
// no number is there or it does not fit.
bool readInt32(const char *text, int32_t *out, const char **end);
bool readUInt32(const char *text, uint32_t *out, const char **end, int base = 10);
bool readDouble(const char *text, double *out, const char **end);

// A double as the protocol writes it: fixed notation with six decimals and a
// point whatever the locale.
std::string formatDouble(double value);

// Timecodes "HH:MM:SS;FF" held as eight BCD nibbles, hours tens first.
// Formatting needs 12 bytes; reading needs at least 11 characters, digits at
// the eight digit positions (any separators).
bool FormatBcdTimecode(uint32_t bcd, bool dropFrame, char *out, size_t size);
bool ParseBcdTimecode(const char *text, uint32_t *bcd);

// Whether a text can stand as a value in a block: no CR, LF or NUL, which
// would end the line (and could start new fields or blocks).
bool isProtocolSafeText(std::string_view text);

} // namespace QZN::VorlantAPI
