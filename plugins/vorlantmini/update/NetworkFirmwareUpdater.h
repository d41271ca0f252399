#pragma once

// The network firmware update of a mini device: the shared worker over the
// update protocol (port 9994) with the mini family's package and the product
// ids it updates over the network; the firmware-info record is sent after the
// items the device lacks. VisibleNetworkFirmwareUpdater is the device's
// updater over it.

#include "BroadcastXmegaFirmware.h"
#include "NetworkUpdateWorker.h"
#include "VisibleNetworkFirmwareUpdaterBase.h"

#include <memory>

class NetworkFirmwareUpdater : public NetworkUpdateWorker
{
    Q_OBJECT

public:
    explicit NetworkFirmwareUpdater(uint16_t productId,
                                    const UpdateProtocolConnectionSettings &settings =
                                        UpdateProtocolConnectionSettings::compactFamily(),
                                    QObject *parent = nullptr);
    // The run uses this class's hooks: it ends before they go.
    ~NetworkFirmwareUpdater() override;

    // The mini models updated over the network (not the smart panel).
    static bool isNetworkUpdatedProduct(uint16_t productId);

protected:
    bool acceptsProductId(uint16_t productId) const override { return isNetworkUpdatedProduct(productId); }
    std::unique_ptr<NetworkUpdatePackage> createPackage() const override;
};

// The firmware updater of a mini device on the network.
class VisibleNetworkFirmwareUpdater : public VisibleNetworkFirmwareUpdaterBase
{
    Q_OBJECT

public:
    VisibleNetworkFirmwareUpdater(uint16_t productId, const BonjourInfo &info,
                                  const UpdateProtocolConnectionSettings &settings =
                                      UpdateProtocolConnectionSettings::compactFamily(),
                                  QObject *parent = nullptr);

    NetworkFirmwareUpdater *networkWorker() const { return static_cast<NetworkFirmwareUpdater *>(worker()); }
};
