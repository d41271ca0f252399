// The main window with fake families (offscreen): construction, the
// post-show step, first claim wins, device actions, the footer menu, the
// build details, closing and the shut-down order. No DNS-SD daemon can be
// reached here (the test's bus address leads nowhere), so discovery reports
// itself unavailable. The settings store lives in a temporary folder.
#include "GalleryFakes.h"
#include "contract/GalleryEntries.h"
#include "contract/ProductFamilyBase.h"
#include "contract/VisibleDevice.h"
#include "discovery/BonjourDevice.h"
#include "discovery/BonjourDiscovery.h"
#include "style/LineBreaks.h"
#include "SelectionDrag.h"
#include "WrappedLines.h"
#include "widgets/FlatImageButton.h"
#include "widgets/TessalyDialog.h"
#include "window/AboutBox.h"
#include "window/AddByIpAddressController.h"
#include "window/AddByIpAddressWidget.h"
#include "window/DeviceList.h"
#include "window/MainWindowMenu.h"
#include "window/TessalyWindow.h"
#include "window/VisibleDevicesWidget.h"
#include "window/WindowFooter.h"
#include "window/WindowHeader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A family that writes every call into a shared log as "name:call".
class FakeFamily : public ProductFamilyBase
{
    Q_OBJECT
public:
    // The log is not owned; every family in a test shares one, so its order shows the order of
    // calls across families.
    FakeFamily(const QString &name, QStringList *log) : name(name), log(log) {}

    QString familyName() override { return name; }
    void start() override { note(QStringLiteral("start")); }
    void shutdown() override
    {
        note(QStringLiteral("shutdown"));
        // The hook runs after the note, so tests can inspect the window's state at the moment each
        // family shuts down.
        if (onShutdown)
            onShutdown();
    }
    bool canClose() override
    {
        note(QStringLiteral("canClose"));
        // A false mayClose lets a test refuse the window's close at this family.
        return mayClose;
    }
    bool bonjourDeviceAdded(const BonjourInfo &info) override { return offered("added", info, claimsAdded); }
    bool bonjourDeviceRemoved(const BonjourInfo &info) override
    {
        return offered("removed", info, claimsRemoved);
    }
    bool bonjourDeviceUpdated(const BonjourInfo &info) override
    {
        return offered("updated", info, claimsUpdated);
    }
    void showDevice(VisibleDevice *device, QWidget *parent) override { action("show", device, parent); }
    void showControlApp(VisibleDevice *device, QWidget *parent) override { action("app", device, parent); }
    void updateFirmware(VisibleDevice *device, QWidget *parent) override { action("update", device, parent); }
    QString versionReport() override
    {
        // The default report looks like markup on purpose; the build details test checks it is
        // shown as plain text.
        return report.isEmpty() ? QStringLiteral("<b>%1</b> report").arg(name) : report;
    }
    void setMainWindowMenu(IMainWindowMenu *menu) override
    {
        note(QStringLiteral("menu"));
        // The family adds its own dialog entry only when extraEntry is set; the menu test uses
        // this to get two entries.
        if (extraEntry)
            menu->addDialog(QStringLiteral("%1 settings").arg(name), extraEntry);
    }

    // The window connects deviceArrived only in its post-show step, so calls made earlier reach
    // nothing.
    void announce(VisibleDevice *device) { emit deviceArrived(device); }

    QString name;
    QString report;
    QStringList *log;
    bool claimsAdded = false;
    bool claimsRemoved = false;
    bool claimsUpdated = false;
    bool mayClose = true;
    // Records the parent widget passed to the last device action, so a test can check that it is
    // the window.
    QWidget *lastParent = nullptr;
    MainWindowDialogWidget *extraEntry = nullptr;
    std::function<void()> onShutdown;

private:
    void note(const QString &what) { log->append(name + QLatin1Char(':') + what); }
    // This logs, for example, "B:added:Studio", taking the name from the record's device, and
    // returns the claim flag unchanged; the window stops asking at the first true.
    bool offered(const char *what, const BonjourInfo &info, bool claims)
    {
        note(QLatin1String(what) + QLatin1Char(':') + QString::fromStdString(info.device().name()));
        return claims;
    }
    void action(const char *what, VisibleDevice *device, QWidget *parent)
    {
        note(QLatin1String(what) + QLatin1Char(':') + device->displayName());
        lastParent = parent;
    }
};

