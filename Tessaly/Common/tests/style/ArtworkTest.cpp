/*
 * Checks the pictures and fonts the framework provides. After registerFrameworkResources(), every
 * named picture and each busy-animation frame must load from the ":/" root, and chosen pictures
 * must have their pixel sizes. The footer's cross must read as a plus on its dark ground, and the
 * three warning pictures must differ visibly. The application fonts must register and resolve to
 * their role families. Each picture test registers the resources itself, so none depends on
 * another having run first.
 */
#include "style/FrameworkResources.h"
#include "style/LookAndFeel.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

TEST(Artwork, EveryPictureLoads)
{
    // The resources are registered here again so that this test also works when it runs alone.
    registerFrameworkResources();
    // The list holds 100 names, one per line. With the 12 busy frames below, that makes the 112
    // checked at the end, so adding a name here means raising that total too.
    const char *names[] = {"AES",
                           "AddDevice",
                           "AddDevice_Push",
                           "Black",
                           "Busy_Close",
                           "Busy_Close_Push",
                           "Card_Connection_Both",
                           "Card_Connection_Network",
                           "Card_Connection_USB",
                           "Checkbox",
                           "Checkbox_Active",
                           "Checkbox_Active_Disabled",
                           "Checkbox_Disabled",
                           "Checkbox_Hover",
                           "Close",
                           "Close_Push",
                           "Component",
                           "Component_Small",
                           "Composite",
                           "Composite_Small",
                           "Cross",
                           "Cross_Hover",
                           "Direction_Auto",
                           "Direction_Hover",
                           "Direction_In",
                           "Direction_Out",
                           "Dot_Off",
                           "Dot_On",
                           "Dropdown_Arrow",
                           "Dropdown_Arrow_Disabled",
                           "Field_Icon_Alert",
                           "Field_Icon_OK",
                           "Freeze",
                           "Gallery",
                           "GalleryHover",
                           "HDMI",
                           "HDMI_Small",
                           "HD_To_SDAnamorphic",
                           "HD_To_SDCenterCut",
                           "HD_To_SDLetterbox",
                           "Info",
                           "Input",
                           "Launcher_Connection_Both",
                           "Launcher_Connection_Network",
                           "Launcher_Connection_USB",
                           "LeftArrow",
                           "LeftArrow_Hover",
                           "Link",
                           "Link_Disabled",
                           "List",
                           "ListHover",
                           "ListSetup",
                           "ListSetupHover",
                           "Lock",
                           "Lock_Push",
                           "Logo",
                           "NoDevice",
                           "Optical",
                           "Optical_Small",
                           "PanelLock",
                           "PanelLock_Set",
                           "Quarter_Jack",
                           "RCA",
                           "Radio",
                           "Radio_Active",
                           "Radio_Active_Disabled",
                           "Radio_Disabled",
                           "Radio_Hover",
                           "Refresh",
                           "Refresh_Hover",
                           "RemoteLock",
                           "RemoteLock_Push",
                           "RemoveDevice",
                           "RemoveDevice_Push",
                           "RightArrow",
                           "RightArrow_Hover",
                           "SDI",
                           "SDI_Small",
                           "SVideo",
                           "SVideoAndComposite",
                           "SVideo_Small",
                           "Settings",
                           "Settings_Push",
                           "Setup",
                           "Setup_Hover",
                           "SliderNode",
                           "SliderNode_Disabled",
                           "SliderNode_Hover",
                           "SliderNode_Push",
                           "Still",
                           "TextBackground",
                           "Tick",
                           "Timecode",
                           "TitleBackground",
                           "Unlink",
                           "Unlink_Disabled",
                           "Warning_Network",
                           "Warning_Panel",
                           "Warning_USB",
                           "XLR"};
    int count = 0;
    for (const char *name : names) {
        // SCOPED_TRACE puts the name into any failure message; the EXPECT alone would only report
        // a null pixmap.
        SCOPED_TRACE(name);
        EXPECT_FALSE(QPixmap(QStringLiteral(":/") + QLatin1String(name)).isNull());
        ++count;
    }
    // busyFramePattern takes the frame number through arg(), and the frames are numbered from 1 to
    // 12, not from 0.
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(QPixmap(QString::fromLatin1(busyFramePattern).arg(frame)).isNull());
        ++count;
    }
    // The counter catches an entry dropped from the list or from a loop without notice: 100 names
    // plus 12 frames.
    EXPECT_EQ(count, 112);
}

