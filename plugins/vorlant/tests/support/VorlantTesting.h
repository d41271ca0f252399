#pragma once

// What the plug-in's tests share: a private class registry with a control
// library registered in it, and the device emulator on the control
// protocol's own port at a loopback address of its own.

#include "ComRegistry.h"
#include "EmulatorProcess.h"
#include "ScopedRegistryFile.h"
#include "VorlantAPI.h"

#include "discovery/BonjourInfo.h"

#include <QByteArray>
#include <QString>

#include <climits>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace VorlantTesting {

inline std::string discoveryServerKey()
{
    return "CLSID\\" + GuidToString(CLSID_CVorlantDiscovery) + "\\InprocServer32";
}

// A registry file of the test's own (VORLANT_REGISTRY points at it while the
// object lives), with the given in-process server registered for the
// discovery class, or with nothing registered for an empty path.
class PrivateRegistry
{
public:
    explicit PrivateRegistry(const std::string &library = std::string())
    {
        if (library.empty())
            return;
        char resolved[PATH_MAX];
        if (realpath(library.c_str(), resolved))
            m_registered = ComRegistry::SetValue(discoveryServerKey(), "", resolved) == ERROR_SUCCESS;
    }
    bool valid() const { return m_file.valid(); }
    bool registered() const { return m_registered; }
    const std::string &path() const { return m_file.path(); }

private:
    ScopedRegistryFile m_file;
    bool m_registered = false;
};

// A DNS-SD record of a large-family device: TXT "class", "name" (the model),
// "release version" and, unless null, "unique id".
inline BonjourInfo networkInfo(const std::string &instance, const QString &uniqueId,
                               const QString &model = "Vorlant Kelmar", const QString &deviceClass = "Vorlant",
                               const QString &address = QString())
{
    BonjourInfo info(BonjourDevice(instance, "_pellomaris._tcp.", "local."), address);
    QByteArray txt;
    auto add = [&txt](const QString &pair) {
        const QByteArray bytes = pair.toUtf8();
        txt.append(char(bytes.size()));
        txt.append(bytes);
    };
    add("class=" + deviceClass);
    add("name=" + model);
    add("release version=2.4");
    if (!uniqueId.isNull())
        add("unique id=" + uniqueId);
    info.parseTxtRecord(txt.constData(), txt.size());
    return info;
}

// The emulator listening on the control protocol's port (the library always
// connects there) at a random 127.x.y.z address, so that runs at the same
// time never meet. Null when no free address was found.
inline std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess>
loopbackEmulator(std::string *address, std::vector<std::string> arguments = {})
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 20; ++attempt) {
        *address = "127.23." + std::to_string(random() % 250 + 1) + "." + std::to_string(random() % 250 + 2);
        std::vector<std::string> all = {"--address", *address, "--port", "9800"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        auto emulator = std::make_unique<QZN::VorlantAPI::Testing::EmulatorProcess>(all);
        if (emulator->port() == 9800)
            return emulator;
    }
    return nullptr;
}

} // namespace VorlantTesting
