#pragma once

// GoogleTest includes this header at the end of its printers (its hook for a
// local installation's own printers): the test programs find this copy before
// the system's empty one (cmake/ProjectTesting.cmake adds its folder to
// GTest::gtest's include directories). It teaches every test to print Qt's
// strings as the text they hold: without it a failed EXPECT_EQ on two QStrings
// shows "2-byte object <74-00 ...>" and no words. Test programs without Qt
// (the control library's, the converters') do not see Qt's headers and get
// nothing from here.

#if __has_include(<QtCore/qstring.h>)

#include <QtCore/qbytearray.h>
#include <QtCore/qchar.h>
#include <QtCore/qdebug.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringview.h>
#include <QtCore/qvariant.h>

#include <cstdio>
#include <ostream>

namespace PmTestPrinting {

// Bytes as a quoted text: UTF-8 goes out as it is (a terminal shows it as
// text), quotes and backslashes are escaped, and control bytes (line breaks
// among them) are written as escapes, so one value stays on one line. With
// `bytes`, every byte above ASCII is an escape too.
inline void printQuoted(const char *data, qsizetype size, std::ostream *os, char quote = '"', bool bytes = false)
{
    *os << quote;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        switch (c) {
        case '"':
        case '\'':
        case '\\':
            if (c == static_cast<unsigned char>(quote) || c == '\\')
                *os << '\\';
            *os << static_cast<char>(c);
            break;
        case '\n': *os << "\\n"; break;
        case '\r': *os << "\\r"; break;
        case '\t': *os << "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f || (bytes && c >= 0x80)) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
                *os << escape;
            } else {
                *os << static_cast<char>(c);
            }
        }
    }
    *os << quote;
}

inline void printText(QStringView text, std::ostream *os, char quote = '"')
{
    const QByteArray utf8 = text.toUtf8();
    printQuoted(utf8.constData(), utf8.size(), os, quote);
}

} // namespace PmTestPrinting

inline void PrintTo(const QString &text, std::ostream *os)
{
    PmTestPrinting::printText(text, os);
}

inline void PrintTo(QStringView text, std::ostream *os)
{
    PmTestPrinting::printText(text, os);
}

inline void PrintTo(const QStringRef &text, std::ostream *os)
{
    PmTestPrinting::printText(text, os);
}

inline void PrintTo(QLatin1String text, std::ostream *os)
{
    PmTestPrinting::printText(QString(text), os);
}

inline void PrintTo(QChar c, std::ostream *os)
{
    PmTestPrinting::printText(QStringView(&c, 1), os, '\'');
    *os << " (U+" << std::hex << std::uppercase << c.unicode() << std::dec << std::nouppercase << ')';
}

// Bytes are not always text (a block on the wire, a register file): a byte
// of 0x80 and above is shown as an escape, so what is printed is exactly what
// the array holds.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    PmTestPrinting::printQuoted(bytes.constData(), bytes.size(), os, '"', true);
}

// A variant as Qt's debug stream writes it: its type and value.
inline void PrintTo(const QVariant &value, std::ostream *os)
{
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}

#endif
