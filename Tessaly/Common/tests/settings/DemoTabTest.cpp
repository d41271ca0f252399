// Builds one tab that shows every control kind of the settings-tab builder
// and saves a picture of it in the build tree, to look at by eye.
#include "widgets/CardPushButton.h"
#include "widgets/CardSection.h"
#include "widgets/FlatImageButton.h"
#include "style/FrameworkResources.h"
#include "settings/ImageGroupButton.h"
#include "settings/SettingsChoices.h"
#include "settings/SettingsControls.h"
#include "settings/SettingsTab.h"
#include "settings/SettingsTabStyle.h"
#include "settings/SliderLink.h"
#include "TabKinds.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

// Its constructor builds one tab of five sections covering labels, line edits, buttons, combos,
// check boxes, radio lists, plain, editable and linked sliders, grids, image groups, text, warning
// and custom rows, and a row group. Its fields keep the widgets the tests inspect after building.
class DemoTab : public SettingsTab
{
public:
    // The link between the Width and Height sliders, kept to check that it is shown and linked.
    SliderLink *link = nullptr;
    // The warning's text label; its parent widget is the row whose height the test checks.
    QLabel *warning = nullptr;
    // The one-line note's text label; its row is expected to keep the base height 31.
    QLabel *note = nullptr;
    // The hand-built row, kept to check that it lands in the tab's content widget.
    QWidget *custom = nullptr;

