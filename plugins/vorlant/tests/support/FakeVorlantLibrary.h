#pragma once

// A stand-in for the control library, built as an in-process server of its
// own: tests register it in a private registry file, and the plug-in creates
// it through CoCreateInstance as it would the real one. A test links the same
// library to steer it: it decides what the next device object hands out,
// reports connection and property changes from threads of its own, and keeps
// calling the observers it was ever given after a client asked it to stop,
// as a careless library might.

#include "VorlantAPI.h"

#include <string>

#define FAKE_VORLANT_EXPORT __attribute__((visibility("default")))

namespace FakeVorlant {

struct Options
{
    // Whether device objects hand out IVorlantTimecode.
    bool timecode = true;
    // What the device reports.
    std::u16string deviceName = u"Fake Vorlant";
    std::u16string friendlyName = u"Edit Suite";
    uint32_t ipAddress = 0xC0A80165;
    // ConnectAsync's result.
    HRESULT connectResult = S_OK;
};

// Options for the device objects made from now on.
FAKE_VORLANT_EXPORT void setOptions(const Options &options);

// The device object made last (null before the first); valid while alive.
class Device;
FAKE_VORLANT_EXPORT Device *lastDevice();
FAKE_VORLANT_EXPORT std::u16string lastAddress();
// Objects of the fake alive now.
FAKE_VORLANT_EXPORT int liveDevices();
FAKE_VORLANT_EXPORT int liveDiscoveryObjects();
FAKE_VORLANT_EXPORT int disconnectCalls();

class FAKE_VORLANT_EXPORT Device
{
public:
    virtual ~Device() = default;
    // Calls the registered connection observers (Connected, or Disconnected
    // with the reason) from a thread of its own and waits for it.
    virtual void reportConnected() = 0;
    virtual void reportDisconnected(_VorlantConnectToFailure reason) = 0;
    // Calls the observers registered for the set from a thread of its own.
    virtual void reportPropertyChanged(_VorlantPropertySetId id) = 0;
    // Calls every observer it was ever given, removed ones included, from a
    // thread of its own: Connected, Disconnected and PropertyChanged of every
    // set, `rounds` times over.
    virtual void callEveryObserverEverGiven(int rounds) = 0;
    // Observers registered now.
    virtual int connectionObservers() = 0;
    virtual int propertyObservers() = 0;
    // Drops the references it kept on observers it was ever given.
    virtual void forgetObservers() = 0;
    // The device object with a new reference for the caller.
    virtual IVorlantDevice *newReference() = 0;
    // The friendly name as last set through the fake.
    virtual std::u16string friendlyName() = 0;
};

} // namespace FakeVorlant
