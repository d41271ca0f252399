/*
 * Implements the host's main window. The constructor restores the saved geometry, builds the
 * header, the divider and a stacked view that holds the gallery, and wires discovery and the
 * gallery. A zero-delay timer defers the rest to postShowStartup: the optional list view, the
 * footer, each family's signals and start, and then discovery. Network notices from discovery are
 * offered to the families in load order until one claims them. The gallery's device actions go to
 * the family that the device list records for the device. The footer menu's entries are filled
 * anew on each click, and a close goes ahead only when every family allows it, after which the
 * geometry is saved.
 */
#include "window/TessalyWindow.h"

#include "window/AboutBox.h"
#include "window/AddByIpAddressController.h"
#include "window/AddByIpAddressWidget.h"
#include "window/DotsWidget.h"
#include "widgets/FlatImageButton.h"
#include "widgets/LineBreakMarks.h"
#include "style/FrameworkResources.h"
#include "window/MainWindowMenu.h"
#include "contract/ProductFamilyBase.h"
#include "contract/ProductTexts.h"
#include "widgets/TessalyDialog.h"
#include "contract/TessalyPlugin.h"
#include "contract/VisibleDevice.h"
#include "window/VisibleDevicesWidget.h"
#include "window/WindowFooter.h"
#include "window/WindowHeader.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QPluginLoader>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

QSettings *openSettings()
{
    // Opens a new store on each call, using the organisation and application names from the
    // header. The caller owns the object; both callers here wrap it in a unique_ptr.
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                         QLatin1String(TessalyWindow::settingsOrganisation),
                         QLatin1String(TessalyWindow::settingsApplication));
}

} // namespace

TessalyWindow::TessalyWindow() : QMainWindow(nullptr), deviceList(this), discovery(this)
{
    registerContractMetaTypes();
    registerApplicationFonts();

    setWindowTitle(tr("Pellomaris Vorlant Setup"));
    setMinimumSize(minimumWidth, minimumHeight);

    {
        const std::unique_ptr<QSettings> settings(openSettings());
        const QByteArray geometry = settings->value(QLatin1String(geometryKey)).toByteArray();
        // A null value means no geometry has been saved yet, so the window opens at its minimum
        // size of 780 by 680.
        if (geometry.isNull())
            resize(minimumWidth, minimumHeight);
        else
            restoreGeometry(geometry);
    }

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    QAction *about = help->addAction(tr("About Vorlant Setup"));
    connect(about, &QAction::triggered, this, &TessalyWindow::showAboutBox);

    auto *frame = new QFrame;
    centralLayout = new QVBoxLayout(frame);
    centralLayout->setSpacing(0);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(new WindowHeader, 0);
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QWidget { background: black; }"));
    centralLayout->addWidget(line, 0);
    // The gallery is the first page of the stacked view; postShowStartup may add a list view as a
    // second page.
    stackedView = new QStackedWidget(this);
    gallery = new VisibleDevicesWidget(&deviceList, this);
    stackedView->addWidget(gallery);
    centralLayout->addWidget(stackedView, 1);
    setCentralWidget(frame);

    // Add, remove and update notices go to the window, which offers each one to the families in
    // turn.
    connect(&discovery, &BonjourDiscovery::deviceArrived, this, &TessalyWindow::onBonjourDeviceAdded);
    connect(&discovery, &BonjourDiscovery::deviceRemoved, this, &TessalyWindow::onBonjourDeviceRemoved);
    connect(&discovery, &BonjourDiscovery::deviceUpdated, this, &TessalyWindow::onBonjourDeviceUpdated);
    // When the DNS-SD daemon cannot be reached the empty gallery says so,
    // rather than only that no device was found.
    connect(&discovery, &BonjourDiscovery::availabilityChanged, gallery,
            &VisibleDevicesWidget::onDiscoveryAvailabilityChanged);
    connect(gallery, &VisibleDevicesWidget::addByIpClicked, this, &TessalyWindow::onAddByIpClicked);
    connect(gallery, &VisibleDevicesWidget::requestFirmwareUpdate, this, &TessalyWindow::updateFirmware);
    connect(gallery, &VisibleDevicesWidget::requestShowDevice, this, &TessalyWindow::showDevice);
    connect(gallery, &VisibleDevicesWidget::requestShowControlApp, this, &TessalyWindow::showControlApp);

    // The zero-delay single shot runs postShowStartup only once control reaches the event loop.
    // Families added after construction but before then are therefore wired and started with the
    // rest.
    QTimer::singleShot(0, this, &TessalyWindow::postShowStartup);
}

