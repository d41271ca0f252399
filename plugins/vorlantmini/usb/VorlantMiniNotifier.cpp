#include "VorlantMiniNotifier.h"

namespace VorlantMini {

const uint16_t notifierProductIds[17] = {0xBDAC, 0xBDAD, 0xBDB0, 0xBDB1, 0xBDAE, 0xBDAF, 0xBDB2, 0xBDB3, 0xBDB4,
                                         0xBDB5, 0xBDB6, 0xBDB7, 0xBDBC, 0xBDC0, 0xBDC1, 0xBDC8, 0xBDC9};

IVorlantMiniNotifier *createNotifier()
{
    // A box whose reload did not bring it back is only released.
    return VorlantMiniNotifier::create(std::vector<uint16_t>(std::begin(notifierProductIds),
                                                             std::end(notifierProductIds)),
                                       false);
}

} // namespace VorlantMini
