#pragma once

#include "package/FirmwareKeys.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// The signature that authorises an image: HMAC-SHA1 over the image bytes with
// a 40-byte key, the device's 20-byte challenge followed by the system's
// 20-byte constant.
void signUpdateImage(const uint8_t challenge[20], const FirmwareKeys::Key &constant, const uint8_t *image,
                     size_t size, uint8_t signature[20]);

// Reads an IPv4 address written as a dotted quad (four decimal numbers 0-255,
// leading zeros read in decimal) into four bytes, most significant first.
// Anything else is refused: it is never turned into 0.0.0.0.
bool parseDottedQuad(const QString &text, uint8_t address[4]);
