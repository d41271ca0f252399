/*
 * Instantiates the shared arrival controller for this family's USB entries, built with the
 * family's notifier factory and a filter that accepts only product ids of the known model.
 */
#include "family/QuessaUsbArrival.h"

#include "ArrivalControllerImpl.h"
#include "family/QuessaFamily.h"
#include "family/VisibleQuessa.h"

using namespace Quessa;

template class XmegaBox::ArrivalController<QuessaFamily, VisibleUSBQuessa, IQuessa>;

QuessaUsbArrival::QuessaUsbArrival(QuessaFamily *family)
    : ArrivalController(family, createNotifier, [](uint16_t id) { return isKnownModelIndex(modelIndexFromProductId(id)); })
{
}

QuessaUsbArrival::~QuessaUsbArrival() = default;
