// A client process: the library is registered with vorlant-regsvr in a
// private registry file, then created through CoCreateInstance by its class
// id, as any client of the control library does. It connects to the device
// emulator on the protocol's own port and changes a setting.

#include "ComRegistry.h"
#include "EmulatorProcess.h"
#include "ScopedRegistryFile.h"
#include "VorlantAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

class Client : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry_.valid());
        dir_ = registry_.directory();
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(VORLANTAPI_PATH, resolved), nullptr);
        library_ = resolved;
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }
    // Runs the registration tool; its exit status.
    int regsvr(const std::string &arguments)
    {
        const std::string cmd = "'" REGSVR_PATH "' " + arguments + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The library's own answer to DllCanUnloadNow, asked as the COM layer
    // would ask it: through the registered library, already loaded by the
    // creation (S_FALSE also when it is not loaded or has no such export).
    HRESULT canUnloadNow()
    {
        void *handle = dlopen(library_.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return E_FAIL;
        auto answer = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
        const HRESULT hr = answer ? answer() : E_FAIL;
        dlclose(handle);
        return hr;
    }
    std::string value(const std::string &key, const std::string &name)
    {
        std::string data;
        return ComRegistry::GetValue(key, name, &data) == ERROR_SUCCESS ? data : std::string("<none>");
    }

    ScopedRegistryFile registry_;
    std::string dir_, library_;
};

const std::string kClassKey = "CLSID\\{1E7BE91D-FAC6-4CDE-B52E-68844DF364F6}";
const std::string kTypeLibKey = "TypeLib\\{5FF6856C-F8DA-41D9-B457-E6889D512B6B}";

TEST_F(Client, RegisterCreateUnregister)
{
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery, &p),
              REGDB_E_CLASSNOTREG);

    ASSERT_EQ(regsvr("'" + library_ + "'"), 0);
    EXPECT_EQ(value(kClassKey, ""), "Vorlant API, Pellomaris Design");
    EXPECT_EQ(value(kClassKey + "\\InprocServer32", ""), library_);
    EXPECT_EQ(value(kClassKey + "\\InprocServer32", "ThreadingModel"), "Both");
    EXPECT_EQ(value(kTypeLibKey + "\\1.1", ""), "Pellomaris Vorlant API Library");
    EXPECT_EQ(value(kTypeLibKey + "\\1.1\\409\\linux64", ""), library_);
    // A second registration overwrites the same values.
    ASSERT_EQ(regsvr("'" + library_ + "'"), 0);
    EXPECT_EQ(ComRegistry::SubKeys("CLSID").size(), 1u);

    IVorlantDiscovery *discovery = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery,
                               reinterpret_cast<void **>(&discovery)),
              S_OK);
    ASSERT_NE(discovery, nullptr);
    IVorlantIterator *list = nullptr;
    EXPECT_EQ(discovery->FindDevices(&list), S_OK);
    // A second creation gives the same object.
    ComPtr<IUnknown> again;
    ASSERT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               again.putVoid()),
              S_OK);
    EXPECT_EQ(static_cast<void *>(again.get()), static_cast<void *>(discovery));
    again.reset();
    EXPECT_EQ(discovery->Release(), 0u);

    // Wrong interface, wrong class.
    p = reinterpret_cast<void *>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDevice, &p),
              E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CoCreateInstance(IID_IVorlantDevice, nullptr, CLSCTX_ALL, IID_IUnknown, &p),
              REGDB_E_CLASSNOTREG);

    ASSERT_EQ(regsvr("-u '" + library_ + "'"), 0);
    EXPECT_FALSE(ComRegistry::KeyExists(kClassKey));
    EXPECT_FALSE(ComRegistry::KeyExists(kTypeLibKey));
    EXPECT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery, &p),
              REGDB_E_CLASSNOTREG);
    // Unregistering again finds nothing to remove, which is no failure.
    EXPECT_EQ(regsvr("-u -s '" + library_ + "'"), 0);
}

