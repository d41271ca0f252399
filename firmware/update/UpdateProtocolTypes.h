#pragma once

#include <QMetaType>

#include <cstdint>

// Names of the device's error replies ("error: <name>").
enum UpdateProtocolErrorCodeId : uint32_t {
    UpdateProtocolErrorOk = 0,
    UpdateProtocolErrorSyntax = 1,
    UpdateProtocolErrorInvalidValue = 2,
    UpdateProtocolErrorUnsupportedRequest = 3,
    UpdateProtocolErrorUnsupportedParameter = 4,
    UpdateProtocolErrorNoResource = 5,
    UpdateProtocolErrorInvalidSize = 6,
    UpdateProtocolErrorInvalidState = 7,
    UpdateProtocolErrorChecksumMismatch = 8,
    UpdateProtocolErrorCommitFailed = 9,
    UpdateProtocolErrorRejected = 10,
    UpdateProtocolErrorUnknown = 12,
};

// Command numbers; also the reply context of the decoder and the pending
// operation of the connection.
enum UpdateProtocolOperation : int {
    UpdateProtocolOpNone = 0,
    UpdateProtocolOpPing = 1,
    UpdateProtocolOpDeviceInfo = 2,
    UpdateProtocolOpPrepare = 3,
    UpdateProtocolOpCommit = 4,
    UpdateProtocolOpFinish = 5,
    UpdateProtocolOpReset = 6,
    UpdateProtocolOpGreeting = 7,
    UpdateProtocolOpImageUpload = 8,
    UpdateProtocolOpImageRequest = 9,
};

// Reply keywords, in the order they are tried.
enum UpdateProtocolReplyKeyword : int {
    UpdateProtocolReplyGreeting = 0, // "Update Protocol Version:"
    UpdateProtocolReplyOkPairs = 1,  // "ok:"
    UpdateProtocolReplyOk = 2,       // "ok"
    UpdateProtocolReplyError = 3,    // "error:"
    UpdateProtocolReplyStatus = 4,   // "status:"
    UpdateProtocolReplyUnknown = 5,  // "unknown"
};

// The device's answer to "deviceInfo"; all zero before a parse. Strings are
// NUL-terminated within their arrays.
struct UpdateProtocolDeviceInfo
{
    uint32_t protocolVersion;
    uint32_t productIdType; // 0 PCI, 1 USB, 2 REV
    uint8_t productId[4];
    char uniqueId[24];
    char internalVersions[256];
    uint8_t challenge[20];
    char releaseVersion[16];
    char maxBlobsAllowed[4];
};
static_assert(sizeof(UpdateProtocolDeviceInfo) == 332, "device information record is 332 bytes");

struct UpdateProtocolPrepareParams
{
    uint32_t chipId;
    uint32_t address;
    uint32_t size;
    uint8_t signature[20];
};

Q_DECLARE_METATYPE(UpdateProtocolDeviceInfo)
Q_DECLARE_METATYPE(UpdateProtocolErrorCodeId)
