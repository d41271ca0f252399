/*
 * Wraps the in-memory box so a test can see which record operations the code under test called,
 * and can make chosen ones fail. Each logged override first appends its own name to `calls`. It
 * then returns false without touching the stored record when that name is in `failing`, and
 * otherwise forwards to the emulation. The read helpers call the base class directly, so they add
 * nothing to `calls`; `writes` narrows the log to the setters and identify.
 */
#pragma once

// The in-memory video-over-IP box that logs each record operation by name
// (in call order) and fails the ones named in `failing`.

#include "QuessaEmulation.h"

#include <set>
#include <string>
#include <vector>

class LoggingQuessaBox : public Quessa::QuessaEmulation
{
public:
    // The unique id has 12 characters, under the emulation's 15-character limit, so it is kept
    // whole.
    explicit LoggingQuessaBox(uint16_t productId = 0xBDD6) : QuessaEmulation(productId, "00aa11bb22cc") {}

    // Holds one entry per logged call, in call order, including calls that failed; getProductId is
    // never added.
    std::vector<std::string> calls;
    // A name listed here makes that operation return false; for a logged operation the name is
    // still recorded. identify ignores this set.
    std::set<std::string> failing;

    // The box's records as they stand, without a log entry.
    Quessa::VoipDeviceSettings deviceSettings()
    {
        Quessa::VoipDeviceSettings d;
        // The qualified call bypasses the logging override, so it adds no entry to `calls` and
        // `failing` does not apply.
        QuessaEmulation::getVoipDeviceSettings(d);
        return d;
    }
    Quessa::VoipStreamSettings rxSettings()
    {
        Quessa::VoipStreamSettings s;
        QuessaEmulation::getRxSettings(s);
        return s;
    }
    Quessa::NetworkSettings network()
    {
        Quessa::NetworkSettings n;
        QuessaEmulation::getNetwork(n);
        return n;
    }

// `constness` is empty for getters and `const` for setters, matching the base signatures. When the
// name is in `failing`, the short-circuit skips the base call, so a failed set leaves the stored
// record unchanged.
#define QUESSA_LOGGED(name, Record, constness)                                                                  \
    bool name(constness Record &record) override                                                                \
    {                                                                                                           \
        calls.push_back(#name);                                                                                 \
        return !failing.count(#name) && QuessaEmulation::name(record);                                          \
    }
    QUESSA_LOGGED(getNetwork, Quessa::NetworkSettings, )
    QUESSA_LOGGED(setNetwork, Quessa::NetworkSettings, const)
    QUESSA_LOGGED(getTxSettings, Quessa::VoipStreamSettings, )
    QUESSA_LOGGED(setTxSettings, Quessa::VoipStreamSettings, const)
    QUESSA_LOGGED(getRxSettings, Quessa::VoipStreamSettings, )
    QUESSA_LOGGED(setRxSettings, Quessa::VoipStreamSettings, const)
    QUESSA_LOGGED(getVoipDeviceSettings, Quessa::VoipDeviceSettings, )
    QUESSA_LOGGED(setVoipDeviceSettings, Quessa::VoipDeviceSettings, const)
#undef QUESSA_LOGGED
    bool setLabel(const std::string &label) override
    {
        calls.push_back("setLabel");
        return !failing.count("setLabel") && QuessaEmulation::setLabel(label);
    }
    // Can be made to fail, but is never recorded in `calls`.
    bool getProductId(uint16_t *productId) override
    {
        return !failing.count("getProductId") && QuessaEmulation::getProductId(productId);
    }
    // Always recorded and never failed; the base increments its identify count.
    bool identify() override
    {
        calls.push_back("identify");
        return QuessaEmulation::identify();
    }

    // The record operations written, in order.
    std::vector<std::string> writes() const
    {
        std::vector<std::string> out;
        for (const std::string &call : calls)
            if (call.rfind("set", 0) == 0 || call == "identify")
                out.push_back(call);
        return out;
    }

protected:
    // Being protected, the destructor runs only through the reference count, via Release reaching
    // zero, not through delete or a stack object.
    ~LoggingQuessaBox() override = default;
};
