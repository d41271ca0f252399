// The video-over-IP plug-in's own product values: what the framework
// compiled into the plug-in shows for it (its dialogs' texts and accent
// colour).
#include "contract/ProductTexts.h"
#include "style/LookAndFeel.h"

#include <QCoreApplication>

const QColor accentColour(57, 115, 221);

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("QObject", source);
}

} // namespace

QPixmap productAboutIcon()
{
    return QPixmap(QStringLiteral(":/AboutIcon"));
}

QString productVersionText()
{
    return QStringLiteral("1.0");
}

QString productTitle()
{
    return text("Pellomaris Quessa Setup");
}

QString productYearText()
{
    return QStringLiteral("1999");
}

QString noDeviceFoundAtText()
{
    return text("No Quessa found at %1.");
}

QString addDeviceTitle()
{
    return text("Add a Quessa");
}

QString lookingForDeviceText()
{
    return text("Looking for an Quessa at %1 ...");
}

QString noDeviceFoundText()
{
    return text("No Quessa found.");
}

QString noDeviceHelpText()
{
    return text("Check that your Quessa is connected properly or <a href=foo><font color=%1>Manually enter an IP "
                "address</font></a>.")
        .arg(linkColourName());
}

bool productHasMainMenu()
{
    return true;
}
