/*
 * Gives every block tab its shared behaviour: each tab starts marked as changed, can add a warning
 * row naming the links that allow a change, and can show a check box state without the box's
 * signals.
 */
#include "BlockSettingsTab.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

BlockSettingsTab::BlockSettingsTab(QWidget *parent) : SettingsTab(parent)
{
    setStatus(Changed);
}

BlockSettingsTab::~BlockSettingsTab() = default;

// When both USB and network are flagged, the USB sentence is used, but a picture is added for
// every flag. For example, UseUsb | UseNetwork gives "Connect using USB " plus the tail, under the
// USB and network pictures; with no flag the row holds the tail alone and no picture.
QLabel *BlockSettingsTab::addConnectionWarning(int flags, const QString &tail)
{
    QString text;
    if (flags & UseUsb) {
        text = tr("Connect using USB ");
        if (flags & UseFrontPanel)
            text += tr("or use the front panel ");
    } else if (flags & UseNetwork) {
        text = tr("Disconnect USB and connect over the network ");
        if (flags & UseFrontPanel)
            text += tr("or use the front panel ");
    } else if (flags & UseFrontPanel) {
        text = tr("Use the front panel ");
    }
    text += tail;
    QList<QPixmap> pictures;
    if (flags & UseUsb)
        pictures.append(QPixmap(QStringLiteral(":/Warning_USB")));
    if (flags & UseNetwork)
        pictures.append(QPixmap(QStringLiteral(":/Warning_Network")));
    if (flags & UseFrontPanel)
        pictures.append(QPixmap(QStringLiteral(":/Warning_Panel")));
    return addWarningRow(text, pictures, false);
}

void BlockSettingsTab::showChecked(QCheckBox *box, bool checked)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}
