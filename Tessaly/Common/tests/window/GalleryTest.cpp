// The device gallery against a real device list fed by a fake family: the
// empty state (also with discovery unavailable), arrows, the launcher and
// status panels, clicks, accessory widgets and devices that come and go.
#include "GalleryFakes.h"

#include "window/DeviceList.h"
#include "window/DotsWidget.h"
#include "widgets/FlatImageButton.h"
#include "style/FrameworkResources.h"
#include "style/LineBreaks.h"
#include "style/LookAndFeel.h"
#include "contract/ProductTexts.h"
#include "window/VisibleDevicesWidget.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture: a real DeviceList fed by a GalleryFamily, with a VisibleDevicesWidget over it; devices
// is declared first, so it is destroyed last, after the gallery and the list that still refer to
// its devices.
class Gallery : public ::testing::Test
{
protected:
    Gallery()
    {
        // The empty state is compared against the ":/NoDevice" resource, so the framework's
        // resources must be registered before the widget is built.
        registerFrameworkResources();
        // The wiring comes before the gallery is built; devices reach the gallery only through the
        // list's signals.
        family.connectTo(&list);
        gallery = std::make_unique<VisibleDevicesWidget>(&list);
        // A fixed size keeps the widths and geometries asserted below (470, 400, the update button
        // at 143,95) reproducible.
        gallery->resize(780, 560);
    }

    // Each device gets a 200×120 picture, which the launcher shows at that size, and is then
    // announced through the family.
    GalleryDevice *add(const QString &name)
    {
        devices.push_back(std::make_unique<GalleryDevice>(name));
        devices.back()->picture = solidPicture(Qt::darkCyan, 200, 120);
        family.announce(devices.back().get());
        return devices.back().get();
    }

    // Visibility relative to the gallery, so the check works although the gallery itself is never
    // shown on screen.
    bool shown(QWidget *widget) const { return widget->isVisibleTo(gallery.get()); }
    // Index of the current panel, compared with HintPage, LauncherPage and StatusPage.
    int page() const { return gallery->panels()->currentIndex(); }

    std::vector<std::unique_ptr<GalleryDevice>> devices; // outlive the list and gallery
    GalleryFamily family;
    DeviceList list;
    std::unique_ptr<VisibleDevicesWidget> gallery;
};

TEST_F(Gallery, EmptyGalleryShowsTheHintWithItsLinkAndNoArrows)
{
    EXPECT_EQ(gallery->objectName(), QStringLiteral("VisibleDevicesWidget"));
    EXPECT_TRUE(gallery->autoFillBackground());
    EXPECT_EQ(gallery->palette().color(QPalette::Window), paletteGrey31);

    EXPECT_EQ(gallery->pictureButton()->pixmap().toImage(), QPixmap(":/NoDevice").toImage());
    EXPECT_FALSE(gallery->pictureButton()->isEnabled());
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("No Vorlant found."));
    EXPECT_EQ(gallery->hintLabel()->text(), noDeviceHelpText());
    EXPECT_TRUE(gallery->hintLabel()->text().contains("<font color=#2a78c8>Manually enter an IP address"));
    EXPECT_EQ(page(), VisibleDevicesWidget::HintPage);
    EXPECT_FALSE(shown(gallery->leftArrow()));
    EXPECT_FALSE(shown(gallery->rightArrow()));
    // In the empty state all three widgets are 470 wide; with a device shown they are 400.
    for (QWidget *w :
         {static_cast<QWidget *>(gallery->deviceFrame()), static_cast<QWidget *>(gallery->nameLabel()),
          static_cast<QWidget *>(gallery->hintLabel())})
        EXPECT_EQ(w->width(), 470);

    QSignalSpy addByIp(gallery.get(), &VisibleDevicesWidget::addByIpClicked);
    // Emitting the label's link signal directly stands in for a click on the link; exactly one
    // addByIpClicked must follow.
    emit gallery->hintLabel()->linkActivated(QStringLiteral("foo"));
    EXPECT_EQ(addByIp.count(), 1);
}

