#include "QuessaProductCard.h"

QuessaProductCard::QuessaProductCard(VisibleQuessa *device, QObject *family, QWidget *window)
    : BlockProductCardOf(device, family, window, false)
{
    openConnection();
}

BlockSettingsPage *QuessaProductCard::createSettingsPage(BlockConnection *connection)
{
    auto *page = new QuessaSettingsPage(static_cast<QuessaConnection *>(connection));
    connect(page, &QuessaSettingsPage::settingsSaved, this, &QuessaProductCard::settingsSaved);
    return page;
}
