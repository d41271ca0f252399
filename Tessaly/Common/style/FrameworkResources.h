#pragma once

// The framework's compiled-in resources: the interface pictures (":/Name"),
// the About picture (":/AboutIcon") and the application fonts
// (":/OpenSans-Light", ":/OpenSans-Regular", ":/OpenSans-Semibold"). The host
// registers them before any plug-in loads; plug-ins find them in the host's
// process.

// Makes the resources available (idempotent).
void registerFrameworkResources();

// Registers the three application fonts with Qt's font database, under the
// family names the font roles ask for. False when a font could not be
// registered (the font roles then fall back to other fonts).
bool registerApplicationFonts();
