#pragma once

// A large-family device played by tools/vorlant-emulator (started with
// --commands, so that a test can change settings "on the device" and drop the
// link), its gallery entry of a chosen model, and connections to it through
// the real control library registered in a private registry.

#include "VorlantTesting.h"

#include "connection/VorlantConnection.h"
#include "family/VisibleVorlant.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace VorlantTesting {

constexpr int deviceWaitMs = 15000;

// Waits until the connection is up and the device's availability answers
// have arrived (the preset range is among the last).
inline bool waitReady(VorlantConnection *connection)
{
    return QTest::qWaitFor(
        [connection] {
            int32_t min = 0, max = 0;
            return connection->isConnected() && connection->getPresetRange(&min, &max);
        },
        deviceWaitMs);
}

// Waits until the emulated device's whole initial state has arrived: the
// settings tabs read every property set when they are made. Answers from
// each of the emulator's state files are waited for.
inline bool waitAllReported(VorlantConnection *connection)
{
    return QTest::qWaitFor(
        [connection] {
            int32_t min = 0, max = 0, available = 0;
            uint32_t low = 0, high = 0;
            return waitReady(connection) &&
                   connection->isInputAudioSourceAvailable(vorlantAPIAudioSourceEmbedded, &available) &&
                   connection->isOutputSDIModeAvailable(vorlantAPISDIModeLevelA, &available) &&
                   connection->getTestPatternMotionRange(&min, &max) &&
                   connection->getTimecodeLineRange(1080, &low, &high) &&
                   connection->getClosedCaptionOutputLineRange(&low, &high) &&
                   connection->getReferenceLineOffsetRange(vorlantAPIVideoModeNTSC, &min, &max) &&
                   connection->getAudioDelayRange(&min, &max) &&
                   connection->getVariableAspectTrimYRange(&low, &high);
        },
        deviceWaitMs);
}

class EmulatedVorlant
{
public:
    // Starts the emulator with the arguments; model is the TXT "name".
    explicit EmulatedVorlant(const QString &model = "Vorlant Odrin", std::vector<std::string> arguments = {},
                             const QString &uniqueId = "bay-7")
        : m_model(model), m_uniqueId(uniqueId)
    {
        arguments.push_back("--commands");
        m_emulator = loopbackEmulator(&m_address, arguments);
        if (m_emulator)
            m_entry = std::make_unique<VisibleBonjourVorlant>(info());
    }

    bool valid() const { return m_emulator && m_entry; }
    const std::string &address() const { return m_address; }
    QZN::VorlantAPI::Testing::EmulatorProcess &emulator() const { return *m_emulator; }
    VisibleBonjourVorlant *entry() const { return m_entry.get(); }

    // The device's DNS-SD record with its address.
    BonjourInfo info(const std::string &instance = "Studio Vorlant") const
    {
        return networkInfo(instance, m_uniqueId, m_model, "Vorlant", QString::fromStdString(m_address));
    }

    // A connection of the entry, kept by this object, up and ready; null when
    // it did not come up.
    VorlantConnection *connect()
    {
        m_connections.emplace_back(m_entry->createConnection());
        VorlantConnection *connection = m_connections.back().get();
        return waitReady(connection) ? connection : nullptr;
    }
    // The same, once every setting of the device has arrived.
    VorlantConnection *connectFully()
    {
        VorlantConnection *connection = connect();
        return connection && waitAllReported(connection) ? connection : nullptr;
    }

    // A change made on the device itself: the emulator applies the block and
    // reports it.
    bool deviceChanges(const std::string &block) const { return m_emulator->command(block + "\n\n"); }
    bool dropLink() const { return m_emulator->command("CLOSE\n"); }

private:
    QString m_model;
    QString m_uniqueId;
    std::string m_address;
    std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess> m_emulator;
    std::unique_ptr<VisibleBonjourVorlant> m_entry;
    std::vector<std::unique_ptr<VorlantConnection>> m_connections;
};

} // namespace VorlantTesting
