#pragma once

// The family's side of the USB notifier: the shared arrival controller over
// the family's boxes (product id 0xBDD6 only) and its USB gallery entries.

#include "ArrivalController.h"
#include "QuessaNotifier.h"

class QuessaFamily;
class VisibleUSBQuessa;

class QuessaUsbArrival : public XmegaBox::ArrivalController<QuessaFamily, VisibleUSBQuessa, Quessa::IQuessa>
{
public:
    explicit QuessaUsbArrival(QuessaFamily *family);
    ~QuessaUsbArrival() override;
};
