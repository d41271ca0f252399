#pragma once

// Arrival and removal of mini boxes on USB: the shared box notifier for the
// seventeen product ids of the family (filtered by the maker's vendor id
// setting), which turns each Xmega device into a VorlantMiniImpl and
// reports it to one delegate. At most one notifier exists in the process.

#include "BoxNotifier.h"
#include "IVorlantMini.h"
#include "VorlantMiniImpl.h"

namespace VorlantMini {

using IVorlantMiniNotifier = XmegaBox::IBoxNotifier<IVorlantMini>;
using VorlantMiniNotifier = XmegaBox::BoxNotifier<IVorlantMini, VorlantMiniImpl>;

// The product ids the family's notifier watches, in the order of its keys:
// the sixteen models and the smart panel.
extern const uint16_t notifierProductIds[17];

// Makes the process's notifier; null while one exists.
IVorlantMiniNotifier *createNotifier();

} // namespace VorlantMini
