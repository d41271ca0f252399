#include "EmulatedBusFromEnvironment.h"

#include "UsbBus.h"

#include <QStringList>

#include <cstdio>

namespace UsbEmulation {

bool readEmulatedDeviceList(const QString &text, const ItemReader &read, std::vector<Plugger> *pluggers,
                            QString *error)
{
    pluggers->clear();
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Plugger plugger = read(item, error);
        if (!plugger) {
            pluggers->clear();
            return false;
        }
        pluggers->push_back(std::move(plugger));
    }
    return true;
}

bool installEmulatedBusFromEnvironment(const char *variable, const ItemReader &read)
{
    if (!qEnvironmentVariableIsSet(variable))
        return false;
    std::vector<Plugger> pluggers;
    QString error;
    if (!readEmulatedDeviceList(qEnvironmentVariable(variable), read, &pluggers, &error)) {
        std::fprintf(stderr, "%s ignored: %s\n", variable, error.toLocal8Bit().constData());
        return false;
    }
    // The buses and their devices live until the process ends: plug-ins are
    // never unloaded.
    static auto *kept = new std::vector<std::pair<std::unique_ptr<PlatformUsb::FakeUsbBus>,
                                                  std::vector<std::shared_ptr<void>>>>;
    kept->emplace_back(std::make_unique<PlatformUsb::FakeUsbBus>(), std::vector<std::shared_ptr<void>>());
    PlatformUsb::FakeUsbBus *bus = kept->back().first.get();
    for (const Plugger &plug : pluggers)
        kept->back().second.push_back(plug(*bus));
    PlatformUsb::setDefaultBus(bus);
    return true;
}

} // namespace UsbEmulation
