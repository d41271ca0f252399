#include "GrendalLUT.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace VorlantMini {

namespace {

// Entries are stored as they are read; at most this many floats are reserved
// ahead, so that a size declared by a short file costs no memory.
constexpr size_t kReserveLimit = size_t(3) << 20;

constexpr int32_t kDeviceLutStep = 32;
constexpr int32_t kDeviceLutScale = 1024;

enum class Number { Ok, NotNumber, Bad };

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits a line into blank-separated tokens.
class Tokens
{
public:
    explicit Tokens(std::string_view line) : m_rest(line) {}

    // The next token; empty at the end of the line.
    std::string_view next()
    {
        size_t start = 0;
        while (start < m_rest.size() && isBlank(m_rest[start]))
            ++start;
        size_t end = start;
        while (end < m_rest.size() && !isBlank(m_rest[end]))
            ++end;
        const std::string_view token = m_rest.substr(start, end - start);
        m_rest.remove_prefix(end);
        return token;
    }

private:
    std::string_view m_rest;
};

// The number must fill the whole token. An optional plus sign is taken, as
// other writers put one; a decimal comma is not a number in any locale.
const char *numberStart(std::string_view token)
{
    const char *begin = token.data();
    const char *end = begin + token.size();
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-')
            return nullptr;
    }
    return begin == end ? nullptr : begin;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number (decimal digits with an optional point and exponent) that
// a float cannot hold is too small for one rather than too large: its first
// non-zero digit stands below the units place once the exponent is applied.
bool isTooSmallForFloat(const char *p, const char *end)
{
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    // The decimal place of the first non-zero digit: 0 for the units, -1
    // for the tenths.
    long long place = -1;
    bool found = false;
    for (; p != end && isDigit(*p); ++p)
        if (found || *p != '0') {
            found = true;
            ++place;
        }
    if (p != end && *p == '.')
        for (++p; p != end && isDigit(*p); ++p) {
            if (found)
                continue;
            if (*p != '0')
                found = true;
            else
                --place;
        }
    long long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+'))
            ++p;
        for (; p != end && isDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    return place + exponent < 0;
}

Number parseFloat(std::string_view token, float &value)
{
    const char *begin = numberStart(token);
    if (!begin)
        return Number::NotNumber;
    const char *end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec == std::errc::invalid_argument || ptr != end)
        return Number::NotNumber;
    if (ec == std::errc::result_out_of_range && isTooSmallForFloat(begin, end)) {
        value = 0.0f; // closer to 0 than a float can tell
        return Number::Ok;
    }
    if (ec == std::errc::result_out_of_range || !std::isfinite(value))
        return Number::Bad;
    return Number::Ok;
}

Number parseInteger(std::string_view token, long long &value)
{
    const char *begin = numberStart(token);
    if (!begin)
        return Number::NotNumber;
    const char *end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, 10);
    if (ec == std::errc::invalid_argument || ptr != end)
        return Number::NotNumber;
    if (ec == std::errc::result_out_of_range)
        return Number::Bad;
    return Number::Ok;
}

// Parses the next count tokens as floats: NotNumber when one is missing or is
// not a number, else Bad when one is not finite or out of range.
Number parseFloats(Tokens &tokens, float *values, int count)
{
    Number result = Number::Ok;
    for (int i = 0; i < count; ++i) {
        const Number n = parseFloat(tokens.next(), values[i]);
        if (n == Number::NotNumber)
            return Number::NotNumber;
        if (n == Number::Bad)
            result = Number::Bad;
    }
    return result;
}

struct Line
{
    std::string text;     // without its line end; the first bytes only when over-long
    bool hadLineEnd = false;
    bool overLong = false;
    long long number = 0; // 1 for the first line of the file
};

// Reads the file line by line. A CR LF line end reads as LF. A line longer
// than GrendalLUT::kMaxLineBytes is read to its end and marked, so that its
// tail is never taken for a line of its own.
class LineSource
{
public:
    explicit LineSource(QIODevice &device) : m_device(device) {}

