// The host program: makes the application and the main window, loads the
// plug-ins found beside the program, shows the window and runs the event
// loop. The window's post-show step then starts the families and discovery.
#include "BuildInformation.h"
#include "style/FrameworkResources.h"
#include "window/TessalyWindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The pictures and fonts every deliverable's widgets load; plug-ins use
    // these copies, so they are registered before any plug-in loads.
    registerFrameworkResources();

    auto window = std::make_unique<TessalyWindow>();
    window->setBuildInformation(QStringLiteral(PM_BUILD_TIME), QStringLiteral(PM_BUILD_TAG),
                                QStringLiteral(PM_BUILD_REVISION));
    window->loadPlugins(window->pluginDirectories());
    window->show();
    const int result = app.exec();
    // The window goes before the application (its destructor runs the
    // families' shut-down hooks).
    window.reset();
    return result;
}
