/*
 * Builds the mini family's firmware package and its network build record. The constructor checks
 * the product id against the seventeen-id table, places the firmware record and the second region,
 * and then loads the product's package file. networkBuild pairs the range test with a factory for
 * this package.
 */
#include "VorlantMiniXmegaFirmware.h"

#include <algorithm>

namespace {

constexpr uint16_t kMiniProductIds[] = {0xBDAC, 0xBDAD, 0xBDAE, 0xBDAF, 0xBDB0, 0xBDB1, 0xBDB2, 0xBDB3, 0xBDB4,
                                        0xBDB5, 0xBDB6, 0xBDB7, 0xBDBC, 0xBDC0, 0xBDC1, 0xBDC8, 0xBDC9};

} // namespace

bool VorlantMiniXmegaFirmware::isMiniProductId(uint16_t productId)
{
    return std::find(std::begin(kMiniProductIds), std::end(kMiniProductIds), productId) !=
           std::end(kMiniProductIds);
}

bool VorlantMiniXmegaFirmware::isNetworkUpdatedProduct(uint16_t productId)
{
    // Example: 0xBDBC is in the table but falls in 0xBDB8–0xBDBF, so it is the one mini id not
    // updated over the network.
    return productId >= 0xBDAC && productId <= 0xBDC9 && !(productId >= 0xBDB8 && productId <= 0xBDBF) &&
           !(productId >= 0xBDC2 && productId <= 0xBDC7);
}

NetworkUpdateBuild VorlantMiniXmegaFirmware::networkBuild()
{
    NetworkUpdateBuild build;
    build.acceptsProductId = &isNetworkUpdatedProduct;
    build.makePackage = [](uint16_t productId) { return std::make_unique<VorlantMiniXmegaFirmware>(productId); };
    return build;
}

VorlantMiniXmegaFirmware::VorlantMiniXmegaFirmware(uint16_t productId) : BroadcastXmegaFirmware(productId)
{
    if (!isMiniProductId(productId)) {
        setProblem(unknownProductProblem(productId));
        return;
    }
    setRecordPlace(0, 0x710000);
    setSecondPlace(0, 0x700000);
    load(FirmwarePackageFile::packageFileName(productId));
}

QString VorlantMiniXmegaFirmware::releaseVersion() const
{
    return QStringLiteral("6.1");
}
