/*
 * Registers the compiled-in artwork and the three application fonts at most once per process, each
 * through a function-local static, so repeated calls cost nothing.
 */
#include "style/FrameworkResources.h"

#include <QFontDatabase>
#include <QString>

static void initialiseArtwork()
{
    Q_INIT_RESOURCE(tessaly_artwork);
}

void registerFrameworkResources()
{
    static const bool done = (initialiseArtwork(), true);
    (void)done;
}

static bool addFonts()
{
    bool all = true;
    for (const char *path : {":/OpenSans-Light", ":/OpenSans-Regular", ":/OpenSans-Semibold"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) < 0)
            all = false;
    }
    return all;
}

bool registerApplicationFonts()
{
    registerFrameworkResources();
    // The font result is kept from the first call, so a failure is not retried.
    static const bool registered = addFonts();
    return registered;
}
