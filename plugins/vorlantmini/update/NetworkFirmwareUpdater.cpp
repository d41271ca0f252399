/*
 * The mini family's network update worker accepts only product ids that pass the range test, and
 * on each request it builds a VorlantMiniXmegaFirmware package for its own product id. The visible
 * updater hands a newly created worker to its base.
 */
#include "NetworkFirmwareUpdater.h"

NetworkFirmwareUpdater::NetworkFirmwareUpdater(uint16_t productId, const UpdateProtocolConnectionSettings &settings,
                                               QObject *parent)
    : NetworkUpdateWorker(productId, settings, parent)
{
}

NetworkFirmwareUpdater::~NetworkFirmwareUpdater()
{
    // The run is stopped and joined first, because the run calls this class's overrides.
    endAndJoin();
}

bool NetworkFirmwareUpdater::isNetworkUpdatedProduct(uint16_t productId)
{
    return productId >= 0xBDAC && productId <= 0xBDC9 && !(productId >= 0xBDB8 && productId <= 0xBDBF) &&
           !(productId >= 0xBDC2 && productId <= 0xBDC7);
}

std::unique_ptr<NetworkUpdatePackage> NetworkFirmwareUpdater::createPackage() const
{
    return std::make_unique<VorlantMiniXmegaFirmware>(productId());
}

VisibleNetworkFirmwareUpdater::VisibleNetworkFirmwareUpdater(uint16_t productId, const BonjourInfo &info,
                                                             const UpdateProtocolConnectionSettings &settings,
                                                             QObject *parent)
    : VisibleNetworkFirmwareUpdaterBase(new NetworkFirmwareUpdater(productId, settings), info, parent)
{
}
