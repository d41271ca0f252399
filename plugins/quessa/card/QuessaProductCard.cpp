/*
 * Opens the device's connection as soon as the card is built, and builds the settings page for
 * that connection, relaying the page's settingsSaved through the card's own signal.
 */
#include "QuessaProductCard.h"

QuessaProductCard::QuessaProductCard(VisibleQuessa *device, QObject *family, QWidget *window)
    : BlockProductCardOf(device, family, window, false)
{
    openConnection();
}

BlockSettingsPage *QuessaProductCard::createSettingsPage(BlockConnection *connection, QWidget *parent)
{
    auto *page = new QuessaSettingsPage(static_cast<QuessaConnection *>(connection), parent);
    connect(page, &QuessaSettingsPage::settingsSaved, this, &QuessaProductCard::settingsSaved);
    return page;
}
