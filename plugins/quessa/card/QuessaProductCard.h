#pragma once

// The window of one video-over-IP device: the shared block-protocol card
// over a video-over-IP connection and its settings page. It follows the
// family's arrivals and removals of the device, not its changed details,
// and passes a saved name on to the family (settingsSaved).

#include "BlockProductCard.h"
#include "QuessaConnection.h"
#include "QuessaSettingsPage.h"
#include "family/VisibleQuessa.h"

class QuessaProductCard : public BlockProductCardOf<VisibleQuessa, QuessaConnection, QuessaSettingsPage>
{
    Q_OBJECT
public:
    // family: the sender of deviceArrived and deviceRemoved; window: the
    // host's main window.
    QuessaProductCard(VisibleQuessa *device, QObject *family, QWidget *window);

signals:
    void settingsSaved(VisibleQuessa *device);

protected:
    BlockSettingsPage *createSettingsPage(BlockConnection *connection, QWidget *parent) override;
};
