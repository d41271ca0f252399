#include "plugin/QuessaPlugin.h"

#include "IQuessa.h"
#include "QuessaEmulatedBoxes.h"
#include "card/QuessaProductCard.h"
#include "family/QuessaFamily.h"
#include "family/VisibleQuessa.h"
#include "update/QuessaFirmwareUpdateController.h"

#include "contract/ProductFamilyBase.h"
#include "style/ResourceFile.h"

QuessaPlugin::QuessaPlugin() = default;

QuessaPlugin::~QuessaPlugin() = default;

bool QuessaPlugin::initialise(QDir pluginDirectory, TessalyWindow *)
{
    setResourceDirectoryFromPluginDirectory(pluginDirectory);
    registerContractMetaTypes();
    // Emulated boxes on an in-memory USB bus when asked for (trying the
    // plug-in without hardware); the real bus otherwise.
    XmegaBox::installEmulatedBoxesFromEnvironment(Quessa::emulatedBoxKind());
    if (m_families.isEmpty()) {
        // Never deleted: the host keeps the family until the process ends.
        // Qt deletes this object at exit; the family stays reachable from
        // here (it is not a leak).
        static QuessaFamily *const family = new QuessaFamily;
        family->setCardOpener([](VisibleQuessa *device, QuessaFamily *owner, QWidget *parent) {
            auto *card = new QuessaProductCard(device, owner, parent);
            QObject::connect(card, &QuessaProductCard::settingsSaved, owner, &QuessaFamily::onSettingsSaved);
            card->show();
            card->raise();
        });
        // The update controller runs before a USB box's card opens and for
        // "Update Now" on a card.
        QuessaFirmwareUpdateController::installFor(family);
        m_families.append(family);
    }
    return true;
}

QVector<ProductFamily *> *QuessaPlugin::productFamilies()
{
    return &m_families;
}
