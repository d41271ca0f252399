// Still frames: a picture file becomes the unit's 2vuy frame of a video mode
// (scaled to cover the frame, centre kept, BT.601 for 720-wide modes and
// BT.709 for the others), and a unit's frame becomes a picture file.

#include "conversion/PixelConverter.h"
#include "still/StillFrame.h"
#include "still/VorlantStillFrame.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The 2vuy bytes the library makes of a BGRA frame.
std::vector<uint8_t> to2vuy(const QImage &argb, ColorMatrix matrix)
{
    const QImage picture = argb.convertToFormat(QImage::Format_ARGB32);
    const int w = picture.width(), h = picture.height();
    std::vector<uint8_t> bgra(size_t(w) * h * 4), out(size_t(w) * h * 2);
    for (int y = 0; y < h; ++y)
        memcpy(&bgra[size_t(y) * w * 4], picture.constScanLine(y), size_t(w) * 4);
    PixelConverterFn fn = getPixelConverter(PixelFormat::kBGRA, PixelFormat::k2vuy, matrix);
    EXPECT_NE(fn, nullptr);
    if (fn)
        fn(uint32_t(w), h, out.data(), w * 2, bgra.data(), w * 4);
    return out;
}

std::vector<uint8_t> frameBytes(const VorlantStillFrame &frame)
{
    return std::vector<uint8_t>(frame.data(), frame.data() + frame.size());
}

class StillFrames : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QString save(const QImage &image, const QString &name)
    {
        EXPECT_TRUE(image.save(path(name)));
        return path(name);
    }
    QTemporaryDir dir;
};

TEST_F(StillFrames, ModesGiveTheFrameSizeAndAddress)
{
    struct Case
    {
        int mode, width, height;
        uint32_t address;
    } cases[] = {{0, 720, 486, 0x11000000},   {1, 720, 576, 0x10000000},   {2, 720, 486, 0x11000000},
                 {5, 1280, 720, 0x12000000},  {6, 1920, 1080, 0x14000000}, {21, 1920, 1080, 0x14000000},
                 {22, 2048, 1080, 0x13000000}, {33, 3840, 2160, 0x15000000}};
    for (const Case &c : cases) {
        VorlantStillFrame frame(c.mode);
        EXPECT_EQ(frame.width(), c.width) << c.mode;
        EXPECT_EQ(frame.height(), c.height) << c.mode;
        EXPECT_EQ(frame.address(), c.address) << c.mode;
        EXPECT_EQ(frame.chip(), 1) << c.mode;
        EXPECT_EQ(frame.frameBytes(), uint32_t(c.width * c.height * 2)) << c.mode;
    }
    // Another mode has no frame: nothing is made from a picture.
    VorlantStillFrame none(34);
    EXPECT_FALSE(none.hasSize());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_FALSE(none.getImage(save(picture, "any.png")));
    EXPECT_EQ(none.data(), nullptr);
    const std::vector<uint8_t> bytes(64, 0x80);
    EXPECT_FALSE(none.saveImage(bytes.data(), uint32_t(bytes.size()), path("none.png")));
    EXPECT_FALSE(QFile::exists(path("none.png")));
}

TEST_F(StillFrames, PictureOfTheModesSizeConvertsPixelForPixel)
{
    // Every pixel its own colour: a shifted or mirrored row shows.
    QImage picture(1920, 1080, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x + y) & 0xFF));
    VorlantStillFrame frame(10);
    ASSERT_TRUE(frame.getImage(save(picture, "hd.png")));
    ASSERT_EQ(frame.size(), 1920u * 1080 * 2);
    EXPECT_EQ(frameBytes(frame), to2vuy(picture, kColorMatrix709));
}

