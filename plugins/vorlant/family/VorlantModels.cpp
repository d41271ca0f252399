/*
 * Holds the per-model table and maps between model index, name and product id. Every lookup by
 * index range-checks it first. That lets callers pass the unknown index 4 and get null, the fixed
 * unknown name or 0 back.
 */
#include "family/VorlantModels.h"

namespace {

// The expected checksums are those of the firmware packages this program
// ships for each model.
constexpr VorlantModelInfo models[vorlantModelCount] = {
    {"Vorlant Tovel", 0xBD5D, 0x30, 0, 0x0209, 0x7A31C05Eu},
    {"Vorlant Brisen", 0xBD6C, 0x35, 0, 0x0209, 0x4C92E1B7u},
    {"Vorlant Kelmar", 0xBD8A, 0x37, 0, 0, 0x1D6F0A93u},
    {"Vorlant Odrin", 0xBDD8, 0x1F, 0, 0, 0x93E4B826u},
};

} // namespace

const VorlantModelInfo *vorlantModelInfo(int modelIndex)
{
    // A negative index fails the first test and 4 or above fails the second; for example, 4
    // returns null.
    return modelIndex >= 0 && modelIndex < vorlantModelCount ? &models[modelIndex] : nullptr;
}

QString vorlantModelName(int modelIndex)
{
    const VorlantModelInfo *model = vorlantModelInfo(modelIndex);
    return model ? QString::fromLatin1(model->name) : QStringLiteral("Unknown Vorlant model");
}

uint16_t vorlantModelProductId(int modelIndex)
{
    const VorlantModelInfo *model = vorlantModelInfo(modelIndex);
    return model ? model->productId : 0;
}

int vorlantModelIndexFromName(const QString &name)
{
    // The early return only shortcuts the loop, since no model name in the table is empty.
    if (name.isEmpty())
        return vorlantUnknownModel;
    for (int i = 0; i < vorlantModelCount; ++i) {
        if (name == QLatin1String(models[i].name))
            return i;
    }
    return vorlantUnknownModel;
}

int vorlantModelIndexFromProductId(uint32_t productId)
{
    // The table's 16-bit id is widened for the comparison, so all 32 bits must match; for example,
    // 0x1BD5D gives 4, not 0.
    for (int i = 0; i < vorlantModelCount; ++i) {
        if (productId == models[i].productId)
            return i;
    }
    return vorlantUnknownModel;
}