TessalyWindow::~TessalyWindow()
{
    // The add-by-address widget is created without a parent in showMainMenu, so the window deletes
    // it itself.
    delete addByIpWidget;
    addByIpWidget = nullptr;
    // The hooks run while discovery and the device list still exist; those
    // two members go after this body (discovery first).
    for (ProductFamily *family : qAsConst(families))
        family->shutdown();
    // Only the pointers are dropped: the window does not own the families.
    families.clear();
}

QStringList TessalyWindow::pluginDirectories() const
{
    return pluginDirectoriesIn(QCoreApplication::applicationDirPath());
}

QStringList TessalyWindow::pluginDirectoriesIn(const QString &applicationDirectory)
{
    // For an application directory /opt/app, this lists the sub-directories of
    // /opt/app/Tessaly/PlugIns. A missing base gives an empty list, and plain files directly
    // inside the base are ignored.
    const QDir base(QStringLiteral("%1/Tessaly/PlugIns").arg(applicationDirectory));
    QStringList directories;
    if (!base.exists())
        return directories;
    // Unsorted keeps the file system's order, and that order becomes the plug-in load order and
    // therefore the order in which families are tried.
    const QFileInfoList entries = base.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries)
        directories.append(entry.absoluteFilePath());
    return directories;
}

unsigned short TessalyWindow::loadPlugins(const QStringList &directories)
{
    qDebug() << directories;
    unsigned short count = 0;
    for (const QString &directory : directories) {
        const QDir dir(directory);
        const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Unsorted);
        for (const QFileInfo &file : files) {
            auto *loader = new QPluginLoader(file.absoluteFilePath());
            // instance() loads the library. A file that is not a Qt plug-in, or that does not
            // implement the interface, yields null and is unloaded and skipped.
            TessalyPlugin *plugin = tessalyPluginCast(loader->instance());
            if (!plugin) {
                loader->unload();
                delete loader;
                continue;
            }
            // Reads the "version" key of the plug-in's JSON metadata. An absent key gives an empty
            // string, which is only logged.
            const QString version =
                loader->metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("version")).toString();
            qDebug() << "Plugin (version: " << version.toLocal8Bit().constData() << ") loaded from : "
                     << directory.toLocal8Bit().constData();
            // The plug-in gets its own directory and the window. If initialisation fails, the
            // plug-in is unloaded and adds no families.
            if (!plugin->initialise(dir, this)) {
                loader->unload();
                delete loader;
                continue;
            }
            // A null vector or null entries are skipped, and each family that is appended counts
            // once. For example, a plug-in offering three families of which one is null adds 2 to
            // the count.
            if (const QVector<ProductFamily *> *pluginFamilies = plugin->productFamilies()) {
                for (ProductFamily *family : *pluginFamilies) {
                    if (!family)
                        continue;
                    families.append(family);
                    ++count;
                }
            }
            // Deleting the loader leaves the library loaded until the process
            // ends; the families live in it.
            delete loader;
        }
    }
    return count;
}

void TessalyWindow::addFamily(ProductFamily *family)
{
    // A null family is ignored. A family that is already listed is not detected, so it would be
    // offered notices twice.
    if (family)
        families.append(family);
}

void TessalyWindow::notifyDeviceChanged(VisibleDevice *device)
{
    // A plug-in calls this through its own copy of the class; going through
    // the object's meta-object runs the host's code, which owns the list.
    QMetaObject::invokeMethod(this, "deviceChangedByFamily", Qt::DirectConnection,
                              Q_ARG(VisibleDevice *, device));
}

void TessalyWindow::deviceChangedByFamily(VisibleDevice *device)
{
    deviceList.onDeviceInfoChanged(device);
}

void TessalyWindow::setBuildInformation(const QString &time, const QString &tag, const QString &revision)
{
    buildTime = time;
    buildTag = tag;
    buildRevision = revision;
}

QString TessalyWindow::buildInformationText() const
{
    // Gives a heading and three tab-aligned lines for time, tag and revision; unset values leave
    // the labels with empty text.
    return QStringLiteral("** Build information\n") + QStringLiteral("\tTime:     \t") + buildTime +
           QLatin1Char('\n') + QStringLiteral("\tRC Tag:   \t") + buildTag + QLatin1Char('\n') +
           QStringLiteral("\tRevision: \t") + buildRevision + QLatin1Char('\n');
}

QLabel *TessalyWindow::buildInfoLabel(const QString &text)
{
    auto *label = new QLabel;
    QFont font(QStringLiteral("Menlo"));
    // Where that face is missing, any fixed-pitch face stands in.
    font.setStyleHint(QFont::Monospace);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    // Family version reports hold device-supplied text (never markup) and
    // may name a firmware package and its folder: names stay whole on their
    // lines, and what the user copies is the report's own text.
    setTextKeepingNamesWhole(label, text);
    return label;
}