    // False at the end of the file (or when reading fails).
    bool next(Line &line)
    {
        char buffer[GrendalLUT::kMaxLineBytes + 3];
        const qint64 n = m_device.readLine(buffer, sizeof buffer);
        if (n <= 0)
            return false;
        line.number = ++m_lineNumber;
        line.text.assign(buffer, size_t(n));
        line.overLong = false;
        if (line.text.back() != '\n' && n == qint64(sizeof buffer) - 1) {
            // The buffer is full and the line goes on: pass over the rest.
            line.overLong = true;
            for (;;) {
                const qint64 m = m_device.readLine(buffer, sizeof buffer);
                if (m <= 0 || buffer[m - 1] == '\n')
                    break;
            }
        }
        line.hadLineEnd = line.text.back() == '\n';
        if (line.hadLineEnd) {
            line.text.pop_back();
            if (!line.text.empty() && line.text.back() == '\r')
                line.text.pop_back();
        }
        if (line.text.size() > size_t(GrendalLUT::kMaxLineBytes))
            line.overLong = true;
        return true;
    }

private:
    QIODevice &m_device;
    long long m_lineNumber = 0;
};

bool isKeyword(std::string_view token)
{
    return token == "LUT_1D_SIZE" || token == "LUT_3D_SIZE" || token == "LUT_1D_INPUT_RANGE" ||
           token == "LUT_3D_INPUT_RANGE" || token == "DOMAIN_MIN" || token == "DOMAIN_MAX";
}

// A line holding an entry: its first three tokens are numbers.
Number parseEntry(const Line &line, float entry[3])
{
    Tokens tokens(line.text);
    return parseFloats(tokens, entry, 3);
}

// An over-long line may be passed over where a title or comment may stand;
// one that begins with a keyword or a number is refused, as it would change
// the table.
bool isSkippableLongLine(const Line &line)
{
    Tokens tokens(line.text);
    const std::string_view first = tokens.next();
    float unused = 0.0f;
    return !isKeyword(first) && parseFloat(first, unused) == Number::NotNumber;
}

QString number(float value)
{
    return QString::number(double(value), 'g', 9);
}

struct Range
{
    std::array<float, 3> minimum{{0.0f, 0.0f, 0.0f}};
    std::array<float, 3> maximum{{1.0f, 1.0f, 1.0f}};
    bool given = false;
};

struct Cell
{
    int32_t k;
    float f;
};

// Position of x along an axis of n entries spanning minimum .. maximum:
// below the range (or not a number) the first entry, at or above its maximum
// the last.
Cell locate(float x, float minimum, float maximum, int32_t n)
{
    const float t = (x - minimum) / (maximum - minimum) * float(n - 1);
    if (!(t > 0.0f))
        return {0, 0.0f};
    if (t >= float(n - 1))
        return {n - 2, 1.0f};
    const int32_t k = int32_t(t);
    return {k, t - float(k)};
}

// The value between a and b at the fraction f, in double: the difference of
// two finite floats may overflow a float (-3e38 and 3e38), and at f = 1 the
// sum would cancel (1e8 + (0.25 - 1e8) is 0 in float); there the result is b
// itself, as an input at or above the maximum takes the last entry.
double between(double a, double b, float f)
{
    if (f >= 1.0f)
        return b;
    return a + (b - a) * double(f);
}

void lookup1D(const GrendalLUT::Table &table, float x[3])
{
    const float *v = table.values.data();
    for (int c = 0; c < 3; ++c) {
        const Cell cell = locate(x[c], table.minimum[c], table.maximum[c], table.size);
        x[c] = float(between(v[3 * cell.k + c], v[3 * (cell.k + 1) + c], cell.f));
    }
}