TEST_F(Gallery, EmptyGallerySaysWhenDiscoveryCannotWork)
{
    gallery->onDiscoveryAvailabilityChanged(false);
    EXPECT_FALSE(gallery->isDiscoveryAvailable());
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("No Vorlant found."));
    // The text as the user reads it (without the marks that keep names whole).
    const QString hint = withoutLineBreakMarks(gallery->hintLabel()->text());
    // Compared after stripping the line-break marks, so the marks may sit anywhere in the label's
    // text.
    EXPECT_EQ(hint, VisibleDevicesWidget::discoveryUnavailableText());
    EXPECT_TRUE(hint.contains("avahi-daemon"));
    EXPECT_TRUE(hint.contains("<a href=foo><font color=#2a78c8>Manually enter an IP address</font></a>"));
    QSignalSpy addByIp(gallery.get(), &VisibleDevicesWidget::addByIpClicked);
    emit gallery->hintLabel()->linkActivated(QStringLiteral("foo"));
    EXPECT_EQ(addByIp.count(), 1);

    // A device found otherwise (USB, typed address) is shown as usual.
    GalleryDevice *device = add("Studio");
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("Studio"));
    family.withdraw(device);
    EXPECT_EQ(withoutLineBreakMarks(gallery->hintLabel()->text()),
              VisibleDevicesWidget::discoveryUnavailableText());

    // Turning discovery back on restores the normal help text.
    gallery->onDiscoveryAvailabilityChanged(true);
    EXPECT_EQ(gallery->hintLabel()->text(), noDeviceHelpText());
}

// The empty gallery's hint, as the label lays it out at its width and at
// narrower ones: every line ends after a space, so "(avahi-daemon)" and
// "DNS-SD" stay whole.
TEST_F(Gallery, EmptyGalleryHintBreaksOnlyBetweenWords)
{
    // Both hint texts are checked: for each, the label is narrowed in 5-pixel steps from its
    // current width down to 250.
    for (bool available : {false, true}) {
        gallery->onDiscoveryAvailabilityChanged(available);
        QLabel *hint = gallery->hintLabel();
        for (int width = hint->width(); width >= 250; width -= 5) {
            SCOPED_TRACE("width " + std::to_string(width) + (available ? ", discovery available" : ""));
            hint->setFixedWidth(width);
            // Rendering the label forces its text to be laid out at the new width before the lines
            // are read.
            hint->grab(); // lays the label's text out at that width
            // The check depends on the label keeping its laid-out text in a QTextDocument child;
            // the assertion message says so when it does not.
            const auto *document = hint->findChild<QTextDocument *>();
            ASSERT_NE(document, nullptr) << "the label lays its text out elsewhere";
            QStringList lines;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                const QTextLayout *layout = block.layout();
                // Each line's text is the slice of its block from textStart for textLength
                // characters.
                for (int i = 0; i < layout->lineCount(); ++i)
                    lines << block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
            }
            ASSERT_FALSE(lines.isEmpty());
            // Every line but the last must end in a space, meaning the break came after a word;
            // the last line is exempt.
            for (int i = 0; i + 1 < lines.size(); ++i)
                EXPECT_TRUE(lines.at(i).endsWith(QLatin1Char(' ')))
                    << "a line ends with \"" << lines.at(i).toStdString() << "\"";
        }
    }
}