class EmptyDialogContent : public MainWindowDialogWidget
{
public:
    // Only the buttons are set up; the body stays empty because buildContents adds nothing.
    EmptyDialogContent() { build(QStringLiteral("Add"), QStringLiteral("Close")); }

protected:
    void buildContents(QVBoxLayout *) override {}
};

BonjourInfo infoNamed(const char *instance)
{
    // The address is left empty because the claim tests only look at the instance name.
    return BonjourInfo(BonjourDevice(instance, "_pellomaris._tcp.", "local."), QString());
}

// A network device as a family makes it from a found record: named after its
// DNS-SD instance, at the record's address, the same device as another entry
// of that instance.
class NetworkDevice : public GalleryDevice
{
public:
    // The entry is named after the record's service name and keeps the whole record, so
    // addressText reports the address the record carries.
    explicit NetworkDevice(const BonjourInfo &info) : GalleryDevice(info.device().serviceName()), record(info)
    {}

    QString addressText() override { return record.addressText(); }
    std::string uniqueId() const { return record.device().name(); }
    bool isHidden() const { return hidden; }
    void setHidden(bool value) { hidden = value; }
    // Matching compares only the device part of the records; the add-by-address test relies on a
    // second record of the same instance matching, since three announcements leave just two
    // entries.
    bool matchesBonjourInfo(const BonjourInfo &info) const { return info.device() == record.device(); }
    const BonjourInfo &info() const { return record; }

    BonjourInfo record;
    bool hidden = false;
};

// A family that keeps its devices by the families' gallery rules: a new
// announcement of a listed device replaces its entry, unless the family
// keeps the listed entry instead.
class NetworkFamily : public ProductFamilyBase
{
    Q_OBJECT
public:
    QString familyName() override { return QStringLiteral("Vorlant"); }
    void start() override {}
    // This always claims. With keepsListedEntry false, every record goes to entries.add; with it
    // true, a record whose device is already listed adds nothing.
    bool bonjourDeviceAdded(const BonjourInfo &info) override
    {
        if (!keepsListedEntry || !entries.findByBonjourInfo(info))
            entries.add(new NetworkDevice(info));
        return true;
    }

    bool keepsListedEntry = false;
    // The entries are given this family at construction.
    GalleryEntries<NetworkDevice, NetworkDevice> entries{this};
};

// What the add-by-address query hands over for a device at an address.
BonjourInfo infoAt(const char *instance, const char *address)
{
    return BonjourInfo(BonjourDevice(instance, "_pellomaris._tcp.", "local."), QLatin1String(address));
}

// The caller owns the returned store; every call opens the same one by its organisation and
// application names, so tests wrap it in a unique_ptr.
QSettings *settingsStore()
{
    return new QSettings(QStringLiteral("Pellomaris Design"), QStringLiteral("Vorlant Adminstration"));
}

class MainWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Before the first use of the settings store, which keeps the path.
        configHome = new QTemporaryDir;
        // The store reads XDG_CONFIG_HOME, so the variable must be set before the first QSettings
        // is made for the file to land in the temporary folder checked later.
        qputenv("XDG_CONFIG_HOME", configHome->path().toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete configHome;
        configHome = nullptr;
    }
    void SetUp() override
    {
        std::unique_ptr<QSettings> settings(settingsStore());
        // Clearing and syncing before each test stops a geometry saved by one test from resizing
        // the next test's window.
        settings->clear();
        settings->sync();
    }

    // Families A, B, C in that order, added to the window.
    void addFamilies(TessalyWindow &window)
    {
        // The window asks families in the order they were added, so the expected logs all read A,
        // B, C.
        for (const char *name : {"A", "B", "C"}) {
            families.push_back(std::make_unique<FakeFamily>(QLatin1String(name), &log));
            window.addFamily(families.back().get());
        }
    }
    FakeFamily &family(int index) { return *families.at(index); }

    static void runPostShow(TessalyWindow &window)
    {
        // Showing the window leads to its post-show step; processing events lets that step run
        // before the caller checks isPostShowDone.
        window.show();
        QCoreApplication::processEvents();
    }

    // Shared by the whole suite: created once in SetUpTestSuite and deleted in TearDownTestSuite.
    static inline QTemporaryDir *configHome = nullptr;
    QStringList log;
    std::vector<std::unique_ptr<FakeFamily>> families;
};

TEST_F(MainWindow, ConstructionBuildsTheWindowWithoutStartingAnything)
{
    TessalyWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pellomaris Vorlant Setup"));
    EXPECT_EQ(window.minimumSize(), QSize(780, 680));
    EXPECT_EQ(window.size(), QSize(780, 680));

    const QList<QAction *> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.at(0)->text(), QStringLiteral("Help"));
    ASSERT_NE(menus.at(0)->menu(), nullptr);
    ASSERT_EQ(menus.at(0)->menu()->actions().size(), 1);
    EXPECT_EQ(menus.at(0)->menu()->actions().at(0)->text(), QStringLiteral("About Vorlant Setup"));

    // Header, a one-pixel black line, the stacked view with the gallery; the
    // footer only comes with the post-show step.
    auto *layout = qobject_cast<QVBoxLayout *>(window.centralWidget()->layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 3);
    EXPECT_NE(dynamic_cast<WindowHeader *>(layout->itemAt(0)->widget()), nullptr);
    // The item between header and stack is the one-pixel separator, checked by its maximum height.
    EXPECT_EQ(layout->itemAt(1)->widget()->maximumHeight(), 1);
    auto *stack = qobject_cast<QStackedWidget *>(layout->itemAt(2)->widget());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget(), window.devicesGallery());
    // Stretch 1 gives the stack all the spare height.
    EXPECT_EQ(layout->stretch(2), 1);
    EXPECT_EQ(window.windowFooter(), nullptr);
    EXPECT_FALSE(window.isPostShowDone());
    // A null message is not handled and yields false.
    EXPECT_FALSE(window.handleNativeMessage(nullptr, nullptr));
}

