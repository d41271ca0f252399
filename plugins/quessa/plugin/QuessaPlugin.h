#pragma once

#include "contract/TessalyPlugin.h"

#include <QObject>
#include <QVector>

// The video-over-IP family's plug-in object, the one instance Qt's plug-in
// loader makes. Initialise sets up the resource directory and makes the
// plug-in's one family (which opens a device's product card when the
// gallery shows it); the family lives until the process ends.
class QuessaPlugin : public QObject, public TessalyPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.QuessaPlugin" FILE "QuessaPlugin.json")
    Q_INTERFACES(TessalyPlugin)

public:
    QuessaPlugin();
    ~QuessaPlugin() override;

    bool initialise(QDir pluginDirectory, TessalyWindow *window) override;
    QVector<ProductFamily *> *productFamilies() override;

private:
    QVector<ProductFamily *> m_families;
};
