#pragma once

#include "contract/TessalyPlugin.h"

#include <QObject>
#include <QVector>

// The mini family's plug-in object, the one instance Qt's plug-in loader
// makes. Initialise sets up the resource directory and makes the plug-in's
// one family, which lives until the process ends.
class VorlantMiniPlugin : public QObject, public TessalyPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.VorlantMiniPlugin" FILE "VorlantMiniPlugin.json")
    Q_INTERFACES(TessalyPlugin)

public:
    VorlantMiniPlugin();
    ~VorlantMiniPlugin() override;

    bool initialise(QDir pluginDirectory, TessalyWindow *window) override;
    QVector<ProductFamily *> *productFamilies() override;

private:
    QVector<ProductFamily *> m_families;
};
