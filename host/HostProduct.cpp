// The host program's product values: the texts and pictures the framework
// shows for the host (About box, add-by-address dialog, empty gallery).
#include "style/LookAndFeel.h"
#include "contract/ProductTexts.h"

#include <QObject>

const QColor accentColour(42, 120, 200);

QPixmap productAboutIcon()
{
    return QPixmap(QStringLiteral(":/AboutIcon"));
}

QString productVersionText()
{
    return QStringLiteral("6.1");
}

QString productTitle()
{
    return QObject::tr("Pellomaris Vorlant");
}

QString productYearText()
{
    return QString::number(2017);
}

QString noDeviceFoundAtText()
{
    return QObject::tr("No Vorlant found at %1.");
}

QString addDeviceTitle()
{
    return QObject::tr("Add a Vorlant");
}

QString lookingForDeviceText()
{
    return QObject::tr("Looking for a Vorlant at %1 ...");
}

QString noDeviceFoundText()
{
    return QObject::tr("No Vorlant found.");
}

QString noDeviceHelpText()
{
    return QObject::tr("Check that your Vorlant is connected properly or <a href=foo><font "
                       "color=%1>Manually enter an IP address</font></a>.")
        .arg(accentColourName());
}

bool productHasMainMenu()
{
    return true;
}
