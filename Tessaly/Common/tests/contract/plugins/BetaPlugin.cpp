/*
 * The Beta probe: ProbePluginBase under Beta's own IID, with the shared probe.json metadata.
 */
#include "ProbePlugin.h"

class BetaPlugin : public ProbePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.BetaPlugin" FILE "probe.json")
};

#include "BetaPlugin.moc"
