#pragma once

#include "conversion/PixelFormat.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class StillFrame;

// The still frame a unit keeps for one video mode (the family's video-mode
// index, 0 to 33): its size, the device address it is loaded to, and the
// conversions between a picture file and the unit's 2vuy bytes. A picture is
// scaled to cover the mode's frame and its centre is kept.
class VorlantStillFrame
{
public:
    // Answer of convert when the frames differ in size or no converter exists.
    static constexpr int32_t kNotImplemented = int32_t(0x80004001u);
    // The formats the user is told about when a picture cannot be read or written.
    static const char *const kSupportedFormatsText;

    explicit VorlantStillFrame(int videoMode);

    // Modes 0 to 33 set the chip, address and size; any other mode leaves
    // the frame without a size, which every load and save refuses.
    void setVideoMode(int videoMode);

    // Reads the picture file into the unit's 2vuy frame (data() and size()).
    // False, with nothing made, when the mode has no size, the file cannot be
    // read as a picture or the conversion is not available.
    bool getImage(const QString &fileName);
    // Writes the unit's 2vuy frame (`size` bytes, at least width × height × 2)
    // as a picture file whose format Qt picks by the file name's suffix.
    // False when the data is short, the conversion is not available or the
    // file cannot be written.
    bool saveImage(const uint8_t *data, uint32_t size, const QString &fileName);

    // 0, or kNotImplemented when the frames differ in width or height or the
    // library has no converter for the pair.
    static int32_t convert(StillFrame &source, StillFrame &destination);

    uint8_t chip() const { return m_chip; }
    uint32_t address() const { return m_address; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The 2vuy bytes made by getImage, or null.
    const uint8_t *data() const { return m_data.empty() ? nullptr : m_data.data(); }
    uint32_t size() const { return m_size; }
    // The unit's frame size in bytes for this mode (width × height × 2).
    uint32_t frameBytes() const { return uint32_t(m_width) * uint32_t(m_height) * 2u; }
    bool hasSize() const { return m_width > 0 && m_height > 0; }

private:
    // Converts a frame of the mode's size whose bytes `fill` writes; the
    // converted bytes, or none when the conversion is not available or the
    // memory cannot be had.
    std::vector<uint8_t> convertFrame(PixelFormatCode sourceFormat, int sourcePixelBytes,
                                      PixelFormatCode destinationFormat, int destinationPixelBytes,
                                      const std::function<void(uint8_t *)> &fill) const;

    uint8_t m_chip = 0;
    uint32_t m_address = 0;
    std::vector<uint8_t> m_data;
    uint32_t m_size = 0;
    int m_height = 0;
    int m_width = 0;
    QString m_fileName;
};
