#pragma once

// Runs a client against tools/mini-emulator (the device side of the block
// protocols) on a loopback address and a free port, with short waits,
// inside a Qt event loop. Tests define MINI_EMULATOR_PATH.

#include "EmulatorProcess.h"
#include "NetworkTransport.h"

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

namespace BlockEmulatorTesting {

using QZN::VorlantAPI::Testing::EmulatorProcess;

inline QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "block_emulator_test";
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
class DeviceEmulator
{
public:
    explicit DeviceEmulator(std::vector<std::string> args, const std::string &address = "127.0.0.1")
    {
        static int serial = 0;
        m_dump = "/tmp/mini-emulator-state-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        std::remove(m_dump.c_str());
        args.insert(args.end(), {"--address", address, "--dump", m_dump});
        m_address = address;
        m_process = std::make_unique<EmulatorProcess>(MINI_EMULATOR_PATH, args);
    }
    ~DeviceEmulator() { std::remove(m_dump.c_str()); }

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

} // namespace BlockEmulatorTesting
