/*
 * Implements the backend-independent part of a USB device. Interfaces and pipes are looked up in
 * the descriptor model under mutex_ and checked against the active configuration and the set of
 * claimed interface numbers; only then are they handed to the backend's do* hooks as plain
 * interface numbers and endpoint addresses. The mutex is released before each backend call, and
 * the active index or claimed set changes only after the backend reports success.
 */
#include "UsbDevice.h"

#include "UsbResult.h"

namespace PlatformUsb {

namespace {

// The wildcard is 0xFFFF, which no 8-bit field can equal, so a match value of 0xFF still means
// exactly 0xFF.
bool fieldMatches(std::uint16_t wanted, std::uint8_t actual)
{
    return wanted == 0xFFFF || wanted == actual;
}

} // namespace

UsbDevice::UsbDevice(std::string path, DeviceModel model) : path_(std::move(path)), model_(std::move(model))
{
}

UsbDevice::~UsbDevice() = default;

void UsbDevice::setModel(DeviceModel model)
{
    std::lock_guard<std::mutex> lock(mutex_);
    model_ = std::move(model);
}

const ConfigurationModel *UsbDevice::activeConfiguration() const
{
    // The caller must hold mutex_. activeIndex_ starts at 0, so the first configuration is used
    // until another is selected; with no configurations the result is null.
    if (activeIndex_ < 0 || static_cast<size_t>(activeIndex_) >= model_.configurations.size())
        return nullptr;
    return &model_.configurations[activeIndex_];
}

// The caller must hold mutex_. Compares packed ids, so interface 2 with alternate 1 is found only
// as 0x0102.
const InterfaceModel *UsbDevice::findInterface(InterfaceId id) const
{
    const ConfigurationModel *config = activeConfiguration();
    if (!config)
        return nullptr;
    for (const InterfaceModel &iface : config->interfaces) {
        if (makeInterfaceId(iface.number, iface.alternateSetting) == id)
            return &iface;
    }
    return nullptr;
}

int UsbDevice::configurationCount(std::uint8_t &count) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Clamped so that a model with more than 255 configurations cannot wrap round to a small
    // count.
    count =
        static_cast<std::uint8_t>(model_.configurations.size() > 255 ? 255 : model_.configurations.size());
    return kSuccess;
}

int UsbDevice::setConfigurationByIndex(std::uint8_t index)
{
    std::uint8_t value = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The index is a position in the list, not bConfigurationValue: index 0 of a model whose
        // first value is 1 sends 1.
        if (index >= model_.configurations.size())
            return kInvalidArgument;
        value = model_.configurations[index].value;
    }
    // The backend runs without the mutex held, and the index is recorded only if it succeeds.
    const int result = doSetConfiguration(value);
    if (result == kSuccess) {
        std::lock_guard<std::mutex> lock(mutex_);
        activeIndex_ = index;
    }
    return result;
}

int UsbDevice::findInterfaces(const InterfaceMatch &match, std::vector<InterfaceId> &ids) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared first, so on kFailure (no active configuration) the list comes back empty.
    ids.clear();
    const ConfigurationModel *config = activeConfiguration();
    if (!config)
        return kFailure;
    for (const InterfaceModel &iface : config->interfaces) {
        if (fieldMatches(match.interfaceClass, iface.interfaceClass) &&
            fieldMatches(match.interfaceSubClass, iface.interfaceSubClass) &&
            fieldMatches(match.interfaceProtocol, iface.interfaceProtocol) &&
            fieldMatches(match.alternateSetting, iface.alternateSetting))
            ids.push_back(makeInterfaceId(iface.number, iface.alternateSetting));
    }
    return kSuccess;
}

int UsbDevice::interfaceModel(InterfaceId id, InterfaceModel &out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const InterfaceModel *iface = findInterface(id);
    if (!iface)
        return kInterfaceNotFound;
    out = *iface;
    return kSuccess;
}

int UsbDevice::interfaceNumber(InterfaceId id, std::uint8_t &number) const
{
    InterfaceModel iface;
    // Works on a copy taken under the lock, so it needs no lock of its own.
    const int result = interfaceModel(id, iface);
    if (result == kSuccess)
        number = iface.number;
    return result;
}

int UsbDevice::pipeCount(InterfaceId id, std::uint8_t &count) const
{
    InterfaceModel iface;
    const int result = interfaceModel(id, iface);
    if (result == kSuccess)
        count = static_cast<std::uint8_t>(iface.endpoints.size() > 255 ? 255 : iface.endpoints.size());
    return result;
}