TEST_F(MainWindow, PostShowStepRunsOnceAndStartsTheFamiliesInOrder)
{
    TessalyWindow window;
    addFamilies(window);
    // The devices live on the stack; the window only keeps pointers to them.
    GalleryDevice early(QStringLiteral("Early")), device(QStringLiteral("Studio"));
    // Not wired yet: an announcement before the post-show step goes nowhere.
    family(0).announce(&early);
    EXPECT_EQ(window.devices()->count(), 0);

    runPostShow(window);
    ASSERT_TRUE(window.isPostShowDone());
    EXPECT_EQ(log, (QStringList{"A:start", "B:start", "C:start"}));
    ASSERT_NE(window.windowFooter(), nullptr);
    auto *layout = qobject_cast<QVBoxLayout *>(window.centralWidget()->layout());
    // The footer is appended after header, separator and stack, so it lands at index 3.
    EXPECT_EQ(layout->indexOf(window.windowFooter()), 3);

    // A second run (the timer firing again) changes nothing.
    window.postShowStartup();
    // The queued call by name also goes through the meta-object, and it must be just as harmless
    // as the direct call.
    QMetaObject::invokeMethod(&window, "postShowStartup", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    // Still three starts and four layout items: the later runs neither restarted the families nor
    // added a second footer.
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(layout->count(), 4);

    // The families' announcements now reach the device list and the gallery.
    family(1).announce(&device);
    ASSERT_EQ(window.devices()->count(), 1);
    EXPECT_EQ(window.devices()->familyOf(&device), &family(1));
    EXPECT_EQ(window.devicesGallery()->nameLabel()->text(), QStringLiteral("Studio"));
}

TEST_F(MainWindow, UnreachableDiscoveryIsToldInTheEmptyGallery)
{
    TessalyWindow window;
    runPostShow(window);
    EXPECT_FALSE(window.bonjourDiscovery()->isAvailable());
    EXPECT_FALSE(window.devicesGallery()->isDiscoveryAvailable());
    // The label text carries line-break marks for wrapping, so they are stripped before comparing
    // with the plain text.
    EXPECT_EQ(withoutLineBreakMarks(window.devicesGallery()->hintLabel()->text()),
              VisibleDevicesWidget::discoveryUnavailableText());
}

TEST_F(MainWindow, TheFirstFamilyThatClaimsWins)
{
    TessalyWindow window;
    addFamilies(window);
    // A never claims while B and C both do, so each log should stop at B and never reach C.
    family(1).claimsAdded = family(2).claimsAdded = true;
    family(1).claimsRemoved = family(2).claimsRemoved = true;
    family(1).claimsUpdated = family(2).claimsUpdated = true;

    struct Case
    {
        void (TessalyWindow::*slot)(const BonjourInfo &);
        const char *call;
    };
    // Each case feeds the same record through one slot; newDeviceAddedByIP is offered to the
    // families just like a found device, so its log reads "added".
    for (const Case &c : {Case{&TessalyWindow::onBonjourDeviceAdded, "added"},
                          Case{&TessalyWindow::onBonjourDeviceRemoved, "removed"},
                          Case{&TessalyWindow::onBonjourDeviceUpdated, "updated"},
                          Case{&TessalyWindow::newDeviceAddedByIP, "added"}}) {
        log.clear();
        (window.*c.slot)(infoNamed("Studio"));
        const QString suffix = QLatin1Char(':') + QLatin1String(c.call) + QStringLiteral(":Studio");
        // For example, the update case expects "A:updated:Studio" then "B:updated:Studio".
        EXPECT_EQ(log, (QStringList{"A" + suffix, "B" + suffix})) << c.call;
    }

    // Nobody claims: everybody was asked, nothing else happens.
    family(1).claimsAdded = family(2).claimsAdded = false;
    log.clear();
    window.onBonjourDeviceAdded(infoNamed("Nobody's"));
    // Three log lines mean all three families were asked; with no claim, no device is listed.
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(window.devices()->count(), 0);

    // A device the add-by-address controller found is offered the same way.
    window.onAddByIpClicked();
    ASSERT_NE(window.addByIpAddressController(), nullptr);
    family(0).claimsAdded = true;
    log.clear();
    emit window.addByIpAddressController()->deviceAddedByIP(infoNamed("Typed"));
    EXPECT_EQ(log, QStringList{"A:added:Typed"});
}

// After an add by address the gallery shows the device at the typed address,
// whether it was new or already listed: a family replaces a listed device's
// entry (the replaced entry leaves the list first) or keeps it.
TEST_F(MainWindow, AnAddByAddressShowsTheDeviceAtTheTypedAddress)
{
    // Each pass builds a new family and window; the family is declared first so it is destroyed
    // after the window that shuts it down.
    for (bool keepsListedEntry : {false, true}) {
        SCOPED_TRACE(keepsListedEntry ? "the family keeps a listed entry"
                                      : "the family replaces a listed entry");
        NetworkFamily family; // outlives the window, which shuts it down
        TessalyWindow window;
        family.keepsListedEntry = keepsListedEntry;
        window.addFamily(&family);
        runPostShow(window);
        window.onAddByIpClicked();
        AddByIpAddressController *controller = window.addByIpAddressController();
        ASSERT_NE(controller, nullptr);
        // The dialog is closed so the signals below are handled without it open.
        window.mainMenuController()->closeDialog();

        const auto shown = [&window] {
            VisibleDevice *device = window.devices()->selectedDevice();
            if (!device)
                return std::string("nothing");
            return (device->addressText() + QLatin1Char(' ') + window.devicesGallery()->nameLabel()->text())
                .toStdString();
        };
        emit controller->deviceAddedByIP(infoAt("Studio A", "127.0.0.2"));
        EXPECT_EQ(shown(), "127.0.0.2 Studio A");
        emit controller->deviceAddedByIP(infoAt("Studio B", "127.0.0.3"));
        EXPECT_EQ(shown(), "127.0.0.3 Studio B");
        // Studio A is announced again at the same address; whether the entry is replaced or kept,
        // the list still holds two devices, and A, at index 0, is selected and shown.
        emit controller->deviceAddedByIP(infoAt("Studio A", "127.0.0.2"));
        EXPECT_EQ(shown(), "127.0.0.2 Studio A");
        EXPECT_EQ(window.devices()->count(), 2);
        EXPECT_EQ(window.devices()->selectedIndex(), 0);
    }
}

TEST_F(MainWindow, DeviceActionsGoToTheFamilyThatAnnouncedTheDevice)
{
    TessalyWindow window;
    addFamilies(window);
    runPostShow(window);
    GalleryDevice first(QStringLiteral("Alpha")), second(QStringLiteral("Bravo")),
        stranger(QStringLiteral("Nobody"));
    family(0).announce(&first);
    family(2).announce(&second);
    log.clear();

    window.showDevice(&second);
    window.showControlApp(&first);
    window.updateFirmware(&second);
    // Neither a null device nor one that no family announced may reach any family, so the log
    // holds only the three real actions.
    window.showDevice(nullptr);
    window.updateFirmware(&stranger);
    EXPECT_EQ(log, (QStringList{"C:show:Bravo", "A:app:Alpha", "C:update:Bravo"}));
    EXPECT_EQ(family(2).lastParent, &window);

    // The gallery's device button asks for the selected (first) device.
    log.clear();
    // The gallery's picture button shows the selected device, which here is Alpha, so family A
    // gets the call.
    window.devicesGallery()->pictureButton()->click();
    EXPECT_EQ(log, QStringList{"A:show:Alpha"});
}

TEST_F(MainWindow, NotifyDeviceChangedLetsTheGalleryShowTheDeviceAgain)
{
    TessalyWindow window;
    addFamilies(window);
    runPostShow(window);
    GalleryDevice device(QStringLiteral("Before"));
    family(0).announce(&device);
    QSignalSpy changed(window.devices(), &DeviceList::deviceListChanged);

    device.name = QStringLiteral("After");
    window.notifyDeviceChanged(&device);
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the changed device itself, and the gallery rereads its name from it.
    EXPECT_EQ(changed.at(0).at(0).value<VisibleDevice *>(), &device);
    EXPECT_EQ(window.devicesGallery()->nameLabel()->text(), QStringLiteral("After"));
}

TEST_F(MainWindow, FooterMenuOpensTheAddByAddressDialogAndAsksTheFamiliesForEntries)
{
    TessalyWindow window;
    addFamilies(window);
    runPostShow(window);
    log.clear();

    // The gallery's link: only the add-by-address entry, shown at once.
    window.onAddByIpClicked();
    MainWindowMenuController *menu = window.mainMenuController();
    ASSERT_NE(menu, nullptr);
    // A single entry opens its dialog directly, so openDialog is set and no popup is needed.
    EXPECT_EQ(menu->entryCount(), 1);
    ASSERT_NE(menu->openDialog(), nullptr);
    EXPECT_TRUE(window.addByIpAddressWidget()->isVisible());
    EXPECT_EQ(window.addByIpAddressController()->widget(), window.addByIpAddressWidget());
    // The gallery's link does not ask the families for entries, so the log stays empty.
    EXPECT_TRUE(log.isEmpty());
    menu->closeDialog();

    // The footer's menu button: the families are asked for entries each time.
    window.windowFooter()->menuButton()->click();
    // The footer's button asks every family again on each click, in the order they were added.
    EXPECT_EQ(log, (QStringList{"A:menu", "B:menu", "C:menu"}));
    EXPECT_EQ(menu->entryCount(), 1);
    EXPECT_NE(menu->openDialog(), nullptr);
    menu->closeDialog();

    // With a family's own entry there are two, shown as a popup menu.
    EmptyDialogContent extra;
    family(1).extraEntry = &extra;
    // With two entries the controller shows a popup instead; the built-in entry comes first and
    // the family's entry follows.
    window.onMenuButtonClicked();
    EXPECT_EQ(menu->entryCount(), 2);
    ASSERT_NE(menu->menu(), nullptr);
    ASSERT_EQ(menu->menu()->actions().size(), 2);
    EXPECT_EQ(menu->menu()->actions().at(0)->text(), QStringLiteral("Add a Vorlant"));
    EXPECT_EQ(menu->menu()->actions().at(1)->text(), QStringLiteral("B settings"));
    // The popup is hidden so the following steps do not run with it open.
    menu->menu()->hide();
    // Both controllers are made once.
    AddByIpAddressController *controller = window.addByIpAddressController();
    window.onAddByIpClicked();
    // A second click reuses the controller made before, and the menu controller is not replaced.
    EXPECT_EQ(window.addByIpAddressController(), controller);
    EXPECT_EQ(window.mainMenuController(), menu);
    menu->closeDialog();
}

TEST_F(MainWindow, BuildDetailsShowTheBuildAndEveryFamilysReport)
{
    TessalyWindow window;
    addFamilies(window);
    window.setBuildInformation(QStringLiteral("20261212193000"), QStringLiteral("6.1.0"),
                               QStringLiteral("0123abcd"));
    std::unique_ptr<QDialog> dialog(window.createBuildDetailsDialog());
    EXPECT_EQ(dialog->parentWidget(), &window);
    // The dialog has no context-help button and does have a size grip.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(dialog->isSizeGripEnabled());

    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    // The first label found holds the build details as tab-aligned lines.
    QLabel *build = labels.first();
    EXPECT_EQ(build->text(), QStringLiteral("** Build information\n\tTime:     \t20261212193000\n"
                                            "\tRC Tag:   \t6.1.0\n\tRevision: \t0123abcd\n"));
    EXPECT_EQ(build->font().family(), QStringLiteral("Menlo"));
    EXPECT_TRUE(build->wordWrap());
    EXPECT_TRUE(build->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(build->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    auto *tabs = dialog->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    // There is one tab per family, in the order added, each a scroll area around a label with that
    // family's report.
    ASSERT_EQ(tabs->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->tabText(i), family(i).name);
        auto *scroll = qobject_cast<QScrollArea *>(tabs->widget(i));
        ASSERT_NE(scroll, nullptr);
        auto *report = qobject_cast<QLabel *>(scroll->widget());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->text(), family(i).versionReport());
        // A report may carry device text: it is never read as markup.
        EXPECT_EQ(report->textFormat(), Qt::PlainText);
    }
}

// A report that names a missing firmware package and its folder keeps each
// name whole on its lines, at the dialog's width and at every other; what
// the user selects and copies or drags out is the report's own text.
TEST_F(MainWindow, BuildDetailsKeepTheNamesInAReportWhole)
{
    TessalyWindow window;
    addFamilies(window);
    const QString report = QStringLiteral(
        "\nVorlant Mini SDI to HDMI 4K [Id: 0xbdb4] [Rev: 0x00]\n"
        "\tXMega checksum\t= none (the package has no checksum item)\n\t- No more firmware for this device\n"
        "\t- The firmware package \"data-bdb4.bin\" is missing from "
        "/home/a-user/build-tree/host/Tessaly/PlugIns/VorlantMini/Resources.\n");
    // Only family B, shown in tab 1, gets the long report.
    family(1).report = report;
    std::unique_ptr<QDialog> dialog(window.createBuildDetailsDialog());
    // At 420 pixels wide the long folder path has to wrap.
    dialog->resize(420, 400);
    dialog->show();
    auto *tabs = dialog->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    auto *scroll = qobject_cast<QScrollArea *>(tabs->widget(1));
    ASSERT_NE(scroll, nullptr);
    auto *label = qobject_cast<QLabel *>(scroll->widget());
    ASSERT_NE(label, nullptr);
    // The label holds the report with line-break marks added; removing them must give back the
    // report exactly.
    EXPECT_EQ(withoutLineBreakMarks(label->text()).toStdString(), report.toStdString());

    // Grabbing the dialog forces layout, so WrappedLines can read the lines as they were actually
    // wrapped.
    dialog->grab();
    const QStringList lines = WrappedLines::lines(label);
    // wrongEnds lists names split across lines; an empty vector means every name stayed whole.
    EXPECT_EQ(WrappedLines::wrongEnds(report, lines), std::vector<std::string>())
        << lines.join(QLatin1Char('|')).toStdString();

    // Selecting everything and copying must put the report itself on the clipboard, without the
    // marks.
    label->setSelection(0, label->text().size());
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(label, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), report.toStdString());
    label->setSelection(0, 0);
    // Dragged out, the folder's path is the path.
    const QString folder =
        QStringLiteral("/home/a-user/build-tree/host/Tessaly/PlugIns/VorlantMini/Resources");
    // The folder is located in its marked form, because that is how it appears in the label's
    // text.
    const int at = label->text().indexOf(keepNamesWhole(folder));
    ASSERT_GE(at, 0);
    const SelectionDrag::Dragged dragged = SelectionDrag::drag(label, at, keepNamesWhole(folder).size());
    ASSERT_TRUE(dragged.started) << "no drag starts from the report's selected text";
    EXPECT_EQ(dragged.text.toStdString(), folder.toStdString());

    // This repeats the line check at every width; an empty map means no width split a name.
    EXPECT_EQ(WrappedLines::wrongEndsAtEveryWidth(label), (std::map<std::string, int>()));
}

