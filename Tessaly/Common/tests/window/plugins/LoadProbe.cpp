/*
 * Each probe family creates its one device lazily on start and reports its directory and window
 * title; the plug-in base builds one family per name only after accepts() agrees.
 */
#include "LoadProbe.h"

#include "window/TessalyWindow.h"

LoadProbeFamily::LoadProbeFamily(const QString &name, const QString &directory, TessalyWindow *window)
    : m_name(name), m_directory(directory), m_window(window)
{
}

LoadProbeFamily::~LoadProbeFamily()
{
    // The family owns its device, which stays null until start runs.
    delete m_device;
}

void LoadProbeFamily::start()
{
    // A second start does nothing, so each family announces its device at most once.
    if (m_device)
        return;
    m_device = new LoadProbeDevice(m_name);
    emit deviceArrived(m_device);
    if (m_window)
        m_window->notifyDeviceChanged(m_device);
}

QString LoadProbeFamily::versionReport()
{
    return m_directory + QLatin1Char('\n') + (m_window ? m_window->windowTitle() : QString());
}

bool LoadProbePluginBase::initialise(QDir pluginDirectory, TessalyWindow *window)
{
    // A refusing plug-in is unloaded again, so it registers and creates
    // nothing before it refuses.
    if (!accepts())
        return false;
    registerContractMetaTypes();
    for (const QString &name : familyNames())
        m_families.append(new LoadProbeFamily(name, pluginDirectory.absolutePath(), window));
    return true;
}
