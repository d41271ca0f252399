#pragma once

// Arrival and removal of video-over-IP boxes on USB: the shared box notifier
// for the family's one product id (filtered by the maker's vendor id
// setting), which turns each Xmega device into a QuessaImpl and reports it
// to one delegate. A box whose binary reload did not bring it back is
// reported removed before it is released. At most one notifier exists in
// the process.

#include "BoxNotifier.h"
#include "IQuessa.h"
#include "QuessaImpl.h"

namespace Quessa {

using IQuessaNotifier = XmegaBox::IBoxNotifier<IQuessa>;
using QuessaNotifier = XmegaBox::BoxNotifier<IQuessa, QuessaImpl>;

// Makes the process's notifier; null while one exists.
IQuessaNotifier *createNotifier();

} // namespace Quessa
