// The mini plug-in's own product values (plugin/VorlantMiniProduct.cpp, not
// the test values): what the framework compiled into the plug-in shows.
#include "contract/ProductTexts.h"
#include "style/LookAndFeel.h"

#include <gtest/gtest.h>

namespace {

TEST(MiniProductTexts, TheFamilysOwnTextsAndAccentColour)
{
    EXPECT_EQ(accentColour, QColor(57, 115, 221));
    EXPECT_EQ(productVersionText(), "0.1");
    EXPECT_EQ(productTitle(), "Pellomaris Vorlant Mini Converters Setup");
    EXPECT_EQ(productYearText(), "1999");
    EXPECT_EQ(noDeviceFoundAtText().arg("10.0.0.9"), "No Vorlant Mini Converter found at 10.0.0.9");
    EXPECT_EQ(addDeviceTitle(), "Add a Vorlant Mini Converter");
    EXPECT_EQ(lookingForDeviceText().arg("10.0.0.9"), "Looking for a Vorlant Mini at 10.0.0.9 ...");
    EXPECT_EQ(noDeviceFoundText(), "No Vorlant Mini Converters found.");
    EXPECT_EQ(noDeviceHelpText(), "Check that your Vorlant Mini Converter is connected properly or <a href=foo><font "
                                  "color=#3973dd>Manually enter an IP address</font></a>.");
}

} // namespace
