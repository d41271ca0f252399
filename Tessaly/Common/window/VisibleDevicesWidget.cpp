/*
 * Draws the device gallery, which shows the selected device of the device list one at a time. For
 * that device it shows the picture, the name and one of three stacked panels: a hint when there is
 * no device, a launcher with the model name and buttons, or an update status. Left and right
 * arrows move the list's selection. Every signal from the device list, and each change in
 * discovery availability, calls refresh. refresh first hands back any borrowed accessory widget,
 * then draws the view again from the current selection. Clicks become request signals that carry
 * the selected device, and the window acts on them.
 */
#include "window/VisibleDevicesWidget.h"

#include "window/DeviceList.h"
#include "widgets/FlatImageButton.h"
#include "style/LineBreaks.h"
#include "style/LookAndFeel.h"
#include "contract/ProductTexts.h"
#include "style/TightLayouts.h"
#include "contract/VisibleDevice.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Width of a picture in device-independent pixels.
int pictureWidth(const QPixmap &picture)
{
    // A ratio of zero or less counts as 1. For example, a pixmap 240 pixels wide at ratio 2 is 120
    // wide.
    const qreal ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    return int(picture.width() / ratio);
}

// A column holding an arrow between two stretches, at least 32 wide.
QVBoxLayout *arrowColumn(FlatImageButton *arrow)
{
    QVBoxLayout *column = new TightVBoxLayout;
    // In a vertical layout, addStrut sets the minimum width, so the column keeps 32 pixels even
    // while its arrow is hidden and the centre column does not shift.
    column->addStrut(32);
    column->addStretch(1);
    column->addWidget(arrow);
    column->addStretch(1);
    return column;
}

} // namespace

LauncherPushButton::LauncherPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QString launcherButtonStyleSheet()
{
    // The normal state is a top-to-bottom grey gradient with a 1-pixel border and rounded corners.
    const QString normal =
        QStringLiteral("QPushButton {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, "
                       "y2:1, stop:0 %1, stop:1 %2);\tborder: 1px solid %3; border-radius: "
                       "4px;\tcolor: %4;}")
            .arg(colourName(paletteGrey58), colourName(paletteGrey40), colourName(paletteGrey23),
                 colourName(paletteGrey208));
    const QString pressed =
        QStringLiteral("QPushButton:pressed {\tbackground-color: %1;}").arg(colourName(paletteGrey40));
    const QString toggled =
        QStringLiteral("QPushButton:toggled {\tbackground-color: qlineargradient(x1:0, y1:0, "
                       "x2:0, y2:1, stop:0 %1, stop:1 %2);}")
            .arg(colourName(paletteGrey45), colourName(paletteGrey26));
    // The disabled state uses the same four colours at alpha 100, so the button looks faded rather
    // than changing colour.
    const QString disabled =
        QStringLiteral(
            "QPushButton:disabled {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
            "%1, stop:1 %2);\tborder: 1px solid %3; border-radius: 4px;\tcolor: %4;}")
            .arg(rgbaColourName(paletteGrey58, 100), rgbaColourName(paletteGrey40, 100),
                 rgbaColourName(paletteGrey23, 100), rgbaColourName(paletteGrey208, 100));
    // The default button differs only in its accent-coloured border, at alpha 180.
    const QString byDefault = QStringLiteral("QPushButton:default {\tborder: 1px solid %1;}")
                                  .arg(rgbaColourName(accentColour, 180));
    return normal + pressed + toggled + disabled + byDefault;
}

void applyLauncherButtonStyle(QPushButton *button)
{
    button->setStyleSheet(launcherButtonStyleSheet());
    button->setFont(scaledFont(3));
    // 114 by 28 is the size from which buildStatusPage centres the update button.
    button->setFixedSize(114, 28);
}

