#pragma once

#include "family/VisibleVorlant.h"

#include "contract/GalleryEntries.h"
#include "contract/ProductFamilyBase.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

class FirmwareUpdateController;

namespace QZN::USB {
class FunctionRecipient;
}

namespace QZN::VorlantAPI {
class IVorlant;
class IVorlantNotifier;
}

// The large family: claims the DNS-SD devices whose TXT "class" is
// "Vorlant", takes the USB units its notifier reports, and keeps one list of
// gallery entries in the order of arrival. Among the entries of one unique id
// at most one is visible (announced to the host); a USB entry hides every
// other entry of its id. GUI thread only.
class VorlantFamily : public ProductFamilyBase
{
    Q_OBJECT

public:
    explicit VorlantFamily(QObject *parent = nullptr);
    ~VorlantFamily() override;

    QString familyName() override;
    void shutdown() override;
    // Checks once that the control library can be created; when it cannot,
    // the network entries say why in the gallery.
    void start() override;
    bool canClose() override;
    bool bonjourDeviceAdded(const BonjourInfo &info) override;
    bool bonjourDeviceRemoved(const BonjourInfo &info) override;
    bool bonjourDeviceUpdated(const BonjourInfo &info) override;
    // A network device opens in its product card. A USB unit: its firmware
    // is checked and its update offered, in a dialog of its own (a unit
    // already being shown is not shown twice).
    void showDevice(VisibleDevice *device, QWidget *parent) override;
    QString versionReport() override;
    // Hands a USB arrival or removal to the family's notifier; false before
    // start. The notifier's own watch delivers every message here.
    bool handleNativeEvent(const DeviceChangeMessage &message) override;

    // A USB unit arrived or is about to leave (called by the family's USB
    // notifier on the GUI thread). Units of other models are ignored.
    void usbDeviceArrived(QZN::VorlantAPI::IVorlant *device);
    void usbDeviceRemoved(QZN::VorlantAPI::IVorlant *device);

    // Adds an entry (the family owns it from now on) and announces or hides
    // it by the unique-id rules; null is ignored.
    void addVisibleDevice(VisibleVorlant *entry);
    // Removes and deletes an entry; the next entry of its id shows again.
    void removeVisibleDevice(VisibleVorlant *entry);
    // Every entry whose unique id equals the given one byte for byte.
    QList<VisibleVorlant *> entriesWithUniqueId(const std::string &uniqueId) const;
    const QList<VisibleVorlant *> &entries() const { return m_entries.entries(); }
    // The update controllers of the USB units being shown.
    QList<FirmwareUpdateController *> updateControllers() const;

public slots:
    // The end of a USB unit's update flow (its result, or the offer
    // declined): that unit's controller goes.
    void onFirmwareUpdated(bool succeeded);
    void onUpdateDeclined();

    // Empty while the control library can be used (or before start); else
    // the cause and the fix.
    QString controlLibraryProblem() const { return m_libraryProblem; }

private:
    void startUsb();
    void stopUsb(bool reportRemovals);
    void endUnitFlow(FirmwareUpdateController *controller);

    GalleryEntries<VisibleVorlant, VisibleBonjourVorlant> m_entries{this};
    QString m_libraryProblem;
    QString m_libraryProblemSummary;
    bool m_started = false;
    QZN::VorlantAPI::IVorlantNotifier *m_notifier = nullptr;
    std::unique_ptr<QZN::USB::FunctionRecipient> m_recipient;
    bool m_reportUsbRemovals = true;
    struct ShownUnit
    {
        QPointer<FirmwareUpdateController> controller;
        std::weak_ptr<VisibleVorlant *> entry;
    };
    QList<ShownUnit> m_shown;
};
