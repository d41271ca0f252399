#include "family/QuessaFamily.h"

#include "family/QuessaUsbArrival.h"
#include "family/VisibleQuessa.h"

#include "QuessaModel.h"
#include "QuessaXmegaFirmware.h"

#include <QWidget>

// The pictures are compiled into the static library; its resources are
// registered by hand, as static linking drops the automatic registration.
static void registerQuessaResources()
{
    Q_INIT_RESOURCE(quessa_artwork);
}

using namespace Quessa;

namespace {

const char familyWord[] = "Quessa";

} // namespace

QuessaFamily::QuessaFamily(QObject *parent) : QuessaFamilyBase(parent, familyWord)
{
    registerQuessaResources();
    setUsbArrival(new QuessaUsbArrival(this));
}

QString QuessaFamily::familyName()
{
    return tr("Quessa");
}

bool QuessaFamily::claimsModelName(const std::string &name)
{
    return modelIndexFromName(name) == 0;
}

void QuessaFamily::onSettingsSaved(VisibleQuessa *device)
{
    if (!device || !isListed(device))
        return;
    // A USB box's label is read on its worker after the name's write there,
    // which may still be under way.
    device->pollReadyLater(this, [this, entry = device->liveness()](bool ready) {
        const std::shared_ptr<VisibleQuessa *> alive = entry.lock();
        if (ready && alive)
            announceDeviceInfoChanged(*alive);
    });
}

QString QuessaFamily::versionReport()
{
    QString report = QStringLiteral("\n");
    const int index = 0;
    const uint16_t productId = modelProductId(index);
    report += QStringLiteral("%1 [Id: 0x%2]")
                  .arg(QString::fromUtf8(modelName(index)))
                  .arg(productId, 4, 16, QLatin1Char('0'));
    PackageReport package;
    if (m_packageDescriber) {
        package = m_packageDescriber(productId);
    } else {
        const QuessaXmegaFirmware firmware(productId);
        package = {firmware.itemChecksum(0), firmware.describe()};
    }
    report += QStringLiteral(" [Rev: 0x%1]").arg(package.revision, 2, 16, QLatin1Char('0'));
    report += package.description;
    report += QLatin1Char('\n');
    return report;
}
