#include "ProcessingFeatures.h"

namespace QZN::VorlantAPI {

bool CVorlantVideoProcAmp::OwnFieldsChanged(const State &stored, const State &received) const
{
    if (received.reset)
        return true;
    State copy = stored;
    bool changed = false;
    for (Opt<int32_t> State::*member : {&State::gain, &State::black, &State::saturation, &State::hue,
                                        &State::ry, &State::by, &State::sharpness})
        changed |= (received.*member).present && (copy.*member).Set((received.*member).value);
    return changed;
}

} // namespace QZN::VorlantAPI
