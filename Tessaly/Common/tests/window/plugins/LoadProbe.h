#pragma once

// Plug-ins for the loading tests. Each family reports, through its version
// report, the directory its plug-in was initialised with and the title of the
// window it was given; when started it announces one device and tells the
// window that the device changed (a call from this deliverable's copy of the
// window class into the host's window).
#include "contract/ProductFamilyBase.h"
#include "contract/TessalyPlugin.h"
#include "contract/VisibleDevice.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

class LoadProbeDevice : public VisibleDeviceBase
{
public:
    explicit LoadProbeDevice(const QString &name) : m_name(name) {}
    QString familyName() override { return m_name; }
    QString modelName() override { return m_name; }
    QPixmap image() override { return QPixmap(); }
    QPixmap thumbnail() override { return QPixmap(); }
    QString displayName() override { return m_name + QStringLiteral(" device"); }

private:
    QString m_name;
};

class LoadProbeFamily : public ProductFamilyBase
{
    Q_OBJECT

public:
    LoadProbeFamily(const QString &name, const QString &directory, TessalyWindow *window);
    ~LoadProbeFamily() override;

    QString familyName() override { return m_name; }
    void start() override;
    // "<directory>\n<window title>"
    QString versionReport() override;

private:
    QString m_name;
    QString m_directory;
    TessalyWindow *m_window;
    LoadProbeDevice *m_device = nullptr;
};

class LoadProbePluginBase : public QObject, public TessalyPlugin
{
    Q_OBJECT
    Q_INTERFACES(TessalyPlugin)

public:
    // The plug-in owns its families: Qt deletes the plug-in object when the
    // process ends.
    ~LoadProbePluginBase() override { qDeleteAll(m_families); }

    bool initialise(QDir pluginDirectory, TessalyWindow *window) override;
    QVector<ProductFamily *> *productFamilies() override { return &m_families; }

protected:
    virtual QStringList familyNames() const = 0;
    virtual bool accepts() const { return true; }

private:
    QVector<ProductFamily *> m_families;
};
