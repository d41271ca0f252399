/*
 * Allocates a zero-filled buffer of height × rowBytes bytes, with a negative height or row size
 * clamped to zero, and hands out its address through getBuffer.
 */
#include "still/StillFrame.h"

StillFrame::StillFrame(int height, uint32_t width, int rowBytes, PixelFormatCode pixelFormat)
    : m_height(height > 0 ? height : 0), m_width(width), m_rowBytes(rowBytes > 0 ? rowBytes : 0),
      m_pixelFormat(pixelFormat), m_bufferSize(m_height * m_rowBytes)
{
    m_buffer.assign(size_t(m_bufferSize), 0);
}

StillFrame::~StillFrame() = default;

int StillFrame::getBuffer(uint8_t **buffer)
{
    if (buffer)
        *buffer = m_buffer.data();
    return 0;
}