TEST(Artwork, PicturesHaveTheirSizes)
{
    registerFrameworkResources();
    struct Case
    {
        const char *name;
        int width;
        int height;
    };
    // Sizes are in pixels as QPixmap::size() reports them. AboutIcon is checked only here and is
    // not in the load list above.
    const Case cases[] = {
        {"AboutIcon", 64, 64},
        {"NoDevice", 400, 200},
        {"Logo", 152, 48},
        {"LeftArrow", 32, 60},
        {"LeftArrow_Hover", 32, 60},
        {"RightArrow", 32, 60},
        {"RightArrow_Hover", 32, 60},
        {"Setup", 38, 38},
        {"Setup_Hover", 38, 38},
        {"Dot_On", 22, 22},
        {"Dot_Off", 22, 22},
        {"Cross", 24, 24},
        {"Cross_Hover", 24, 24},
        {"Gallery", 23, 20},
        {"GalleryHover", 23, 20},
        {"List", 24, 16},
        {"ListHover", 24, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A picture that fails to load has a size of 0×0, so a missing picture fails here as well.
        EXPECT_EQ(QPixmap(QStringLiteral(":/") + QLatin1String(c.name)).size(), QSize(c.width, c.height));
    }
}

TEST(Artwork, FooterMenuButtonIsAnUprightCrossThatStandsOutOnTheFooter)
{
    registerFrameworkResources();
    for (const char *name : {"Cross", "Cross_Hover"}) {
        SCOPED_TRACE(name);
        // The picture as the footer shows it, on its dark ground.
        QImage shown(24, 24, QImage::Format_RGB32);
        shown.fill(paletteGrey31);
        QPainter(&shown).drawPixmap(0, 0, QPixmap(QStringLiteral(":/") + QLatin1String(name)));
        const auto contrast = [&shown](int x, int y) {
            // The difference is signed: it is positive only where the drawn pixel is lighter than
            // paletteGrey31, so a dark mark on an arm would not count.
            return QColor(shown.pixel(x, y)).lightness() - paletteGrey31.lightness();
        };
        // Arms along the middle row and column (the picture's centre lies
        // between pixels 11 and 12) ...
        for (int d : {-5, -3, 3, 5}) {
            // With d in {-5, -3, 3, 5}, the row samples are x = 7, 9, 15 and 17 at y = 11, and the
            // column samples are y = 7, 9, 15 and 17 at x = 11. The centre pixels themselves are
            // skipped.
            EXPECT_GE(contrast(12 + d, 11), 60) << "row, " << d;
            EXPECT_GE(contrast(11, 12 + d), 60) << "column, " << d;
        }
        // ... and nothing on the diagonals: a plus, not a "close" cross.
        for (int d : {-4, 3}) {
            // d = -4 tests (8,8) and (8,15); d = 3 tests (15,15) and (15,8). That is one point on
            // each arm of both diagonals, and each must stay within 15 of the ground's lightness.
            EXPECT_LT(contrast(12 + d, 12 + d), 15) << "diagonal, " << d;
            EXPECT_LT(contrast(12 + d, 11 - d), 15) << "diagonal, " << d;
        }
    }
}

// A warning row shows one picture per way out (USB, network, front panel)
// above its sentence: a user tells them apart only when they differ.
TEST(Artwork, WarningPicturesShowDifferentWays)
{
    registerFrameworkResources();
    const char *names[] = {"Warning_USB", "Warning_Network", "Warning_Panel"};
    // All three images are converted to ARGB32 so that pixelColor reads them in one format
    // whatever each file holds.
    QImage images[3];
    for (int i = 0; i < 3; ++i)
        images[i] = QImage(QStringLiteral(":/") + QLatin1String(names[i])).convertToFormat(QImage::Format_ARGB32);
    // j starts after i, so each of the pairs (0,1), (0,2) and (1,2) is compared once.
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            SCOPED_TRACE(std::string(names[i]) + " and " + names[j]);
            // ASSERT_EQ ends the whole test on a size mismatch, since the pixel loop below reads
            // both images over the same area.
            ASSERT_EQ(images[i].size(), images[j].size());
            int differing = 0;
            for (int y = 0; y < images[i].height(); ++y) {
                for (int x = 0; x < images[i].width(); ++x) {
                    const QColor a = images[i].pixelColor(x, y), b = images[j].pixelColor(x, y);
                    // A pixel counts only when the lightness gap exceeds 60 on the 0–255 scale, so
                    // faint antialiasing differences add nothing.
                    differing += qAbs(a.lightness() - b.lightness()) > 60 ? 1 : 0;
                }
            }
            // Well beyond a few edge pixels: whole shapes differ.
            EXPECT_GE(differing, 60);
        }
    }
}

TEST(Artwork, FontsCarryTheRoleFamilies)
{
    // ASSERT stops the test when the first registration fails, since every lookup below would then
    // fail for that reason alone.
    ASSERT_TRUE(registerApplicationFonts());
    // Registering again adds nothing.
    EXPECT_TRUE(registerApplicationFonts());
    const QStringList families = QFontDatabase().families();
    for (const char *family : {fontFamilyLight, fontFamilyRegular, fontFamilySemibold})
        EXPECT_TRUE(families.contains(QLatin1String(family))) << family;

    // QFontInfo reports the font actually matched, so equal families mean the role's font was
    // found and not replaced by a substitute.
    for (int role : {0, 1, 2, 3, 4, 11}) {
        SCOPED_TRACE(role);
        const QFont font = fontForRole(role);
        EXPECT_EQ(QFontInfo(font).family(), font.family());
    }
}

} // namespace
