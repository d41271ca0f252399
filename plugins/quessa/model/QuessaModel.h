#pragma once

// The video-over-IP family's one model: its names and USB product id. A
// model index is 0 for the one model and 1 for a model that is not
// recognised.

#include <cstdint>
#include <string>

namespace Quessa {

constexpr int modelCount = 1;
constexpr int unknownModel = 1;
constexpr uint16_t productId = 0xBDD6;

// "Quessa 12G" for index 0, null otherwise.
const char *modelName(int index);
// "Quessa" for index 0, empty otherwise.
std::string modelShortName(int index);
// 0xBDD6 for index 0, 0 otherwise.
uint16_t modelProductId(int index);
bool isKnownModelIndex(int index);
// 0 for "Quessa 12G" exactly (letter case included), 1 for anything else
// and for null.
int modelIndexFromName(const char *name);
int modelIndexFromName(const std::string &name);
// 0 when the low 16 bits are 0xBDD6, 1 otherwise.
int modelIndexFromProductId(uint32_t productId);

} // namespace Quessa
