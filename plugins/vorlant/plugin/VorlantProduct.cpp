// The large family plug-in's own product values: what the framework compiled
// into the plug-in shows for it (its dialogs' texts and accent colour).
#include "contract/ProductTexts.h"
#include "style/LookAndFeel.h"

#include <QCoreApplication>

// The accent colour for this family's dialogs, as an RGB triple.
const QColor accentColour(42, 120, 200);

QPixmap productAboutIcon()
{
    // Loaded from the Qt resource system, so the result is a null pixmap if that resource is not
    // compiled in.
    return QPixmap(QStringLiteral(":/AboutIcon"));
}

QString productVersionText()
{
    return QStringLiteral("6.1");
}

QString productTitle()
{
    // Translated in the VorlantPlugin context, so translation files must use that context for
    // every text here.
    return QCoreApplication::translate("VorlantPlugin", "Pellomaris Vorlant");
}

QString productYearText()
{
    return QString::number(2017);
}

QString noDeviceFoundAtText()
{
    // The %1 placeholder is left unfilled here, so callers must fill it with arg().
    return QCoreApplication::translate("VorlantPlugin", "No Vorlant found at %1.");
}

QString addDeviceTitle()
{
    return QCoreApplication::translate("VorlantPlugin", "Add a Vorlant");
}

QString lookingForDeviceText()
{
    return QCoreApplication::translate("VorlantPlugin", "Looking for a Vorlant at %1 ...");
}

QString noDeviceFoundText()
{
    return QCoreApplication::translate("VorlantPlugin", "No Vorlant found.");
}

QString noDeviceHelpText()
{
    // The accent colour's name fills %1 inside the font tag, so a translation must keep that
    // placeholder.
    return QCoreApplication::translate("VorlantPlugin",
                                       "Check that your Vorlant is connected properly or <a href=foo><font "
                                       "color=%1>Manually enter an IP address</font></a>.")
        .arg(accentColourName());
}

bool productHasMainMenu()
{
    return true;
}
