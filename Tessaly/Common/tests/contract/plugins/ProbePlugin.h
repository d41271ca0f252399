#pragma once

// A small plug-in for the linking test. Its family reports what the
// framework compiled into this plug-in sees: the product texts, the accent
// colour and the resource directory of this deliverable.
#include "contract/ProductFamilyBase.h"
#include "contract/TessalyPlugin.h"
#include "contract/VisibleDevice.h"

#include <QObject>
#include <QVector>

class ProbeDevice : public VisibleDeviceBase
{
public:
    QString familyName() override;
    QString modelName() override;
    QPixmap image() override;
    QPixmap thumbnail() override;
    QString displayName() override;
};

class ProbeFamily : public ProductFamilyBase
{
    Q_OBJECT

public:
    ~ProbeFamily() override;

    QString familyName() override;
    void start() override;
    // Lines: title, accent colour name, link colour name, help text, resource
    // path of "data-bd5d.bin", version.
    QString versionReport() override;
    // Puts a card push button named "probeButton" on the parent.
    void showDevice(VisibleDevice *device, QWidget *parent) override;

private:
    ProbeDevice *m_device = nullptr;
};

class ProbePluginBase : public QObject, public TessalyPlugin
{
    Q_OBJECT
    Q_INTERFACES(TessalyPlugin)

public:
    // The plug-in owns its families: Qt deletes the plug-in object when the
    // process ends.
    ~ProbePluginBase() override { qDeleteAll(m_families); }

    bool initialise(QDir pluginDirectory, TessalyWindow *window) override;
    QVector<ProductFamily *> *productFamilies() override;

private:
    QVector<ProductFamily *> m_families;
};
