#include "LoadProbe.h"

// One family; its metadata has no version.
class NoVersionPlugin : public LoadProbePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.NoVersionPlugin")

protected:
    QStringList familyNames() const override { return {QStringLiteral("NoVersion")}; }
};

#include "NoVersionPlugin.moc"