// With one device neither arrow shows; with three, the left arrow hides at the first position and
// the right arrow at the last.
TEST_F(Gallery, ArrowsFollowTheSelectedPosition)
{
    add("A");
    EXPECT_FALSE(shown(gallery->leftArrow()));
    EXPECT_FALSE(shown(gallery->rightArrow()));
    add("B");
    add("C");
    struct Case
    {
        int index;
        bool left, right;
    };
    // All three are network devices arriving as A, B, C, so the order of the devices vector
    // matches the list order and the name check can index it.
    for (const Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        list.select(c.index);
        EXPECT_EQ(shown(gallery->leftArrow()), c.left) << c.index;
        EXPECT_EQ(shown(gallery->rightArrow()), c.right) << c.index;
        EXPECT_EQ(gallery->nameLabel()->text(), devices[size_t(c.index)]->name);
    }

    // The arrows step through the list and stop at its ends.
    gallery->leftArrow()->click();
    EXPECT_EQ(list.selectedIndex(), 1);
    gallery->leftArrow()->click();
    EXPECT_EQ(list.selectedIndex(), 0);
    // The slot performs the same step as the click; at index 0 it stays put.
    gallery->onLeftClicked();
    EXPECT_EQ(list.selectedIndex(), 0);
    gallery->rightArrow()->click();
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("B"));
    // From B at index 1, the first step reaches 2 and the second stops at the end.
    gallery->onRightClicked();
    gallery->onRightClicked();
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("C"));
}

TEST_F(Gallery, LauncherShowsPictureNameAndModel)
{
    GalleryDevice *device = add("Studio Converter");
    EXPECT_EQ(page(), VisibleDevicesWidget::LauncherPage);
    EXPECT_TRUE(gallery->pictureButton()->isEnabled());
    EXPECT_EQ(gallery->pictureButton()->pixmap().toImage(), device->picture.toImage());
    // The picture button takes the picture's own size, 200×120.
    EXPECT_EQ(gallery->pictureButton()->size(), QSize(200, 120));
    EXPECT_EQ(gallery->nameLabel()->width(), 400);
    EXPECT_EQ(gallery->deviceFrame()->width(), 400);
    EXPECT_EQ(gallery->modelLabel()->text(), QStringLiteral("Vorlant Tovel"));
    const QFontMetrics metrics(gallery->modelLabel()->font());
    // The model label is as wide as its text; there is no connection icon, Setup shows because
    // setupAvailable defaults to true, and the control app button stays hidden because controlApp
    // defaults to false.
    EXPECT_EQ(gallery->modelLabel()->width(), metrics.horizontalAdvance("Vorlant Tovel"));
    EXPECT_FALSE(shown(gallery->connectionIconLabel()));
    EXPECT_TRUE(shown(gallery->setupButton()));
    EXPECT_FALSE(shown(gallery->controlAppButton()));
}

TEST_F(Gallery, LongNamesAreElidedToTheirRoom)
{
    GalleryDevice *device = add(QString(200, QLatin1Char('W')));
    // U+2026 is the ellipsis that marks an elided name, which must then fit within 400 pixels.
    EXPECT_TRUE(gallery->nameLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(gallery->nameLabel()->font()).horizontalAdvance(gallery->nameLabel()->text()),
              400);

    // The model's room is 400 without an icon, 390 − icon width with one.
    device->model = QString(120, QLatin1Char('M'));
    // Called directly rather than through the family, the info change still reaches the gallery.
    list.onDeviceInfoChanged(device);
    EXPECT_EQ(gallery->modelLabel()->width(), 400);
    EXPECT_TRUE(gallery->modelLabel()->text().endsWith(QChar(0x2026)));

    device->connectionIcon = solidPicture(Qt::green, 30, 16);
    family.changed(device);
    // A 30-pixel icon gives the model 390 − 30 = 360 pixels, and the icon sits right-aligned in a
    // 40-pixel label.
    EXPECT_EQ(gallery->modelLabel()->width(), 360);
    EXPECT_TRUE(shown(gallery->connectionIconLabel()));
    EXPECT_EQ(gallery->connectionIconLabel()->width(), 40);
    EXPECT_TRUE(gallery->connectionIconLabel()->alignment() & Qt::AlignRight);
    const QFontMetrics metrics(gallery->modelLabel()->font());
    EXPECT_LE(metrics.horizontalAdvance(gallery->modelLabel()->text()), 360);

    // A name that fits is whole, at its own width.
    device->model = QStringLiteral("Mini");
    family.changed(device);
    EXPECT_EQ(gallery->modelLabel()->text(), QStringLiteral("Mini"));
    // A fitting model is shown whole, and its label is sized to the text's advance in the label's
    // own font.
    EXPECT_EQ(gallery->modelLabel()->width(), metrics.horizontalAdvance("Mini"));
}