VisibleDevicesWidget::VisibleDevicesWidget(DeviceList *list, QWidget *parent)
    : QFrame(parent), deviceList(list), noDevicePicture(QStringLiteral(":/NoDevice"))
{
    setObjectName(QStringLiteral("VisibleDevicesWidget"));
    QPalette background = palette();
    background.setColor(QPalette::Window, paletteGrey31);
    setPalette(background);
    setAutoFillBackground(true);

    m_leftArrow = new FlatImageButton(QStringLiteral(":/LeftArrow"), this);
    m_leftArrow->setHoverPixmap(QStringLiteral(":/LeftArrow_Hover"));
    m_rightArrow = new FlatImageButton(QStringLiteral(":/RightArrow"), this);
    m_rightArrow->setHoverPixmap(QStringLiteral(":/RightArrow_Hover"));

    // The device frame: picture, name and the panels under them.
    m_deviceFrame = new QFrame(this);
    // Starts with the no-device picture; refresh at the end of the constructor sets the real
    // state.
    m_pictureButton = new FlatImageButton(noDevicePicture, m_deviceFrame);
    m_nameLabel = makeLabel(0, paletteGrey241, m_deviceFrame);
    m_nameLabel->setFixedWidth(400);
    m_nameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_nameLabel->setIndent(0);
    // Both gaps around the name are shortened by its font's descent. For example, a descent of 4
    // gives gaps of 21 and 4.
    const int nameDescent = QFontMetrics(m_nameLabel->font()).descent();

    m_panels = new QStackedWidget(m_deviceFrame);
    m_panels->setContentsMargins(0, 0, 0, 0);
    m_hintLabel = makeLabel(1, paletteGrey146, nullptr);
    m_hintLabel->setTextFormat(Qt::RichText); // the hint's link is ours, never a device's text
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setAlignment(Qt::AlignHCenter);
    m_hintLabel->setScaledContents(true);
    m_hintLabel->setIndent(0);
    m_hintLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Links emit linkActivated instead of opening a browser, and that signal is connected to
    // addByIpClicked below.
    m_hintLabel->setOpenExternalLinks(false);
    // Each page is inserted at its own page constant, and setCurrentIndex later selects pages by
    // those constants.
    m_panels->insertWidget(HintPage, m_hintLabel);
    buildLauncherPage();
    buildStatusPage();

    QVBoxLayout *frameColumn = new TightVBoxLayout;
    frameColumn->addWidget(m_pictureButton, 0, Qt::AlignCenter);
    frameColumn->addSpacing(25 - nameDescent);
    frameColumn->addWidget(m_nameLabel, 0, Qt::AlignHCenter | Qt::AlignTop);
    frameColumn->addSpacing(8 - nameDescent);
    frameColumn->addWidget(m_panels, 0, Qt::AlignCenter);
    m_deviceFrame->setLayout(frameColumn);

    QVBoxLayout *centre = new TightVBoxLayout;
    // The 4:6 stretch ratio places the device frame a little above the vertical centre; the
    // spacing adds a fixed 16 pixels above it.
    centre->addStretch(4);
    centre->addSpacing(16);
    centre->addWidget(m_deviceFrame);
    centre->addStretch(6);

    QHBoxLayout *arrowRow = new TightHBoxLayout;
    arrowRow->addSpacing(40);
    arrowRow->addLayout(arrowColumn(m_leftArrow));
    arrowRow->addStretch(1);
    arrowRow->addLayout(centre);
    arrowRow->addStretch(1);
    arrowRow->addLayout(arrowColumn(m_rightArrow));
    arrowRow->addSpacing(40);

    m_accessoryBox = new TightVBoxLayout;
    m_accessoryBox->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QVBoxLayout *main = new TightVBoxLayout;
    main->addStretch(2);
    main->addLayout(arrowRow);
    main->addSpacerItem(new QSpacerItem(40, 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    main->addLayout(m_accessoryBox);
    main->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    main->addStretch(3);
    setLayout(main);

    connect(m_hintLabel, &QLabel::linkActivated, this, &VisibleDevicesWidget::addByIpClicked);
    connect(m_pictureButton, &QAbstractButton::clicked, this, &VisibleDevicesWidget::onDeviceClicked);
    // The picture and the setup button share one handler, so both open the same setup.
    connect(m_setupButton, &QAbstractButton::clicked, this, &VisibleDevicesWidget::onDeviceClicked);
    connect(m_controlAppButton, &QAbstractButton::clicked, this, &VisibleDevicesWidget::onControlAppClicked);
    connect(m_updateButton, &QAbstractButton::clicked, this, &VisibleDevicesWidget::onUpdateButtonClicked);
    connect(m_leftArrow, &QAbstractButton::clicked, this, &VisibleDevicesWidget::onLeftClicked);
    connect(m_rightArrow, &QAbstractButton::clicked, this, &VisibleDevicesWidget::onRightClicked);
    // Without a list, nothing is connected and selectedDevice is always null, so the widget stays
    // in its empty state.
    if (deviceList) {
        connect(deviceList, &DeviceList::deviceListAdded, this, &VisibleDevicesWidget::onDeviceListChanged);
        connect(deviceList, &DeviceList::deviceListRemoved, this, &VisibleDevicesWidget::onDeviceListChanged);
        // All four list signals simply redraw the view; the device they carry is ignored.
        connect(deviceList, &DeviceList::deviceListSelected, this,
                &VisibleDevicesWidget::onDeviceListChanged);
        connect(deviceList, &DeviceList::deviceListChanged, this, &VisibleDevicesWidget::onDeviceListChanged);
    }

    // Names for finding the parts in the widget tree (tests, accessibility
    // tools).
    const std::pair<QObject *, const char *> names[] = {
        {m_deviceFrame, "deviceFrame"},
        {m_pictureButton, "pictureButton"},
        {m_nameLabel, "nameLabel"},
        {m_panels, "panels"},
        {m_hintLabel, "hintLabel"},
        {m_modelLabel, "modelLabel"},
        {m_connectionIconLabel, "connectionIconLabel"},
        {m_setupButton, "setupButton"},
        {m_controlAppButton, "controlAppButton"},
        {m_statusTitleLabel, "statusTitleLabel"},
        {m_statusLineLabel, "statusLineLabel"},
        {m_statusVersionLabel, "statusVersionLabel"},
        {m_updateButton, "updateButton"},
        {m_leftArrow, "leftArrow"},
        {m_rightArrow, "rightArrow"},
    };
    // Object names are set only after the page builders ran, because those builders create most of
    // these members.
    for (const auto &name : names)
        name.first->setObjectName(QLatin1String(name.second));

    refresh();
}

VisibleDevicesWidget::~VisibleDevicesWidget()
{
    // The accessory belongs to its device; it must not die with the gallery.
    // The device list may already be gone, so nothing here touches it.
    returnAccessory();
}

void VisibleDevicesWidget::buildLauncherPage()
{
    auto *page = new QFrame;
    page->setFixedWidth(400);
    QVBoxLayout *column = new TightVBoxLayout;

    m_modelLabel = makeLabel(1, paletteGrey146, nullptr);
    m_modelLabel->setAlignment(Qt::AlignCenter);
    m_connectionIconLabel = new QLabel;
    m_connectionIconLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QHBoxLayout *modelRow = new TightHBoxLayout;
    modelRow->addStretch(1);
    modelRow->addWidget(m_modelLabel);
    modelRow->addWidget(m_connectionIconLabel);
    modelRow->addStretch(1);
    column->addLayout(modelRow);
    // 15 pixels below the model name, less the descent of its font.
    column->addSpacing(15 - QFontMetrics(m_modelLabel->font()).descent());

    auto *buttons = new QFrame;
    m_launcherRow = new QHBoxLayout;
    m_launcherRow->setSpacing(30);
    m_setupButton = new FlatImageButton(QStringLiteral(":/Setup"));
    m_setupButton->setHoverPixmap(QStringLiteral(":/Setup_Hover"));
    m_launcherRow->addWidget(m_setupButton);
    buttons->setLayout(m_launcherRow);
    // Created hidden inside the buttons frame; showControlApp adds it to the row only for a device
    // that has a control app.
    m_controlAppButton = new FlatImageButton(QPixmap(), buttons);
    m_controlAppButton->hide();
    column->addWidget(buttons, 0, Qt::AlignCenter);
    column->addSpacing(20);

    page->setLayout(column);
    m_panels->insertWidget(LauncherPage, page);
}

void VisibleDevicesWidget::buildStatusPage()
{
    auto *page = new QWidget;
    page->setFixedSize(400, 120);
    // Status labels are placed absolutely in the fixed 400 by 120 page, each a full-width line
    // tall and centred, at the given y.
    auto placeLabel = [page](int y) {
        QLabel *label = makeLabel(1, paletteGrey146, page);
        label->setFixedSize(400, QFontMetrics(label->font()).height());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->move(0, y);
        return label;
    };
    m_statusTitleLabel = placeLabel(6);
    m_statusLineLabel = placeLabel(40);
    m_statusVersionLabel = placeLabel(58);
    m_updateButton = new LauncherPushButton(tr("Update Now"), page);
    applyLauncherButtonStyle(m_updateButton);
    // Centred horizontally: (400 - 114) / 2 = 143, at y 95 below the version line at 58.
    m_updateButton->move((400 - 114) / 2, 95);
    m_panels->insertWidget(StatusPage, page);
}

QString VisibleDevicesWidget::discoveryUnavailableText()
{
    // The link's target is never read: any activation only emits addByIpClicked. %1 is filled with
    // the link colour.
    return tr("Network discovery is not available: the DNS-SD service (avahi-daemon) cannot be reached, so "
              "devices on the network cannot be found. Check that it is running or <a href=foo><font "
              "color=%1>Manually enter an IP address</font></a>.")
        .arg(linkColourName());
}

VisibleDevice *VisibleDevicesWidget::selectedDevice() const
{
    return deviceList ? deviceList->selectedDevice() : nullptr;
}

void VisibleDevicesWidget::onDeviceListChanged(VisibleDevice *)
{
    refresh();
}

void VisibleDevicesWidget::onDiscoveryAvailabilityChanged(bool available)
{
    // A repeat of the current state is ignored, so no redraw happens.
    if (discoveryAvailable == available)
        return;
    discoveryAvailable = available;
    refresh();
}

void VisibleDevicesWidget::refresh()
{
    // The accessory goes back before the selection is read, so a previous device's accessory never
    // stays in the box, including when the list is empty.
    returnAccessory();
    VisibleDevice *device = selectedDevice();
    if (!device) {
        showEmpty();
        return;
    }
    // Restores the 400-pixel widths after the wider empty state.
    m_deviceFrame->setFixedWidth(400);
    m_hintLabel->setFixedWidth(400);
    m_nameLabel->setFixedWidth(400);
    const int n = deviceList->count();
    const int i = deviceList->indexOf(device);
    // A selected device that is not found in the list leaves the rest of the view as it was.
    if (i < 0)
        return;
    showDevice(device, i, n);
}

void VisibleDevicesWidget::showEmpty()
{
    // The empty state is 470 wide so the longer hint text has room.
    m_deviceFrame->setFixedWidth(470);
    m_hintLabel->setFixedWidth(470);
    m_nameLabel->setFixedWidth(470);
    m_pictureButton->setPixmap(noDevicePicture);
    m_pictureButton->setEnabled(false);
    m_nameLabel->setText(noDeviceFoundText());
    // "(avahi-daemon)" and "DNS-SD" stay whole on their lines; the hint is
    // not selectable, so nobody copies the marks.
    m_hintLabel->setText(
        keepNamesWhole(discoveryAvailable ? noDeviceHelpText() : discoveryUnavailableText(), Qt::RichText));
    m_panels->setCurrentIndex(HintPage);
    m_leftArrow->hide();
    m_rightArrow->hide();
}

void VisibleDevicesWidget::showDevice(VisibleDevice *device, int index, int count)
{
    m_pictureButton->setPixmap(device->image());
    // Long names are cut with an ellipsis at the right to fit the 400-pixel label.
    m_nameLabel->setText(elidedText(m_nameLabel, device->displayName(), Qt::ElideRight));
    showControlApp(device);
    // An update-only device cannot be opened: the picture is disabled, the status page shows, and
    // no accessory is borrowed.
    if (device->isUpdateOnly()) {
        m_pictureButton->setEnabled(false);
        showStatus(device);
    } else {
        m_pictureButton->setEnabled(true);
        m_panels->setCurrentIndex(LauncherPage);
        showModelName(device);
        m_setupButton->setVisible(device->isSetupAvailable());
        borrowAccessory(device);
    }
    // With 3 devices, index 0 shows only the right arrow and index 2 only the left arrow; a single
    // device shows neither.
    m_leftArrow->setVisible(index > 0);
    m_rightArrow->setVisible(index < count - 1);
}

void VisibleDevicesWidget::showControlApp(VisibleDevice *device)
{
    if (device->hasControlApp()) {
        m_controlAppButton->setHoverPixmap(device->controlAppHoverIcon());
        m_controlAppButton->setPixmap(device->controlAppIcon());
        m_controlAppButton->show();
        // The check keeps the button from being added to the row twice when the same kind of
        // device is shown again.
        if (m_launcherRow->indexOf(m_controlAppButton) < 0)
            m_launcherRow->addWidget(m_controlAppButton);
    } else {
        // Taken out of the row so that the hidden button leaves no gap beside the setup button.
        m_launcherRow->removeWidget(m_controlAppButton);
        m_controlAppButton->hide();
    }
}

void VisibleDevicesWidget::showStatus(VisibleDevice *device)
{
    m_panels->setCurrentIndex(StatusPage);
    m_statusTitleLabel->setText(device->updateStatusTitle());
    // The version line and the update button appear only when an update is available.
    if (device->isUpdateAvailable()) {
        m_statusLineLabel->setText(tr("Software update available."));
        m_statusVersionLabel->show();
        m_updateButton->show();
        m_statusVersionLabel->setText(device->availableVersion());
    } else {
        m_statusLineLabel->setText(tr("Software is up to date."));
        m_statusVersionLabel->hide();
        m_updateButton->hide();
    }
}

void VisibleDevicesWidget::showModelName(VisibleDevice *device)
{
    const QPixmap icon = device->launcherConnectionIcon();
    // Without an icon, the name may use all 400 pixels. With an icon 30 wide, the icon label is 40
    // and the room is 360, so a name 380 wide is cut to 360.
    int room = 400;
    if (icon.isNull()) {
        m_connectionIconLabel->hide();
    } else {
        const int iconWidth = pictureWidth(icon);
        m_connectionIconLabel->setPixmap(icon);
        m_connectionIconLabel->setFixedWidth(iconWidth + 10);
        m_connectionIconLabel->show();
        room = 390 - iconWidth;
    }
    const QString name = device->modelName();
    const QFontMetrics metrics(m_modelLabel->font());
    const int width = metrics.horizontalAdvance(name);
    if (width > room) {
        // qMax keeps the width at zero or more when an icon is wider than 390.
        m_modelLabel->setFixedWidth(qMax(room, 0));
        m_modelLabel->setText(metrics.elidedText(name, Qt::ElideRight, qMax(room, 0)));
    } else {
        // The label takes exactly its text width, so the row's two stretches centre the name and
        // the icon together.
        m_modelLabel->setFixedWidth(width);
        m_modelLabel->setText(name);
    }
}

void VisibleDevicesWidget::borrowAccessory(VisibleDevice *device)
{
    QWidget *accessory = device->accessoryWidget();
    if (!accessory)
        return;
    // The previous parent is remembered so that returnAccessory can hand the widget back.
    m_accessoryOwner = accessory->parentWidget();
    // Reparenting hides a widget, which is why show is called after adding it to the box.
    accessory->setParent(this);
    m_accessoryBox->addWidget(accessory, 0, Qt::AlignHCenter | Qt::AlignTop);
    accessory->show();
    m_shownAccessory = accessory;
}

void VisibleDevicesWidget::returnAccessory()
{
    QWidget *accessory = m_shownAccessory;
    // Cleared first, so a second call, as from refresh followed by the destructor, does nothing.
    m_shownAccessory = nullptr;
    if (!accessory)
        return;
    accessory->hide();
    m_accessoryBox->removeWidget(accessory);
    // The accessory goes back to its remembered parent, and its owner is forgotten until the next
    // borrow.
    accessory->setParent(m_accessoryOwner);
    m_accessoryOwner = nullptr;
}

void VisibleDevicesWidget::onDeviceClicked()
{
    VisibleDevice *device = selectedDevice();
    // Clicks are ignored when there is no selection or the device offers no setup; the disabled
    // picture also sends none.
    if (!device || !device->isSetupAvailable())
        return;
    m_pictureButton->clearFocus();
    m_setupButton->clearFocus();
    emit requestShowDevice(device);
}

void VisibleDevicesWidget::onControlAppClicked()
{
    if (VisibleDevice *device = selectedDevice())
        emit requestShowControlApp(device);
}

void VisibleDevicesWidget::onUpdateButtonClicked()
{
    if (VisibleDevice *device = selectedDevice())
        emit requestFirmwareUpdate(device);
}

void VisibleDevicesWidget::onLeftClicked()
{
    // The list's selection signal comes back here as a refresh, which draws the newly selected
    // device.
    if (deviceList)
        deviceList->selectPrevious();
}

void VisibleDevicesWidget::onRightClicked()
{
    if (deviceList)
        deviceList->selectNext();
}