TEST_F(StillFrames, SD720WideUsesBT601AndWiderFramesBT709)
{
    const QColor colour(200, 40, 90); // the two matrices give different bytes
    for (int mode : {0, 1, 4}) {
        VorlantStillFrame frame(mode);
        QImage picture(frame.width(), frame.height(), QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(frame.getImage(save(picture, QStringLiteral("m%1.bmp").arg(mode))));
        const ColorMatrix expected = frame.width() >= 1280 ? kColorMatrix709 : kColorMatrix601;
        const ColorMatrix other = expected == kColorMatrix709 ? kColorMatrix601 : kColorMatrix709;
        EXPECT_EQ(frameBytes(frame), to2vuy(picture, expected)) << mode;
        EXPECT_NE(frameBytes(frame), to2vuy(picture, other)) << mode;
    }
}

// A picture of another size is scaled to cover the frame and its centre
// kept. The picture's border bands fall just outside the kept rectangle: an
// offset one pixel off either way lets a band colour in.
TEST_F(StillFrames, OtherSizesAreScaledToCoverAndCutFromTheCentre)
{
    struct Case
    {
        const char *name;
        int mode;
        QSize source;
        QRect keep; // the part of the picture that must survive, in its own pixels
    } cases[] = {
        // 4000 × 3000 → 1920 × 1440, rows 180 to 1259 kept (375 to 2624 of the source).
        {"4000x3000", 10, {4000, 3000}, {0, 375, 4000, 2250}},
        // 720 × 480 → 729 × 486, cut from x 4 (source columns 4 to 714 kept).
        {"720x480", 0, {720, 480}, {4, 0, 711, 480}},
    };
    for (const Case &c : cases) {
        QImage picture(c.source, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QPainter(&picture).fillRect(c.keep, Qt::green);
        VorlantStillFrame frame(c.mode);
        ASSERT_TRUE(frame.getImage(save(picture, QStringLiteral("%1.bmp").arg(c.name)))) << c.name;
        QImage green(frame.width(), frame.height(), QImage::Format_ARGB32);
        green.fill(Qt::green);
        EXPECT_EQ(frameBytes(frame), to2vuy(green, frame.width() >= 1280 ? kColorMatrix709 : kColorMatrix601))
            << c.name;
    }
    // One source column more of the left band shows in the frame.
    QImage picture(720, 480, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    QPainter(&picture).fillRect(QRect(0, 0, 5, 480), Qt::red);
    VorlantStillFrame frame(0);
    ASSERT_TRUE(frame.getImage(save(picture, "left.png")));
    QImage green(720, 486, QImage::Format_ARGB32);
    green.fill(Qt::green);
    EXPECT_NE(frameBytes(frame), to2vuy(green, kColorMatrix601));
}

TEST_F(StillFrames, UnreadablePicturesMakeNothing)
{
    QFile garbage(path("broken.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x89PNG not really");
    garbage.close();
    for (const QString &file : {path("broken.png"), path("missing.png"), QString()}) {
        VorlantStillFrame frame(10);
        EXPECT_FALSE(frame.getImage(file)) << file.toStdString();
        EXPECT_EQ(frame.data(), nullptr);
        EXPECT_EQ(frame.size(), 0u);
    }
}

TEST_F(StillFrames, UnitFrameIsSavedAsAPictureOfTheConverterOutput)
{
    VorlantStillFrame frame(0); // 720 × 486, BT.601
    std::vector<uint8_t> unit(frame.frameBytes());
    for (size_t i = 0; i < unit.size(); ++i)
        unit[i] = uint8_t(i % 2 ? 16 + (i * 3) % 220 : 16 + (i / 7) % 224);
    ASSERT_TRUE(frame.saveImage(unit.data(), uint32_t(unit.size()), path("saved.png")));

    std::vector<uint8_t> bgra(size_t(720) * 486 * 4);
    PixelConverterFn fn = getPixelConverter(PixelFormat::k2vuy, PixelFormat::kBGRA, kColorMatrix601);
    ASSERT_NE(fn, nullptr);
    fn(720, 486, bgra.data(), 720 * 4, unit.data(), 720 * 2);
    const QImage saved = QImage(path("saved.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(saved.size(), QSize(720, 486));
    EXPECT_EQ(qAlpha(saved.pixel(0, 0)), 255); // an opaque picture
    for (int y = 0; y < 486; ++y)
        ASSERT_EQ(memcmp(saved.constScanLine(y), &bgra[size_t(y) * 720 * 4], 720 * 4), 0) << "row " << y;
}

TEST_F(StillFrames, SaveFailsForShortDataAndUnwritableFiles)
{
    VorlantStillFrame frame(3);
    const std::vector<uint8_t> unit(frame.frameBytes(), 0x80);
    EXPECT_FALSE(frame.saveImage(unit.data(), uint32_t(unit.size() - 1), path("short.png")));
    EXPECT_FALSE(frame.saveImage(unit.data(), uint32_t(unit.size()), path("no-such-folder/still.png")));
    EXPECT_FALSE(frame.saveImage(unit.data(), uint32_t(unit.size()), path("still.unknownformat")));
    EXPECT_TRUE(frame.saveImage(unit.data(), uint32_t(unit.size()), path("still.bmp")));
}

TEST_F(StillFrames, ConvertRefusesMismatchedFramesAndMissingConverters)
{
    StillFrame source(4, 8, 32, PixelFormat::kBGRA);
    StillFrame narrower(4, 6, 12, PixelFormat::k2vuy);
    StillFrame unknown(4, 8, 32, 0x12345678u);
    StillFrame fine(4, 8, 16, PixelFormat::k2vuy);
    EXPECT_EQ(VorlantStillFrame::convert(source, narrower), VorlantStillFrame::kNotImplemented);
    EXPECT_EQ(VorlantStillFrame::convert(source, unknown), VorlantStillFrame::kNotImplemented);
    EXPECT_EQ(VorlantStillFrame::convert(source, fine), 0);
    EXPECT_EQ(source.isHighDefinition(), 0);
    EXPECT_EQ(StillFrame(1, 1280, 2560, PixelFormat::k2vuy).isHighDefinition(), 1);
}

} // namespace
