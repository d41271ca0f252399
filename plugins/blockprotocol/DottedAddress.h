#pragma once

// IPv4 addresses as the mini and video-over-IP devices write them: four
// decimal numbers of 0 to 255 joined by dots.

#include <cstdint>
#include <string>

namespace BlockProtocol {

// Exactly four parts of one to three decimal digits (leading zeros read as
// decimal), each 0 to 255, joined by single dots; false for anything else,
// and `out` is then left as it was.
bool parseDottedAddress(const std::string &text, uint8_t out[4]);

std::string dottedAddress(const uint8_t bytes[4]);

} // namespace BlockProtocol
