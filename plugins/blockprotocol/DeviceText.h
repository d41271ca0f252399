#pragma once

// Texts that a device supplies (labels, unique ids) as the gallery and the
// tabs show them.

#include <QString>

#include <string>

// A copy of a device-supplied text for the gallery: at most `maxBytes`
// bytes of UTF-8, cut before a partial character and at the first zero.
QString boundedDeviceText(const std::string &text, size_t maxBytes);
