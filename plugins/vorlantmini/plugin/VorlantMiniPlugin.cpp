#include "plugin/VorlantMiniPlugin.h"

#include "emulation/EmulatedBoxes.h"
#include "family/VorlantMiniFamily.h"
#include "VorlantMiniProductCard.h"

#include "contract/ProductFamilyBase.h"
#include "style/ResourceFile.h"

VorlantMiniPlugin::VorlantMiniPlugin() = default;

VorlantMiniPlugin::~VorlantMiniPlugin() = default;

bool VorlantMiniPlugin::initialise(QDir pluginDirectory, TessalyWindow *)
{
    setResourceDirectoryFromPluginDirectory(pluginDirectory);
    registerContractMetaTypes();
    // Emulated boxes on an in-memory USB bus when asked for (trying the
    // plug-in without hardware); the real bus otherwise.
    VorlantMini::installEmulatedBoxesFromEnvironment();
    if (m_families.isEmpty()) {
        // Never deleted: the host keeps the family until the process ends.
        // Qt deletes this object at exit; the family stays reachable from
        // here (it is not a leak).
        static VorlantMiniFamily *const family = new VorlantMiniFamily;
        family->setCardOpener([](VisibleVorlantMini *device, VorlantMiniFamily *owner, QWidget *parent) {
            auto *card = new VorlantMiniProductCard(device, owner, parent);
            card->show();
            card->raise();
        });
        m_families.append(family);
    }
    return true;
}

QVector<ProductFamily *> *VorlantMiniPlugin::productFamilies()
{
    return &m_families;
}
