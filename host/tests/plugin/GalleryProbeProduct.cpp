// The product definitions every deliverable makes, for the gallery probe.
#include "LookAndFeel.h"
#include "ProductTexts.h"

#include <QObject>

// Gives the gallery probe build its product identity and wording: a fixed accent colour, the about
// icon from a Qt resource path, and constant title, version, year and probe-search messages, each
// built fresh on every call with no shared state.
const QColor accentColour(42, 120, 200);

QPixmap productAboutIcon()
{
    return QPixmap(QStringLiteral(":/AboutIcon"));
}

QString productVersionText()
{
    return QStringLiteral("0.1");
}

QString productTitle()
{
    return QStringLiteral("Gallery Probe");
}

QString productYearText()
{
    return QString::number(2026);
}

QString noDeviceFoundAtText()
{
    // The %1 is a placeholder left for the caller to fill, in the manner of QString::arg.
    return QStringLiteral("No probe found at %1.");
}

QString addDeviceTitle()
{
    return QStringLiteral("Add a probe");
}

QString lookingForDeviceText()
{
    return QStringLiteral("Looking for a probe at %1 ...");
}

QString noDeviceFoundText()
{
    return QStringLiteral("No probe found.");
}

QString noDeviceHelpText()
{
    return QStringLiteral("No probe.");
}

bool productHasMainMenu()
{
    return false;
}
