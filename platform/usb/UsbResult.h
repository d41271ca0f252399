#pragma once

namespace PlatformUsb {

// The small result codes of the USB layer. Callers above this layer compare
// against these numbers, so their values never change.
enum ResultCode : int {
    kSuccess = 0,
    kFailure = 1,
    kNoResources = 2,
    kDeviceGone = 3,
    kInvalidArgument = 4,
    kNotResponding = 9,
    kNotHandled = 10,
    kInvalidPipe = 11,
    kTimeout = 15,
    kStall = 16,
    kInterfaceNotFound = 17,
};

// Maps a libusb error (a negative LIBUSB_ERROR_* value, or 0) onto a result code.
int resultFromLibusb(int libusbError);

} // namespace PlatformUsb