void lookup3D(const GrendalLUT::Table &table, float x[3])
{
    const int32_t n = table.size;
    Cell cell[3];
    for (int a = 0; a < 3; ++a)
        cell[a] = locate(x[a], table.minimum[a], table.maximum[a], n);
    const float *v = table.values.data();
    const auto entry = [&](int32_t r, int32_t g, int32_t b) {
        return v + 3 * ((size_t(b) * size_t(n) + size_t(g)) * size_t(n) + size_t(r));
    };
    const int32_t r0 = cell[0].k, g0 = cell[1].k, b0 = cell[2].k;
    const float f0 = cell[0].f, f1 = cell[1].f, f2 = cell[2].f;
    for (int c = 0; c < 3; ++c) {
        const double u00 = between(entry(r0, g0, b0)[c], entry(r0 + 1, g0, b0)[c], f0);
        const double u10 = between(entry(r0, g0 + 1, b0)[c], entry(r0 + 1, g0 + 1, b0)[c], f0);
        const double u01 = between(entry(r0, g0, b0 + 1)[c], entry(r0 + 1, g0, b0 + 1)[c], f0);
        const double u11 =
            between(entry(r0, g0 + 1, b0 + 1)[c], entry(r0 + 1, g0 + 1, b0 + 1)[c], f0);
        const double w0 = between(u00, u10, f1);
        const double w1 = between(u01, u11, f1);
        // Between finite floats: the result fits a float again.
        x[c] = float(between(w0, w1, f2));
    }
}

} // namespace

// One pass over a .cube file: the header up to the first entry, then the
// shaper and the main table.
class GrendalLUT::Reader
{
public:
    Reader(GrendalLUT &lut, QIODevice &device, const QString &path)
        : m_lut(lut), m_lines(device), m_path(path)
    {}

    bool run()
    {
        float first[3];
        if (!findEntry(first, true,
                       QStringLiteral("Invalid Cube LUT file '%1': the file ends before any "
                                      "table data\n")
                           .arg(m_path)) ||
            !settleRanges())
            return false;
        Table &shaper = m_lut.m_shaper;
        Table &main = m_lut.m_main;
        if (shaper.size > 0) {
            if (!readTable(shaper, shaper.size, first, TableKind::Shaper))
                return false;
            // Between the shaper and the main table every line other than an
            // entry is passed over. A file that ends there lacks a table it
            // declared.
            if (main.size > 0 &&
                !findEntry(first, false,
                           QStringLiteral("Unexpected EOF. Failed to read Cube %1D LUT '%2' after "
                                          "the shaper 1D LUT\n")
                               .arg(m_lut.m_is3D ? QStringLiteral("3") : QStringLiteral("1"),
                                    m_path)))
                return false;
        }
        if (main.size > 0) {
            const int64_t entries = m_lut.m_is3D ? int64_t(main.size) * main.size * main.size
                                                 : int64_t(main.size);
            if (!readTable(main, entries, first,
                           m_lut.m_is3D ? TableKind::Main3D : TableKind::Main1D))
                return false;
        }
        return true;
    }

private:
    enum class TableKind { Shaper, Main1D, Main3D };

    void fail(const QString &message) { m_lut.m_errorText += message; }

    void failNumber(const Line &line)
    {
        fail(QStringLiteral("Invalid Cube LUT file '%1': line %2 holds a number that is not "
                            "finite or is out of range: '%3'\n")
                 .arg(m_path, QString::number(line.number), QString::fromUtf8(line.text.c_str())));
    }

    void failLongLine(const Line &line)
    {
        fail(QStringLiteral("Invalid Cube LUT file '%1': line %2 is longer than %3 bytes\n")
                 .arg(m_path, QString::number(line.number), QString::number(kMaxLineBytes)));
    }

