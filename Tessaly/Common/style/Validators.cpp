/*
 * Qt validators for line edits. A dotted IPv4 address is checked by two regular expressions, one
 * for the complete form and one for what may still be typed. Other validators cap a text by its
 * UTF-8 byte count, with flags for empty text and edge spaces, require a non-empty text, or accept
 * a digits-only unsigned number read in the C locale. ipv4AddressFromText reads an address in
 * decimal on its own, apart from the validators, and two functions hand out one shared instance
 * each of the IP and non-empty validators.
 */
#include "style/Validators.h"

#include <QStringList>

namespace {

// An octet as a complete address must spell it: 0 to 255, no leading zero.
const QString completeOctet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
// An octet while typing: up to three digits of at most 255, leading zeros
// allowed so the user can still correct them.
const QString partialOctet = QStringLiteral("(25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])");

QRegExp completeAddressExpression()
{
    const QString dot = QStringLiteral("\\.");
    return QRegExp(completeOctet + dot + completeOctet + dot + completeOctet + dot + completeOctet,
                   Qt::CaseSensitive, QRegExp::RegExp);
}

QRegExp partialAddressExpression()
{
    return QRegExp(partialOctet + QStringLiteral("?(\\.") + partialOctet + QStringLiteral("?){,3}"),
                   Qt::CaseSensitive, QRegExp::RegExp);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

IpAddressValidator::IpAddressValidator(QObject *parent)
    : QRegExpValidator(completeAddressExpression(), parent), m_partial(partialAddressExpression())
{}

QValidator::State IpAddressValidator::validate(QString &text, int &pos) const
{
    // The base call may move pos when it rejects the text; keeping the old value lets the
    // Intermediate result below leave the cursor where it was.
    const int remembered = pos;
    const State state = QRegExpValidator::validate(text, pos);
    if (state != Invalid)
        return state;
    if (m_partial.exactMatch(text)) {
        pos = remembered;
        return Intermediate;
    }
    return Invalid;
}

QHostAddress ipv4AddressFromText(const QString &text)
{
    const QStringList octets = text.split(QLatin1Char('.'));
    if (octets.size() != 4)
        return QHostAddress();
    quint32 address = 0;
    for (const QString &octet : octets) {
        // Rejects empty octets, as in "1..2.3", and more than three characters, so the value read
        // below stays at most 999.
        if (octet.isEmpty() || octet.size() > 3)
            return QHostAddress();
        int value = 0;
        for (QChar c : octet) {
            // Only ASCII 0 to 9 pass; other Unicode digits are rejected.
            if (!isAsciiDigit(c))
                return QHostAddress();
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return QHostAddress();
        address = (address << 8) | quint32(value);
    }
    return QHostAddress(address);
}

// Keeps one byte of size back: size 33 allows 32 UTF-8 bytes.
MaxUtf8LengthValidator::MaxUtf8LengthValidator(int size, int flags, QObject *parent)
    : QValidator(parent), m_maxBytes(size - 1), m_flags(flags)
{}

QValidator::State MaxUtf8LengthValidator::validate(QString &text, int &) const
{
    // Empty text is judged before the length; without AllowEmpty it is Intermediate, so the field
    // can be cleared while typing but not accepted.
    if (text.isEmpty() && !(m_flags & AllowEmpty))
        return Intermediate;
    // The limit counts bytes, not characters: with 3 bytes allowed, "éa" (3 bytes) passes and "éé"
    // (4 bytes) is Invalid.
    if (text.toUtf8().size() > m_maxBytes)
        return Invalid;
    if (text.isEmpty())
        return Acceptable;
    if (!(m_flags & AllowLeadingSpace) && text.front().isSpace())
        return Invalid;
    // A trailing space is only Intermediate, as more text may still follow it, while a leading
    // space is refused outright above.
    if (!(m_flags & AllowTrailingSpace) && text.back().isSpace())
        return Intermediate;
    return Acceptable;
}

NonEmptyValidator::NonEmptyValidator(QObject *parent) : QValidator(parent) {}

QValidator::State NonEmptyValidator::validate(QString &text, int &) const
{
    return text.isEmpty() ? Intermediate : Acceptable;
}

UnsignedIntValidator::UnsignedIntValidator(int bottom, int top, QObject *parent)
    : QIntValidator(bottom, top, parent)
{
    // With the C locale and group separators rejected, "1,000" or a locale's own digit grouping
    // never parses as a number.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    setLocale(c);
}

QValidator::State UnsignedIntValidator::validate(QString &text, int &pos) const
{
    if (text.isEmpty())
        return Intermediate;
    const QChar first = text.front();
    // A leading 0, sign or space is refused, so "0" and "07" are both Invalid.
    if (first < QLatin1Char('1') || first > QLatin1Char('9'))
        return Invalid;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return Invalid;
    }
    // No digit added at the end can bring a number above the top back into
    // range.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // toLongLong fails on digit strings too long for a qlonglong; with top 65535, "65536" is
    // Invalid here while "6553" goes on to the base class.
    if (!ok || value > top())
        return Invalid;
    return QIntValidator::validate(text, pos);
}

IpAddressValidator *sharedIpAddressValidator()
{
    // A function-local static: built on the first call without a parent, destroyed at program
    // exit, and the same object for every caller.
    static IpAddressValidator validator;
    return &validator;
}

NonEmptyValidator *sharedNonEmptyValidator()
{
    static NonEmptyValidator validator;
    return &validator;
}
