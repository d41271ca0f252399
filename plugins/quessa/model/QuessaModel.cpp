/*
 * Maps between the one model's index, names and USB product id: index 0, the name "Quessa 12G" and
 * id 0xBDD6 match each other; other input gives null, empty, 0 or unknownModel.
 */
#include "QuessaModel.h"

#include <cstring>

namespace Quessa {

const char *modelName(int index)
{
    return index == 0 ? "Quessa 12G" : nullptr;
}

std::string modelShortName(int index)
{
    return index == 0 ? std::string("Quessa") : std::string();
}

uint16_t modelProductId(int index)
{
    return index == 0 ? productId : 0;
}

bool isKnownModelIndex(int index)
{
    return index == 0;
}

int modelIndexFromName(const char *name)
{
    return name && std::strcmp(name, modelName(0)) == 0 ? 0 : unknownModel;
}

int modelIndexFromName(const std::string &name)
{
    return name == modelName(0) ? 0 : unknownModel;
}

int modelIndexFromProductId(uint32_t id)
{
    // Only the low 16 bits are compared, so an id of 0x1BDD6 also maps to index 0.
    return (id & 0xFFFF) == productId ? 0 : unknownModel;
}

} // namespace Quessa