QDialog *TessalyWindow::createBuildDetailsDialog()
{
    auto *dialog = new QDialog(this);
    // Removes the context-help button from the dialog's title bar.
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(buildInfoLabel(buildInformationText()));
    auto *tabs = new QTabWidget;
    // One tab per family, in load order, each holding the family's version report in a resizable
    // scroll area so that long reports stay inside the dialog.
    for (ProductFamily *family : qAsConst(families)) {
        auto *scroll = new QScrollArea;
        scroll->setWidget(buildInfoLabel(family->versionReport()));
        scroll->setWidgetResizable(true);
        tabs->addTab(scroll, family->familyName());
    }
    layout->addWidget(tabs);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

void TessalyWindow::showAboutBox()
{
    // A modal box on the stack; it is destroyed when exec returns.
    AboutBox box(this);
    box.setIcon(productAboutIcon());
    box.setTitle(productTitle());
    box.setYear(productYearText());
    box.setVersion(productVersionText());
    box.exec();
}

void TessalyWindow::showBuildDetails()
{
    // The dialog has the window as its parent but is owned by the unique_ptr. It is deleted as
    // soon as exec returns, which also takes it out of the window's children.
    std::unique_ptr<QDialog> dialog(createBuildDetailsDialog());
    dialog->exec();
}

void TessalyWindow::onBonjourDeviceAdded(const BonjourInfo &info)
{
    // Families are tried in load order. The first that returns true claims the notice, and the
    // later families never see it; an unclaimed notice is dropped.
    for (ProductFamily *family : qAsConst(families)) {
        if (family->bonjourDeviceAdded(info))
            return;
    }
}

void TessalyWindow::onBonjourDeviceRemoved(const BonjourInfo &info)
{
    // The same first-claim rule as for arrivals.
    for (ProductFamily *family : qAsConst(families)) {
        if (family->bonjourDeviceRemoved(info))
            return;
    }
}

void TessalyWindow::onBonjourDeviceUpdated(const BonjourInfo &info)
{
    // The same first-claim rule as for arrivals.
    for (ProductFamily *family : qAsConst(families)) {
        if (family->bonjourDeviceUpdated(info))
            return;
    }
}

void TessalyWindow::newDeviceAddedByIP(const BonjourInfo &info)
{
    // The user asked for the device at this address, so the gallery shows it,
    // whether it is new or already listed. The claiming family announces its
    // entry while it is offered (a listed device's new entry replaces the old
    // one, whose removal moves the selection elsewhere); a family that keeps
    // the listed entry announces nothing, and that entry is found by address.
    VisibleDevice *announced = nullptr;
    // Captures the device that the claiming family announces during the synchronous offer. The
    // connection is removed straight after, so later additions never write to the local variable.
    const QMetaObject::Connection watch =
        connect(&deviceList, &DeviceList::deviceListAdded, this,
                [&announced](VisibleDevice *device) { announced = device; });
    onBonjourDeviceAdded(info);
    disconnect(watch);

    // When nothing was announced, or the announced device is not in the list, the loop searches by
    // address text. For example, if nothing is announced and the fourth listed device has the same
    // address text, index becomes 3 and that device is selected. An empty address skips the
    // search.
    int index = deviceList.indexOf(announced);
    const QString address = info.addressText();
    for (int i = 0; index < 0 && !address.isEmpty() && i < deviceList.count(); ++i) {
        if (deviceList.deviceAt(i)->addressText() == address)
            index = i;
    }
    // If neither way finds a device, the current selection is left unchanged.
    if (index >= 0)
        deviceList.select(index);
}

void TessalyWindow::onMenuButtonClicked()
{
    // The full menu, including the entries the families add.
    showMainMenu(false);
}

void TessalyWindow::onAddByIpClicked()
{
    // Only the add-by-address entry, so with that single entry its dialog opens directly, without
    // a popup.
    showMainMenu(true);
}

void TessalyWindow::onGalleryViewSelected()
{
    stackedView->setCurrentWidget(gallery);
    // The footer exists only after postShowStartup, so this guards against calls made before then.
    if (footer && footer->dots)
        footer->dots->show();
}

void TessalyWindow::onListViewSelected()
{
    // With no list view (the host's default), the request is ignored.
    if (!listView)
        return;
    stackedView->setCurrentWidget(listView);
    if (footer && footer->dots)
        footer->dots->hide();
}

ProductFamily *TessalyWindow::owningFamily(VisibleDevice *device) const
{
    // A null device gives no family, so each device action below then does nothing.
    return device ? deviceList.familyOf(device) : nullptr;
}

void TessalyWindow::showDevice(VisibleDevice *device)
{
    if (ProductFamily *family = owningFamily(device))
        family->showDevice(device, this);
}

void TessalyWindow::showControlApp(VisibleDevice *device)
{
    if (ProductFamily *family = owningFamily(device))
        family->showControlApp(device, this);
}

void TessalyWindow::updateFirmware(VisibleDevice *device)
{
    if (ProductFamily *family = owningFamily(device))
        family->updateFirmware(device, this);
}

void TessalyWindow::postShowStartup()
{
    // The guard makes a second call do nothing.
    if (postShowDone)
        return;
    postShowDone = true;

    // createListView is virtual; the host's version returns null, and in that case only the
    // gallery exists.
    listView = createListView();
    if (listView) {
        stackedView->addWidget(listView);
        // The view is only known as a QWidget here, so its signal is connected by signature.
        connect(listView, SIGNAL(requestShowDevice(VisibleDevice *)), this, SLOT(showDevice(VisibleDevice *)));
    }

    // The footer is told whether a list view exists, and it is added below the stacked view.
    footer = new WindowFooter(&deviceList, this, listView != nullptr);
    centralLayout->addWidget(footer, 0);
    connect(footer, &WindowFooter::menuButtonClicked, this, &TessalyWindow::onMenuButtonClicked);
    connect(footer, &WindowFooter::easterEggClicked, this, &TessalyWindow::showBuildDetails);
    connect(footer, &WindowFooter::galleryViewSelected, this, &TessalyWindow::onGalleryViewSelected);
    connect(footer, &WindowFooter::listViewSelected, this, &TessalyWindow::onListViewSelected);

    for (ProductFamily *family : qAsConst(families)) {
        // Every family is a QObject through ProductFamilyBase; one of another
        // deliverable has its own meta-objects, so its signals are connected
        // by signature.
        auto *object = dynamic_cast<QObject *>(family);
        // Families that are not QObjects get no signal wiring and are never started.
        if (!object)
            continue;
        connect(object, SIGNAL(deviceArrived(VisibleDevice *)), &deviceList, SLOT(onDeviceAdded(VisibleDevice *)));
        connect(object, SIGNAL(deviceRemoved(VisibleDevice *)), &deviceList,
                SLOT(onDeviceRemoved(VisibleDevice *)));
        connect(object, SIGNAL(deviceInfoChanged(VisibleDevice *)), &deviceList,
                SLOT(onDeviceInfoChanged(VisibleDevice *)));
        // Started only after its signals are connected, so devices it announces while starting
        // reach the device list.
        family->start();
    }

    // Discovery starts last, after every family has been wired and started, so the first notices
    // find all the families ready.
    discovery.start();
}

void TessalyWindow::showMainMenu(bool addByIpOnly)
{
    // Created on first use with the window as parent, then reused for every later click.
    if (!menuController)
        menuController = new MainWindowMenuController(this);
    // The entries are emptied and added again on each showing, so the menu reflects the families
    // as they are now.
    menuController->clearEntries();

    if (productHasMainMenu()) {
        // The widget and its controller are created once and kept; the widget is added as the
        // first entry each time the menu is shown.
        if (!addByIpWidget)
            addByIpWidget = new AddByIpAddressWidget;
        if (!addByIpController) {
            addByIpController = new AddByIpAddressController(this);
            addByIpController->setWidget(addByIpWidget);
            connect(addByIpController, &AddByIpAddressController::deviceAddedByIP, this,
                    &TessalyWindow::newDeviceAddedByIP);
        }
        menuController->addDialog(addDeviceTitle(), addByIpWidget);
    }

    if (!addByIpOnly) {
        for (ProductFamily *family : qAsConst(families)) {
            // Only families derived from ProductFamilyBase are handed the menu, through which they
            // can add entries with addDialog.
            if (dynamic_cast<ProductFamilyBase *>(family))
                family->setMainWindowMenu(menuController);
        }
    }

    // Without a footer the anchor is null: a single entry still opens its dialog, while several
    // build a popup that is never shown.
    menuController->showMenu(footer ? footer->menuButton() : nullptr);
}

bool TessalyWindow::handleNativeMessage(void *, long *)
{
    // Returning false leaves every native event to Qt's normal handling.
    return false;
}

QWidget *TessalyWindow::createListView()
{
    return nullptr;
}

void TessalyWindow::closeEvent(QCloseEvent *event)
{
    for (ProductFamily *family : qAsConst(families)) {
        // Any family that refuses stops the close. The geometry is saved only when every family
        // agrees.
        if (!family->canClose()) {
            event->ignore();
            return;
        }
    }
    const std::unique_ptr<QSettings> settings(openSettings());
    settings->setValue(QLatin1String(geometryKey), saveGeometry());
    QMainWindow::closeEvent(event);
}

bool TessalyWindow::nativeEvent(const QByteArray &, void *message, long *result)
{
    // The event type is ignored; the message goes to the overridable hook.
    return handleNativeMessage(message, result);
}
