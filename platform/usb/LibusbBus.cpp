/*
 * Implements the libusb backend of the bus and its devices. readModel copies a device's
 * descriptors into a DeviceModel once, when a LibusbDevice is built, so the descriptor queries of
 * UsbDevice never touch libusb. LibusbDevice keeps its own libusb reference and a handle guarded
 * by a mutex, and maps each libusb return onto a result code through resultFromLibusb. LibusbBus
 * names devices by the port path pathOf builds; while listeners exist it registers a hot-plug
 * callback and runs eventLoop on its own thread, and the callback forwards each change through
 * notifyListeners.
 */
#include "LibusbBus.h"

#include "UsbResult.h"

#include <libusb.h>

#include <cstdio>

namespace PlatformUsb {

namespace {

// Returns a default model when the device descriptor cannot be read, and stops at the first
// configuration descriptor that fails, keeping those read before it. Each alternate setting
// becomes its own InterfaceModel, so an interface with settings 0 and 1 yields two entries with
// the same number, which makeInterfaceId tells apart.
DeviceModel readModel(libusb_device *device)
{
    DeviceModel model;
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(device, &desc) != LIBUSB_SUCCESS)
        return model;
    model.vendorId = desc.idVendor;
    model.productId = desc.idProduct;
    model.releaseNumber = desc.bcdDevice;
    model.deviceClass = desc.bDeviceClass;
    model.deviceSubClass = desc.bDeviceSubClass;
    model.deviceProtocol = desc.bDeviceProtocol;
    model.maxPacketSize0 = desc.bMaxPacketSize0;
    for (std::uint8_t c = 0; c < desc.bNumConfigurations; ++c) {
        libusb_config_descriptor *config = nullptr;
        if (libusb_get_config_descriptor(device, c, &config) != LIBUSB_SUCCESS || !config)
            break;
        ConfigurationModel cm;
        cm.value = config->bConfigurationValue;
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface &iface = config->interface[i];
            for (int a = 0; a < iface.num_altsetting; ++a) {
                const libusb_interface_descriptor &alt = iface.altsetting[a];
                InterfaceModel im;
                im.number = alt.bInterfaceNumber;
                im.alternateSetting = alt.bAlternateSetting;
                im.interfaceClass = alt.bInterfaceClass;
                im.interfaceSubClass = alt.bInterfaceSubClass;
                im.interfaceProtocol = alt.bInterfaceProtocol;
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor &ep = alt.endpoint[e];
                    // The mask 0x03 keeps only the transfer type, and 0x7FF keeps the packet-size
                    // bits while dropping the extra-transaction bits above them: a wMaxPacketSize
                    // of 0x1400 is stored as 1024.
                    im.endpoints.push_back(
                        {ep.bEndpointAddress, static_cast<std::uint8_t>(ep.bmAttributes & 0x03),
                         static_cast<std::uint16_t>(ep.wMaxPacketSize & 0x7FF), ep.bInterval});
                }
                cm.interfaces.push_back(std::move(im));
            }
        }
        // libusb allocates the config descriptor, so it is freed once its contents have been
        // copied, on every pass that got one.
        libusb_free_config_descriptor(config);
        model.configurations.push_back(std::move(cm));
    }
    return model;
}

// A UsbDevice whose descriptor model is fixed at construction and whose opening, configuration,
// claiming and transfers go through a libusb handle.
class LibusbDevice : public UsbDevice
{
public:
    // Takes its own reference on the libusb_device, so the device stays valid after the list it
    // came from is freed with unref.
    LibusbDevice(libusb_device *device, std::string path)
        : UsbDevice(std::move(path), readModel(device)), device_(libusb_ref_device(device))
    {
    }
    ~LibusbDevice() override
    {
        // The handle is closed before the reference is dropped, because the handle belongs to the
        // device.
        close();
        libusb_unref_device(device_);
    }

    int open() override
    {
        std::lock_guard<std::mutex> lock(handleMutex_);
        // Opening twice is harmless: an existing handle is kept and reported as success.
        if (handle_)
            return kSuccess;
        const int rc = libusb_open(device_, &handle_);
        if (rc != LIBUSB_SUCCESS) {
            // No half-set handle is left behind, so later calls still see the device as closed.
            handle_ = nullptr;
            return resultFromLibusb(rc);
        }
        // With auto-detach, libusb detaches a kernel driver bound to an interface when that
        // interface is claimed, and reattaches it on release.
        libusb_set_auto_detach_kernel_driver(handle_, 1);
        return kSuccess;
    }

