#pragma once

#include "contract/ProductFamilyBase.h"
#include "contract/VisibleDevice.h"
#include "window/DeviceList.h"

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

// A device whose every answer to the gallery is a field the test sets.
class GalleryDevice : public VisibleDeviceBase
{
public:
    explicit GalleryDevice(const QString &displayName, bool usb = false) : name(displayName), usb(usb) {}

    QString name;
    bool usb;
    QString model = QStringLiteral("Vorlant Tovel");
    QPixmap picture;
    QPixmap connectionIcon;
    bool updateOnly = false;
    QString statusTitle;
    bool updateAvailable = false;
    QString version;
    bool setupAvailable = true;
    bool controlApp = false;
    QPixmap appIcon;
    QPixmap appHoverIcon;
    QPointer<QWidget> accessory;
    // Goes with the device: a QPointer to it tells whether the device still
    // exists.
    QObject lifetime;

    QString familyName() override { return QStringLiteral("Vorlant"); }
    QString modelName() override { return model; }
    QPixmap image() override { return picture; }
    QPixmap thumbnail() override { return picture; }
    QString displayName() override { return name; }
    QPixmap launcherConnectionIcon() override { return connectionIcon; }
    bool isUSB() override { return usb; }
    bool isUpdateOnly() override { return updateOnly; }
    QString updateStatusTitle() override { return statusTitle; }
    bool isUpdateAvailable() override { return updateAvailable; }
    QString availableVersion() override { return version; }
    QWidget *accessoryWidget() override { return accessory; }
    bool isSetupAvailable() override { return setupAvailable; }
    bool hasControlApp() override { return controlApp; }
    QPixmap controlAppIcon() override { return appIcon; }
    QPixmap controlAppHoverIcon() override { return appHoverIcon; }
};

// A family whose announcements the test makes.
class GalleryFamily : public ProductFamilyBase
{
    Q_OBJECT
public:
    QString familyName() override { return QStringLiteral("Vorlant"); }
    void start() override {}

    void announce(VisibleDevice *device) { emit deviceArrived(device); }
    void withdraw(VisibleDevice *device) { emit deviceRemoved(device); }
    void changed(VisibleDevice *device) { emit deviceInfoChanged(device); }

    // Wires the family to the list as the main window does.
    void connectTo(DeviceList *list)
    {
        connect(this, &GalleryFamily::deviceArrived, list, &DeviceList::onDeviceAdded);
        connect(this, &GalleryFamily::deviceRemoved, list, &DeviceList::onDeviceRemoved);
        connect(this, &GalleryFamily::deviceInfoChanged, list, &DeviceList::onDeviceInfoChanged);
    }
};

inline QPixmap solidPicture(const QColor &colour, int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

// The parts of a font that a role sets (a widget's font also carries the
// application font's resolve mask, so whole fonts do not compare equal).
inline bool sameRoleFont(const QFont &a, const QFont &b)
{
    return a.family() == b.family() && a.pixelSize() == b.pixelSize() && a.pointSizeF() == b.pointSizeF() &&
           a.weight() == b.weight();
}
