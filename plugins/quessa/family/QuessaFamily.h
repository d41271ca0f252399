#pragma once

#include "BoxFamily.h"
#include "family/QuessaUsbArrival.h"
#include "family/VisibleQuessa.h"

#include <QString>

#include <functional>

class VisibleBonjourQuessa;
class VisibleQuessa;
class VisibleUSBQuessa;

namespace Quessa {
class IQuessa;
}

class QuessaFamily;
using QuessaFamilyBase = XmegaBox::BoxFamily<QuessaFamily, VisibleQuessa, VisibleBonjourQuessa, VisibleUSBQuessa,
                                             Quessa::IQuessa, QuessaUsbArrival>;

// The video-over-IP family: claims the DNS-SD devices whose TXT "class" is
// "Quessa" and whose "name" is "Quessa 12G" (exactly), keeps one announced
// gallery entry per unique id and opens a device's product card when the
// gallery shows it (a USB box after its firmware check), by the shared box
// family's rules. A name saved on the About tab of a USB box's card is read
// back from the box and announced, so that the gallery shows it. Boxes on
// USB arrive through the family's notifier once started. GUI thread only.
class QuessaFamily : public QuessaFamilyBase
{
    Q_OBJECT
public:
    // The firmware package's revision (the checksum word of its first item,
    // 0 without a package) and its description, for the version report; by
    // default those of the product's package file.
    struct PackageReport
    {
        uint32_t revision = 0;
        QString description;
    };
    using PackageDescriber = std::function<PackageReport(uint16_t productId)>;

    explicit QuessaFamily(QObject *parent = nullptr);

    QString familyName() override;
    // Only the "Quessa 12G" model, named exactly.
    static bool claimsModelName(const std::string &name);
    QString versionReport() override;
    void setPackageDescriber(PackageDescriber describer) { m_packageDescriber = std::move(describer); }

public slots:
    void onFirmwareUpdated(bool ok) { QuessaFamilyBase::onFirmwareUpdated(ok); }
    // A name was saved on a card: a USB box's label is read again once the
    // name has been written (on the box's worker) and the entry announced as
    // changed; a network entry announces nothing.
    void onSettingsSaved(VisibleQuessa *device);

private:
    PackageDescriber m_packageDescriber;
};