    bool readSize(Tokens &tokens, const char *keyword, int32_t maxSize, int32_t &size)
    {
        const std::string_view token = tokens.next();
        long long value = 0;
        const Number n = parseInteger(token, value);
        if (n == Number::NotNumber) {
            fail(QStringLiteral("Invalid Cube LUT file '%1' with size '%2' skipping\n")
                     .arg(m_path, QStringLiteral("0")));
            return false;
        }
        if (n == Number::Bad || value < kMinSize || value > maxSize) {
            fail(QStringLiteral("Invalid Cube LUT file '%1': %2 %3 is outside %4 to %5\n")
                     .arg(m_path, QString::fromLatin1(keyword),
                          QString::fromUtf8(token.data(), int(token.size())),
                          QString::number(kMinSize), QString::number(maxSize)));
            return false;
        }
        size = int32_t(value);
        return true;
    }

    bool readFloatsOf(Tokens &tokens, const Line &line, float *values, int count)
    {
        switch (parseFloats(tokens, values, count)) {
        case Number::Ok:
            return true;
        case Number::NotNumber:
            fail(QStringLiteral("Invalid Cube LUT file '%1'\n").arg(m_path));
            return false;
        case Number::Bad:
            break;
        }
        failNumber(line);
        return false;
    }

    bool readRange(Tokens &tokens, const Line &line, Range &range)
    {
        float values[2];
        if (!readFloatsOf(tokens, line, values, 2))
            return false;
        range.minimum.fill(values[0]);
        range.maximum.fill(values[1]);
        range.given = true;
        return true;
    }

    enum class Keyword { None, Taken, Failed };

    // Keywords count only before the first entry, and only as the first
    // token of a line: a title or comment that names one is not one.
    Keyword readKeyword(const Line &line)
    {
        Tokens tokens(line.text);
        const std::string_view keyword = tokens.next();
        bool ok = true;
        if (keyword == "LUT_1D_SIZE") {
            // The first one sizes the shaper, a later one a 1D main table.
            const bool shaper = m_oneDSizes++ == 0;
            int32_t &size = shaper ? m_lut.m_shaper.size : m_lut.m_main.size;
            ok = readSize(tokens, "LUT_1D_SIZE", kMax1DSize, size);
            if (!shaper)
                m_lut.m_is3D = false;
        } else if (keyword == "LUT_3D_SIZE") {
            ok = readSize(tokens, "LUT_3D_SIZE", kMax3DSize, m_lut.m_main.size);
            m_lut.m_is3D = true;
        } else if (keyword == "LUT_1D_INPUT_RANGE") {
            // The first one is the shaper's range, a later one that of a 1D
            // main table; neither changes what the main table is.
            ok = readRange(tokens, line, m_oneDRanges++ == 0 ? m_shaperRange : m_main1DRange);
        } else if (keyword == "LUT_3D_INPUT_RANGE") {
            ok = readRange(tokens, line, m_main3DRange);
        } else if (keyword == "DOMAIN_MIN" || keyword == "DOMAIN_MAX") {
            const bool isMin = keyword == "DOMAIN_MIN";
            std::array<float, 3> &values = isMin ? m_domain.minimum : m_domain.maximum;
            ok = readFloatsOf(tokens, line, values.data(), 3);
            (isMin ? m_domainMinGiven : m_domainMaxGiven) = true;
        } else {
            return Keyword::None;
        }
        return ok ? Keyword::Taken : Keyword::Failed;
    }

    // Reads lines up to the next entry and parses it into entry. Titles,
    // comments, blank lines and unknown keywords are passed over; in the
    // header the known keywords are read. Refused: the end of the file
    // (with the message atEnd), a keyword or number line that is over-long,
    // a number that is not finite.
    bool findEntry(float entry[3], bool header, const QString &atEnd)
    {
        Line line;
        for (;;) {
            if (!m_lines.next(line)) {
                fail(atEnd);
                return false;
            }
            if (line.overLong) {
                if (isSkippableLongLine(line))
                    continue;
                failLongLine(line);
                return false;
            }
            if (header) {
                const Keyword keyword = readKeyword(line);
                if (keyword == Keyword::Failed)
                    return false;
                if (keyword == Keyword::Taken)
                    continue;
            }
            switch (parseEntry(line, entry)) {
            case Number::Ok:
                return true;
            case Number::Bad:
                failNumber(line);
                return false;
            case Number::NotNumber:
                break;
            }
        }
    }

