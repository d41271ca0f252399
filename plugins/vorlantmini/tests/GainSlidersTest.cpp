// The gain controls of the mini tabs: label texts, the linked pair row and
// its modes, and the connection warning row.
#include "FakeMiniConnection.h"
#include "GainSliders.h"
#include "VorlantMiniSettingsTab.h"

#include "settings/SettingsControls.h"
#include "settings/SliderLink.h"
#include "style/FrameworkResources.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QSignalSpy>

#include <clocale>

using namespace VorlantMini;

namespace {

// The empty apply and revert give the settings tab nothing to write back or restore; the tab is
// built only so that addConnectionWarning can be called on it.
class TestTab : public VorlantMiniSettingsTab
{
public:
    using VorlantMiniSettingsTab::VorlantMiniSettingsTab;
    void apply() override {}
    void revert() override {}
};

class GainSliders : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so every widget built by the tests below finds the
    // framework's resources registered.
    static void SetUpTestSuite() { registerFrameworkResources(); }
};

TEST_F(GainSliders, LabelTextsInEveryLocale)
{
    // The audio scale puts 0 dB at 64, while the video scale puts it at 128; both audio 0 and the
    // out-of-range 256 read "Off". Positive values carry a leading space so they line up with
    // negative ones.
    const struct
    {
        GainLabelFormatter format;
        int value;
        const char *text;
    } cases[] = {
        {audioGainLabel, 0, "Off"},         {audioGainLabel, 64, " 0.00 dB"},  {audioGainLabel, 255, "12.01 dB"},
        {audioGainLabel, 1, "-36.12 dB"},   {audioGainLabel, 256, "Off"},      {videoGainLabel, 0, "-43.00 dB"},
        {videoGainLabel, 128, " 0.00 dB"}, {videoGainLabel, 255, " 5.99 dB"},
    };
    // The default locale is kept here and restored after the loop, so later tests are not left
    // running in German.
    const QLocale previous;
    // German writes a comma as its decimal separator, so expecting the same point-separated texts
    // under both locales shows that the labels ignore the locale.
    for (const char *locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        std::setlocale(LC_ALL, locale);
        // left(5) turns "de_DE.UTF-8" into the Qt name "de_DE"; "C" is shorter than five
        // characters and stays as it is.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).left(5)));
        for (const auto &c : cases)
            EXPECT_EQ(c.format(c.value).toStdString(), c.text) << c.value;
    }
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(previous);
}

TEST_F(GainSliders, LinkedSlidersMoveTogetherAndReportOnce)
{
    GainSliderPairRow row(QStringLiteral("Left:"), QStringLiteral("Right:"), audioGainLabel);
    row.setValues(64, 64);
    EXPECT_EQ(row.leftValueLabel()->text(), QStringLiteral(" 0.00 dB"));
    // Both sides read 64, so linkIfEqual links them; moving only the right slider then moves the
    // left one too, yet gainChanged fires just once.
    row.linkIfEqual();
    ASSERT_TRUE(row.link()->isLinked());
    QSignalSpy changed(&row, &GainSliderPairRow::gainChanged);
    row.rightSlider()->setValue(255);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row.leftSlider()->value(), 255);
    EXPECT_EQ(row.leftValueLabel()->text(), QStringLiteral("12.01 dB"));
    EXPECT_EQ(row.values(), std::make_pair(uint8_t(255), uint8_t(255)));

    // Unequal values never link; unlinked sliders are independent.
    row.link()->setLinked(false);
    // The link was switched off first; with 10 and 20 unequal, linkIfEqual leaves the sliders
    // unlinked, so moving the left one does not move the right.
    row.setValues(10, 20);
    row.linkIfEqual();
    EXPECT_FALSE(row.link()->isLinked());
    row.leftSlider()->setValue(30);
    EXPECT_EQ(row.values(), std::make_pair(uint8_t(30), uint8_t(20)));
}

TEST_F(GainSliders, AReportLeavesADraggedSliderAlone)
{
    GainSliderPairRow row(QString(), QString(), audioGainLabel);
    row.setValues(64, 64);
    // While the left slider is held down, setValues leaves it alone and updates only the right
    // one; once the sliders are linked, both wait until the left one is released.
    row.leftSlider()->setSliderDown(true);
    row.setValues(10, 20);
    EXPECT_EQ(row.leftSlider()->value(), 64);
    EXPECT_EQ(row.rightSlider()->value(), 20);
    // Linked, the other slider waits too.
    row.link()->setLinked(true);
    row.setValues(30, 40);
    EXPECT_EQ(row.leftSlider()->value(), 64);
    EXPECT_EQ(row.rightSlider()->value(), 20);
    row.leftSlider()->setSliderDown(false);
    row.setValues(30, 40);
    EXPECT_EQ(row.leftSlider()->value(), 30);
    EXPECT_EQ(row.rightSlider()->value(), 40);
}

