#pragma once

// Runs a network connection against tools/mini-emulator on a loopback
// address and a free port, with short waits, inside a Qt event loop.

#include "EmulatorProcess.h"
#include "VorlantMiniNetworkConnection.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace MiniTesting {

using QZN::VorlantAPI::Testing::EmulatorProcess;

inline QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "vorlantmini_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

// Short waits, so that a missed acknowledgement and a reconnection take
// about a second, yet long enough for an emulator on a busy machine (and
// under the sanitizers) to answer in time.
inline BlockProtocol::TransportTiming testTiming()
{
    BlockProtocol::TransportTiming t;
    t.connectMs = 2000;
    t.closeMs = 500;
    t.reconnectMs = 100;
    t.ackMs = 1500;
    t.idleMs = 1000;
    return t;
}

template <typename Condition>
bool waitFor(Condition done, int ms = 5000)
{
    return QTest::qWaitFor(done, ms);
}

// One emulator with its state dump.
class MiniEmulator
{
public:
    explicit MiniEmulator(std::vector<std::string> args, const std::string &address = "127.0.0.1")
    {
        static int serial = 0;
        m_dump = "/tmp/mini-emulator-state-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        std::remove(m_dump.c_str());
        args.insert(args.end(), {"--address", address, "--dump", m_dump});
        m_address = address;
        m_process = std::make_unique<EmulatorProcess>(MINI_EMULATOR_PATH, args);
    }
    ~MiniEmulator() { std::remove(m_dump.c_str()); }

    unsigned port() const { return m_process->port(); }
    const std::string &address() const { return m_address; }
    std::string log() const { return m_process->log(); }
    // The state after the last applied block ("" before any).
    std::string state() const
    {
        std::ifstream in(m_dump, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Stops the emulator (the link drops).
    void stop() { m_process.reset(); }

private:
    std::unique_ptr<EmulatorProcess> m_process;
    std::string m_dump;
    std::string m_address;
};

// How often the text occurs.
inline int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A network connection to the emulator (not opened yet).
inline std::unique_ptr<VorlantMiniNetworkConnection> connectionTo(const MiniEmulator &emulator,
                                                                   int model = VorlantMini::unknownModel)
{
    VorlantMiniNetworkConnection::setDefaultTiming(testTiming());
    auto c = std::make_unique<VorlantMiniNetworkConnection>(nullptr, model);
    c->setAddressText(QString::fromStdString(emulator.address()));
    c->setPort(static_cast<uint16_t>(emulator.port()));
    c->setFlushRecheckMs(50);
    return c;
}

} // namespace MiniTesting