    // Gives each table its input range and refuses a file without a table
    // or with a range that is empty, inverted or in conflict.
    bool settleRanges()
    {
        Table &shaper = m_lut.m_shaper;
        Table &main = m_lut.m_main;
        if (shaper.size <= 0 && main.size <= 0) {
            fail(QStringLiteral("Invalid Cube LUT file '%1': no LUT_3D_SIZE or LUT_1D_SIZE line "
                                "before the table data\n")
                     .arg(m_path));
            return false;
        }
        const Range &mainRange = m_lut.m_is3D ? m_main3DRange : m_main1DRange;
        shaper.minimum = m_shaperRange.minimum;
        shaper.maximum = m_shaperRange.maximum;
        main.minimum = mainRange.minimum;
        main.maximum = mainRange.maximum;

        // DOMAIN_MIN and DOMAIN_MAX give the input range of the table that
        // the colour meets first.
        if (m_domainMinGiven || m_domainMaxGiven) {
            const bool toShaper = shaper.size > 0;
            Table &target = toShaper ? shaper : main;
            const Range &explicitRange = toShaper ? m_shaperRange : mainRange;
            const std::array<float, 3> minimum =
                m_domainMinGiven ? m_domain.minimum : target.minimum;
            const std::array<float, 3> maximum =
                m_domainMaxGiven ? m_domain.maximum : target.maximum;
            if (explicitRange.given && (minimum != target.minimum || maximum != target.maximum)) {
                const char *keyword = toShaper       ? "LUT_1D_INPUT_RANGE"
                                      : m_lut.m_is3D ? "LUT_3D_INPUT_RANGE"
                                                     : "LUT_1D_INPUT_RANGE";
                fail(QStringLiteral("Invalid Cube LUT file '%1': DOMAIN_MIN or DOMAIN_MAX "
                                    "disagrees with %2\n")
                         .arg(m_path, QString::fromLatin1(keyword)));
                return false;
            }
            target.minimum = minimum;
            target.maximum = maximum;
        }

        for (const Table *table : {&shaper, &main}) {
            if (table->size <= 0)
                continue;
            for (int c = 0; c < 3; ++c) {
                const float low = table->minimum[c];
                const float high = table->maximum[c];
                if (!(high > low) || !std::isfinite(high - low)) {
                    fail(QStringLiteral("Invalid Cube LUT file '%1': input range %2 to %3 is "
                                        "empty or inverted\n")
                             .arg(m_path, number(low), number(high)));
                    return false;
                }
            }
        }
        return true;
    }

    // Reads entries entries, the first of which was read already. Every
    // further line must be an entry.
    bool readTable(Table &table, int64_t entries, const float first[3], TableKind kind)
    {
        table.values.reserve(size_t(std::min<int64_t>(3 * entries, int64_t(kReserveLimit))));
        table.values.insert(table.values.end(), first, first + 3);
        Line line;
        for (int64_t read = 1; read < entries; ++read) {
            float entry[3];
            Number parsed = Number::NotNumber;
            if (!m_lines.next(line)) {
                line.text.clear();
                line.hadLineEnd = false;
            } else if (line.overLong) {
                failLongLine(line);
                return false;
            } else {
                parsed = parseEntry(line, entry);
            }
            if (parsed == Number::Bad) {
                failNumber(line);
                return false;
            }
            if (parsed == Number::NotNumber) {
                failEntry(table, read, line, kind);
                return false;
            }
            table.values.insert(table.values.end(), entry, entry + 3);
        }
        return true;
    }

