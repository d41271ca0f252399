#pragma once

// A device object without a link for tests: blocks are fed through a parser,
// and waiting messages are taken from the client's slots as the connection
// thread would take them. Observer records which property sets were
// announced.

#include "VorlantDevice.h"

#include <atomic>
#include <mutex>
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

} // namespace QZN::VorlantAPI::Testing
