/*
 * Checks the input validators by feeding them texts and comparing the QValidator state. Invalid
 * refuses the edit, Intermediate keeps the text without accepting it, and Acceptable accepts it.
 * The tests cover IPv4 addresses with their decimal reading and UTF-8 byte limits with flags for
 * empty and spaced names. They also cover non-empty text, unsigned ranges read independently of
 * the locale, and the shared validator objects.
 */
#include "style/Validators.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

namespace {

using State = QValidator::State;

struct Case
{
    const char *text;
    State expected;
};

// validate takes the text and cursor by non-const reference, so run works on a copy with the
// cursor at the end, as after typing.
State run(const QValidator &validator, const QString &text)
{
    QString copy = text;
    int pos = copy.size();
    return validator.validate(copy, pos);
}

TEST(IpAddressValidator, CompleteAndPartialAddresses)
{
    IpAddressValidator validator;
    // "1234" is Invalid as a single part above 255. "1..2" stays Intermediate because its empty
    // part may still be filled, while a fifth part, a letter or a leading space is Invalid.
    const Case cases[] = {
        {"192.168.1.10", QValidator::Acceptable},
        {"0.0.0.0", QValidator::Acceptable},
        {"255.255.255.255", QValidator::Acceptable},
        {"192.168.", QValidator::Intermediate},
        {"", QValidator::Intermediate},
        {"1", QValidator::Intermediate},
        {"10.0.0.", QValidator::Intermediate},
        {"192.168.1.256", QValidator::Invalid},
        {"1.2.3.4.5", QValidator::Invalid},
        {"1.2.3.a", QValidator::Invalid},
        {"abc", QValidator::Invalid},
        {"1..2", QValidator::Intermediate},
        {"999999999999", QValidator::Invalid},
        {"1234", QValidator::Invalid},
        {" 1.2.3.4", QValidator::Invalid},
        // Leading zeros are read as octal elsewhere: never an acceptable
        // address, but the text may stay while the user corrects it.
        {"01.002.3.4", QValidator::Intermediate},
        {"010.0.0.1", QValidator::Intermediate},
        {"192.168.001.010", QValidator::Intermediate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(validator, QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(IpAddressValidator, IntermediateKeepsTheCursor)
{
    IpAddressValidator validator;
    QString text = QStringLiteral("01.2");
    int pos = 1;
    // An Intermediate result leaves the cursor where it was: pos stays at 1, just after the "0".
    EXPECT_EQ(validator.validate(text, pos), QValidator::Intermediate);
    EXPECT_EQ(pos, 1);
}

TEST(IpAddressValidator, TypedAddressIsReadInDecimal)
{
    struct AddressCase
    {
        const char *text;
        const char *address; // empty: no address
    };
    // Leading zeros are read in decimal, so "010" is 10 and "08" is 8. Four digits such as "0001"
    // are refused, as are fewer or more than four parts, a part above 255, a letter or an empty
    // part.
    const AddressCase cases[] = {
        {"192.168.1.10", "192.168.1.10"},
        {"010.0.0.1", "10.0.0.1"},
        {"192.168.001.010", "192.168.1.10"},
        {"08.1.1.1", "8.1.1.1"},
        {"1.2.3", ""},
        {"1.2.3.256", ""},
        {"1.2.3.4.5", ""},
        {"1.2.3.x", ""},
        {"1..2.3", ""},
        {"0001.2.3.4", ""},
        {"", ""},
    };
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(c.text);
        const QHostAddress address = ipv4AddressFromText(QString::fromLatin1(c.text));
        if (*c.address) {
            EXPECT_EQ(address.toString(), QString::fromLatin1(c.address));
        } else {
            EXPECT_TRUE(address.isNull());
        }
    }
}

TEST(MaxUtf8LengthValidator, SizeFiftyWithoutFlags)
{
    // 50 is a UTF-8 byte limit that the text must stay below: 49 'a' pass and 50 fail. é takes two
    // bytes, so 24 of them (48 bytes) pass and 25 (50 bytes) fail.
    MaxUtf8LengthValidator validator(50, 0);
    EXPECT_EQ(run(validator, QString(49, QLatin1Char('a'))), QValidator::Acceptable);
    EXPECT_EQ(run(validator, QString(50, QLatin1Char('a'))), QValidator::Invalid);
    EXPECT_EQ(run(validator, QString(24, QChar(0x00e9))), QValidator::Acceptable);
    EXPECT_EQ(run(validator, QString(25, QChar(0x00e9))), QValidator::Invalid);
    // With flags 0, a leading space is refused outright, while a trailing space and the empty text
    // are only Intermediate.
    EXPECT_EQ(run(validator, QStringLiteral(" name")), QValidator::Invalid);
    EXPECT_EQ(run(validator, QStringLiteral("name ")), QValidator::Intermediate);
    EXPECT_EQ(run(validator, QString()), QValidator::Intermediate);
    EXPECT_EQ(run(validator, QStringLiteral("Studio A")), QValidator::Acceptable);
}

TEST(MaxUtf8LengthValidator, AllFlags)
{
    // Flag value 7 allows empty text and spaces at either end, but the byte limit still holds.
    MaxUtf8LengthValidator validator(50, 7);
    EXPECT_EQ(run(validator, QString()), QValidator::Acceptable);
    EXPECT_EQ(run(validator, QStringLiteral(" a")), QValidator::Acceptable);
    EXPECT_EQ(run(validator, QStringLiteral("a ")), QValidator::Acceptable);
    EXPECT_EQ(run(validator, QString(50, QLatin1Char('a'))), QValidator::Invalid);
}

TEST(MaxUtf8LengthValidator, EmptyAllowedButSpacesNot)
{
    // The About tab's flags: empty allowed, trailing space allowed.
    MaxUtf8LengthValidator validator(64, 5);
    EXPECT_EQ(run(validator, QString()), QValidator::Acceptable);
    EXPECT_EQ(run(validator, QStringLiteral(" a")), QValidator::Invalid);
    EXPECT_EQ(run(validator, QStringLiteral("a ")), QValidator::Acceptable);
}

TEST(NonEmptyValidator, EmptyIsIntermediate)
{
    NonEmptyValidator validator;
    EXPECT_EQ(run(validator, QString()), QValidator::Intermediate);
    // A lone space counts as not empty; the text is not trimmed.
    EXPECT_EQ(run(validator, QStringLiteral(" ")), QValidator::Acceptable);
}

TEST(UnsignedIntValidator, PortRange)
{
    // The range is 1024 to 49151 inclusive. "1023", below the minimum, is only Intermediate, while
    // "49152", above the maximum, is Invalid. A leading zero, a sign, separators, letters and a
    // number too long for an int are all Invalid.
    UnsignedIntValidator validator(1024, 49151);
    const Case cases[] = {
        {"0", QValidator::Invalid},        {"0123", QValidator::Invalid},
        {"-5", QValidator::Invalid},       {"1023", QValidator::Intermediate},
        {"49151", QValidator::Acceptable}, {"49152", QValidator::Invalid},
        {"", QValidator::Intermediate},    {"5000", QValidator::Acceptable},
        {"5 000", QValidator::Invalid},    {"5,000", QValidator::Invalid},
        {"5.000", QValidator::Invalid},    {"12a", QValidator::Invalid},
        {"+5000", QValidator::Invalid},    {"99999999999999999999", QValidator::Invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(validator, QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(UnsignedIntValidator, IndependentOfTheUsersLocale)
{
    const QLocale saved;
    // The default locale applies to the whole process, so the saved one is restored at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    UnsignedIntValidator validator(1024, 49151);
    // A German group separator would make "5.000" five thousand; the value
    // is read as digits only.
    EXPECT_EQ(run(validator, QStringLiteral("5.000")), QValidator::Invalid);
    EXPECT_EQ(run(validator, QStringLiteral("5000")), QValidator::Acceptable);
    EXPECT_EQ(run(validator, QStringLiteral("49151")), QValidator::Acceptable);
    QLocale::setDefault(saved);
}

TEST(SharedValidators, OneObjectEach)
{
    // Each shared getter hands back the same object on every call, and that object has no parent.
    EXPECT_EQ(sharedIpAddressValidator(), sharedIpAddressValidator());
    EXPECT_EQ(sharedNonEmptyValidator(), sharedNonEmptyValidator());
    EXPECT_EQ(sharedIpAddressValidator()->parent(), nullptr);
}

} // namespace
