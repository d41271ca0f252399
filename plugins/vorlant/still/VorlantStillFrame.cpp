/*
 * Maps a video mode to the size and device address of its still frame, and converts between
 * picture files and the unit's 2vuy bytes through two temporary StillFrames and the pixel
 * conversion library. setVideoMode sets the size, chip and address, and getImage and saveImage
 * check that size first. getImage stores the converted bytes in m_data and m_size, while saveImage
 * converts caller-given bytes back to BGRA and lets QImage write the file. convertFrame builds the
 * source and destination frames, lets a callback fill the source, and returns a copy of the
 * destination, or nothing on failure.
 */
#include "still/VorlantStillFrame.h"

#include "conversion/PixelConverter.h"
#include "still/StillFrame.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <new>

const char *const VorlantStillFrame::kSupportedFormatsText = "Supported Formats: PNG, BMP, PBM, PGM, PPM, XBM, XPM";

namespace {

// One row of modeFrames: modes firstMode to lastMode, inclusive, share this frame size and device
// address.
struct ModeFrame
{
    int firstMode;
    int lastMode;
    int width;
    int height;
    uint32_t address;
};

// The still frame of each range of video modes.
constexpr ModeFrame modeFrames[] = {
    {0, 0, 720, 486, 0x11000000},     {1, 1, 720, 576, 0x10000000},     {2, 2, 720, 486, 0x11000000},
    {3, 5, 1280, 720, 0x12000000},    {6, 21, 1920, 1080, 0x14000000}, {22, 25, 2048, 1080, 0x13000000},
    {26, 33, 3840, 2160, 0x15000000},
};

} // namespace

VorlantStillFrame::VorlantStillFrame(int videoMode)
{
    setVideoMode(videoMode);
}

void VorlantStillFrame::setVideoMode(int videoMode)
{
    // The first range holding the mode wins, so mode 4 falls in 3 to 5 and gets 1280 × 720; if no
    // range holds the mode, no field is touched.
    for (const ModeFrame &frame : modeFrames) {
        if (videoMode >= frame.firstMode && videoMode <= frame.lastMode) {
            m_chip = 1;
            m_address = frame.address;
            m_height = frame.height;
            m_width = frame.width;
            // size() reads 0 until getImage succeeds for the new mode.
            m_size = 0;
            return;
        }
    }
}

int32_t VorlantStillFrame::convert(StillFrame &source, StillFrame &destination)
{
    const uint32_t width = source.width();
    const int height = source.height();
    // Converters work on one shared width and height, so mismatched frames are refused before any
    // buffer is fetched.
    if (destination.width() != width || destination.height() != height)
        return kNotImplemented;
    uint8_t *sourceBytes = nullptr;
    uint8_t *destinationBytes = nullptr;
    int result = source.getBuffer(&sourceBytes);
    if (result != 0)
        return result;
    result = destination.getBuffer(&destinationBytes);
    if (result != 0)
        return result;
    // The destination's width picks the colour matrix: a 1920-wide destination uses BT.709 and a
    // 720-wide one uses BT.601.
    const ColorMatrix matrix = destination.isHighDefinition() ? kColorMatrix709 : kColorMatrix601;
    const PixelConverterFn converter = getPixelConverter(source.pixelFormat(), destination.pixelFormat(), matrix);
    if (!converter || !sourceBytes || !destinationBytes)
        return kNotImplemented;
    // Each frame's row stride is passed separately from the width, so frames with different bytes
    // per pixel convert row by row.
    converter(width, height, destinationBytes, destination.rowBytes(), sourceBytes, source.rowBytes());
    return 0;
}

bool VorlantStillFrame::getImage(const QString &fileName)
{
    std::printf("VorlantStillFrame::getImage - file = %s\n", fileName.toLocal8Bit().constData());
    std::fflush(stdout);
    // The file name is kept even when loading fails below.
    m_fileName = fileName;
    if (!hasSize() || fileName.isEmpty())
        return false;
    QImage picture;
    if (!picture.load(fileName) || picture.isNull())
        return false;
    // ARGB32 is forced so each scan line holds exactly width × 4 bytes in the order the row copy
    // below expects.
    if (picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (picture.width() != m_width || picture.height() != m_height) {
        // Cover the frame, then keep its centre.
        const QImage scaled =
            picture.scaled(m_width, m_height, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
        picture = scaled.copy((scaled.width() - m_width) / 2, (scaled.height() - m_height) / 2, m_width,
                              m_height);
    }
    // Rejects the picture unless the copy came out at exactly the frame's size.
    if (picture.isNull() || picture.width() != m_width || picture.height() != m_height)
        return false;
    // A 32-bit ARGB picture holds B, G, R, A in memory: the BGRA layout.
    std::vector<uint8_t> converted =
        convertFrame(PixelFormat::kBGRA, 4, PixelFormat::k2vuy, 2, [&](uint8_t *bytes) {
            // Each scan line is copied into the packed source frame, whose rows lie width × 4
            // bytes apart.
            for (int y = 0; y < m_height; ++y)
                std::memcpy(bytes + size_t(y) * size_t(m_width) * 4, picture.constScanLine(y),
                            size_t(m_width) * 4);
        });
    if (converted.empty())
        return false;
    m_size = uint32_t(converted.size());
    m_data = std::move(converted);
    return true;
}

bool VorlantStillFrame::saveImage(const uint8_t *data, uint32_t size, const QString &fileName)
{
    m_fileName = fileName;
    // frameBytes() is width × height × 2; for modes 6 to 21 that is 1920 × 1080 × 2 = 4,147,200
    // bytes, and shorter data is refused.
    if (!hasSize() || !data || size < frameBytes() || fileName.isEmpty())
        return false;
    std::vector<uint8_t> converted = convertFrame(PixelFormat::k2vuy, 2, PixelFormat::kBGRA, 4,
                                                  [&](uint8_t *bytes) { std::memcpy(bytes, data, frameBytes()); });
    if (converted.empty())
        return false;
    // This QImage constructor wraps the converted bytes without copying them, so converted must
    // outlive picture, which it does until the function returns.
    const QImage picture(converted.data(), m_width, m_height, m_width * 4, QImage::Format_ARGB32);
    return picture.save(fileName);
}

std::vector<uint8_t> VorlantStillFrame::convertFrame(PixelFormatCode sourceFormat, int sourcePixelBytes,
                                                     PixelFormatCode destinationFormat, int destinationPixelBytes,
                                                     const std::function<void(uint8_t *)> &fill) const
{
    try {
        // Row size is width × bytes per pixel, so neither frame has padding and both the fill
        // callback and the result copy can treat the bytes as packed.
        StillFrame source(m_height, uint32_t(m_width), m_width * sourcePixelBytes, sourceFormat);
        StillFrame destination(m_height, uint32_t(m_width), m_width * destinationPixelBytes, destinationFormat);
        uint8_t *bytes = nullptr;
        source.getBuffer(&bytes);
        fill(bytes);
        if (convert(source, destination) != 0)
            return {};
        destination.getBuffer(&bytes);
        return std::vector<uint8_t>(bytes, bytes + destination.bufferSize());
    } catch (const std::bad_alloc &) {
        return {};
    }
}
