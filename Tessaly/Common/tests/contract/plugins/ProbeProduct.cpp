// The product definitions of a probe plug-in; PROBE_NAME and PROBE_ACCENT
// (red, green, blue) come from the build.
#include "style/LookAndFeel.h"
#include "contract/ProductTexts.h"

#include <QObject>

// Built from the three PROBE_ACCENT components. The framework's colour functions compiled into
// this plug-in read it to make the accent and link colour names.
const QColor accentColour(PROBE_ACCENT);

QPixmap productAboutIcon()
{
    return QPixmap(QStringLiteral(":/AboutIcon"));
}

QString productVersionText()
{
    // The literals join at compile time, so PROBE_NAME Alpha gives "Alpha 1.0".
    return QStringLiteral(PROBE_NAME " 1.0");
}

QString productTitle()
{
    // For Alpha this gives "Probe Alpha", which is also the family name.
    return QObject::tr("Probe " PROBE_NAME);
}

QString productYearText()
{
    return QString::number(2026);
}

QString noDeviceFoundAtText()
{
    return QObject::tr("No " PROBE_NAME " found at %1.");
}

QString addDeviceTitle()
{
    return QObject::tr("Add a " PROBE_NAME);
}

QString lookingForDeviceText()
{
    return QObject::tr("Looking for a " PROBE_NAME " at %1 ...");
}

QString noDeviceFoundText()
{
    return QObject::tr("No " PROBE_NAME " found.");
}

QString noDeviceHelpText()
{
    // %1 is filled with linkColourName, so the link carries this plug-in's colour.
    return QObject::tr("Check that your " PROBE_NAME " is connected properly or <a href=foo><font "
                       "color=%1>Manually enter an IP address</font></a>.")
        .arg(linkColourName());
}

bool productHasMainMenu()
{
    return false;
}
