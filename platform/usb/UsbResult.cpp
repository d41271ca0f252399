/*
 * Maps libusb error codes onto this layer's result codes.
 */
#include "UsbResult.h"

#include <libusb.h>

namespace PlatformUsb {

int resultFromLibusb(int libusbError)
{
    switch (libusbError) {
    case LIBUSB_SUCCESS:
        return kSuccess;
    case LIBUSB_ERROR_TIMEOUT:
        return kTimeout;
    case LIBUSB_ERROR_PIPE:
        return kStall;
    case LIBUSB_ERROR_NO_DEVICE:
        return kDeviceGone;
    case LIBUSB_ERROR_INVALID_PARAM:
        return kInvalidArgument;
    case LIBUSB_ERROR_NO_MEM:
        return kNoResources;
    case LIBUSB_ERROR_NOT_FOUND:
        return kInterfaceNotFound;
    // Every other libusb error, such as access denied, I/O or overflow, becomes kFailure.
    default:
        return kFailure;
    }
}

} // namespace PlatformUsb