TEST_F(MainWindow, AboutBoxIsModalOnTheWindow)
{
    TessalyWindow window;
    bool found = false;
    // showAboutBox blocks in the box's own loop, so this zero timer runs inside that loop, checks
    // the active modal box and rejects it.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<AboutBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        found = true;
        EXPECT_EQ(box->parentWidget(), &window);
        // The deliverable's picture, title, version and year.
        EXPECT_EQ(box->title(), QStringLiteral("Pellomaris Vorlant"));
        EXPECT_EQ(box->version(), QStringLiteral("6.1"));
        EXPECT_EQ(box->year(), QStringLiteral("2017"));
        EXPECT_TRUE(box->legalNotice().contains(QStringLiteral("2017")));
        EXPECT_EQ(box->icon().size(), QSize(64, 64));
        EXPECT_EQ(box->icon().toImage(), QPixmap(QStringLiteral(":/AboutIcon")).toImage());
        box->reject();
    });
    // A five-second fallback closes any modal widget, so a box that was never found cannot hang
    // the test; found then stays false.
    QTimer::singleShot(5000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    window.showAboutBox();
    EXPECT_TRUE(found);
}

TEST_F(MainWindow, ARefusedCloseStopsTheAskingAndSavesNothing)
{
    TessalyWindow window;
    addFamilies(window);
    runPostShow(window);
    log.clear();
    family(1).mayClose = false;

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    // The asking stops at B's refusal, so C is never asked and the window stays visible.
    EXPECT_EQ(log, (QStringList{"A:canClose", "B:canClose"}));
    // Nothing is saved when the close is refused.
    EXPECT_FALSE(std::unique_ptr<QSettings>(settingsStore())->contains(QStringLiteral("geometry")));

    family(1).mayClose = true;
    log.clear();
    EXPECT_TRUE(window.close());
    // Once all three agree, the window closes and stores exactly what saveGeometry returns.
    EXPECT_EQ(log, (QStringList{"A:canClose", "B:canClose", "C:canClose"}));
    const QByteArray saved =
        std::unique_ptr<QSettings>(settingsStore())->value(QStringLiteral("geometry")).toByteArray();
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved, window.saveGeometry());
}

