#pragma once

// A device object without a link for tests: blocks are fed through a parser,
// and waiting messages are taken from the client's slots as the connection
// thread would take them. Observer records which property sets were
// announced. Bstr, TempDir, readFile and blocksOf help tests of settings
// files.

#include "VorlantDevice.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace QZN::VorlantAPI::Testing {

// Records which property sets were announced.
class Observer : public IVorlantPropertyObserver
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT PropertyChanged(_VorlantPropertySetId id) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(id);
        return S_OK;
    }
    std::vector<int32_t> seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
    }
    std::vector<int32_t> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto out = calls;
        calls.clear();
        return out;
    }
    std::atomic<ULONG> refs{1};
    std::mutex mutex;
    std::vector<int32_t> calls;
};

// A device without a link: blocks are fed through a parser, and messages are
// taken from the client's slots as the connection thread would take them.
class TestDevice : public CVorlantDevice
{
public:
    using CVorlantDevice::GetNextMessage;
    using CVorlantDevice::SendNextMessage;
    void feed(const std::string &text)
    {
        VorlantTextProtocolParser parser;
        parser.SetSink(this);
        parser.ProcessData(text.data(), static_cast<int>(text.size()));
    }
    // Takes every waiting message, in send order.
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        while (auto m = GetNextMessage())
            out.push_back(m->Text());
        return out;
    }
};

struct DeviceHolder
{
    DeviceHolder() : device(new TestDevice) {}
    ~DeviceHolder() { device->Release(); }
    TestDevice *device;
};

// Queries an interface of the device; the caller releases it.
template <typename Interface> Interface *query(CVorlantDevice &device, const IID &iid)
{
    Interface *out = nullptr;
    device.QueryInterface(iid, reinterpret_cast<void **>(&out));
    return out;
}

// A call on one feature interface of the device, and a check through one; each
// queries the interface and releases it again.
template <typename Interface, typename Call>
std::function<HRESULT(CVorlantDevice &)> through(const IID &iid, Call call)
{
    return [&iid, call](CVorlantDevice &device) {
        Interface *feature = query<Interface>(device, iid);
        const HRESULT hr = call(feature);
        feature->Release();
        return hr;
    };
}

template <typename Interface, typename Check>
std::function<bool(CVorlantDevice &)> reads(const IID &iid, Check check)
{
    return [&iid, check](CVorlantDevice &device) {
        Interface *feature = query<Interface>(device, iid);
        const bool ok = check(feature);
        feature->Release();
        return ok;
    };
}

// A BSTR for the test's lifetime.
struct Bstr
{
    explicit Bstr(const std::string &utf8) { QZN::Core::Utf8ToBstr(&text, utf8); }
    explicit Bstr(const std::u16string &utf16)
        : text(SysAllocStringLen(utf16.data(), static_cast<uint32_t>(utf16.size())))
    {}
    ~Bstr() { SysFreeString(text); }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    operator BSTR() const { return text; }
    BSTR text = nullptr;
};

// A folder of its own, removed afterwards.
struct TempDir
{
    TempDir()
    {
        char name[] = "/tmp/vorlant-settings-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The blocks of a settings file's text, without the separating empty line.
inline std::vector<std::string> blocksOf(const std::string &file)
{
    std::vector<std::string> blocks;
    size_t start = 0;
    for (size_t end; (end = file.find("\n\n\n", start)) != std::string::npos; start = end + 3)
        blocks.push_back(file.substr(start, end + 2 - start));
    return blocks;
}

} // namespace QZN::VorlantAPI::Testing
