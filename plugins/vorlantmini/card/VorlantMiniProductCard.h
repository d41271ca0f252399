#pragma once

// The window of one mini device: the shared block-protocol card over a mini
// connection and the mini settings page. It follows the family's changed
// details of the device too (the header shows them).

#include "BlockProductCard.h"
#include "VorlantMiniConnection.h"
#include "VorlantMiniSettingsPage.h"
#include "family/VisibleVorlantMini.h"

class VorlantMiniProductCard
    : public BlockProductCardOf<VisibleVorlantMini, VorlantMiniConnection, VorlantMiniSettingsPage>
{
    Q_OBJECT
public:
    // family: the sender of deviceArrived, deviceRemoved and
    // deviceInfoChanged; window: the host's main window.
    VorlantMiniProductCard(VisibleVorlantMini *device, QObject *family, QWidget *window);
};
