#include "plugin/VorlantPlugin.h"

#include "connection/VorlantConnection.h"
#include "contract/ProductFamilyBase.h"
#include "family/VorlantFamily.h"
#include "style/ResourceFile.h"
#include "usb/EmulatedUnits.h"

VorlantPlugin::VorlantPlugin() = default;

VorlantPlugin::~VorlantPlugin() = default;

bool VorlantPlugin::initialise(QDir pluginDirectory, TessalyWindow *)
{
    setResourceDirectoryFromPluginDirectory(pluginDirectory);
    registerVorlantMetaTypes();
    registerContractMetaTypes();
    // Emulated units on an in-memory USB bus when asked for (trying the
    // plug-in without hardware); the real bus otherwise.
    installEmulatedUnitsFromEnvironment();
    if (m_families.isEmpty()) {
        // Never deleted: the host keeps the family until the process ends.
        // Qt deletes this object at exit; the family stays reachable from
        // here (it is not a leak).
        static VorlantFamily *const family = new VorlantFamily;
        m_families.append(family);
    }
    return true;
}

QVector<ProductFamily *> *VorlantPlugin::productFamilies()
{
    return &m_families;
}
