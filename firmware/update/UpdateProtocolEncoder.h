#pragma once

#include "UpdateProtocolTypes.h"

#include <cstddef>
#include <vector>

// The transport under an encoder.
class IUpdateProtocolSender
{
public:
    virtual ~IUpdateProtocolSender() = default;
    virtual bool send(const char *bytes, size_t length) = 0;
};

// Writes protocol lines. The first seven operations are the client's commands,
// the rest the device's replies; each returns true when the whole line was
// handed to the sender.
class IUpdateProtocolEncoder
{
public:
    virtual ~IUpdateProtocolEncoder() = default;
    virtual bool sendPing() = 0;
    virtual bool sendDeviceInfo() = 0;
    virtual bool sendPrepare(const UpdateProtocolPrepareParams &params) = 0;
    virtual bool sendFinish() = 0;
    virtual bool sendCommit() = 0;
    virtual bool sendReset() = 0;
    virtual bool sendImageData(uint32_t byteCount) = 0;
    virtual bool sendVersion(uint32_t major, uint32_t minor) = 0;
    virtual bool sendOk() = 0;
    virtual bool sendDeviceInfoReply(const UpdateProtocolDeviceInfo &info) = 0;
    virtual bool sendError(UpdateProtocolErrorCodeId code) = 0;
    virtual bool sendVerifyStatus(uint32_t percent) = 0;
    virtual bool sendEraseStatus(uint32_t percent) = 0;
    virtual bool sendWriteStatus(uint32_t percent) = 0;
    virtual bool sendUnknown() = 0;
};

// Gathers a line in a fixed buffer and hands it to the sender; a buffer that
// runs short is sent early and starts again empty.
class UpdateProtocolEncoderBase : public IUpdateProtocolEncoder
{
public:
    UpdateProtocolEncoderBase(IUpdateProtocolSender *sender, size_t capacity);

protected:
    // Starts a command with an empty buffer (a failed one leaves nothing behind).
    void beginLine() { m_used = 0; }
    bool appendText(const char *text, size_t margin = 10);
    bool appendKeyNumber(const char *key, uint32_t value);
    bool appendChar(char c);
    bool appendHexByte(uint8_t value);
    // Appends CR LF and sends everything gathered.
    bool endLine();
    bool sendLine(const char *keyword);

private:
    bool append(const char *bytes, size_t length, size_t margin);
    bool flush();

    IUpdateProtocolSender *m_sender;
    std::vector<char> m_buffer;
    size_t m_used = 0;
};

// The client's side: commands only; the device's replies return false.
class UpdateProtocolClientEncoder : public UpdateProtocolEncoderBase
{
public:
    static constexpr size_t kDefaultBufferSize = 2048;

    explicit UpdateProtocolClientEncoder(IUpdateProtocolSender *sender, size_t capacity = kDefaultBufferSize)
        : UpdateProtocolEncoderBase(sender, capacity)
    {}

    bool sendPing() override { return sendLine("ping"); }
    bool sendDeviceInfo() override { return sendLine("deviceInfo"); }
    bool sendPrepare(const UpdateProtocolPrepareParams &params) override;
    bool sendFinish() override { return sendLine("finish"); }
    bool sendCommit() override { return sendLine("commit"); }
    bool sendReset() override { return sendLine("reset"); }
    bool sendImageData(uint32_t byteCount) override;

    bool sendVersion(uint32_t, uint32_t) override { return false; }
    bool sendOk() override { return false; }
    bool sendDeviceInfoReply(const UpdateProtocolDeviceInfo &) override { return false; }
    bool sendError(UpdateProtocolErrorCodeId) override { return false; }
    bool sendVerifyStatus(uint32_t) override { return false; }
    bool sendEraseStatus(uint32_t) override { return false; }
    bool sendWriteStatus(uint32_t) override { return false; }
    bool sendUnknown() override { return false; }
};
