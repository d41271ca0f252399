#pragma once

#include "conversion/PixelFormat.h"

#include <cstdint>
#include <vector>

// A frame buffer that the pixel conversion library reads or writes: height
// rows of `rowBytes` bytes in one pixel format. The bytes start zeroed, so a
// frame that no converter has written holds no stale memory.
class StillFrame
{
public:
    // Throws std::bad_alloc when the buffer cannot be had.
    StillFrame(int height, uint32_t width, int rowBytes, PixelFormatCode pixelFormat);
    virtual ~StillFrame();
    StillFrame(const StillFrame &) = delete;
    StillFrame &operator=(const StillFrame &) = delete;

    virtual uint32_t width() const { return m_width; }
    virtual int height() const { return m_height; }
    virtual int rowBytes() const { return m_rowBytes; }
    virtual int bufferSize() const { return m_bufferSize; }
    virtual PixelFormatCode pixelFormat() const { return m_pixelFormat; }
    // 1 for frames 1280 or more pixels wide (they convert with BT.709), else 0.
    virtual int isHighDefinition() const { return m_width >= 1280 ? 1 : 0; }
    // The frame's bytes; answers 0.
    virtual int getBuffer(uint8_t **buffer);

private:
    std::vector<uint8_t> m_buffer;
    int m_height;
    uint32_t m_width;
    int m_rowBytes;
    PixelFormatCode m_pixelFormat;
    int m_bufferSize;
};
