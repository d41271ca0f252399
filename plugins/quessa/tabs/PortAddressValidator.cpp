/*
 * Checks a stream base port as the user types.
 */
#include "PortAddressValidator.h"

PortAddressValidator::PortAddressValidator(QObject *parent) : QValidator(parent) {}

QValidator::State PortAddressValidator::validate(QString &text, int &) const
{
    if (text.isEmpty())
        return Intermediate;
    // Digits only: a sign, blanks or letters are no port.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    bool ok = false;
    // A digit string too long to fit fails to convert and is Invalid.
    const qulonglong port = text.toULongLong(&ok);
    if (!ok)
        return Invalid;
    // 32745 is odd, so 32744 is the highest Acceptable port. 16385 stays Intermediate.
    return port >= 16384 && port <= 32745 && port % 2 == 0 ? Acceptable : Intermediate;
}
