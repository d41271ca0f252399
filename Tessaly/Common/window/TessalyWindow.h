#pragma once

#include "discovery/BonjourDiscovery.h"
#include "discovery/BonjourInfo.h"
#include "window/DeviceList.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

class AddByIpAddressController;
class AddByIpAddressWidget;
class MainWindowMenuController;
class ProductFamily;
class QDialog;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class VisibleDevice;
class VisibleDevicesWidget;
class WindowFooter;

// The host's main window and the hub of the host: it owns the device list and
// the DNS-SD discovery driver, holds the product families the plug-ins
// supplied (in load order), shows the header, the gallery and the footer,
// offers every found network device to the families (the first that claims
// it wins), forwards the gallery's device actions to the family that
// announced the device, runs the footer menu with the add-by-address dialog,
// and keeps its geometry in the settings store.
//
// Plug-ins get the window in their initialise call and use it as the parent of
// their own windows; the one method they call is notifyDeviceChanged.
class TessalyWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The settings store entry of the window geometry.
    static constexpr const char *settingsOrganisation = "Pellomaris Design";
    static constexpr const char *settingsApplication = "Vorlant Adminstration";
    static constexpr const char *geometryKey = "geometry";
    static constexpr int minimumWidth = 780;
    static constexpr int minimumHeight = 680;

    TessalyWindow();
    ~TessalyWindow() override;

    // The plug-in directories: every sub-directory of "Tessaly/PlugIns" in
    // the program's own directory, in the order the file system lists them.
    QStringList pluginDirectories() const;
    // The same below another base directory (the program's directory above).
    static QStringList pluginDirectoriesIn(const QString &applicationDirectory);

    // Loads every plain file of each directory as a Qt plug-in, initialises
    // those that implement the plug-in interface and appends their families
    // to the family list. Returns the number of families appended.
    unsigned short loadPlugins(const QStringList &directories);

    // Appends a family to the family list (loadPlugins does it for each
    // family of a plug-in); not owned. Only before the post-show step.
    void addFamily(ProductFamily *family);
    const QList<ProductFamily *> &productFamilies() const { return families; }

    // A plug-in tells the window that a device's state changed: the device
    // list announces it and the gallery shows the device again. Safe to call
    // from a plug-in's copy of this class: the work is done by the host's.
    void notifyDeviceChanged(VisibleDevice *device);

    // What the build-details dialog shows about this build (the program sets
    // it from its build): time as fourteen digits, release tag, revision.
    void setBuildInformation(const QString &time, const QString &tag, const QString &revision);
    QString buildInformationText() const;
    // The build-details dialog, not yet shown (showBuildDetails runs it).
    QDialog *createBuildDetailsDialog();

    // Whether the post-show step has run.
    bool isPostShowDone() const { return postShowDone; }

    // Parts, for the plug-ins' tests and the program's own.
    DeviceList *devices() { return &deviceList; }
    BonjourDiscovery *bonjourDiscovery() { return &discovery; }
    VisibleDevicesWidget *devicesGallery() const { return gallery; }
    WindowFooter *windowFooter() const { return footer; }
    MainWindowMenuController *mainMenuController() const { return menuController; }
    AddByIpAddressController *addByIpAddressController() const { return addByIpController; }
    AddByIpAddressWidget *addByIpAddressWidget() const { return addByIpWidget; }

public slots:
    void showAboutBox();
    void showBuildDetails();
    void onBonjourDeviceAdded(const BonjourInfo &info);
    void onBonjourDeviceRemoved(const BonjourInfo &info);
    void onBonjourDeviceUpdated(const BonjourInfo &info);
    // A device found at a typed address: offered as a browsed one, then
    // shown in the gallery (selected), whether it was new or already listed.
    void newDeviceAddedByIP(const BonjourInfo &info);
    void onMenuButtonClicked();
    void onAddByIpClicked();
    void onGalleryViewSelected();
    void onListViewSelected();
    void showDevice(VisibleDevice *device);
    void showControlApp(VisibleDevice *device);
    void updateFirmware(VisibleDevice *device);
    void postShowStartup();

public:
    // The footer menu: the add-by-address entry and, unless only that is
    // wanted, whatever entries the families add.
    void showMainMenu(bool addByIpOnly);

    // The native-event hook of the contract. Device arrivals and removals
    // reach the families through the USB hotplug monitor alone (one delivery
    // path), so no window-system event is ever offered to them here.
    virtual bool handleNativeMessage(void *message, long *result);
    // The optional list view; the host has none.
    virtual QWidget *createListView();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    // Runs the host's own code for notifyDeviceChanged (see there).
    Q_INVOKABLE void deviceChangedByFamily(VisibleDevice *device);

    static QLabel *buildInfoLabel(const QString &text);
    ProductFamily *owningFamily(VisibleDevice *device) const;

    DeviceList deviceList;
    bool postShowDone = false;
    VisibleDevicesWidget *gallery = nullptr;
    QWidget *listView = nullptr;
    BonjourDiscovery discovery;
    QList<ProductFamily *> families;
    AddByIpAddressController *addByIpController = nullptr;
    AddByIpAddressWidget *addByIpWidget = nullptr;
    MainWindowMenuController *menuController = nullptr;
    QVBoxLayout *centralLayout = nullptr;
    QStackedWidget *stackedView = nullptr;
    WindowFooter *footer = nullptr;

    QString buildTime;
    QString buildTag;
    QString buildRevision;
};