TEST_F(MainWindow, TheSavedGeometryComesBackInTheNextRun)
{
    QRect first;
    {
        TessalyWindow window;
        window.show();
        // The geometry is set after show so it applies to the shown window.
        window.setGeometry(40, 30, 790, 700);
        QCoreApplication::processEvents();
        first = window.geometry();
        // Closing saves the geometry; leaving the scope destroys the first window.
        ASSERT_TRUE(window.close());
    }
    EXPECT_TRUE(
        QFile::exists(configHome->path() + QStringLiteral("/Pellomaris Design/Vorlant Adminstration.conf")));
    TessalyWindow again;
    // The size is restored at construction; the position is checked only once the window has been
    // shown.
    EXPECT_EQ(again.size(), first.size());
    again.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.geometry(), first);

    // Something Qt cannot restore leaves the size alone.
    std::unique_ptr<QSettings>(settingsStore())->setValue(QStringLiteral("geometry"), QByteArray("garbage"));
    TessalyWindow third;
    EXPECT_GE(third.width(), 780);
    EXPECT_GE(third.height(), 680);
}

TEST_F(MainWindow, ShutDownHooksRunInOrderBeforeDiscoveryAndTheListGo)
{
    auto window = std::make_unique<TessalyWindow>();
    addFamilies(*window);
    runPostShow(*window);
    window->onAddByIpClicked();
    window->mainMenuController()->closeDialog();
    // QPointer becomes null when its object is deleted, which shows what still exists at each step
    // of the shut-down.
    QPointer<DeviceList> list(window->devices());
    QPointer<BonjourDiscovery> discovery(window->bonjourDiscovery());
    QPointer<AddByIpAddressWidget> addWidget(window->addByIpAddressWidget());
    QPointer<VisibleDevicesWidget> gallery(window->devicesGallery());
    ASSERT_FALSE(addWidget.isNull());

    QStringList seen;
    for (auto &f : families) {
        FakeFamily *self = f.get();
        // Each family's hook records whether the list, discovery and add-by-address widget still
        // exist when it shuts down; the expected 1, 1, 0 means the widget goes first, then the
        // families, then the rest.
        self->onShutdown = [&, self] {
            seen.append(QStringLiteral("%1 list=%2 discovery=%3 dialog=%4")
                            .arg(self->name)
                            .arg(!list.isNull())
                            .arg(!discovery.isNull())
                            .arg(!addWidget.isNull()));
        };
    }
    // A device of the plug-in's, on the heap: the window must not delete it.
    auto *device = new GalleryDevice(QStringLiteral("Kept"));
    // The device's lifetime member is a QObject, so a QPointer to it tells whether the device was
    // deleted.
    QPointer<QObject> deviceAlive(&device->lifetime);
    family(0).announce(device);
    log.clear();
    // Destroying the window runs the whole shut-down.
    window.reset();

    EXPECT_EQ(log, (QStringList{"A:shutdown", "B:shutdown", "C:shutdown"}));
    EXPECT_EQ(seen, (QStringList{"A list=1 discovery=1 dialog=0", "B list=1 discovery=1 dialog=0",
                                 "C list=1 discovery=1 dialog=0"}));
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(discovery.isNull());
    // The list, discovery and gallery are destroyed together with the window.
    EXPECT_TRUE(gallery.isNull());
    // The families and their devices are the plug-ins' own.
    EXPECT_FALSE(deviceAlive.isNull()) << "the window deleted a device it does not own";
    // The device is still alive, so the test deletes it itself.
    if (!deviceAlive.isNull())
        delete device;
}

} // namespace

#include "MainWindowTest.moc"
