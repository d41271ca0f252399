// The mini plug-in's own product values: what the framework compiled into
// the plug-in shows for it (its dialogs' texts and accent colour).
#include "contract/ProductTexts.h"
#include "style/LookAndFeel.h"

#include <QCoreApplication>

// The accent colour as red, green and blue values in the range 0-255.
const QColor accentColour(57, 115, 221);

namespace {

// Translates a source text in the "QObject" context, so all of the product texts share one
// translation context. Qt returns the source unchanged when no loaded translator has it.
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
    return QStringLiteral("0.1");
}

QString productTitle()
{
    return text("Pellomaris Vorlant Mini Converters Setup");
}

QString productYearText()
{
    return QStringLiteral("1999");
}

QString noDeviceFoundAtText()
{
    return text("No Vorlant Mini Converter found at %1");
}

QString addDeviceTitle()
{
    return text("Add a Vorlant Mini Converter");
}

QString lookingForDeviceText()
{
    return text("Looking for a Vorlant Mini at %1 ...");
}

QString noDeviceFoundText()
{
    return text("No Vorlant Mini Converters found.");
}

// The text is translated before arg() fills %1 with linkColourName(). The placeholder therefore
// survives translation, and the link takes the look-and-feel's link colour.
QString noDeviceHelpText()
{
    return text("Check that your Vorlant Mini Converter is connected properly or <a href=foo><font "
                "color=%1>Manually enter an IP address</font></a>.")
        .arg(linkColourName());
}

bool productHasMainMenu()
{
    return true;
}
