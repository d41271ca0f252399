/*
 * Plug-in accepted by initialise yet giving no family, so it adds nothing to the family count.
 */
#include "LoadProbe.h"

// Accepted, with no family.
class EmptyPlugin : public LoadProbePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.EmptyPlugin" FILE "version.json")

protected:
    QStringList familyNames() const override { return {}; }
};

#include "EmptyPlugin.moc"
