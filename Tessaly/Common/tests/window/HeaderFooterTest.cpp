// The window's header (geometry and painting), its footer (left region,
// forwarded signals, visibility) and the page dots following a device list.
#include "GalleryFakes.h"

#include "window/DeviceList.h"
#include "window/DotsWidget.h"
#include "widgets/FlatImageButton.h"
#include "style/FrameworkResources.h"
#include "style/LookAndFeel.h"
#include "widgets/SecretButton.h"
#include "window/VisibleDevicesWidget.h"
#include "window/WindowFooter.h"
#include "window/WindowHeader.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

TEST(WindowHeaderTest, TitleBoxAndLogoPlacement)
{
    registerFrameworkResources();
    WindowHeader header;
    EXPECT_EQ(header.title(), QStringLiteral("Vorlant Setup"));
    EXPECT_TRUE(sameRoleFont(header.font(), scaledFont(0)));
    EXPECT_EQ(header.minimumHeight(), 76);
    EXPECT_EQ(header.maximumHeight(), 76);

    const QFontMetrics metrics(scaledFont(0));
    const int w = metrics.horizontalAdvance(header.title());
    const int h = metrics.height();
    const int d = metrics.descent();
    // QRect built from two corner points includes both corners, so the box is exactly h high and w
    // + 4 wide with its left edge at 29; for example, a title 200 wide with h = 20 and d = 5 gives
    // (29, 33) to (232, 52).
    EXPECT_EQ(header.titleRect(), QRect(QPoint(29, 48 + d - h), QPoint(w + 32, 47 + d)));
    EXPECT_EQ(header.titleRect().height(), h);

    const QPixmap logo(":/Logo");
    ASSERT_FALSE(logo.isNull());
    ASSERT_EQ(header.logo().toImage(), logo.toImage());
    // Two widths show the logo keeps 24 pixels from the right edge and stays vertically centred,
    // while the title never moves; at 780 a 100-wide, 31-high logo would land at (656, 22),
    // because (76 - 31) / 2 truncates to 22.
    for (int width : {780, 1213}) {
        header.resize(width, 76);
        EXPECT_EQ(header.logoPosition(), QPoint(width - logo.width() - 24, (76 - logo.height()) / 2))
            << width;
        EXPECT_EQ(header.titleRect().left(), 29);
    }
}

TEST(WindowHeaderTest, PaintsGradientTitleAndLogo)
{
    registerFrameworkResources();
    WindowHeader header;
    header.resize(780, 76);
    QImage image(header.size(), QImage::Format_ARGB32);
    // Magenta marks any pixel the header leaves unpainted, so a gap in the gradient fails the
    // colour checks below.
    image.fill(Qt::magenta);
    header.render(&image);

    // The gradient runs from grey 40 at the top through grey 26 to grey 23.
    EXPECT_EQ(QColor(image.pixel(400, 0)), paletteGrey40);
    EXPECT_EQ(QColor(image.pixel(400, 38)).red(), paletteGrey26.red());
    // The bottom row may be off by one step from rounding in the gradient, so only this row gets a
    // tolerance of 1.
    EXPECT_NEAR(QColor(image.pixel(400, 75)).red(), paletteGrey23.red(), 1);

    // Light title pixels inside the title box only, left of the logo.
    const QRect box = header.titleRect();
    int light = 0;
    // The scan stops at x 400, so the logo near the right edge is not counted; any pixel brighter
    // than grey 150 there must belong to the title.
    for (int y = 0; y < 76; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (qGray(image.pixel(x, y)) > 150) {
                ++light;
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
            }
        }
    }
    // More than 50 light pixels proves the title was actually drawn, not just kept inside the box.
    EXPECT_GT(light, 50);

    // The logo is drawn where it belongs.
    const QImage logo = header.logo().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint at = header.logoPosition();
    int same = 0, opaque = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            // Only fully opaque logo pixels are compared, since translucent ones blend with the
            // gradient underneath.
            if (qAlpha(logo.pixel(x, y)) == 255) {
                ++opaque;
                same += image.pixel(at.x() + x, at.y() + y) == logo.pixel(x, y);
            }
        }
    }
    ASSERT_GT(opaque, 0);
    EXPECT_EQ(same, opaque);
}