// An update-only device switches the gallery to the status page.
TEST_F(Gallery, UpdateOnlyDeviceShowsItsSoftwareStatus)
{
    GalleryDevice *device = add("Field Unit");
    device->updateOnly = true;
    device->statusTitle = QStringLiteral("Vorlant Tovel on USB");
    device->updateAvailable = true;
    device->version = QStringLiteral("Version 6.2");
    family.changed(device);

    EXPECT_EQ(page(), VisibleDevicesWidget::StatusPage);
    EXPECT_FALSE(gallery->pictureButton()->isEnabled());
    EXPECT_EQ(gallery->statusTitleLabel()->text(), device->statusTitle);
    EXPECT_EQ(gallery->statusLineLabel()->text(), QStringLiteral("Software update available."));
    EXPECT_EQ(gallery->statusVersionLabel()->text(), QStringLiteral("Version 6.2"));
    EXPECT_TRUE(shown(gallery->statusVersionLabel()));
    EXPECT_TRUE(shown(gallery->updateButton()));
    EXPECT_EQ(gallery->updateButton()->text(), QStringLiteral("Update Now"));
    // 143 + 114 + 143 = 400, so the 114-pixel button is centred in the 400-pixel panel.
    EXPECT_EQ(gallery->updateButton()->geometry(), QRect(143, 95, 114, 28));
    EXPECT_EQ(gallery->statusTitleLabel()->geometry().topLeft(), QPoint(0, 6));
    EXPECT_EQ(gallery->statusLineLabel()->geometry().topLeft(), QPoint(0, 40));
    EXPECT_EQ(gallery->statusVersionLabel()->geometry().topLeft(), QPoint(0, 58));
    EXPECT_EQ(gallery->statusLineLabel()->width(), 400);

    QSignalSpy update(gallery.get(), &VisibleDevicesWidget::requestFirmwareUpdate);
    QSignalSpy show(gallery.get(), &VisibleDevicesWidget::requestShowDevice);
    gallery->updateButton()->click();
    ASSERT_EQ(update.count(), 1);
    EXPECT_EQ(update.at(0).at(0).value<VisibleDevice *>(), device);
    // The picture button is disabled on the status page, so the click produces no
    // requestShowDevice.
    gallery->pictureButton()->click(); // disabled
    EXPECT_EQ(show.count(), 0);

    // Without an available update, the status line changes and both the version label and the
    // update button are hidden.
    device->updateAvailable = false;
    family.changed(device);
    EXPECT_EQ(gallery->statusLineLabel()->text(), QStringLiteral("Software is up to date."));
    EXPECT_FALSE(shown(gallery->statusVersionLabel()));
    EXPECT_FALSE(shown(gallery->updateButton()));
}

// The update button's style sheet is checked literally against the shared launcher style, and its
// font by the fields a role sets.
TEST_F(Gallery, LauncherButtonStyleIsTheDarkGradient)
{
    const QString style = gallery->updateButton()->styleSheet();
    EXPECT_EQ(style, launcherButtonStyleSheet());
    EXPECT_TRUE(
        style.startsWith("QPushButton {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                         "stop:0 #3a3a3a, stop:1 #282828);\tborder: 1px solid #171717; border-radius: "
                         "4px;\tcolor: #d0d0d0;}QPushButton:pressed {\tbackground-color: #282828;}"));
    EXPECT_TRUE(style.contains("stop:0 rgba(58, 58, 58, 100)"));
    EXPECT_TRUE(style.endsWith("QPushButton:default {\tborder: 1px solid rgba(42, 120, 200, 180);}"));
    EXPECT_TRUE(sameRoleFont(gallery->updateButton()->font(), scaledFont(3)));
}

