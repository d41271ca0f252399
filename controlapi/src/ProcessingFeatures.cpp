/*
 * Decides whether a received proc amp block concerns this feature: a reset request always does,
 * otherwise any of its seven values changing.
 */
#include "ProcessingFeatures.h"

namespace QZN::VorlantAPI {

bool CVorlantVideoProcAmp::OwnFieldsChanged(const State &stored, const State &received) const
{
    return received.reset || fieldsChanged(stored, received, &State::gain, &State::black, &State::saturation,
                                           &State::hue, &State::ry, &State::by, &State::sharpness);
}

} // namespace QZN::VorlantAPI
