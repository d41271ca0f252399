#pragma once

// A mini connection without a transport, for tests of the tabs and the card:
// it records every change set written, answers a flush as told, and lets a
// test play the device's reports through the update operations.

#include "VorlantMiniConnection.h"

#include <vector>

class FakeMiniConnection : public VorlantMiniConnection
{
public:
    enum class FlushAnswer { Flushed, Failed, Nothing };

    FakeMiniConnection(int model, bool usb, int lutCount = 0) : VorlantMiniConnection(model), m_usb(usb)
    {
        updateModel(model);
        updateLutCount(lutCount);
        m_settings.label = "Fake Mini";
    }

    void setOpen(bool open) { m_open = open; }
    void close() override
    {
        m_open = false;
        emit connectionClosed();
    }
    void flush() override
    {
        ++flushes;
        if (flushAnswer == FlushAnswer::Flushed)
            emit settingsFlushed();
        else if (flushAnswer == FlushAnswer::Failed)
            emit flushFailed(QStringLiteral("The device refused the change."));
    }
    bool isUSB() const override { return m_usb; }
    bool isNetwork() const override { return !m_usb; }
    bool isFirmwareCurrent() override { return firmwareCurrent; }
    QString firmwarePackageProblem() override { return packageProblem; }
    void write(VorlantMini::Changes changes) override { writes.push_back(changes); }

    // The whole LUT table last written (its index in lutIndex).
    void setLutData(int index, const uint32_t *words) override
    {
        lutIndex = index;
        lutWords.assign(words, words + VorlantMini::Lut::wordCount);
        VorlantMiniConnection::setLutData(index, words);
    }

    // Plays the device: the record's parts as the device reports them.
    VorlantMini::Settings &record() { return m_settings; }

    std::vector<VorlantMini::Changes> writes;
    std::vector<uint32_t> lutWords;
    int lutIndex = -1;
    int flushes = 0;
    FlushAnswer flushAnswer = FlushAnswer::Flushed;
    bool firmwareCurrent = true;
    QString packageProblem;

private:
    bool m_usb;
};
