#pragma once

#include "BoxFamily.h"
#include "family/USBConnectionController.h"
#include "family/VisibleVorlantMini.h"

#include <QString>

#include <functional>

class VisibleBonjourVorlantMini;
class VisibleVorlantMini;
class VisibleUSBVorlantMini;

namespace VorlantMini {
class IVorlantMini;
}

class VorlantMiniFamily;
using VorlantMiniFamilyBase = XmegaBox::BoxFamily<VorlantMiniFamily, VisibleVorlantMini, VisibleBonjourVorlantMini,
                                                  VisibleUSBVorlantMini, VorlantMini::IVorlantMini,
                                                  USBConnectionController>;

// The mini family: claims the DNS-SD devices whose TXT "class" is
// "VorlantMini" with a model of the family's table, takes the USB boxes its
// controller reports, and keeps one announced gallery entry per unique id
// (the shared box family's rules). GUI thread only.
class VorlantMiniFamily : public VorlantMiniFamilyBase
{
    Q_OBJECT
public:
    // The text of a model's firmware package for the version report.
    using PackageDescriber = std::function<QString(uint16_t productId)>;

    explicit VorlantMiniFamily(QObject *parent = nullptr);

    QString familyName() override;
    // A model of the family's table.
    static bool claimsModelName(const std::string &name);
    QString versionReport() override;

    USBConnectionController *usbController() const { return usbArrival(); }
    void setPackageDescriber(PackageDescriber describer) { m_packageDescriber = std::move(describer); }
    QObject *updateController() const { return firmwareCheck(); }

    // The version report's default package text: whether the model's
    // package file ("data-xxxx.bin") is in the resource directory.
    static QString packageFileDescription(uint16_t productId);

public slots:
    void onFirmwareUpdated(bool ok) { VorlantMiniFamilyBase::onFirmwareUpdated(ok); }

private:
    PackageDescriber m_packageDescriber;
};
