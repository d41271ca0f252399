/*
 * Builds the process's notifier for the family's single product id through BoxNotifier::create.
 */
#include "QuessaNotifier.h"

namespace Quessa {

IQuessaNotifier *createNotifier()
{
    return QuessaNotifier::create({productId}, true);
}

} // namespace Quessa