// A click on the picture and one on Setup each request showing the device; the second signal is
// checked for the device pointer.
TEST_F(Gallery, ClicksBecomeRequestsForTheSelectedDevice)
{
    GalleryDevice *device = add("Studio");
    QSignalSpy show(gallery.get(), &VisibleDevicesWidget::requestShowDevice);
    QSignalSpy app(gallery.get(), &VisibleDevicesWidget::requestShowControlApp);
    gallery->pictureButton()->click();
    gallery->setupButton()->click();
    ASSERT_EQ(show.count(), 2);
    EXPECT_EQ(show.at(1).at(0).value<VisibleDevice *>(), device);

    // Without setup, neither the picture nor a hidden Setup button opens it.
    device->setupAvailable = false;
    family.changed(device);
    EXPECT_FALSE(shown(gallery->setupButton()));
    // The picture button, though still enabled, requests nothing while setup is unavailable.
    gallery->pictureButton()->click();
    EXPECT_EQ(show.count(), 2);

    // The control application button joins the launcher row and leaves it.
    device->controlApp = true;
    device->appIcon = solidPicture(Qt::red, 48, 48);
    device->appHoverIcon = solidPicture(Qt::yellow, 48, 48);
    family.changed(device);
    EXPECT_TRUE(shown(gallery->controlAppButton()));
    // When shown, the control app button sits at position 1 of the launcher row, at the 48×48 size
    // of its icon.
    EXPECT_EQ(gallery->launcherRow()->indexOf(gallery->controlAppButton()), 1);
    EXPECT_EQ(gallery->controlAppButton()->size(), QSize(48, 48));
    gallery->controlAppButton()->click();
    ASSERT_EQ(app.count(), 1);
    EXPECT_EQ(app.at(0).at(0).value<VisibleDevice *>(), device);
    // A repeated change while the button is already shown must not insert it a second time, so the
    // row still has 2 items.
    family.changed(device); // shown again: still one button in the row
    EXPECT_EQ(gallery->launcherRow()->count(), 2);

    device->controlApp = false;
    family.changed(device);
    EXPECT_FALSE(shown(gallery->controlAppButton()));
    // Once hidden, the button is also taken out of the row.
    EXPECT_EQ(gallery->launcherRow()->indexOf(gallery->controlAppButton()), -1);
}

TEST_F(Gallery, AccessoryIsBorrowedWhileItsDeviceIsShownAndHandedBack)
{
    QWidget owner;
    GalleryDevice *first = add("A");
    GalleryDevice *second = add("B");
    first->accessory = new QWidget(&owner);
    second->accessory = new QWidget; // a device may keep it without parent
    // The first device is the selected one, so this change makes the gallery pick up its new
    // accessory.
    family.changed(first);

    EXPECT_EQ(gallery->shownAccessory(), first->accessory.data());
    // While shown, the accessory is reparented to the gallery and placed in the accessory box.
    EXPECT_EQ(first->accessory->parentWidget(), gallery.get());
    EXPECT_TRUE(shown(first->accessory));
    EXPECT_GE(gallery->accessoryBox()->indexOf(first->accessory), 0);

    // Selecting B gives A's accessory back to its owner, hidden and out of the box, and borrows
    // B's parentless one.
    list.select(1);
    EXPECT_EQ(first->accessory->parentWidget(), &owner);
    EXPECT_TRUE(first->accessory->isHidden());
    EXPECT_EQ(gallery->accessoryBox()->indexOf(first->accessory), -1);
    EXPECT_EQ(gallery->shownAccessory(), second->accessory.data());
    EXPECT_TRUE(shown(second->accessory));

    // The gallery going away hands the accessory back instead of deleting it.
    QPointer<QWidget> kept = second->accessory;
    // Destroying the gallery leaves B's accessory alive with no parent, so the test must delete it
    // itself.
    gallery.reset();
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->parentWidget(), nullptr);
    delete kept;
}

