#pragma once

#include "contract/TessalyPlugin.h"

#include <QObject>
#include <QVector>

// The large family's plug-in object, the one instance Qt's plug-in loader
// makes. Initialise sets up the resource directory and the meta-types and
// makes the plug-in's one family, which lives until the process ends.
class VorlantPlugin : public QObject, public TessalyPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.VorlantPlugin" FILE "VorlantPlugin.json")
    Q_INTERFACES(TessalyPlugin)

public:
    VorlantPlugin();
    ~VorlantPlugin() override;

    bool initialise(QDir pluginDirectory, TessalyWindow *window) override;
    QVector<ProductFamily *> *productFamilies() override;

private:
    QVector<ProductFamily *> m_families;
};