    DemoTab()
    {
        addSection(QStringLiteral("Device"));
        addLabel(QStringLiteral("Model:"), QStringLiteral("Demo converter"));
        addLineEdit(QStringLiteral("Name:"), SettingsLineEdit::NonEmpty)->setText(QStringLiteral("Studio A"));
        addLineEdit(QStringLiteral("Address:"), SettingsLineEdit::IpAddress)
            ->setText(QStringLiteral("10.0.0.7"));
        const LabelButtonRow update = addLabelButtonRow(
            QStringLiteral("Firmware:"), QStringLiteral("Update available"), QStringLiteral("Update"), true);
        // Only the row's presence matters for the picture; its label and button are not touched
        // again.
        Q_UNUSED(update);
        addPushButton(QStringLiteral("Identify:"), QStringLiteral("Blink"));
        // addRow returns the bare 31-high row, and addImageButton places the refresh picture
        // inside it at the right edge.
        QWidget *resetRow = addRow(QStringLiteral("Defaults:"), 31);
        addImageButton(resetRow, QStringLiteral(":/Refresh"));

        addSection(QStringLiteral("Video"));
        ComboChoiceList formats;
        formats.add(QStringLiteral("1080p25"), 1);
        formats.add(QStringLiteral("1080i50"), 2);
        // A temporary ComboChoice wraps the new box just long enough to select 1080i50 (value 2)
        // from code, which leaves the tab Unchanged.
        ComboChoice(formats.addToTab(this, QStringLiteral("Format:"), 160)).setCurrentValue(2);
        addCheckBox(QStringLiteral("Output:"), QStringLiteral("Enable"))->setChecked(true);
        // Radio buttons added after beginRadioList join its group and share one row under the
        // Input caption.
        beginRadioList(QStringLiteral("Input:"));
        addRadioButton(QStringLiteral("SDI"), 0)->setChecked(true);
        addRadioButton(QStringLiteral("HDMI"), 1);
        addSlider(QStringLiteral("Level:"), QStringLiteral("%1 %"))->setValue(40);
        const SliderRow gain = addSlider(QStringLiteral("Gain:"));
        gain.slider->setSliderRange(0, 255);
        gain.value->setSlider(gain.slider, QStringLiteral("%1"));
        SettingsSliderWithEditableValue *width =
            addEditableSlider(QStringLiteral("Width:"), 0, 100, 1, QStringLiteral("%"), false, 0);
        SettingsSliderWithEditableValue *height =
            addEditableSlider(QStringLiteral("Height:"), 0, 100, 1, QStringLiteral("%"), false, 0);
        width->setValue(40);
        height->setValue(60);
        // Proportional linking ties the two editable sliders, which start at 40 and 60;
        // setLinked(true) switches the link on, so the test finds it linked.
        link = linkSliders(width, height, SliderLink::Proportional);
        link->setLinked(true);
        // Hue runs from -180 to 180, so this editable slider shows negative values too.
        addEditableSlider(QStringLiteral("Hue:"), -180, 180, 0, QStringLiteral("°"), true, 0)->setValue(30);

        addSection(QStringLiteral("Grids"));
        // addCheckBoxGrid fills these three pointers; the second box is then checked from code.
        SettingsCheckBox *boxes[3] = {};
        addCheckBoxGrid(QStringLiteral("Outputs:"), {&boxes[0], &boxes[1], &boxes[2]},
                        {QStringLiteral("SDI 1"), QStringLiteral("SDI 2"), QStringLiteral("HDMI")});
        boxes[1]->setChecked(true);
        RadioChoiceList rates;
        rates.add(QStringLiteral("48 kHz"), 48);
        rates.add(QStringLiteral("96 kHz"), 96);
        rates.add(QStringLiteral("192 kHz"), 192);
        ChoiceGroup(rates.addToTab(this, QStringLiteral("Rate:"), 2)).setChecked(96);
        ImageChoiceList aspects;
        aspects.add(swatch(QColor(57, 115, 221)), 0, QStringLiteral("Letterbox"));
        aspects.add(swatch(QColor(221, 115, 57)), 1, QStringLiteral("Pillarbox"));
        aspects.add(swatch(QColor(57, 181, 115)), 2, QStringLiteral("Anamorphic"));
        ChoiceGroup(aspects.addToTab(this, QStringLiteral("Aspect:"))).setChecked(1);
        // Two grey pictures with ids 0 and 1, no captions, no button list to fill and default grid
        // metrics.
        addPlainImageGroup(QList<QPixmap>{swatch(Qt::darkGray), swatch(Qt::gray)}, {0, 1}, {}, nullptr,
                           GridMetrics{});

        setCompactRows(true);
        addTextRow(
            QStringLiteral("A note below the grids, with pictures above it, word-wrapped when it is longer "
                           "than one line of the tab."),
            {swatch(Qt::darkCyan), swatch(Qt::darkMagenta)}, false);
        setCompactRows(false);
        // Adds 20 extra pixels before the Notes section.
        addSpacer(20);

        addSection(QStringLiteral("Notes"));
        // Two resource pictures, and text long enough to wrap, which the test checks through the
        // row height.
        warning = addWarningRow(
            QStringLiteral("Disconnect USB and connect over the network or use the front panel to use the "
                           "LUT controls. A longer warning wraps onto further lines, centred under its "
                           "pictures."),
            {QPixmap(QStringLiteral(":/Warning_Network")), QPixmap(QStringLiteral(":/Warning_Panel"))}, false);
        addCheckBox(QString(), QStringLiteral("HDMI instant lock"))->setChecked(true);
        note = addWarningRow(QStringLiteral("May cause video and audio delay of less than one frame."), {}, true);
        // A custom row is any widget of fixed height; its children are placed by hand at x 30 and
        // 330.
        custom = new QWidget;
        custom->setFixedHeight(31);
        auto *left = new SettingsLabel(QStringLiteral("Custom row: two labels"), custom);
        left->move(30, 7);
        auto *elided = new SettingsLabel(QStringLiteral("an elided text that is far too long for its label"), custom);
        elided->setFixedWidth(150);
        // Only this label elides, cutting its text to fit 150 pixels.
        elided->setElided(true);
        elided->move(330, 7);
        addCustomRow(custom);

        addSection(QStringLiteral("Software Information"));
        // Rows between beginGroup and endGroup follow each other without spacers, as the last
        // eight layout kinds in the test show.
        beginGroup();
        addLabel(QStringLiteral("Software Version:"), QStringLiteral("6.1"));
        addLabelButtonRow(QStringLiteral("Available Update:"), QStringLiteral("Version 6.2"),
                          QStringLiteral("Update Now"), true);
        endGroup();
        addLabel(QStringLiteral("After the group:"), QStringLiteral("spaced again"));
        // finishLayout ends the tab with a closing spacer and a stretch.
        finishLayout();
    }

    // A solid 48 by 32 picture in the given colour; it is static, so the second test can use it
    // without a tab.
    static QPixmap swatch(const QColor &colour)
    {
        QPixmap picture(48, 32);
        picture.fill(colour);
        return picture;
    }
};

