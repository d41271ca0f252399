/*
 * Computes the HMAC-SHA1 signature that authorises an update image, and reads dotted-quad IPv4
 * text into four bytes; the two functions share no state.
 */
#include "UpdateProtocolSignature.h"

#include <QMessageAuthenticationCode>
#include <QStringList>

#include <algorithm>
#include <cstring>

void signUpdateImage(const uint8_t challenge[20], const FirmwareKeys::Key &constant, const uint8_t *image,
                     size_t size, uint8_t signature[20])
{
    QByteArray key(40, '\0');
    std::memcpy(key.data(), challenge, 20);
    std::memcpy(key.data() + 20, constant.data(), 20);
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, key);
    // addData takes an int length: feed large images in pieces.
    size_t done = 0;
    while (done < size) {
        // Each piece is at most 1 GiB, so its length always fits the int cast below; for example,
        // a 3 GiB image goes in as three pieces.
        const size_t piece = std::min<size_t>(size - done, 1u << 30);
        mac.addData(reinterpret_cast<const char *>(image) + done, int(piece));
        done += piece;
    }
    const QByteArray result = mac.result();
    std::memcpy(signature, result.constData(), 20);
    // The key holds the device's challenge, so it is wiped once the MAC is computed.
    key.fill('\0');
}

bool parseDottedQuad(const QString &text, uint8_t address[4])
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        // Three digits at most keeps value at 999 or below, so it cannot overflow before the 255
        // check.
        if (part.isEmpty() || part.size() > 3)
            return false;
        int value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return false;
        bytes[i] = uint8_t(value);
    }
    // The address is written only after all four parts pass, so a refused text leaves the caller's
    // bytes unchanged.
    std::memcpy(address, bytes, 4);
    return true;
}
