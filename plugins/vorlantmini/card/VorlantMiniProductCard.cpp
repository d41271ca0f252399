/*
 * Builds one mini device's card and opens its connection right away.
 */
#include "VorlantMiniProductCard.h"

VorlantMiniProductCard::VorlantMiniProductCard(VisibleVorlantMini *device, QObject *family, QWidget *window)
    : BlockProductCardOf(device, family, window, true)
{
    openConnection();
}
