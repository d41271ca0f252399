#include "family/VorlantResources.h"

#include <QtGlobal>

// Outside any namespace, as the resource initialiser requires.
static void initialiseVorlantArtwork()
{
    Q_INIT_RESOURCE(vorlant_artwork);
}

void registerVorlantResources()
{
    static const bool done = (initialiseVorlantArtwork(), true);
    (void)done;
}
