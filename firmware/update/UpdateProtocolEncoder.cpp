/*
 * Builds command lines in a reusable buffer and passes them to an IUpdateProtocolSender. Each
 * command starts with beginLine, adds its pieces through append, and ends with endLine, which adds
 * CR LF and flushes. append sends the buffer early when a piece will not fit, and sends a piece
 * too large for the whole buffer directly.
 */
#include "UpdateProtocolEncoder.h"

#include <cstdio>
#include <cstring>

UpdateProtocolEncoderBase::UpdateProtocolEncoderBase(IUpdateProtocolSender *sender, size_t capacity)
    : m_sender(sender), m_buffer(capacity < 32 ? 32 : capacity)
{}

bool UpdateProtocolEncoderBase::flush()
{
    // m_used is cleared before sending, so even a failed send leaves the buffer empty; a null
    // sender counts as a failure.
    if (m_used == 0)
        return true;
    const size_t used = m_used;
    m_used = 0;
    return m_sender && m_sender->send(m_buffer.data(), used);
}

bool UpdateProtocolEncoderBase::append(const char *bytes, size_t length, size_t margin)
{
    // margin is room required beyond the piece itself. With a 32-byte buffer holding 20 bytes, a
    // hex byte with margin 10 flushes first, because 20 + 2 + 10 > 32.
    if (m_used + length + margin > m_buffer.size() && !flush())
        return false;
    if (length + margin > m_buffer.size()) {
        // Longer than the whole buffer: hand it over directly.
        return m_sender && m_sender->send(bytes, length);
    }
    std::memcpy(m_buffer.data() + m_used, bytes, length);
    m_used += length;
    return true;
}

bool UpdateProtocolEncoderBase::appendText(const char *text, size_t margin)
{
    return append(text, std::strlen(text), margin);
}

bool UpdateProtocolEncoderBase::appendKeyNumber(const char *key, uint32_t value)
{
    char text[32];
    // Produces text such as "chipId=3 "; the trailing space separates it from the next key.
    const int n = std::snprintf(text, sizeof text, "%s%u ", key, value);
    return n > 0 && append(text, size_t(n), 18);
}

bool UpdateProtocolEncoderBase::appendChar(char c)
{
    return append(&c, 1, 9);
}

bool UpdateProtocolEncoderBase::appendHexByte(uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    const char text[2] = {digits[value >> 4], digits[value & 15]};
    return append(text, 2, 10);
}

bool UpdateProtocolEncoderBase::endLine()
{
    if (!append("\r\n", 2, 0))
        return false;
    return flush();
}

bool UpdateProtocolEncoderBase::sendLine(const char *keyword)
{
    beginLine();
    return appendText(keyword) && endLine();
}

bool UpdateProtocolClientEncoder::sendPrepare(const UpdateProtocolPrepareParams &params)
{
    beginLine();
    if (!appendText("prepare: ") || !appendKeyNumber("chipId=", params.chipId) ||
        !appendKeyNumber("address=", params.address) || !appendKeyNumber("size=", params.size) ||
        !appendText("signature="))
        return false;
    // Each signature byte becomes two uppercase hex digits, so 0x3A is written as "3A".
    for (uint8_t byte : params.signature)
        if (!appendHexByte(byte))
            return false;
    return endLine();
}

bool UpdateProtocolClientEncoder::sendImageData(uint32_t byteCount)
{
    char text[32];
    std::snprintf(text, sizeof text, "imageData %u", byteCount);
    beginLine();
    return appendText(text) && endLine();
}
