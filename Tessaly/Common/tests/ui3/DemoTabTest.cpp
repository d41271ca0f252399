// Builds one tab that shows every control kind of the settings-tab builder
// and saves a picture of it in the build tree, to look at by eye.
#include "CardPushButton.h"
#include "CardSection.h"
#include "FlatImageButton.h"
#include "FrameworkResources.h"
#include "ImageGroupButton.h"
#include "SettingsChoices.h"
#include "SettingsControls.h"
#include "SettingsTab.h"
#include "SettingsTabStyle.h"
#include "SliderLink.h"
#include "TabKinds.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

// Builds the whole demo tab in its constructor, so one instance holds every control kind the test
// counts.
class DemoTab : public SettingsTab
{
public:
    // Holds what linkSliders returns, so the test can check afterwards that the link is shown and
    // linked.
    SliderLink *link = nullptr;

    // Rows are added in order under the section opened last. finishLayout comes after every row,
    // and the test expects the last item kind to be "stretch".
    DemoTab()
    {
        addSection(QStringLiteral("Device"));
        addLabel(QStringLiteral("Model:"), QStringLiteral("Demo converter"));
        addLineEdit(QStringLiteral("Name:"), SettingsLineEdit::NonEmpty)->setText(QStringLiteral("Studio A"));
        addLineEdit(QStringLiteral("Address:"), SettingsLineEdit::IpAddress)
            ->setText(QStringLiteral("10.0.0.7"));
        // Only the call matters here. Q_UNUSED keeps the unused row result from raising a compiler
        // warning.
        const LabelButtonRow update = addLabelButtonRow(
            QStringLiteral("Firmware:"), QStringLiteral("Update available"), QStringLiteral("Update"), true);
        Q_UNUSED(update);
        addPushButton(QStringLiteral("Identify:"), QStringLiteral("Blink"));
        QWidget *resetRow = addRow(QStringLiteral("Defaults:"), 31);
        // Puts the refresh picture into the row that addRow returned, not into a row of its own.
        addImageButton(resetRow, QStringLiteral(":/Refresh"));

        addSection(QStringLiteral("Video"));
        // Each entry pairs a shown text with a value. setCurrentValue(2) below picks "1080i50" by
        // its value, not by its position.
        ComboChoiceList formats;
        formats.add(QStringLiteral("1080p25"), 1);
        formats.add(QStringLiteral("1080i50"), 2);
        ComboChoice(formats.addToTab(this, QStringLiteral("Format:"), 160)).setCurrentValue(2);
        addCheckBox(QStringLiteral("Output:"), QStringLiteral("Enable"))->setChecked(true);
        // The two radio buttons below join the list opened here. With the three rate buttons they
        // make the 2 + 3 radio buttons the test expects.
        beginRadioList(QStringLiteral("Input:"));
        addRadioButton(QStringLiteral("SDI"), 0)->setChecked(true);
        addRadioButton(QStringLiteral("HDMI"), 1);
        // Level and Gain each bring one SettingsSliderValue, which gives the test's count of 2.
        addSlider(QStringLiteral("Level:"), QStringLiteral("%1 %"))->setValue(40);
        const SliderRow gain = addSlider(QStringLiteral("Gain:"));
        gain.slider->setSliderRange(0, 255);
        // Gain's value label is tied to its slider by hand, using the plain "%1" format.
        gain.value->setSlider(gain.slider, QStringLiteral("%1"));
        // Width, Height and Hue are the three editable sliders. Each brings a line edit, so the
        // test counts 2 rows + 3 slider fields.
        SettingsSliderWithEditableValue *width =
            addEditableSlider(QStringLiteral("Width:"), 0, 100, 1, QStringLiteral("%"), false, 0);
        SettingsSliderWithEditableValue *height =
            addEditableSlider(QStringLiteral("Height:"), 0, 100, 1, QStringLiteral("%"), false, 0);
        // The values 40 and 60 are set before linkSliders, so the proportional link starts from
        // that ratio.
        width->setValue(40);
        height->setValue(60);
        link = linkSliders(width, height, SliderLink::Proportional);
        link->setLinked(true);
        addEditableSlider(QStringLiteral("Hue:"), -180, 180, 0, QStringLiteral("°"), true, 0)->setValue(30);

        addSection(QStringLiteral("Grids"));
        // addCheckBoxGrid fills these pointers. boxes[1] may only be used after that call.
        SettingsCheckBox *boxes[3] = {};
        addCheckBoxGrid(QStringLiteral("Outputs:"), {&boxes[0], &boxes[1], &boxes[2]},
                        {QStringLiteral("SDI 1"), QStringLiteral("SDI 2"), QStringLiteral("HDMI")});
        boxes[1]->setChecked(true);
        RadioChoiceList rates;
        rates.add(QStringLiteral("48 kHz"), 48);
        rates.add(QStringLiteral("96 kHz"), 96);
        rates.add(QStringLiteral("192 kHz"), 192);
        // setChecked(96) selects "96 kHz" by its value.
        ChoiceGroup(rates.addToTab(this, QStringLiteral("Rate:"), 2)).setChecked(96);
        // Three image buttons here and two from addPlainImageGroup give the test's 3 + 2
        // ImageGroupButtons.
        ImageChoiceList aspects;
        aspects.add(swatch(QColor(57, 115, 221)), 0, QStringLiteral("Letterbox"));
        aspects.add(swatch(QColor(221, 115, 57)), 1, QStringLiteral("Pillarbox"));
        aspects.add(swatch(QColor(57, 181, 115)), 2, QStringLiteral("Anamorphic"));
        ChoiceGroup(aspects.addToTab(this, QStringLiteral("Aspect:"))).setChecked(1);
        addPlainImageGroup(QList<QPixmap>{swatch(Qt::darkGray), swatch(Qt::gray)}, {0, 1}, {}, nullptr,
                           GridMetrics{});

        // Compact rows are turned on only for the text row, then turned off again.
        setCompactRows(true);
        addTextRow(
            QStringLiteral("A note below the grids, with pictures above it, word-wrapped when it is longer "
                           "than one line of the tab."),
            {swatch(Qt::darkCyan), swatch(Qt::darkMagenta)}, false);
        setCompactRows(false);
        addSpacer(20);
        finishLayout();
    }