int UsbDevice::pipeProperties(InterfaceId id, std::uint8_t pipe, PipeProperties &out) const
{
    InterfaceModel iface;
    const int result = interfaceModel(id, iface);
    if (result != kSuccess)
        return result;
    // Pipes are 1-based: pipe 1 is endpoints[0], and pipe 0 or one past the count gives
    // kInvalidPipe.
    if (pipe < 1 || pipe > iface.endpoints.size())
        return kInvalidPipe;
    const EndpointModel &ep = iface.endpoints[pipe - 1];
    // Bit 7 of the address gives the direction, so address 0x81 gives direction 1 (in).
    out.direction = (ep.address & 0x80) ? 1 : 0;
    out.transferType = ep.attributes & 0x03;
    out.maxPacketSize = ep.maxPacketSize;
    out.interval = ep.interval;
    return kSuccess;
}

int UsbDevice::endpointFor(InterfaceId id, std::uint8_t pipe, bool wantIn, std::uint8_t &endpoint) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const InterfaceModel *iface = findInterface(id);
    if (!iface)
        return kInterfaceNotFound;
    // Transfers need the interface claimed. Claims are kept per interface number, not per
    // alternate setting.
    if (claimed_.count(iface->number) == 0)
        return kFailure;
    if (pipe < 1 || pipe > iface->endpoints.size())
        return kInvalidPipe;
    const EndpointModel &ep = iface->endpoints[pipe - 1];
    // Only bulk and interrupt endpoints carry these transfers; control and isochronous pipes give
    // kInvalidPipe.
    if ((ep.attributes & 0x03) != kBulk && (ep.attributes & 0x03) != kInterrupt)
        return kInvalidPipe;
    // The endpoint's direction bit must agree with the call, so reading from an OUT pipe fails.
    if (wantIn != ((ep.address & 0x80) != 0))
        return kInvalidPipe;
    endpoint = ep.address;
    return kSuccess;
}

int UsbDevice::claimInterface(InterfaceId id)
{
    InterfaceModel iface;
    int result = interfaceModel(id, iface);
    if (result != kSuccess)
        return result;
    result = doClaim(iface.number, iface.alternateSetting);
    if (result == kSuccess) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded only after the backend claim succeeds, so a failed claim leaves transfers on
        // that interface refused.
        claimed_.insert(iface.number);
    }
    return result;
}

int UsbDevice::releaseInterface(InterfaceId id)
{
    InterfaceModel iface;
    int result = interfaceModel(id, iface);
    if (result != kSuccess)
        return result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Releasing an interface that is not claimed succeeds without reaching the backend.
        if (claimed_.erase(iface.number) == 0)
            return kSuccess;
    }
    return doRelease(iface.number);
}

int UsbDevice::bulk(InterfaceId id, std::uint8_t pipe, bool in, std::uint8_t *data, std::uint32_t &length,
                    unsigned timeoutMs)
{
    // A length of 0 with a null pointer is allowed, for zero-length packets.
    if (length > 0 && !data)
        return kInvalidArgument;
    std::uint8_t endpoint = 0;
    const int result = endpointFor(id, pipe, in, endpoint);
    if (result != kSuccess)
        return result;
    return doBulk(endpoint, data, length, timeoutMs);
}

int UsbDevice::bulkWrite(InterfaceId id, std::uint8_t pipe, const std::uint8_t *data, std::uint32_t length,
                         unsigned timeoutMs)
{
    std::uint32_t done = length;
    const int result = bulk(id, pipe, false, const_cast<std::uint8_t *>(data), done, timeoutMs);
    // A short write counts as a failure: 64 bytes asked with 32 sent gives kFailure, not kSuccess.
    return result == kSuccess && done != length ? kFailure : result;
}

int UsbDevice::bulkRead(InterfaceId id, std::uint8_t pipe, std::uint8_t *buffer, std::uint32_t &length,
                        unsigned timeoutMs)
{
    return bulk(id, pipe, true, buffer, length, timeoutMs);
}

int UsbDevice::clearHalt(InterfaceId id, std::uint8_t pipe)
{
    std::uint8_t endpoint = 0;
    PipeProperties props;
    // pipeProperties checks the interface and the pipe range, which the indexing under the lock
    // below relies on.
    int result = pipeProperties(id, pipe, props);
    if (result != kSuccess)
        return result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const InterfaceModel *iface = findInterface(id);
        if (!iface || claimed_.count(iface->number) == 0)
            return kFailure;
        endpoint = iface->endpoints[pipe - 1].address;
    }
    return doClearHalt(endpoint);
}

} // namespace PlatformUsb