    void close() override
    {
        std::lock_guard<std::mutex> lock(handleMutex_);
        if (handle_)
            libusb_close(handle_);
        handle_ = nullptr;
    }

    int controlTransfer(const ControlSetup &setup, std::uint8_t *data, unsigned timeoutMs,
                        unsigned &transferred) override
    {
        // Zeroed first so that every failure path reports no bytes moved.
        transferred = 0;
        libusb_device_handle *h = handle();
        if (!h)
            return kFailure;
        // A data stage needs a buffer; a zero length with a null pointer is allowed.
        if (setup.length > 0 && !data)
            return kInvalidArgument;
        const int rc = libusb_control_transfer(h, setup.requestType, setup.request, setup.value, setup.index,
                                               data, setup.length, timeoutMs);
        // libusb returns the byte count on success and a negative error code otherwise.
        if (rc < 0)
            return resultFromLibusb(rc);
        transferred = static_cast<unsigned>(rc);
        return kSuccess;
    }

protected:
    int doSetConfiguration(std::uint8_t value) override
    {
        libusb_device_handle *h = handle();
        if (!h)
            return kFailure;
        // -1 never equals a configuration value; if reading the current one fails, the set is
        // attempted anyway.
        int current = -1;
        if (libusb_get_configuration(h, &current) == LIBUSB_SUCCESS && current == value)
            return kSuccess; // setting it again would reset the device's endpoints
        return resultFromLibusb(libusb_set_configuration(h, value));
    }
    int doClaim(std::uint8_t number, std::uint8_t alternate) override
    {
        libusb_device_handle *h = handle();
        if (!h)
            return kFailure;
        int rc = libusb_claim_interface(h, number);
        // Alternate 0 is left as it is; only other settings issue a set-interface request after
        // the claim.
        if (rc == LIBUSB_SUCCESS && alternate != 0)
            rc = libusb_set_interface_alt_setting(h, number, alternate);
        return resultFromLibusb(rc);
    }
    int doRelease(std::uint8_t number) override
    {
        libusb_device_handle *h = handle();
        return h ? resultFromLibusb(libusb_release_interface(h, number)) : kFailure;
    }
    int doBulk(std::uint8_t endpoint, std::uint8_t *data, std::uint32_t &length, unsigned timeoutMs) override
    {
        libusb_device_handle *h = handle();
        if (!h)
            return kFailure;
        int done = 0;
        // A length of 0 sends (or reads) a zero-length packet.
        const int rc = libusb_bulk_transfer(h, endpoint, data, static_cast<int>(length), &done, timeoutMs);
        // libusb reports the bytes moved even when a transfer ends in a time-out, so length can
        // carry a partial count alongside an error result.
        length = static_cast<std::uint32_t>(done < 0 ? 0 : done);
        return resultFromLibusb(rc);
    }
    int doClearHalt(std::uint8_t endpoint) override
    {
        libusb_device_handle *h = handle();
        return h ? resultFromLibusb(libusb_clear_halt(h, endpoint)) : kFailure;
    }

private:
    // Reads the handle under the mutex; every caller turns a null handle into kFailure.
    libusb_device_handle *handle()
    {
        std::lock_guard<std::mutex> lock(handleMutex_);
        return handle_;
    }

    libusb_device *device_;
    std::mutex handleMutex_;
    libusb_device_handle *handle_ = nullptr;
};

} // namespace

LibusbBus::LibusbBus()
{
    // A failed libusb_init leaves context_ null, which available(), enumeration and
    // listenersChanged all check.
    if (libusb_init(&context_) != LIBUSB_SUCCESS)
        context_ = nullptr;
}

LibusbBus::~LibusbBus()
{
    // Stops the hot-plug thread and callback before libusb_exit, whether or not listeners remain,
    // because the thread uses the context.
    listenersChanged(false);
    if (context_)
        libusb_exit(context_);
}

// Builds the bus number followed by the port chain: bus 1 with ports 2 and 3 gives "1-2.3". A
// device with no port numbers, such as a root hub, gets port 0 and its address instead: bus 2 with
// address 1 gives "2-0.1". The array holds eight ports; libusb returns an error for a longer
// chain, and that also takes the address form.
std::string LibusbBus::pathOf(libusb_device *device)
{
    std::uint8_t ports[8];
    const int n = libusb_get_port_numbers(device, ports, sizeof ports);
    std::string path = std::to_string(libusb_get_bus_number(device));
    if (n <= 0)
        return path + "-0." + std::to_string(libusb_get_device_address(device));
    for (int i = 0; i < n; ++i)
        path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
    return path;
}

