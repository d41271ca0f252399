/*
 * Checks the tab's grid builders: check box grids laid out in pairs, radio grids filled row by row
 * from a column count, image groups with optional ids and captions, and choice lists that build
 * through the tab. Each test finds a control's grid through its parent widget and counts the
 * occupied cells per row. Most tests also check the tab's layout item kinds, the outer row size,
 * and that values set from code leave the tab Unchanged while clicks mark it Changed.
 */
#include "widgets/FlatImageButton.h"
#include "style/FrameworkResources.h"
#include "settings/ImageGroupButton.h"
#include "settings/SettingsChoices.h"
#include "settings/SettingsControls.h"
#include "settings/SettingsTab.h"
#include "TabKinds.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>

namespace {

class Grids : public ::testing::Test
{
protected:
    // Runs once for the suite, before any of its tests builds a tab.
    static void SetUpTestSuite() { registerFrameworkResources(); }
};

QPixmap picture(int width, int height)
{
    QPixmap result(width, height);
    result.fill(Qt::red);
    return result;
}

QGridLayout *gridOf(QWidget *button)
{
    // A grid control's parent widget carries the grid layout; qobject_cast yields null if that
    // layout is not a QGridLayout.
    return qobject_cast<QGridLayout *>(button->parentWidget()->layout());
}

// The number of buttons in each row of a grid.
QList<int> rowCounts(QGridLayout *grid)
{
    QList<int> counts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        int count = 0;
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            // The bool adds 0 or 1, so only cells that hold a widget are counted; empty cells and
            // spacer items are not.
            count += item && item->widget();
        }
        // Rows with no widgets are skipped, so only occupied rows are listed; three boxes in pairs
        // give {2, 1}.
        if (count)
            counts << count;
    }
    return counts;
}

