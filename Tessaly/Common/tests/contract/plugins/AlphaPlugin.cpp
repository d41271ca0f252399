/*
 * The Alpha probe: ProbePluginBase under Alpha's own IID, with the shared probe.json metadata.
 */
#include "ProbePlugin.h"

class AlphaPlugin : public ProbePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.AlphaPlugin" FILE "probe.json")
};

#include "AlphaPlugin.moc"