// The library carries its version in its file name (and its shared object
// name the major number). Registered through the development link, as
// ./run.sh registers it, the class names the versioned file itself.
TEST_F(Client, TheRegisteredLibraryIsTheVersionedFile)
{
    const std::string suffix = ".so.1.0.0.1";
    ASSERT_GE(library_.size(), suffix.size());
    EXPECT_EQ(library_.substr(library_.size() - suffix.size()), suffix) << library_;
    const std::string folder = library_.substr(0, library_.find_last_of('/') + 1);
    ASSERT_EQ(regsvr("'" + folder + "libVorlantAPI.so'"), 0);
    const std::string registered = value(kClassKey + "\\InprocServer32", "");
    EXPECT_EQ(registered, library_);
    char resolved[PATH_MAX];
    EXPECT_NE(realpath(registered.c_str(), resolved), nullptr) << registered << " does not exist";
    EXPECT_NE(realpath((folder + "libVorlantAPI.so.1").c_str(), resolved), nullptr);
}

TEST_F(Client, ToolFailuresShowInTheExitStatus)
{
    EXPECT_EQ(regsvr(""), 2);
    EXPECT_EQ(regsvr("-x '" + library_ + "'"), 2);
    EXPECT_EQ(regsvr("'" + dir_ + "/missing.so'"), 3);
    // A registry file that cannot be written: the registration fails.
    std::string blocker = dir_ + "/file";
    ASSERT_EQ(std::system(("touch '" + blocker + "'").c_str()), 0);
    setenv("VORLANT_REGISTRY", (blocker + "/registry.reg").c_str(), 1);
    EXPECT_EQ(regsvr("'" + library_ + "'"), 1);
}

// Told of property changes, as a client's settings view is.
class PropertyObserver : public IVorlantPropertyObserver
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IVorlantPropertyObserver) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT PropertyChanged(_VorlantPropertySetId id) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            seen.push_back(id);
            changed.notify_all();
        }
        if (IUnknown *last = releaseOnChange.exchange(nullptr))
            last->Release();
        return S_OK;
    }
    bool waitFor(_VorlantPropertySetId id)
    {
        std::unique_lock<std::mutex> guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] {
            return std::find(seen.begin(), seen.end(), id) != seen.end();
        });
    }
    std::atomic<ULONG> refs{1};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int32_t> seen;
    // A reference the observer drops at the first change, as a client that
    // closes its view of a device from the notification does.
    std::atomic<IUnknown *> releaseOnChange{nullptr};
};

class ConnectionObserver : public IVorlantConnectionObserver
{
public:
    HRESULT QueryInterface(REFIID, void **ppv) override
    {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT Connected() override { return note(vorlantConnectToFailureNoFailure); }
    HRESULT Disconnected(_VorlantConnectToFailure reason) override
    {
        note(reason);
        if (IUnknown *last = releaseOnDisconnect.exchange(nullptr))
            last->Release();
        return S_OK;
    }
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return events.size() >= count; });
    }
    std::atomic<ULONG> refs{1};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<_VorlantConnectToFailure> events; // 'cfnf' stands for Connected()
    // A reference the observer drops when it hears of the disconnect.
    std::atomic<IUnknown *> releaseOnDisconnect{nullptr};

private:
    HRESULT note(_VorlantConnectToFailure what)
    {
        std::lock_guard<std::mutex> guard(mutex);
        events.push_back(what);
        changed.notify_all();
        return S_OK;
    }
};

BSTR bstr(const std::u16string &text)
{
    return SysAllocString(text.c_str());
}