TEST_F(Grids, CheckBoxGridsHoldPairs)
{
    SettingsTab tab;
    SettingsCheckBox *boxes[3] = {};
    // A plain row comes first, so the grid follows a spacer like any other row.
    tab.addRow(QStringLiteral("Before"), 31);
    tab.addCheckBoxGrid(QStringLiteral("Outputs"), {&boxes[0], &boxes[1], &boxes[2]},
                        {QStringLiteral("SDI"), QStringLiteral("HDMI"), QStringLiteral("Analog")});
    for (SettingsCheckBox *box : boxes)
        ASSERT_NE(box, nullptr);
    EXPECT_EQ(boxes[2]->text(), QStringLiteral("Analog"));
    QGridLayout *grid = gridOf(boxes[0]);
    EXPECT_EQ(rowCounts(grid), (QList<int>{2, 1}));
    // Each box in a grid is 24 high.
    EXPECT_EQ(boxes[0]->height(), 24);
    EXPECT_EQ(tabItemKinds(tab),
              (QStringList{QStringLiteral("row"), QStringLiteral("spacer 11"), QStringLiteral("grid")}));

    SettingsCheckBox *pair[2] = {};
    tab.addCheckBoxGrid(QStringLiteral("Pair"), {&pair[0], &pair[1]},
                        {QStringLiteral("A"), QStringLiteral("B")});
    // The last content item is the pair grid's outer widget; two boxes fill one row, 31 high and
    // 620 wide.
    QWidget *outer = tab.contentLayout()->itemAt(tab.contentLayout()->count() - 1)->widget();
    EXPECT_EQ(outer->height(), 31) << "one row is 31 high";
    EXPECT_EQ(outer->width(), 620);

    // Occupied columns of all small-control grids are 112 wide.
    for (QGridLayout *g : {grid, gridOf(pair[0])}) {
        EXPECT_EQ(g->columnMinimumWidth(0), 112);
        EXPECT_EQ(g->columnMinimumWidth(1), 112);
    }

    // Pairs and ends without an open grid do nothing.
    const CheckBoxPair none = tab.addCheckBoxPair(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(none.first, nullptr);
    EXPECT_EQ(none.second, nullptr);
    const int items = tab.contentLayout()->count();
    tab.endCheckBoxGrid();
    tab.endRadioGrid();
    tab.endImageGroup();
    EXPECT_EQ(tab.contentLayout()->count(), items);
    EXPECT_EQ(tab.addGridRadioButton(QStringLiteral("r"), 1), nullptr);
}

TEST_F(Grids, RadioGridsFillRowsByTheColumnCount)
{
    const QStringList texts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d"), QStringLiteral("e")};
    const QList<int> ids{10, 11, 12, 13, 14};
    struct Case
    {
        int columns;
        QList<int> rows;
    };
    // Each case pairs a column count with the expected row sizes for five buttons: 2 gives 2, 2,
    // 1, while 0 and -3 put all five in one row.
    const Case cases[] = {{2, {2, 2, 1}}, {1, {1, 1, 1, 1, 1}}, {5, {5}}, {0, {5}}, {-3, {5}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columns);
        SettingsTab tab;
        SettingsRadioButton *buttons[5] = {};
        QButtonGroup *group = tab.addRadioGrid(
            QStringLiteral("Mode"), {&buttons[0], &buttons[1], &buttons[2], &buttons[3], &buttons[4]}, texts,
            ids, c.columns);
        ASSERT_NE(group, nullptr);
        for (SettingsRadioButton *button : buttons)
            ASSERT_NE(button, nullptr);
        EXPECT_EQ(rowCounts(gridOf(buttons[0])), c.rows);
        // Ids are taken from the list by position, so the fourth button has 13.
        EXPECT_EQ(group->id(buttons[3]), 13);
        EXPECT_TRUE(group->exclusive());
        // A click, unlike a value set from code, marks the tab Changed.
        buttons[3]->click();
        EXPECT_EQ(group->checkedId(), 13);
        EXPECT_EQ(tab.status(), SettingsTab::Changed);
    }

    SettingsTab empty;
    EXPECT_NE(empty.addRadioGrid(QStringLiteral("None"), {}, {}, {}, 0), nullptr);
}

TEST_F(Grids, ImageGroupsOfOneAndTwoRows)
{
    SettingsTab tab;
    QList<QPixmap> five;
    for (int i = 0; i < 5; ++i)
        five << picture(40, 30);
    QList<ImageGroupButton *> buttons;
    // With no ids, no captions and default metrics, the five pictures stand in one row.
    QButtonGroup *oneRow = tab.addImageGroup(five, {}, {}, &buttons, GridMetrics{});
    ASSERT_NE(oneRow, nullptr);
    ASSERT_EQ(buttons.size(), 5);
    EXPECT_EQ(rowCounts(gridOf(buttons[0])), (QList<int>{5}));
    // Without ids, each button joins with id -1, and QButtonGroup then assigns its own negative
    // ids starting at -2.
    EXPECT_LT(oneRow->id(buttons[2]->button()), -1) << "no ids: Qt numbers the buttons";

    // With these metrics, five pictures split into rows of 3 and 2.
    GridMetrics three{24, 14, int(Qt::AlignLeft | Qt::AlignTop), 3, 15, 7, 15};
    buttons.clear();
    QButtonGroup *twoRows =
        tab.addImageGroup(QStringLiteral("Pictures"), five, {1, 2, 3, 4, 5},
                          {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                           QStringLiteral("four"), QStringLiteral("five")},
                          &buttons, three);
    ASSERT_NE(twoRows, nullptr);
    EXPECT_EQ(rowCounts(gridOf(buttons[0])), (QList<int>{3, 2}));
    EXPECT_EQ(twoRows->id(buttons[4]->button()), 5);
    const int rowHeight = buttons[0]->sizeHint().height();
    QWidget *outer = tab.contentLayout()->itemAt(tab.contentLayout()->count() - 1)->widget();
    // For two rows: 14 + 2 * 7 + 2 * rowHeight, where 14 and 7 are the metrics' second and sixth
    // values.
    EXPECT_EQ(outer->height(), 14 + 2 * 7 + 2 * rowHeight);
    // Two image grids are spaced from each other like rows.
    EXPECT_EQ(tabItemKinds(tab),
              (QStringList{QStringLiteral("grid"), QStringLiteral("spacer 11"), QStringLiteral("grid")}));

    // Lists that do not match build nothing.
    EXPECT_EQ(tab.addImageGroup(QList<QPixmap>(), {}, {}, nullptr, GridMetrics{}), nullptr);
    // Two ids for five pictures do not match, so nothing is built.
    EXPECT_EQ(tab.addImageGroup(five, {1, 2}, {}, nullptr, GridMetrics{}), nullptr);
    tab.beginImageGroup(GridMetrics{});
    // Three pictures with two captions build no buttons; one picture with one id builds one.
    EXPECT_TRUE(tab.addImageRow({picture(10, 10), picture(10, 10), picture(10, 10)}, {},
                                {QStringLiteral("a"), QStringLiteral("b")}, false)
                    .isEmpty());
    EXPECT_EQ(tab.addImageRow({picture(10, 10)}, {7}, {}, false).size(), 1);
    tab.endImageGroup();
}

TEST_F(Grids, CaptionedImageGroupsLineUpTheirColumns)
{
    SettingsTab tab;
    QList<ImageGroupButton *> narrow;
    QList<ImageGroupButton *> wide;
    const GridMetrics metrics{24, 14, int(Qt::AlignLeft | Qt::AlignTop), 0, 15, 7, 15};
    tab.addImageGroup(QStringLiteral("Narrow"), QList<QPixmap>{picture(20, 20), picture(20, 20)}, {}, {},
                      &narrow, metrics);
    tab.addImageGroup(QStringLiteral("Wide"),
                      QList<QPixmap>{picture(50, 20), picture(20, 20), picture(20, 20)}, {}, {}, &wide,
                      metrics);
    // The 50-wide picture makes the widest button of both groups.
    const int widest = wide[0]->sizeHint().width();
    ASSERT_EQ(widest, 50);
    QGridLayout *first = gridOf(narrow[0]);
    QGridLayout *second = gridOf(wide[0]);
    // Adding the wide group also widens the narrow group's columns, so both groups' columns line
    // up at 50.
    for (int column = 0; column < 2; ++column)
        EXPECT_EQ(first->columnMinimumWidth(column), widest);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(second->columnMinimumWidth(column), widest);
    // The narrow group keeps its two columns; only their widths change.
    EXPECT_EQ(first->columnCount(), 2);
}

TEST_F(Grids, ImageButtonsFadeUnlessChosen)
{
    SettingsTab tab;
    QList<ImageGroupButton *> buttons;
    const QPixmap red = picture(30, 30);
    QButtonGroup *group =
        tab.addImageGroup(QStringLiteral("Pick"), QList<QPixmap>{red, red}, {1, 2},
                          {QStringLiteral("one"), QStringLiteral("two")}, &buttons, GridMetrics{});
    ASSERT_NE(group, nullptr);
    // Samples the centre pixel of the button's current picture to see how far it is faded.
    const auto pictureAlpha = [](ImageGroupButton *button) {
        return button->button()->currentPixmap().toImage().pixelColor(15, 15).alpha();
    };
    // Reads the alpha of the caption's text colour in the active palette.
    const auto captionAlpha = [](ImageGroupButton *button) {
        return button->captionLabel()->palette().color(QPalette::Active, QPalette::WindowText).alpha();
    };
    // Before any choice is made, a button is faded: picture alpha about 77, caption alpha 127.
    EXPECT_NEAR(pictureAlpha(buttons[0]), 77, 2);
    EXPECT_EQ(captionAlpha(buttons[0]), 127);

    buttons[0]->button()->click();
    EXPECT_EQ(pictureAlpha(buttons[0]), 255);
    EXPECT_EQ(captionAlpha(buttons[0]), 255);
    EXPECT_EQ(tab.status(), SettingsTab::Changed);
    // Choosing the second button unchecks the first in the exclusive group, and the first fades
    // back.
    buttons[1]->button()->click();
    EXPECT_NEAR(pictureAlpha(buttons[0]), 77, 2) << "the previous choice fades back";
    EXPECT_EQ(captionAlpha(buttons[0]), 127);
    EXPECT_EQ(group->checkedId(), 2);

    // A button built without a caption has no caption label, is not faded, and takes just the
    // picture's size.
    ImageGroupButton plain(red, true);
    EXPECT_EQ(plain.captionLabel(), nullptr);
    EXPECT_EQ(plain.button()->currentPixmap().toImage().pixelColor(15, 15).alpha(), 255);
    EXPECT_EQ(plain.sizeHint(), QSize(30, 30)) << "no caption, no spacing";
}

// A family's tab base that wraps the combo-box row.
class WrappingTab : public SettingsTab
{
public:
    // Counts calls, to show that ComboChoiceList::addToTab goes through the virtual addComboBox.
    int comboRows = 0;
    // Builds through the base class, so the count is the only difference from a plain tab.
    SettingsComboBox *addComboBox(const QString &caption, int width) override
    {
        ++comboRows;
        return SettingsTab::addComboBox(caption, width);
    }
};

TEST_F(Grids, ChoiceListsBuildThroughTheTab)
{
    WrappingTab tab;
    ComboChoiceList formats;
    formats.add(QStringLiteral("1080i50"), 7);
    formats.add(QStringLiteral("720p60"), 3);
    ComboChoice combo = formats.addToTab(&tab, QStringLiteral("Format"), 160);
    EXPECT_EQ(tab.comboRows, 1);
    ASSERT_TRUE(combo.isValid());
    ASSERT_EQ(combo.comboBox()->count(), 2);
    EXPECT_EQ(combo.comboBox()->itemText(1), QStringLiteral("720p60"));
    EXPECT_TRUE(combo.setCurrentValue(3));
    int value = -1;
    EXPECT_TRUE(combo.currentValue(value));
    EXPECT_EQ(value, 3);
    // Selecting a value from code leaves the tab Unchanged.
    EXPECT_EQ(tab.status(), SettingsTab::Unchanged);

    RadioChoiceList inputs;
    for (int i = 0; i < 40; ++i)
        inputs.add(QStringLiteral("Input %1").arg(i), 100 + i);
    // Before addToTab the list holds no buttons, so button(0) is null.
    EXPECT_EQ(inputs.button(0), nullptr);
    ChoiceGroup group = inputs.addToTab(&tab, QStringLiteral("Inputs"), 4);
    ASSERT_TRUE(group.isValid());
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(inputs.button(i), nullptr);
        EXPECT_EQ(group.group()->id(inputs.button(i)), 100 + i);
    }
    // Forty buttons in four columns make ten rows.
    EXPECT_EQ(rowCounts(gridOf(inputs.button(0))).size(), 10);
    // Index 40 is one past the end and yields null rather than failing.
    EXPECT_EQ(inputs.button(40), nullptr);

    ImageChoiceList pictures;
    pictures.add(picture(20, 20), 5, QStringLiteral("five"));
    pictures.add(picture(20, 20), 6, QStringLiteral("six"));
    ChoiceGroup chosen = pictures.addToTab(&tab, QStringLiteral("Pictures"));
    ASSERT_TRUE(chosen.isValid());
    chosen.setChecked(6);
    int id = -1;
    EXPECT_TRUE(chosen.checkedId(id));
    EXPECT_EQ(id, 6);
    // Checking a choice from code does not count as a change either.
    EXPECT_EQ(tab.status(), SettingsTab::Unchanged);
}

} // namespace
