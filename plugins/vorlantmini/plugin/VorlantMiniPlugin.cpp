#include "plugin/VorlantMiniPlugin.h"

#include "VorlantMiniEmulatedBoxes.h"
#include "VorlantMiniProductCard.h"
#include "family/VisibleVorlantMini.h"
#include "family/VorlantMiniFamily.h"
#include "update/VorlantMiniXmegaFirmware.h"
#include "usb/VorlantMiniImpl.h"

#include "FirmwareUpdateController.h"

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
    XmegaBox::installEmulatedBoxesFromEnvironment(VorlantMini::emulatedBoxKind());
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
        // A USB box opens after its firmware check; an update it needs is
        // required (Cancel opens no card).
        family->setFirmwareCheckMaker(
            [](VisibleVorlantMini *device, QWidget *parent, std::function<void(bool)> done) {
                return FirmwareUpdateController::start(new FirmwareUpdateController(parent, device), false,
                                                       std::move(done));
            });
        // "Update Now" on a card's About tab: the update controller checks
        // the card's device (network or USB) and runs its update at once, or
        // says that the device is current.
        VorlantMiniProductCard::setFirmwareUpdateMaker(
            [](VisibleVorlantMini *device, QWidget *parent, std::function<void(bool)> done) {
                return FirmwareUpdateController::start(new FirmwareUpdateController(parent, device), true,
                                                       std::move(done));
            });
        family->setPackageDescriber(
            [](uint16_t productId) { return VorlantMiniXmegaFirmware(productId).describe(); });
        m_families.append(family);
    }
    return true;
}

QVector<ProductFamily *> *VorlantMiniPlugin::productFamilies()
{
    return &m_families;
}
