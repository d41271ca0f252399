#pragma once

#include <QHostAddress>
#include <QIntValidator>
#include <QRegExp>
#include <QRegExpValidator>
#include <QValidator>

// Dotted IPv4 addresses. A complete address of four decimal octets (0 to 255)
// is Acceptable; a beginning of one is Intermediate. An octet written with a
// leading zero ("010") is Intermediate, never Acceptable, because other
// readers take such a number for octal.
class IpAddressValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit IpAddressValidator(QObject *parent = nullptr);

    State validate(QString &text, int &pos) const override;

private:
    QRegExp m_partial;
};

// The address a user typed, each octet read in decimal (so "010.0.0.1" is
// 10.0.0.1); a null address for anything but four octets of 0 to 255.
QHostAddress ipv4AddressFromText(const QString &text);

// Text limited by its UTF-8 length: at most size − 1 bytes.
class MaxUtf8LengthValidator : public QValidator
{
    Q_OBJECT

public:
    enum Flag {
        AllowEmpty = 1,
        AllowLeadingSpace = 2,
        AllowTrailingSpace = 4,
    };

    MaxUtf8LengthValidator(int size, int flags, QObject *parent = nullptr);

    State validate(QString &text, int &pos) const override;

private:
    int m_maxBytes;
    int m_flags;
};

// Empty text is Intermediate, anything else Acceptable.
class NonEmptyValidator : public QValidator
{
    Q_OBJECT

public:
    explicit NonEmptyValidator(QObject *parent = nullptr);

    State validate(QString &text, int &pos) const override;
};

// Unsigned numbers without a leading zero, between bottom and top. Digits
// only, read in the C locale whatever the user's locale (no group
// separators).
class UnsignedIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    UnsignedIntValidator(int bottom, int top, QObject *parent = nullptr);

    State validate(QString &text, int &pos) const override;
};

// The shared validators that line edits of the matching kind all use.
IpAddressValidator *sharedIpAddressValidator();
NonEmptyValidator *sharedNonEmptyValidator();