    // Static, so the second test can make pictures without building a tab.
    static QPixmap swatch(const QColor &colour)
    {
        QPixmap picture(48, 32);
        picture.fill(colour);
        return picture;
    }
};

// Resources and fonts are registered before the tab is built. The tab is shown and must become
// active before the counts and the picture are taken.
TEST(DemoTab, ShowsEveryControlKind)
{
    registerFrameworkResources();
    registerApplicationFonts();
    DemoTab tab;
    tab.resize(640, 600);
    tab.show();
    QApplication::setActiveWindow(&tab);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    QApplication::processEvents();

    // Values set while building must not count as a user change, so the status stays Unchanged.
    EXPECT_EQ(tab.status(), SettingsTab::Unchanged) << "values set while building are no user change";
    EXPECT_EQ(tab.sections().size(), 3);
    EXPECT_FALSE(tab.findChildren<SettingsLabel *>().isEmpty());
    EXPECT_EQ(tab.findChildren<SettingsLineEdit *>().size(), 2 + 3); // two rows, three slider fields
    EXPECT_FALSE(tab.findChildren<CardPushButton *>().isEmpty());
    EXPECT_FALSE(tab.findChildren<SettingsComboBox *>().isEmpty());
    EXPECT_EQ(tab.findChildren<SettingsCheckBox *>().size(), 1 + 3);
    EXPECT_EQ(tab.findChildren<SettingsRadioButton *>().size(), 2 + 3);
    EXPECT_EQ(tab.findChildren<SettingsSliderValue *>().size(), 2);
    EXPECT_EQ(tab.findChildren<SettingsSliderWithEditableValue *>().size(), 3);
    EXPECT_EQ(tab.findChildren<ImageGroupButton *>().size(), 3 + 2);
    EXPECT_FALSE(tab.link->isHidden());
    EXPECT_TRUE(tab.link->isLinked());
    EXPECT_EQ(tabItemKinds(tab).last(), QStringLiteral("stretch"));

    QWidget *content = tab.contentWidget();
    // adjustSize grows the content to its full size hint, so the grab holds every row; the picture
    // must be taller than 900 pixels.
    content->adjustSize();
    const QImage shot = content->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.height(), 900);
    // DEMO_OUTPUT_DIR comes from the build as a macro, so the picture lands in the build tree.
    const QString path =
        QDir(QStringLiteral(DEMO_OUTPUT_DIR)).filePath(QStringLiteral("settings-demo-tab.png"));
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

// Only EXPECT checks come before the style is restored, so the restore at the end runs even when a
// position check fails.
TEST(DemoTab, CompactFamiliesPlaceSomeControlsElsewhere)
{
    const SettingsTabStyle saved = settingsTabStyle();
    setSettingsTabStyle(SettingsTabStyle::compactFamilies());
    SettingsTab tab;
    // Under the compact style each control sits at a fixed position in its row.
    EXPECT_EQ(tab.addLabel(QStringLiteral("a"), QStringLiteral("b"))->pos(), QPoint(214, 7));
    EXPECT_EQ(tab.addPushButton(QStringLiteral("a"), QStringLiteral("b"))->pos(), QPoint(205, 5));
    EXPECT_EQ(tab.addComboBox(QStringLiteral("a"), 100)->pos(), QPoint(205, 3));
    // "captioned" is built while the compact style is in force and "wider" after the saved style
    // is back. Their size hints therefore differ by 19 - 8 = 11 pixels in height.
    ImageGroupButton captioned(DemoTab::swatch(Qt::red), QStringLiteral("x"), false);
    setSettingsTabStyle(saved);
    ImageGroupButton wider(DemoTab::swatch(Qt::red), QStringLiteral("x"), false);
    EXPECT_EQ(wider.sizeHint().height() - captioned.sizeHint().height(), 19 - 8);
}

} // namespace