    void failEntry(const Table &table, int64_t read, const Line &line, TableKind kind)
    {
        const QString asRead =
            QString::fromUtf8(line.text.c_str()) + (line.hadLineEnd ? "\n" : "");
        const int64_t n = table.size;
        switch (kind) {
        case TableKind::Shaper:
            fail(QStringLiteral("Failed to read Cube LUT '%1' after %2 of %3 - '%4'\n")
                     .arg(m_path, QString::number(read), QString::number(n), asRead));
            break;
        case TableKind::Main1D:
            fail(QStringLiteral("Failed to read Cube 1D LUT '%1' after %2 of %3 - '%4')\n")
                     .arg(m_path, QString::number(read), QString::number(n), asRead));
            break;
        case TableKind::Main3D: {
            const QString size = QString::number(n);
            fail(QStringLiteral("Failed to read Cube 3D LUT '%1' after (%2, %3, %4) of (%5, %6, "
                                "%7)\n")
                     .arg(m_path, QString::number(read % n), QString::number(read / n % n),
                          QString::number(read / (n * n)), size, size, size));
            break;
        }
        }
    }

    GrendalLUT &m_lut;
    LineSource m_lines;
    const QString &m_path;
    Range m_shaperRange;
    Range m_main1DRange;
    Range m_main3DRange;
    Range m_domain;
    int m_oneDSizes = 0;
    int m_oneDRanges = 0;
    bool m_domainMinGiven = false;
    bool m_domainMaxGiven = false;
};

GrendalLUT::GrendalLUT() = default;

GrendalLUT::~GrendalLUT() = default;

bool GrendalLUT::load(const QString &path)
{
    m_errorText.clear();
    m_shaper = Table();
    m_main = Table();
    m_is3D = false;

    if (!path.endsWith(QLatin1String(".cube"), Qt::CaseInsensitive)) {
        m_errorText += QStringLiteral("Lut file %1 does not end in '.cube'\n").arg(path);
        return false;
    }
    // Only a regular file: a device or a pipe could be read without end.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_errorText += QStringLiteral("Failed to read LUT file '%1'\n").arg(path);
        return false;
    }
    Reader reader(*this, file, path);
    if (reader.run())
        return true;
    m_shaper = Table();
    m_main = Table();
    m_is3D = false;
    return false;
}

void GrendalLUT::sample(const std::array<int32_t, 3> &point, std::array<int32_t, 3> &result,
                        int32_t scale) const
{
    if (scale <= 0) {
        result = {0, 0, 0};
        return;
    }
    float x[3];
    for (int c = 0; c < 3; ++c)
        x[c] = float(point[c]) / float(scale);
    if (m_shaper.loaded())
        lookup1D(m_shaper, x);
    if (m_main.loaded()) {
        if (m_is3D)
            lookup3D(m_main, x);
        else
            lookup1D(m_main, x);
    }
    for (int c = 0; c < 3; ++c) {
        const float v = x[c] * float(scale);
        if (!(v > 0.0f))
            result[c] = 0;
        else if (double(v) >= double(scale) - 1.0)
            result[c] = scale - 1;
        else
            result[c] = int32_t(v);
    }
}

uint32_t packDeviceLutWord(const std::array<int32_t, 3> &outputs)
{
    const auto limit = [](int32_t v) { return uint32_t(std::clamp(v, 0, 1023)); };
    return (limit(outputs[2]) << 20) | (limit(outputs[1]) << 10) | limit(outputs[0]);
}

std::vector<uint32_t> deviceLutWords(const GrendalLUT &lut)
{
    std::vector<uint32_t> words;
    words.reserve(kDeviceLutWords);
    const int32_t end = kDeviceLutPoints * kDeviceLutStep;
    std::array<int32_t, 3> outputs{};
    for (int32_t third = 0; third < end; third += kDeviceLutStep)
        for (int32_t second = 0; second < end; second += kDeviceLutStep)
            for (int32_t first = 0; first < end; first += kDeviceLutStep) {
                lut.sample({first, second, third}, outputs, kDeviceLutScale);
                words.push_back(packDeviceLutWord(outputs));
            }
    return words;
}

} // namespace VorlantMini
