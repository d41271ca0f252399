#pragma once

#include <QDir>
#include <QObject>
#include <QVector>

class ProductFamily;
class TessalyWindow;

// The interface every plug-in's root object implements (as its second base,
// after QObject). The host accepts a loaded object when its qt_metacast
// answers the interface id below, calls initialise once, and then, only when
// that succeeded, asks for the plug-in's product families.
class TessalyPlugin
{
public:
    virtual ~TessalyPlugin() = default;

    // Called once after loading, with the plug-in's own directory and the
    // host's main window. The plug-in sets up its resource directory and its
    // meta-types and creates its families; false makes the host unload it.
    virtual bool initialise(QDir pluginDirectory, TessalyWindow *window) = 0;

    // The plug-in's families, owned by the plug-in. The host copies the
    // pointers and never deletes a family.
    virtual QVector<ProductFamily *> *productFamilies() = 0;
};

#define TessalyPlugin_iid "com.vivorevaruzarove.Tessaly.TessalyPlugin/1.0"
Q_DECLARE_INTERFACE(TessalyPlugin, TessalyPlugin_iid)

// The plug-in interface of a loaded root object, or null when the object does
// not implement it. Works across deliverables: each carries its own copy of
// the framework's meta-objects, so the interface is asked for by its id
// through qt_metacast, never with qobject_cast on a foreign meta-object.
inline TessalyPlugin *tessalyPluginCast(QObject *object)
{
    return object ? static_cast<TessalyPlugin *>(object->qt_metacast(TessalyPlugin_iid)) : nullptr;
}
