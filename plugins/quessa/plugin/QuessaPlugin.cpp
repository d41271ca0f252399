#include "plugin/QuessaPlugin.h"

#include "card/QuessaProductCard.h"
#include "family/QuessaFamily.h"
#include "family/VisibleQuessa.h"

#include "contract/ProductFamilyBase.h"
#include "style/ResourceFile.h"

QuessaPlugin::QuessaPlugin() = default;

QuessaPlugin::~QuessaPlugin() = default;

bool QuessaPlugin::initialise(QDir pluginDirectory, TessalyWindow *)
{
    setResourceDirectoryFromPluginDirectory(pluginDirectory);
    registerContractMetaTypes();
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
        m_families.append(family);
    }
    return true;
}

QVector<ProductFamily *> *QuessaPlugin::productFamilies()
{
    return &m_families;
}