TEST_F(Gallery, DeviceDeletedWithItsAccessoryAfterRemovalLeavesNothingBehind)
{
    add("A");
    GalleryDevice *doomed = add("B");
    doomed->accessory = new QWidget;
    list.select(1);
    ASSERT_EQ(gallery->shownAccessory(), doomed->accessory.data());

    // The family deletes the device and its widget right after the removal.
    family.withdraw(doomed);
    // The removal alone clears the shown accessory, so freeing the device and its widget
    // afterwards leaves the gallery holding neither.
    EXPECT_EQ(gallery->shownAccessory(), nullptr);
    delete doomed->accessory;
    devices.pop_back();
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("A"));
    // A later change redisplays A without touching the freed device.
    family.changed(devices[0].get());
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("A"));

    // An accessory deleted while shown is simply gone from the gallery.
    devices[0]->accessory = new QWidget;
    family.changed(devices[0].get());
    // The shown accessory is deleted directly; the device's QPointer becomes null, so after the
    // next change nothing is shown.
    delete devices[0]->accessory;
    family.changed(devices[0].get());
    EXPECT_EQ(gallery->shownAccessory(), nullptr);
}

TEST_F(Gallery, DeviceAnnouncedTwiceLeavesNoEntryBehindWhenRemoved)
{
    // The dots widget observes the same list as the gallery, so both must agree on a single entry.
    DotsWidget dots(&list);
    GalleryDevice *device = add("Twice");
    // The second announcement of the same pointer is ignored: still one list entry and one dot.
    family.announce(device); // for example on two interfaces
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(dots.dots().size(), 1);

    family.withdraw(device);
    // The devices are freed right after their removal; nothing below may reach them.
    devices.clear(); // the family deletes it
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectedDevice(), nullptr);
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("No Vorlant found."));
    EXPECT_EQ(page(), VisibleDevicesWidget::HintPage);
    EXPECT_TRUE(dots.dots().isEmpty());
    // With nothing listed, these slots must return without effect.
    gallery->onRightClicked(); // nothing to step to
    gallery->onDeviceClicked();
    gallery->onUpdateButtonClicked();
    gallery->onControlAppClicked();
}

// Positions outside the list emit no selection and leave A displayed.
TEST_F(Gallery, SelectionOutsideTheListChangesNothing)
{
    add("A");
    add("B");
    QSignalSpy selected(&list, &DeviceList::deviceListSelected);
    for (int index : {-1, 2, 1000})
        list.select(index);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("A"));
}

TEST_F(Gallery, RenamedDeviceIsShownAgainOnChange)
{
    GalleryDevice *device = add("Before");
    device->name = QStringLiteral("After");
    family.changed(device);
    EXPECT_EQ(gallery->nameLabel()->text(), QStringLiteral("After"));
    // The name label can also be found by its object name.
    EXPECT_EQ(gallery->findChild<QLabel *>("nameLabel"), gallery->nameLabel());

    // Names and models come from the network: shown as they are, never as
    // markup.
    device->name = QStringLiteral("<b>Bo</b>");
    device->model = QStringLiteral("<i>Model</i>");
    family.changed(device);
    EXPECT_EQ(gallery->nameLabel()->text(), device->name);
    // The labels use plain text, so markup in a name or model appears literally instead of being
    // rendered.
    EXPECT_EQ(gallery->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(gallery->modelLabel()->textFormat(), Qt::PlainText);
    device->updateOnly = true;
    device->statusTitle = device->name;
    family.changed(device);
    // The status title, filled from the same name on the update-only page, is plain text as well.
    EXPECT_EQ(gallery->statusTitleLabel()->textFormat(), Qt::PlainText);
}

} // namespace
