/*
 * Answers whether a model of the family has a given settings row, from a table that gives each row
 * a bit set of the models having it, one bit per model index.
 */
#include "tabs/VorlantModelRows.h"

#include "family/VorlantModels.h"

namespace {

// Bit n stands for model index n, because vorlantModelHas tests 1u << modelIndex against these
// sets.
constexpr unsigned Tovel = 1u << 0;
constexpr unsigned Brisen = 1u << 1;
constexpr unsigned Kelmar = 1u << 2;
constexpr unsigned Odrin = 1u << 3;

struct RowModels
{
    VorlantRow row;
    unsigned models;
};

constexpr RowModels table[] = {
    {VorlantRow::VideoInputTwoSdi, Odrin},
    {VorlantRow::VideoInputOptical, Kelmar | Odrin},
    {VorlantRow::VideoInputHdmi, Tovel | Brisen | Odrin},
    {VorlantRow::VideoInputAnalog, Tovel | Brisen},
    {VorlantRow::AudioSourceXlr, Brisen | Odrin},
    {VorlantRow::AudioOutput, Brisen},
    {VorlantRow::OutputDisplay, Odrin},
    {VorlantRow::TransitionSettings, Odrin},
    {VorlantRow::ProcessingMode, Odrin},
    {VorlantRow::SdiOutput, Brisen | Kelmar | Odrin},
    {VorlantRow::QuadSdiOutput, Odrin},
    {VorlantRow::HdmiOutput, Odrin},
    {VorlantRow::StillFrame, Odrin},
    {VorlantRow::InternalReference, Odrin},
    {VorlantRow::GenerateReference, Odrin},
    {VorlantRow::SmartAspect, Tovel | Brisen},
    {VorlantRow::SceneDetect, Kelmar | Odrin},
    {VorlantRow::SourceType, Kelmar | Odrin},
    {VorlantRow::TimecodeSource, Brisen},
    {VorlantRow::AudioMeterChannels, Odrin},
    {VorlantRow::AnalogInLevelSlider, Tovel | Brisen},
    {VorlantRow::AnalogInLevelChoice, Odrin},
    {VorlantRow::AudioInputMapping, Tovel},
    {VorlantRow::AddressLowByteFirst, Kelmar | Odrin},
    {VorlantRow::WideResetButton, Kelmar},
};

} // namespace

// Example: VideoInputHdmi holds 1|2|8 = 11, and Kelmar's index 2 gives 11 & 4 = 0, so false. An
// index outside the model count, or a row missing from the table, also gives false.
bool vorlantModelHas(int modelIndex, VorlantRow row)
{
    if (modelIndex < 0 || modelIndex >= vorlantModelCount)
        return false;
    // The first entry for the row decides.
    for (const RowModels &entry : table) {
        if (entry.row == row)
            return (entry.models & (1u << modelIndex)) != 0;
    }
    return false;
}
