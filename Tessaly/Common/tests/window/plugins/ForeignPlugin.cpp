#include <QObject>
#include <QtPlugin>

// A Qt plug-in of some other kind: its root object does not implement the
// Tessaly plug-in interface.
class ForeignPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.SomethingElse/1.0" FILE "version.json")
};

#include "ForeignPlugin.moc"
