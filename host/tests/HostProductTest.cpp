// The host program's own product values, as the host is built with them
// (HostProduct.cpp): the texts and picture that the framework's About box,
// add-by-address dialog and empty gallery show for the host.
#include "contract/ProductTexts.h"
#include "style/FrameworkResources.h"
#include "style/LookAndFeel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

TEST(HostProduct, TextsAreTheHostsOwn)
{
    const struct
    {
        const char *what;
        QString value;
        const char *expected;
    } cases[] = {
        {"title", productTitle(), "Pellomaris Vorlant"},
        {"version", productVersionText(), "6.1"},
        {"year", productYearText(), "2017"},
        {"not found at", noDeviceFoundAtText(), "No Vorlant found at %1."},
        {"add title", addDeviceTitle(), "Add a Vorlant"},
        {"looking", lookingForDeviceText(), "Looking for a Vorlant at %1 ..."},
        {"not found", noDeviceFoundText(), "No Vorlant found."},
        // The link in the accent colour, #2a78c8 in the host.
        {"help", noDeviceHelpText(),
         "Check that your Vorlant is connected properly or <a href=foo><font color=#2a78c8>Manually enter an "
         "IP address</font></a>."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value.toStdString(), c.expected) << c.what;
    EXPECT_TRUE(productHasMainMenu());
    EXPECT_EQ(accentColour, QColor(0x2a, 0x78, 0xc8));
}

TEST(HostProduct, AboutIconIsTheCompiledInPicture)
{
    registerFrameworkResources();
    const QPixmap icon = productAboutIcon();
    ASSERT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.toImage(), QPixmap(QStringLiteral(":/AboutIcon")).toImage());
}

} // namespace