TEST_F(GainSliders, ModesSwitchTheRightChannelAndTheLink)
{
    GainSliderPairRow row(QString(), QString(), audioGainLabel);
    row.setModeText(QStringLiteral("Timecode"));
    row.setValues(64, 0);
    // In timecode mode the right label shows the mode text, and the right slider, the bottom
    // caption and the link are all disabled and unlinked.
    row.setMode(GainSliderPairRow::RightIsTimecode);
    EXPECT_EQ(row.rightValueLabel()->text(), QStringLiteral("Timecode"));
    EXPECT_FALSE(row.rightSlider()->isEnabled());
    EXPECT_FALSE(row.bottomCaption()->isEnabled());
    EXPECT_FALSE(row.link()->isEnabled());
    EXPECT_FALSE(row.link()->isLinked());
    // The right slider follows the reports (its gain is written back as it
    // is), while the label keeps saying timecode; a reset leaves it alone.
    row.setValues(70, 80);
    EXPECT_EQ(row.rightSlider()->value(), 80);
    EXPECT_EQ(row.rightValueLabel()->text(), QStringLiteral("Timecode"));
    // resetGains puts only the left side back to 64, so the values become (64, 80).
    row.resetGains();
    EXPECT_EQ(row.values(), std::make_pair(uint8_t(64), uint8_t(80)));
    row.setValues(70, 0);

    row.setMode(GainSliderPairRow::Normal);
    EXPECT_EQ(row.rightValueLabel()->text(), QStringLiteral("Off"));
    EXPECT_TRUE(row.rightSlider()->isEnabled());
    EXPECT_TRUE(row.link()->isEnabled());
    EXPECT_FALSE(row.link()->isLinked()); // 70 and 0 differ

    // Locked mode links the pair and copies the left value to the right one, so 70 and 0 become 70
    // and 70.
    row.setMode(GainSliderPairRow::Locked);
    EXPECT_TRUE(row.link()->isLinked());
    EXPECT_FALSE(row.link()->isEnabled());
    EXPECT_EQ(row.values(), std::make_pair(uint8_t(70), uint8_t(70)));

    row.setValues(50, 50);
    row.setMode(GainSliderPairRow::Normal);
    EXPECT_TRUE(row.link()->isLinked()); // equal values link again
}

TEST_F(GainSliders, GainEntriesAreReadOnlyWhenBothExist)
{
    GainSliderPairRow row(QString(), QString(), audioGainLabel);
    row.setValues(1, 2);
    AudioOutputSettings record;
    record.gains = {{25, 100}, {26, 110}, {16, 120}};
    // Gains are read only when both ids have an entry; 16 exists but 17 does not, so the values
    // stay (1, 2).
    row.readGains(record, 16, 17); // 17 has no entry
    EXPECT_EQ(row.values(), std::make_pair(uint8_t(1), uint8_t(2)));
    row.readGains(record, 25, 26);
    EXPECT_EQ(row.values(), std::make_pair(uint8_t(100), uint8_t(110)));

    row.resetGains();
    EXPECT_TRUE(row.link()->isLinked());
    // Only existing entries are written: 16 becomes 64 after the reset, and no entry is added for
    // 17.
    row.writeGains(record, 16, 17);
    EXPECT_EQ(record.gains, (std::vector<SourceGain>{{25, 100}, {26, 110}, {16, 64}}));
}

TEST_F(GainSliders, ConnectionWarningSentences)
{
    const struct
    {
        // Flag 1 asks for USB, flag 2 for the front panel and flag 4 for the network; each set
        // flag adds one picture, and flag 0 leaves only the tail sentence.
        int flags;
        const char *text;
        int pictures;
    } cases[] = {
        {1, "Connect using USB to use it.", 1},
        {3, "Connect using USB or use the front panel to use it.", 2},
        {4, "Disconnect USB and connect over the network to use it.", 1},
        {6, "Disconnect USB and connect over the network or use the front panel to use it.", 2},
        {2, "Use the front panel to use it.", 1},
        {0, "to use it.", 0},
    };
    FakeMiniConnection connection(2, true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        // A fresh tab for each case keeps earlier rows out of the picture count.
        TestTab tab(&connection);
        QLabel *label = tab.addConnectionWarning(c.flags, QStringLiteral("to use it."));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), c.text);
        // The pictures are labels of their own in the row, above the text.
        int pictures = 0;
        // Every other label in the warning's parent that holds a pixmap counts as one picture.
        for (QLabel *other : label->parentWidget()->findChildren<QLabel *>())
            pictures += other != label && !other->pixmap(Qt::ReturnByValue).isNull();
        EXPECT_EQ(pictures, c.pictures);
    }
}

} // namespace
