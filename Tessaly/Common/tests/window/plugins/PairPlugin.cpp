#include "LoadProbe.h"

// Two families, with a version in its metadata.
class PairPlugin : public LoadProbePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.PairPlugin" FILE "version.json")

protected:
    QStringList familyNames() const override { return {QStringLiteral("PairFirst"), QStringLiteral("PairSecond")}; }
};

#include "PairPlugin.moc"