std::shared_ptr<UsbDevice> LibusbBus::wrap(libusb_device *device)
{
    // Each call builds a new LibusbDevice with a fresh model and no open handle, so two lookups of
    // one device give two separate objects.
    return std::make_shared<LibusbDevice>(device, pathOf(device));
}

std::vector<std::shared_ptr<UsbDevice>> LibusbBus::presentDevices()
{
    std::vector<std::shared_ptr<UsbDevice>> result;
    if (!context_)
        return result;
    libusb_device **list = nullptr;
    // A negative count on error skips the loop; the list is freed with unref because every wrapped
    // device holds its own reference.
    const ssize_t n = libusb_get_device_list(context_, &list);
    for (ssize_t i = 0; i < n; ++i)
        result.push_back(wrap(list[i]));
    if (list)
        libusb_free_device_list(list, 1);
    return result;
}

std::shared_ptr<UsbDevice> LibusbBus::deviceAt(const std::string &path)
{
    std::shared_ptr<UsbDevice> found;
    if (!context_)
        return found;
    libusb_device **list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    // Stops at the first device whose path matches; all devices in the list are still released
    // together.
    for (ssize_t i = 0; i < n && !found; ++i) {
        if (pathOf(list[i]) == path)
            found = wrap(list[i]);
    }
    if (list)
        libusb_free_device_list(list, 1);
    return found;
}

namespace {

// Runs on the event thread inside libusb_handle_events. Only ARRIVED maps to Arrival, and every
// other event is treated as removal. Returning 0 keeps the callback registered.
int hotplugCallback(libusb_context *, libusb_device *device, libusb_hotplug_event event, void *userData)
{
    // Only record the change: no transfers may run inside libusb's callback.
    auto *bus = static_cast<LibusbBus *>(userData);
    DeviceChangeMessage message;
    message.kind = event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? DeviceChangeMessage::Kind::Arrival
                                                                : DeviceChangeMessage::Kind::Removal;
    libusb_device_descriptor desc{};
    // If the descriptor cannot be read, the ids keep the message's defaults and the path alone
    // identifies the device.
    if (libusb_get_device_descriptor(device, &desc) == LIBUSB_SUCCESS) {
        message.vendorId = desc.idVendor;
        message.productId = desc.idProduct;
    }
    message.path = LibusbBus::pathOf(device);
    bus->deliverHotplug(message);
    return 0;
}

} // namespace

void LibusbBus::eventLoop()
{
    while (!stopEvents_.load()) {
        // The 200 ms time-out bounds how long the loop takes to notice stopEvents_ when no event
        // wakes it.
        timeval tv{0, 200 * 1000};
        libusb_handle_events_timeout_completed(context_, &tv, nullptr);
    }
}

void LibusbBus::listenersChanged(bool haveListeners)
{
    // The mutex serializes starting and stopping, so two listener changes cannot both start a
    // thread.
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!context_)
        return;
    if (haveListeners && !hotplugRegistered_) {
        // Without hot-plug support nothing is registered and no thread starts; listeners then get
        // no changes, and hotplugRegistered_ stays false, so a later first listener tries again.
        if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG))
            return;
        // Flags 0 leaves out LIBUSB_HOTPLUG_ENUMERATE, so devices already present produce no
        // arrival; those are read through presentDevices.
        const int rc = libusb_hotplug_register_callback(
            context_,
            static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                              LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, &hotplugCallback, this, &hotplugHandle_);
        if (rc != LIBUSB_SUCCESS) {
            std::fprintf(stderr, "USB hot-plug monitoring is not available: %s\n", libusb_error_name(rc));
            return;
        }
        hotplugRegistered_ = true;
        // Reset because an earlier stop left the flag set.
        stopEvents_ = false;
        eventThread_ = std::thread(&LibusbBus::eventLoop, this);
    } else if (!haveListeners && hotplugRegistered_) {
        // Deregistering wakes the event thread, which then sees the stop flag.
        stopEvents_ = true;
        libusb_hotplug_deregister_callback(context_, hotplugHandle_);
        hotplugRegistered_ = false;
        // The join waits for any running callback to finish. It cannot wait on itself through the
        // listener lock, because UsbBus::removeListener calls this only after releasing the mutex
        // that notifyListeners holds.
        if (eventThread_.joinable())
            eventThread_.join();
    }
}

} // namespace PlatformUsb
