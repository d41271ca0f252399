#pragma once

#include "UpdateProtocolTypes.h"

#include <cstddef>

// Receives what the client's decoder makes of each reply line.
class IUpdateProtocolClientRxTextSink
{
public:
    virtual ~IUpdateProtocolClientRxTextSink() = default;
    virtual void onLine(const char *text, size_t length) = 0;
    virtual void onVersion(uint32_t major, uint32_t minor) = 0;
    virtual void onOk() = 0;
    virtual void onError(UpdateProtocolErrorCodeId code) = 0;
    virtual void onDeviceInfo(const UpdateProtocolDeviceInfo &info) = 0;
    virtual void onUnknownReply() = 0;
    virtual void onUnexpectedReply(int keyword) = 0;
    virtual void onIncompleteDeviceInfo() = 0;
    virtual void onVerifyProgress(uint32_t percent) = 0;
    virtual void onEraseProgress(uint32_t percent) = 0;
    virtual void onWriteProgress(uint32_t percent) = 0;
};

// Splits received bytes into lines at LF, trims each and hands it on.
class UpdateProtocolDecoderBase
{
public:
    virtual ~UpdateProtocolDecoderBase() = default;
    // Returns the number of bytes consumed (up to and including the last LF);
    // the rest is the caller's to keep for the next call.
    size_t feed(const char *bytes, size_t count);

protected:
    virtual void handleLine(const char *text, size_t length) = 0;
};

// Classifies the client's reply lines by the command whose reply is awaited.
class UpdateProtocolClientDecoder : public UpdateProtocolDecoderBase
{
public:
    static constexpr int kMaxPairs = 40;

    explicit UpdateProtocolClientDecoder(IUpdateProtocolClientRxTextSink *sink) : m_sink(sink) {}

    void setReplyContext(int context) { m_context = context; }
    int replyContext() const { return m_context; }
    const UpdateProtocolDeviceInfo &deviceInfo() const { return m_info; }

    // The reply keyword a line starts with, or -1; *rest points after it and
    // the whitespace that follows.
    static int classify(const char *text, size_t length, size_t *rest);
    // Whether the start of a line received so far (leading whitespace
    // skipped) may still become a line that classify knows.
    static bool mayBeginReply(const char *text, size_t length);
    // Whether a whole line (without its LF) is one classify knows, leading
    // whitespace skipped as the decoder skips it.
    static bool isReplyLine(const char *text, size_t length);
    // What the first bytes received after an image was requested are, `head`
    // being the start of what arrived and `room` what the text buffer can
    // take: a reply line (printable text of at most `room` bytes, its LF
    // included, that isReplyLine accepts; its length with the LF in
    // *length), the start of what may still become one (the bytes that
    // follow decide), or image bytes. 2vuy image bytes hardly ever pass as
    // a reply line.
    enum class LeadingBytes { Image, ReplyLine, PartOfALine };
    static LeadingBytes leadingBytes(const char *head, size_t size, size_t room, size_t *length);
    static UpdateProtocolErrorCodeId errorCode(const char *text, size_t length);

protected:
    void handleLine(const char *text, size_t length) override;

private:
    void handleDeviceInfo(const char *text, size_t length, int keyword);
    void handleStatus(const char *text, size_t length, bool verifyCounts, int keyword);

    IUpdateProtocolClientRxTextSink *m_sink;
    int m_context = UpdateProtocolOpNone;
    UpdateProtocolDeviceInfo m_info{};
};
