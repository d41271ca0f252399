/*
 * Plug-in whose initialise returns false before creating any family, so the loader unloads it
 * again.
 */
#include "LoadProbe.h"

// Its initialise answers false.
class RefusingPlugin : public LoadProbePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.RefusingPlugin" FILE "version.json")

protected:
    // initialise checks accepts() first, so this name never becomes a family.
    QStringList familyNames() const override { return {QStringLiteral("Refused")}; }
    bool accepts() const override { return false; }
};

#include "RefusingPlugin.moc"