class Footer : public ::testing::Test
{
protected:
    Footer()
    {
        registerFrameworkResources();
        // The family is wired to the list before any device is added, so every announce reaches
        // the list.
        family.connectTo(&list);
    }

    GalleryDevice *add(const QString &name)
    {
        // The fixture owns the devices; remove only withdraws them, so pointers such as devices[1]
        // stay valid for later checks.
        devices.push_back(std::make_unique<GalleryDevice>(name));
        family.announce(devices.back().get());
        return devices.back().get();
    }
    void remove(GalleryDevice *device) { family.withdraw(device); }

    // The dots shown, with the lit one marked.
    static QString dotPattern(const DotsWidget &dots, QWidget *top)
    {
        // Each dot becomes '_' when hidden under top, '*' when its pixmap matches the lit image,
        // otherwise 'o'; three visible dots with the middle lit give "o*o".
        const QImage on = QPixmap(":/Dot_On").toImage();
        QString pattern;
        for (FlatImageButton *dot : dots.dots()) {
            if (!dot->isVisibleTo(top))
                pattern += '_';
            else
                pattern += dot->pixmap().toImage() == on ? '*' : 'o';
        }
        return pattern;
    }

    std::vector<std::unique_ptr<GalleryDevice>> devices;
    GalleryFamily family;
    DeviceList list;
};

