/*
 * Sets up the mini family's USB arrival controller by instantiating the shared template here and
 * passing each timer tick on to it.
 */
#include "family/USBConnectionController.h"

#include "ArrivalControllerImpl.h"

#include "family/VisibleVorlantMini.h"
#include "family/VorlantMiniFamily.h"

#include "ModelTable.h"

using namespace VorlantMini;

template class XmegaBox::ArrivalController<VorlantMiniFamily, VisibleUSBVorlantMini, IVorlantMini>;

USBConnectionController::USBConnectionController(VorlantMiniFamily *family)
    : QObject(family), ArrivalController(family, createNotifier, [](uint16_t productId) {
          // Only product ids that map to a known model of the table pass.
          return isKnownModelIndex(modelIndexFromProductId(productId));
      })
{
}

USBConnectionController::~USBConnectionController() = default;

void USBConnectionController::onTimer()
{
    ArrivalController::onTimer();
}