std::u16string widen(const std::string &ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string narrow(BSTR text)
{
    std::string out;
    for (uint32_t i = 0; i < SysStringLen(text); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

// The emulator on the control protocol's port 9800, at a loopback address of
// its own (any 127.x.y.z reaches the loopback device), so that tests running
// at the same time do not meet.
std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess> emulatorOnProtocolPort(std::string *address,
                                                                                  const std::string &mode)
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 20; ++attempt) {
        *address = "127.77." + std::to_string(random() % 250 + 1) + "." + std::to_string(random() % 250 + 1);
        auto emulator = std::make_unique<QZN::VorlantAPI::Testing::EmulatorProcess>(
            std::vector<std::string>{"--address", *address, "--port", "9800", "--mode", mode});
        if (emulator->port() == 9800)
            return emulator;
    }
    return nullptr;
}

// The whole road of a client: create the discovery object through COM,
// connect to a device, change a setting through a feature interface, and see
// the device's report arrive as a property change and in the getter.
TEST_F(Client, ConnectChangeAndObserve)
{
    ASSERT_EQ(regsvr("'" + library_ + "'"), 0);
    std::string address;
    auto emulator = emulatorOnProtocolPort(&address, "full");
    ASSERT_TRUE(emulator) << "no loopback address with a free port 9800";

    ComPtr<IVorlantDiscovery> discovery;
    ASSERT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery,
                               discovery.putVoid()),
              S_OK);
    BSTR where = bstr(widen(address));
    ComPtr<IVorlantDevice> device;
    auto reason = static_cast<_VorlantConnectToFailure>(0);
    ASSERT_EQ(discovery->Connect(where, device.put(), &reason), S_OK);
    EXPECT_EQ(reason, vorlantConnectToFailureNoFailure);
    BSTR model = nullptr;
    ASSERT_EQ(device->GetDeviceName(&model), S_OK);
    EXPECT_EQ(narrow(model), "Vorlant Brisen");
    SysFreeString(model);

    PropertyObserver observer;
    ASSERT_EQ(device->AddPropertyObserver(&observer, vorlantNetworkConfigPropertySetId), S_OK);
    ComPtr<IVorlantNetworkConfig> network;
    ASSERT_EQ(device->QueryInterface(IID_IVorlantNetworkConfig, network.putVoid()), S_OK);
    BSTR name = bstr(u"Suite 9");
    ASSERT_EQ(network->SetFriendlyName(name), S_OK);
    SysFreeString(name);
    EXPECT_TRUE(emulator->waitForLog("NETWORK CONFIG:\nFriendly name: Suite 9\n\n"));
    ASSERT_TRUE(observer.waitFor(vorlantNetworkConfigPropertySetId));
    BSTR reported = nullptr;
    ASSERT_EQ(network->GetFriendlyName(&reported), S_OK);
    EXPECT_EQ(narrow(reported), "Suite 9");
    SysFreeString(reported);

    EXPECT_EQ(device->RemovePropertyObserver(&observer, vorlantNetworkConfigPropertySetId), S_OK);
    EXPECT_EQ(discovery->Disconnect(device.get()), S_OK);
    network.reset();
    device.reset();
    EXPECT_EQ(observer.refs.load(), 1u);

    // The same through an asynchronous connect, as the plug-in connects.
    ConnectionObserver connection;
    ASSERT_EQ(discovery->ConnectAsync(where, device.put(), &connection), S_OK);
    ASSERT_TRUE(connection.waitFor(1));
    EXPECT_EQ(connection.events[0], vorlantConnectToFailureNoFailure);
    ASSERT_EQ(device->AddPropertyObserver(&observer, vorlantVideoProcAmpPropertySetId), S_OK);
    ComPtr<IVorlantVideoProcAmp> procAmp;
    ASSERT_EQ(device->QueryInterface(IID_IVorlantVideoProcAmp, procAmp.putVoid()), S_OK);
    ASSERT_EQ(procAmp->SetGain(30), S_OK);
    ASSERT_TRUE(observer.waitFor(vorlantVideoProcAmpPropertySetId));
    int32_t gain = 0;
    EXPECT_EQ(procAmp->GetGain(&gain), S_OK);
    EXPECT_EQ(gain, 30);
    EXPECT_EQ(device->RemovePropertyObserver(&observer, vorlantVideoProcAmpPropertySetId), S_OK);
    EXPECT_EQ(device->RemoveConnectionObserver(&connection), S_OK);
    EXPECT_EQ(discovery->Disconnect(device.get()), S_OK);
    procAmp.reset();
    device.reset();
    discovery.reset();
    SysFreeString(where);
    EXPECT_EQ(connection.refs.load(), 1u);
}

