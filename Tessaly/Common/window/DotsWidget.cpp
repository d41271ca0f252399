/*
 * Mirrors the DeviceList as a row of image buttons. Every add, remove or selection signal brings
 * the number of dots back into line with the list and lights the selected device's dot. Clicks go
 * the other way: the dot lights at once, and the device at its position is selected.
 */
#include "window/DotsWidget.h"

#include "window/DeviceList.h"
#include "widgets/FlatImageButton.h"
#include "contract/VisibleDevice.h"

#include <QHBoxLayout>

DotsWidget::DotsWidget(DeviceList *list, QWidget *parent)
    : QFrame(parent), row(new QHBoxLayout(this)), dotOffPicture(QStringLiteral(":/Dot_Off")),
      dotOnPicture(QStringLiteral(":/Dot_On")), deviceList(list)
{
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (deviceList) {
        connect(deviceList, &DeviceList::deviceListAdded, this, &DotsWidget::onDeviceListChanged);
        connect(deviceList, &DeviceList::deviceListRemoved, this, &DotsWidget::onDeviceListChanged);
        connect(deviceList, &DeviceList::deviceListSelected, this, &DotsWidget::onDeviceListChanged);
    }
}

void DotsWidget::addDot()
{
    auto *dot = new FlatImageButton(dotOffPicture, this);
    connect(dot, &QAbstractButton::clicked, this, &DotsWidget::onDotClicked);
    dotButtons.append(dot);
    row->addWidget(dot);
}

void DotsWidget::onDeviceListChanged(VisibleDevice *)
{
    const int n = deviceList ? deviceList->count() : 0;
    while (dotButtons.size() < n) {
        addDot();
        // Visibility is checked after each added dot: a lone dot is hidden, and the dots are shown
        // again once there are two.
        updateDotVisibility();
    }
    while (dotButtons.size() > n) {
        // All dots look alike until lit, so the first one goes.
        FlatImageButton *dot = dotButtons.takeFirst();
        row->removeWidget(dot);
        if (dot == m_litDot)
            m_litDot = nullptr;
        // Deletion waits for the event loop, so hiding the dot makes it vanish from the row at
        // once.
        dot->hide();
        dot->deleteLater();
        updateDotVisibility();
    }
    // With an empty list every dot has gone, and m_litDot was cleared above if it was lit.
    if (n >= 1) {
        const int selected = deviceList->selectedIndex();
        // The lit dot is picked by index, so after the first dot is dropped the remaining dots
        // match the list's positions.
        m_litDot = selected >= 0 && selected < n ? dotButtons[selected] : nullptr;
        refreshDots();
    }
}

void DotsWidget::refreshDots()
{
    // Every dot gets a picture, which also turns off a dot that was lit before.
    for (FlatImageButton *dot : qAsConst(dotButtons))
        dot->setPixmap(dot == m_litDot ? dotOnPicture : dotOffPicture);
}

void DotsWidget::updateDotVisibility()
{
    if (dotButtons.size() == 1) {
        dotButtons.first()->hide();
    } else {
        for (FlatImageButton *dot : qAsConst(dotButtons))
            dot->show();
    }
}

void DotsWidget::onDotClicked()
{
    auto *dot = qobject_cast<FlatImageButton *>(sender());
    const int index = dotButtons.indexOf(dot);
    if (index < 0 || !deviceList)
        return; // not one of the current dots
    // select() emits deviceListSelected, which comes back through onDeviceListChanged and lights
    // the same dot by the list's index.
    m_litDot = dot;
    refreshDots();
    deviceList->select(index);
}