TEST_F(Footer, LeftRegionGeometryAndSignals)
{
    // With the last argument false the footer builds no view bar.
    WindowFooter footer(&list, nullptr, false);
    EXPECT_TRUE(footer.autoFillBackground());
    EXPECT_EQ(footer.palette().color(QPalette::Window), paletteGrey31);
    EXPECT_EQ(footer.viewBar, nullptr);

    FooterLeftRegion *left = footer.leftRegion;
    EXPECT_EQ(left->size(), QSize(110, 64));
    EXPECT_EQ(left->minimumSize(), left->maximumSize());
    ASSERT_NE(footer.menuButton(), nullptr); // the host has a main-window menu
    EXPECT_EQ(footer.menuButton()->pos(), QPoint(40, 0));
    EXPECT_EQ(footer.menuButton()->pixmap().toImage(), QPixmap(":/Cross").toImage());
    // The 20 by 20 secret button sits in the bottom-left corner of the 110 by 64 region, since 64
    // - 20 = 44.
    EXPECT_EQ(left->secretButton->geometry(), QRect(0, 44, 20, 20));

    QSignalSpy menu(&footer, &WindowFooter::menuButtonClicked);
    QSignalSpy egg(&footer, &WindowFooter::easterEggClicked);
    footer.menuButton()->click();
    EXPECT_EQ(menu.count(), 1);
    // A plain double click emits nothing; the same double click with Shift emits the signal once.
    QTest::mouseDClick(left->secretButton, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(egg.count(), 0);
    QTest::mouseDClick(left->secretButton, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_EQ(egg.count(), 1);
}

TEST_F(Footer, DotsFollowTheDeviceList)
{
    WindowFooter footer(&list, nullptr, false);
    DotsWidget &dots = *footer.dots;
    EXPECT_TRUE(dots.dots().isEmpty());
    EXPECT_TRUE(dots.isHidden()); // nothing selected

    GalleryDevice *b = add("B");
    EXPECT_FALSE(dots.isHidden());
    EXPECT_EQ(dotPattern(dots, &footer), "_"); // a single dot is not shown
    add("C");
    EXPECT_EQ(dotPattern(dots, &footer), "*o"); // B stays selected
    add("A");
    // The list sorts by name into A, B, C, and B keeps the selection, so the lit dot moves to
    // index 1.
    EXPECT_EQ(dotPattern(dots, &footer), "o*o"); // A sorts before B
    EXPECT_EQ(dots.litDot(), dots.dots()[1]);

    // Clicking the third dot selects the third device.
    QSignalSpy selected(&list, &DeviceList::deviceListSelected);
    dots.dots()[2]->click();
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(dotPattern(dots, &footer), "oo*");

    // Removing the selected device selects the first one; a dot goes.
    remove(devices[1].get()); // C
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(dotPattern(dots, &footer), "*o");
    remove(b);
    EXPECT_EQ(dotPattern(dots, &footer), "_");
    // devices holds B, C, A in the order added, so devices[2] is A, the last one left, and
    // removing it empties the list.
    remove(devices[2].get());
    EXPECT_TRUE(dots.dots().isEmpty());
    EXPECT_TRUE(dots.isHidden());
    EXPECT_EQ(dots.litDot(), nullptr);
}

TEST_F(Footer, DotsAndGalleryFollowTheSameClick)
{
    VisibleDevicesWidget gallery(&list);
    DotsWidget dots(&list);
    add("A");
    add("B");
    add("C");
    // Selecting the middle device leaves a device on each side, so the gallery shows both arrows.
    dots.dots()[1]->click();
    EXPECT_EQ(gallery.nameLabel()->text(), QStringLiteral("B"));
    EXPECT_TRUE(gallery.leftArrow()->isVisibleTo(&gallery));
    EXPECT_TRUE(gallery.rightArrow()->isVisibleTo(&gallery));

    // The arrows move the lit dot too.
    gallery.rightArrow()->click();
    EXPECT_EQ(dots.litDot(), dots.dots()[2]);

    // A click from anything but a current dot selects nothing.
    FlatImageButton stranger(QPixmap(":/Dot_Off"));
    // The stranger is not among the dots' buttons, so its click must leave the selection at index
    // 2.
    QObject::connect(&stranger, &QAbstractButton::clicked, &dots, &DotsWidget::onDotClicked);
    stranger.click();
    EXPECT_EQ(list.selectedIndex(), 2);
}

TEST_F(Footer, ViewBarSwitchesViewsAndGatesTheDots)
{
    WindowFooter footer(&list, nullptr, true);
    ASSERT_NE(footer.viewBar, nullptr);
    ViewSelectionBar &bar = *footer.viewBar;
    // viewMode is 0 before any choice, 2 after the list button and 1 after the gallery button.
    EXPECT_EQ(bar.viewMode, 0);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_GE(bar.minimumWidth(), 50);
    EXPECT_GE(bar.minimumHeight(), 30);

    QSignalSpy gallerySelected(&footer, &WindowFooter::galleryViewSelected);
    QSignalSpy listSelected(&footer, &WindowFooter::listViewSelected);
    add("A");
    EXPECT_FALSE(bar.isHidden());
    // The dots' state is recorded here so that adding B in the list view can be shown to leave it
    // unchanged.
    const bool dotsHiddenBefore = footer.dots->isHidden();

    bar.listButton->click();
    EXPECT_EQ(bar.viewMode, 2);
    EXPECT_EQ(listSelected.count(), 1);
    add("B"); // the dots are not the footer's to show in the list view
    EXPECT_EQ(footer.dots->isHidden(), dotsHiddenBefore);

    bar.galleryButton->click();
    EXPECT_EQ(bar.viewMode, 1);
    EXPECT_EQ(gallerySelected.count(), 1);
    add("C");
    EXPECT_FALSE(footer.dots->isHidden());
    // Once every device is withdrawn, both the dots and the view bar hide again.
    for (auto &device : devices)
        remove(device.get());
    EXPECT_TRUE(footer.dots->isHidden());
    EXPECT_TRUE(bar.isHidden());
}

} // namespace