// A client that lets the discovery object go and keeps only a device: the
// library must stay loaded while the device (and its connection thread)
// lives, and may go once the device is released.
TEST_F(Client, TheLibraryStaysLoadedWhileOnlyADeviceIsHeld)
{
    ASSERT_EQ(regsvr("'" + library_ + "'"), 0);
    std::string address;
    auto emulator = emulatorOnProtocolPort(&address, "full");
    ASSERT_TRUE(emulator) << "no loopback address with a free port 9800";

    IVorlantDiscovery *discovery = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery,
                               reinterpret_cast<void **>(&discovery)),
              S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    BSTR where = bstr(widen(address));
    IVorlantDevice *device = nullptr;
    auto reason = static_cast<_VorlantConnectToFailure>(0);
    ASSERT_EQ(discovery->Connect(where, &device, &reason), S_OK);
    SysFreeString(where);
    EXPECT_EQ(discovery->Release(), 0u);

    EXPECT_EQ(canUnloadNow(), S_FALSE) << "unloadable while a connected device lives";
    uint32_t version = 0;
    EXPECT_EQ(device->GetSoftwareVersion(&version), S_OK);
    device->Release(); // the connection thread may still hold the device a moment
    EXPECT_TRUE(QZN::VorlantAPI::Testing::waitUntil([&] { return canUnloadNow() == S_OK; }));
}

// A client that drops its only reference to the device inside a callback of
// that device: the device lives until the callback and the connection thread
// are done with it, then goes (and releases its observers) on its own.
class ReleaseInCallback : public Client
{
protected:
    void SetUp() override
    {
        Client::SetUp();
        ASSERT_EQ(regsvr("'" + library_ + "'"), 0);
        emulator_ = emulatorOnProtocolPort(&address_, "full");
        ASSERT_TRUE(emulator_) << "no loopback address with a free port 9800";
        ASSERT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery,
                                   discovery_.putVoid()),
                  S_OK);
        BSTR where = bstr(widen(address_));
        auto reason = static_cast<_VorlantConnectToFailure>(0);
        const HRESULT hr = discovery_->Connect(where, &device_, &reason);
        SysFreeString(where);
        ASSERT_EQ(hr, S_OK);
    }

    std::string address_;
    std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess> emulator_;
    ComPtr<IVorlantDiscovery> discovery_;
    IVorlantDevice *device_ = nullptr; // the client's one reference
};

TEST_F(ReleaseInCallback, PropertyChanged)
{
    PropertyObserver observer;
    ASSERT_EQ(device_->AddPropertyObserver(&observer, vorlantDeviceControlPropertySetId), S_OK);
    IVorlantDevice *device = device_;
    observer.releaseOnChange = device;
    ASSERT_EQ(device->SetPanelLock(1), S_OK); // the device reports its block back: 'devc'
    ASSERT_TRUE(observer.waitFor(vorlantDeviceControlPropertySetId));
    // The device went after the notification and let its observer go.
    EXPECT_TRUE(QZN::VorlantAPI::Testing::waitUntil([&] { return observer.refs.load() == 1u; }));
    EXPECT_EQ(observer.releaseOnChange.load(), nullptr);
    EXPECT_TRUE(emulator_->waitForLog("VORLANT DEVICE:\nPanel lock: true\n\n"));
}

TEST_F(ReleaseInCallback, DisconnectedAfterALostLink)
{
    ConnectionObserver connection;
    PropertyObserver properties;
    ASSERT_EQ(device_->AddConnectionObserver(&connection), S_OK);
    ASSERT_EQ(device_->AddPropertyObserver(&properties, vorlantVideoProcAmpPropertySetId), S_OK);
    connection.releaseOnDisconnect = device_;
    emulator_.reset(); // the device goes away: the link drops
    ASSERT_TRUE(connection.waitFor(1));
    EXPECT_EQ(connection.events[0], vorlantConnectToFailureNoResponse);
    EXPECT_TRUE(QZN::VorlantAPI::Testing::waitUntil([&] { return connection.refs.load() == 1u && properties.refs.load() == 1u; }));
    EXPECT_EQ(connection.events.size(), 1u);
}

} // namespace