TEST(DemoTab, ShowsEveryControlKind)
{
    // Resources and fonts are registered first, so that resource pictures such as :/Refresh load
    // and styled text measures as it does in use.
    registerFrameworkResources();
    registerApplicationFonts();
    DemoTab tab;
    tab.resize(640, 600);
    // The tab is shown and made active so that layout, styling and word wrap all run before
    // anything is measured.
    tab.show();
    QApplication::setActiveWindow(&tab);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    QApplication::processEvents();

    EXPECT_EQ(tab.status(), SettingsTab::Unchanged) << "values set while building are no user change";
    EXPECT_EQ(tab.sections().size(), 5);
    EXPECT_FALSE(tab.findChildren<SettingsLabel *>().isEmpty());
    // Two line edits come from the Name and Address rows, and three from the Width, Height and Hue
    // editable sliders.
    EXPECT_EQ(tab.findChildren<SettingsLineEdit *>().size(), 2 + 3); // two rows, three slider fields
    EXPECT_FALSE(tab.findChildren<CardPushButton *>().isEmpty());
    EXPECT_FALSE(tab.findChildren<SettingsComboBox *>().isEmpty());
    // One Output box, three grid boxes and the HDMI instant lock box.
    EXPECT_EQ(tab.findChildren<SettingsCheckBox *>().size(), 1 + 3 + 1);
    // Two Input buttons and three Rate buttons.
    EXPECT_EQ(tab.findChildren<SettingsRadioButton *>().size(), 2 + 3);
    // Two value labels, from the Level and Gain slider rows.
    EXPECT_EQ(tab.findChildren<SettingsSliderValue *>().size(), 2);
    EXPECT_EQ(tab.findChildren<SettingsSliderWithEditableValue *>().size(), 3);
    // Three aspect pictures plus the two plain grey pictures.
    EXPECT_EQ(tab.findChildren<ImageGroupButton *>().size(), 3 + 2);
    EXPECT_FALSE(tab.link->isHidden());
    EXPECT_TRUE(tab.link->isLinked());
    EXPECT_EQ(tabItemKinds(tab).last(), QStringLiteral("stretch"));
    // The warning's row holds its text label and its two picture labels.
    EXPECT_EQ(tab.warning->parentWidget()->findChildren<QLabel *>().size(), 1 + 2);
    // By the rule in SettingsTabTest, a one-line warning with pictures is 49 + 31 = 80 high, so
    // anything over 80 shows a second line.
    EXPECT_GT(tab.warning->parentWidget()->height(), 80) << "the wrapped warning takes a second line";
    EXPECT_EQ(tab.note->parentWidget()->height(), 31);
    EXPECT_EQ(tab.custom->parentWidget(), tab.contentWidget());
    // The group's rows touch; the row after the group is spaced again.
    EXPECT_EQ(tabItemKinds(tab).mid(tabItemKinds(tab).size() - 8),
              (QStringList{QStringLiteral("separator"), QStringLiteral("section"), QStringLiteral("row"),
                           QStringLiteral("row"), QStringLiteral("spacer 11"), QStringLiteral("row"),
                           QStringLiteral("spacer 11"), QStringLiteral("stretch")}));

    QWidget *content = tab.contentWidget();
    // adjustSize grows the content widget to its full height, so the grab covers every row and not
    // just the 600-pixel window.
    content->adjustSize();
    const QImage shot = content->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.height(), 900);
    // The file name is fixed, so each run overwrites the previous picture.
    const QString path =
        QDir(QStringLiteral(DEMO_OUTPUT_DIR)).filePath(QStringLiteral("settings-demo-tab.png"));
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

TEST(DemoTab, CompactFamiliesPlaceSomeControlsElsewhere)
{
    const SettingsTabStyle saved = settingsTabStyle();
    setSettingsTabStyle(SettingsTabStyle::compactFamilies());
    SettingsTab tab;
    // Compared with CaptionRowsPlaceTheirControls, the compact style moves the label to x 214
    // instead of 205, the push button to y 5 instead of 3, and the combo to y 3 instead of 2.
    EXPECT_EQ(tab.addLabel(QStringLiteral("a"), QStringLiteral("b"))->pos(), QPoint(214, 7));
    EXPECT_EQ(tab.addPushButton(QStringLiteral("a"), QStringLiteral("b"))->pos(), QPoint(205, 5));
    EXPECT_EQ(tab.addComboBox(QStringLiteral("a"), 100)->pos(), QPoint(205, 3));
    // This button is built under the compact style and the next under the restored one. Their
    // height hints differ by 19 - 8 = 11, so the style in force at construction decides the
    // height.
    ImageGroupButton captioned(DemoTab::swatch(Qt::red), QStringLiteral("x"), false);
    setSettingsTabStyle(saved);
    ImageGroupButton wider(DemoTab::swatch(Qt::red), QStringLiteral("x"), false);
    EXPECT_EQ(wider.sizeHint().height() - captioned.sizeHint().height(), 19 - 8);
}

} // namespace
