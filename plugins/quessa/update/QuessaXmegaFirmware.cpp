/*
 * Builds the family's firmware package. Only model 0's product id gets the record and second
 * places set and the package file loaded. Any other id gets a problem set and nothing loaded.
 * networkBuild wraps the same id check and constructor for the network updater, with its steps
 * queued.
 */
#include "QuessaXmegaFirmware.h"

#include "IQuessa.h"
#include "QuessaModel.h"

namespace {

const char kPackageFile[] = "data-bdd6.bin";

uint16_t quessaProductId()
{
    return Quessa::modelProductId(0);
}

} // namespace

QuessaXmegaFirmware::QuessaXmegaFirmware(uint16_t productId, bool unchecked)
    : BroadcastXmegaFirmware(productId, Quessa::firmwareInfoMaxEntries)
{
    if (productId != quessaProductId()) {
        setProblem(unknownProductProblem(productId));
        return;
    }
    setRecordPlace(0, 0x710000);
    setSecondPlace(0, 0x700000);
    load(QString::fromLatin1(kPackageFile), unchecked);
}

QString QuessaXmegaFirmware::releaseVersion() const
{
    return QStringLiteral("6.1");
}

uint32_t QuessaXmegaFirmware::itemChecksum(int index) const
{
    const FirmwareItem *item = regularItem(index);
    // Returns 0 when regularItem gives null, as it does for an index past the regular items.
    return item ? item->blockValue4() : 0;
}

NetworkUpdateBuild QuessaXmegaFirmware::networkBuild()
{
    NetworkUpdateBuild build;
    build.acceptsProductId = [](uint16_t productId) { return productId == quessaProductId(); };
    build.makePackage = [](uint16_t productId) { return std::make_unique<QuessaXmegaFirmware>(productId); };
    build.queuedSteps = true;
    return build;
}
