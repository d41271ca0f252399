/*
 * Checks how a SettingsTab lays out its rows and how it tracks changes. Layout order is compared
 * as lists of item kinds from tabItemKinds, while caption, text and warning rows are checked to
 * the pixel. Whole rows are enabled and hidden together with the spacers beside them. A status
 * machine moves among Unchanged, Changed and Invalid on user edits only; values set from code
 * never change it, and setting the status the tab already has emits nothing.
 */
#include "settings/SettingsTab.h"
#include "GuiTest.h"
#include "TabKinds.h"
#include "settings/SettingsControls.h"
#include "style/FrameworkResources.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardSection.h"
#include "widgets/FlatImageButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVector>

#include <algorithm>

namespace {

class SettingsTabs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerFrameworkResources(); }
};

// Turns C strings into a QStringList to compare with tabItemKinds.
QStringList kinds(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << QString::fromLatin1(name);
    return list;
}

TEST_F(SettingsTabs, RowsAndSectionsFollowTheSpacingRule)
{
    SettingsTab tab;
    tab.addRow(QStringLiteral("One"), 31);
    tab.addRow(QStringLiteral("Two"), 31);
    CardSection *first = tab.addSection(QStringLiteral("First"));
    tab.addRow(QStringLiteral("Three"), 31);
    CardSection *second = tab.addSection(QStringLiteral("Second"));
    QWidget *four = tab.addRow(QStringLiteral("Four"), 31);
    tab.finishLayout();

    // Rows are spaced 11 apart, and a first row under a heading follows it directly. A later
    // section starts with spacer 28 and a separator, and finishLayout ends with spacer 11 and a
    // stretch; the first two rows come before any section.
    EXPECT_EQ(tabItemKinds(tab), kinds({"row", "spacer 11", "row", "section", "spacer 11", "row", "spacer 28",
                                        "separator", "section", "row", "spacer 11", "stretch"}));
    ASSERT_EQ(tab.sections().size(), 2);
    EXPECT_EQ(tab.sections().at(0), first);
    // The second section's list starts with its spacer and separator, then
    // its heading and its row.
    ASSERT_EQ(second->widgets().size(), 4);
    // The section widget is its own heading, third in its list after spacer 28 and the separator.
    EXPECT_EQ(second->widgets().at(2), second);
    EXPECT_EQ(second->widgets().at(3), four);
}

TEST_F(SettingsTabs, RowsOfAnEarlierSectionGoBelowItsLastRow)
{
    SettingsTab tab;
    tab.addSection(QStringLiteral("A"));
    tab.addRow(QStringLiteral("a1"), 31);
    tab.addSection(QStringLiteral("B"));
    tab.addRow(QStringLiteral("b1"), 31);
    // Without finishLayout, no closing spacer or stretch is added.
    EXPECT_EQ(tabItemKinds(tab), kinds({"section", "row", "spacer 28", "separator", "section", "row"}));
}

TEST_F(SettingsTabs, FirstSectionAndCompactRows)
{
    SettingsTab tab;
    tab.addSection(QStringLiteral("Only"));
    tab.addRow(QStringLiteral("a"), 31);
    // Compact rows follow each other with no spacer, and finishLayout then adds only the stretch,
    // without the closing spacer.
    tab.setCompactRows(true);
    tab.addRow(QStringLiteral("b"), 31);
    tab.addRow(QStringLiteral("c"), 31);
    tab.finishLayout();
    EXPECT_EQ(tabItemKinds(tab), kinds({"section", "row", "row", "row", "stretch"}));
}

TEST_F(SettingsTabs, CaptionRowsPlaceTheirControls)
{
    SettingsTab tab;
    QWidget *row = tab.addRow(QStringLiteral("Caption"), 40);
    EXPECT_EQ(row->height(), 40);
    auto *caption = row->findChild<QLabel *>();
    ASSERT_NE(caption, nullptr);
    // Captions stand at x 30, 160 wide and right-aligned, so they end at 190; the controls below
    // start at x 205.
    EXPECT_EQ(caption->pos(), QPoint(30, 7));
    EXPECT_EQ(caption->width(), 160);
    EXPECT_EQ(caption->text(), QStringLiteral("Caption"));
    EXPECT_EQ(caption->alignment(), Qt::AlignRight | Qt::AlignVCenter);

    SettingsLabel *label = tab.addLabel(QStringLiteral("Name"), QStringLiteral("Value"));
    EXPECT_EQ(label->pos(), QPoint(205, 7));
    // 205 + 385 = 590, the right edge the rows keep.
    EXPECT_EQ(label->width(), 385);
    EXPECT_EQ(label->parentWidget()->height(), 31);

    SettingsLineEdit *edit = tab.addLineEdit(QStringLiteral("Address"), SettingsLineEdit::IpAddress);
    EXPECT_EQ(edit->pos(), QPoint(205, 3));
    // Line edits are 260 wide; an IpAddress edit carries a validator and a NoValidator edit has
    // none.
    EXPECT_EQ(edit->width(), 260);
    EXPECT_NE(edit->validator(), nullptr);
    EXPECT_EQ(tab.addLineEdit(QStringLiteral("Free"), SettingsLineEdit::NoValidator)->validator(), nullptr);

    CardPushButton *button = tab.addPushButton(QStringLiteral("Action"), QStringLiteral("Go"));
    // 114 by 25 at y 3, inside the 31-high row.
    EXPECT_EQ(button->geometry(), QRect(205, 3, 114, 25));

    SettingsCheckBox *check = tab.addCheckBox(QStringLiteral("Flag"), QStringLiteral("On"));
    // The check box stands one pixel left of the other controls, at x 204, and its row is 32 high.
    EXPECT_EQ(check->pos(), QPoint(204, 5));
    EXPECT_EQ(check->size(), check->sizeHint());
    EXPECT_EQ(check->parentWidget()->height(), 32);

    SettingsComboBox *combo = tab.addComboBox(QStringLiteral("Choice"), 150);
    EXPECT_EQ(combo->geometry(), QRect(205, 2, 150, 27));

    SettingsSliderWithEditableValue *editable =
        tab.addEditableSlider(QStringLiteral("Gain"), -10, 10, 1, QStringLiteral("dB"), true, 0);
    EXPECT_EQ(editable->pos(), QPoint(205, 0));
    EXPECT_EQ(editable->height(), 35);
    // A value range of -10 to 10, with 1 as the fourth argument, shows up as a slider range of
    // -100 to 100.
    EXPECT_EQ(editable->slider()->minimum(), -100);
    EXPECT_EQ(editable->slider()->maximum(), 100);
    EXPECT_FALSE(editable->unitFrame()->isHidden());
    EXPECT_FALSE(editable->defaultFrame()->isHidden());

    const SliderRow sliderRow = tab.addSliderRow(QStringLiteral("Level"));
    // A SliderRow's row is 38 high, with the slider at x 205 and the value at 550; the value stays
    // unbound until setSlider is called.
    EXPECT_EQ(sliderRow.slider->parentWidget()->height(), 38);
    EXPECT_EQ(sliderRow.slider->pos(), QPoint(205, 7));
    EXPECT_EQ(sliderRow.value->pos(), QPoint(550, 7));
    EXPECT_EQ(sliderRow.value->slider(), nullptr);
    // addSlider with a format binds the value label, so setting 5 shows "5 %".
    SettingsSlider *bound = tab.addSlider(QStringLiteral("Bound"), QStringLiteral("%1 %"));
    bound->setRange(0, 10);
    bound->setValue(5);
    auto *boundValue = bound->parentWidget()->findChild<SettingsSliderValue *>();
    ASSERT_NE(boundValue, nullptr);
    EXPECT_EQ(boundValue->text(), QStringLiteral("5 %"));

    const LabelButtonRow active =
        tab.addLabelButtonRow(QStringLiteral("State"), QStringLiteral("Ready"), QStringLiteral("Fix"), true);
    EXPECT_EQ(active.label->pos(), QPoint(214, 6));
    // The label sits at x 214 and the button at 476, so 476 + 114 = 590 ends on the rows' right
    // edge.
    EXPECT_EQ(active.button->geometry(), QRect(476, 3, 114, 25));
    EXPECT_FALSE(active.button->isHidden());
    // LabelButtonRow holds pointers, so a copy acts on the same widgets: deactivating the copy
    // hides the original's button and sets its label's text.
    LabelButtonRow inactive = active;
    inactive.setActive(false, QStringLiteral("Idle"));
    EXPECT_TRUE(active.button->isHidden());
    EXPECT_EQ(active.label->text(), QStringLiteral("Idle"));
}

TEST_F(SettingsTabs, UserSignalsMarkTheTabChangedButValuesFromCodeDoNot)
{
    SettingsTab tab;
    SettingsCheckBox *check = tab.addCheckBox(QString(), QStringLiteral("On"));
    SettingsComboBox *combo = tab.addComboBox(QString(), 100);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    SettingsSliderWithEditableValue *editable =
        tab.addEditableSlider(QString(), 0, 100, 0, QString(), false, 0);

    // Device refresh: values set from code.
    check->setChecked(true);
    combo->setCurrentIndex(1);
    editable->setValue(42);
    // setChecked, setCurrentIndex and setValue from code leave the tab Unchanged.
    EXPECT_EQ(tab.status(), SettingsTab::Unchanged);

    QSignalSpy spy(&tab, &SettingsTab::settingsStatusChanged);
    // A click is user input, so the first one marks the tab Changed.
    check->click();
    EXPECT_EQ(tab.status(), SettingsTab::Changed);
    check->click();
    EXPECT_EQ(spy.count(), 1) << "a changed tab stays changed";
}

TEST_F(SettingsTabs, VerticalRadioListGrowsWithItsButtons)
{
    SettingsTab tab;
    // With no radio list open there is no group to join, so nothing is built.
    EXPECT_EQ(tab.addRadioButton(QStringLiteral("orphan"), 1), nullptr);
    QButtonGroup *group = tab.beginRadioList(QStringLiteral("Mode"));
    SettingsRadioButton *a = tab.addRadioButton(QStringLiteral("A"), 4);
    SettingsRadioButton *b = tab.addRadioButton(QStringLiteral("B"), 9);
    SettingsRadioButton *c = tab.addRadioButton(QStringLiteral("C"), 2);
    // Each button sits 27 below the previous one: 8, 35, 62.
    EXPECT_EQ(a->pos(), QPoint(205, 8));
    EXPECT_EQ(b->pos(), QPoint(205, 35));
    EXPECT_EQ(c->pos(), QPoint(205, 62));
    EXPECT_EQ(group->id(b), 9);
    QWidget *row = a->parentWidget();
    // The row grows as buttons are added, so the last button stays inside it.
    EXPECT_GE(row->height(), c->y() + c->height()) << "every button stands inside its row";

    b->click();
    EXPECT_EQ(group->checkedId(), 9);
    EXPECT_EQ(tab.status(), SettingsTab::Changed);
}

TEST_F(SettingsTabs, TextRowsAndImageButtons)
{
    SettingsTab tab;
    // A one-line text row without pictures is 31 high, with its label at (30, 9) and 560 wide, so
    // it ends at 590.
    QLabel *plain = tab.addTextRow(QStringLiteral("One line"), {}, false);
    EXPECT_EQ(plain->parentWidget()->height(), 31);
    EXPECT_EQ(plain->pos(), QPoint(30, 9));
    EXPECT_EQ(plain->width(), 560);

    QPixmap picture(40, 40);
    picture.fill(Qt::red);
    QLabel *withPictures = tab.addTextRow(QStringLiteral("Pictures"), {picture, picture, picture}, true);
    QWidget *row = withPictures->parentWidget();
    // With pictures the row is 80 high, and the indented text moves down to (205, 60).
    EXPECT_EQ(row->height(), 80);
    EXPECT_EQ(withPictures->pos(), QPoint(205, 60));
    QList<int> xs;
    for (QLabel *label : row->findChildren<QLabel *>()) {
        if (label != withPictures) {
            xs << label->x();
            EXPECT_EQ(label->y(), 0);
        }
    }
    std::sort(xs.begin(), xs.end());
    // Three 40-wide pictures are centred as in warning rows: (652 - 80 * 3) / 2 = 206, then 80
    // apart at 286 and 366.
    EXPECT_EQ(xs, (QList<int>{206, 286, 366}));

    // Two hundred words wrap over many lines, and each further line adds to the base height of 31.
    const QString longText = QString(QStringLiteral("word ")).repeated(200);
    QLabel *wrapped = tab.addTextRow(longText, {}, true);
    EXPECT_GT(wrapped->parentWidget()->height(), 31 + wrapped->fontMetrics().height())
        << "further lines add their height";

    QWidget *buttonRow = tab.addRow(QStringLiteral("Reset"), 31);
    FlatImageButton *button = tab.addImageButton(buttonRow, QStringLiteral(":/Refresh"));
    ASSERT_NE(button, nullptr);
    // The image button ends at x 590 and is centred in the 31-high row, at y = (31 - height) / 2.
    EXPECT_EQ(button->x() + button->width(), 590);
    EXPECT_EQ(button->y(), (31 - button->height()) / 2);
}

TEST_F(SettingsTabs, WarningRowGeometry)
{
    const QString shortText = QStringLiteral("May cause delay.");
    const QString longText =
        QStringLiteral("Disconnect USB and connect over the network or use the front panel to use the LUT "
                       "controls. ")
            .repeated(4);
    QPixmap picture(48, 48);
    picture.fill(Qt::darkCyan);

    struct Case
    {
        int pictures;
        bool indented;
        bool wrapped;
    };
    // The cases cover zero to three pictures, indented or not, with one line or with wrapped text.
    const Case cases[] = {{0, false, false}, {0, true, false}, {0, false, true}, {0, true, true},
                          {1, false, false}, {2, true, false}, {3, false, true}, {3, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pictures " << c.pictures << " indented " << c.indented << " wrapped " << c.wrapped);
        SettingsTab tab;
        tab.resize(640, 480);
        const QString text = c.wrapped ? longText : shortText;
        // QVector's count constructor repeats the picture, and toList gives the QList the call
        // takes.
        QLabel *label = tab.addWarningRow(text, QVector<QPixmap>(c.pictures, picture).toList(), c.indented);
        ASSERT_NE(label, nullptr);
        QWidget *row = label->parentWidget();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(label->text(), text);
        EXPECT_TRUE(label->wordWrap());
        // Indented text is 498 wide and left-aligned; plain text is 560 wide and centred.
        EXPECT_EQ(label->width(), c.indented ? 498 : 560);
        EXPECT_EQ(label->alignment(),
                  c.indented ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignHCenter | Qt::AlignVCenter));

        // One line of text gives the base height 31; every further line adds
        // its height.
        const QFontMetrics metrics(label->font());
        // heightForWidth measures the text at the label's own width, so a wrapped case must come
        // out taller than one line.
        const int textHeight = label->heightForWidth(label->width());
        if (c.wrapped)
            ASSERT_GE(textHeight, metrics.height() + metrics.lineSpacing()) << "more than one line";
        else
            ASSERT_EQ(textHeight, metrics.height());
        // One line gives 31; more lines add textHeight minus one line's height; pictures then add
        // 49, so a one-line row with pictures is 80.
        const int h = c.wrapped ? 31 + textHeight - metrics.height() : 31;
        EXPECT_EQ(row->height(), c.pictures ? 49 + h : h);
        // The text starts at x 205 when indented and at 30 otherwise, at y 60 below pictures or at
        // 9 without them.
        EXPECT_EQ(label->pos(), QPoint(c.indented ? 205 : 30, c.pictures ? 60 : 9));

        QList<QPoint> positions;
        for (QLabel *child : row->findChildren<QLabel *>()) {
            if (child != label) {
                positions << child->pos();
                EXPECT_EQ(child->pixmap(Qt::ReturnByValue).size(), picture.size());
            }
        }
        std::sort(positions.begin(), positions.end(),
                  [](const QPoint &a, const QPoint &b) { return a.x() < b.x(); });
        QList<QPoint> expected;
        for (int i = 0; i < c.pictures; ++i)
            expected << QPoint((652 - 80 * c.pictures) / 2 + 80 * i, 0);
        EXPECT_EQ(positions, expected);

        // Shown and styled, the text still fits its row.
        tab.show();
        QApplication::processEvents();
        EXPECT_EQ(label->heightForWidth(label->width()), textHeight);
        EXPECT_GE(label->height(), textHeight);
        EXPECT_LE(label->geometry().bottom(), row->height() - 1);
    }
}

TEST_F(SettingsTabs, SpacerRuleWithGroupsSectionTitlesAndCustomRows)
{
    SettingsTab tab;
    tab.addSection(QStringLiteral("Details"));
    tab.addWarningRow(QStringLiteral("Under the title"), {}, false);
    auto *custom = new QWidget;
    custom->setFixedHeight(40);
    tab.addCustomRow(custom);
    tab.beginGroup();
    SettingsLabel *version = tab.addLabel(QStringLiteral("Version:"), QStringLiteral("6.1"));
    tab.addLabel(QStringLiteral("Build:"), QStringLiteral("12"));
    tab.addCustomRow(new QWidget);
    tab.endGroup();
    tab.addCheckBox(QString(), QStringLiteral("After the group"));
    tab.addSection(QStringLiteral("Software Information"));
    tab.beginGroup();
    tab.addLabel(QStringLiteral("Software Version:"), QStringLiteral("6.1"));
    tab.addLabel(QStringLiteral("Hardware:"), QStringLiteral("B"));
    tab.endGroup();
    tab.addSection(QStringLiteral("Notes"));
    QLabel *note = tab.addWarningRow(QStringLiteral("Indented"), {}, true);
    tab.finishLayout();

    // The warning under the title follows it directly, and the custom row gets a spacer. The
    // group's first row follows the custom row with no spacer, its rows touch, and the row after
    // endGroup is spaced again. A group directly under a heading gets no spacer.
    EXPECT_EQ(tabItemKinds(tab),
              kinds({"section",   "row",       "spacer 11", "row",       "row",       "row",    "row",
                     "spacer 11", "row",       "spacer 28", "separator", "section",   "row",    "row",
                     "spacer 28", "separator", "section",   "row",       "spacer 11", "stretch"}));
    EXPECT_EQ(custom->parentWidget(), tab.contentWidget());
    // addCustomRow keeps the widget's own fixed height of 40.
    EXPECT_EQ(custom->height(), 40) << "a custom row keeps its own size";
    EXPECT_TRUE(tab.sections().at(0)->widgets().contains(custom));
    // Index 4 comes after the section, the warning row, the spacer and the custom row: the group's
    // first row has no spacer before it.
    EXPECT_EQ(tab.contentLayout()->indexOf(version->parentWidget()), 4);

    // A custom row is a whole row for enabling and hiding, like any other.
    auto *inside = new QLabel(custom);
    // A child of the custom row stands for the whole row, and the row widget is what gets disabled
    // or hidden.
    tab.setRowEnabled(inside, false);
    EXPECT_FALSE(custom->isEnabled());
    tab.setRowVisible(inside, false);
    EXPECT_TRUE(custom->isHidden());
    tab.setRowVisible(inside, true);
    EXPECT_FALSE(custom->isHidden());

    // A note row shown only now and then: hiding it takes its spacer along.
    tab.setRowVisible(note, false);
    EXPECT_TRUE(note->parentWidget()->isHidden());
    // Index 18 is the spacer finishLayout put before the stretch; it stays when the last row
    // hides.
    EXPECT_FALSE(tab.contentLayout()->itemAt(18)->widget()->isHidden()) << "the closing spacer stays";
    tab.setRowVisible(note, true);
    EXPECT_FALSE(note->parentWidget()->isHidden());
}

TEST_F(SettingsTabs, ElidedLabelCutsOnlyATextThatDoesNotFit)
{
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Renders a fresh label at the given width and returns its picture, so two renders can be
    // compared pixel for pixel.
    const auto render = [&text](bool elided, int width) {
        SettingsLabel label(text);
        label.setElided(elided);
        EXPECT_EQ(label.isElided(), elided);
        label.resize(width, label.sizeHint().height());
        return label.grab().toImage();
    };
    SettingsLabel reference(text);
    const int full = reference.fontMetrics().horizontalAdvance(text);
    // The text is more than 140 wide, so a 120-wide label must cut it.
    ASSERT_GT(full, 140);

    const QImage cut = render(true, 120);
    EXPECT_NE(cut, render(false, 120)) << "a text wider than the label is drawn shortened";
    EXPECT_EQ(render(true, full + 10), render(false, full + 10)) << "a text that fits is drawn as it is";

    // The shortened text ends in an ellipsis: as if the label held it.
    SettingsLabel shortened(reference.fontMetrics().elidedText(text, Qt::ElideRight, 120));
    // The elided label is expected to draw exactly like this one, which holds the already
    // shortened text, left- and top-aligned, at the same height.
    shortened.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shortened.resize(120, reference.sizeHint().height());
    EXPECT_EQ(cut, shortened.grab().toImage());
}

TEST_F(SettingsTabs, WholeRowsAreEnabledAndHidden)
{
    SettingsTab tab;
    tab.addSection(QStringLiteral("S"));
    SettingsCheckBox *first = tab.addCheckBox(QStringLiteral("A"), QStringLiteral("a"));
    SettingsCheckBox *middle = tab.addCheckBox(QStringLiteral("B"), QStringLiteral("b"));
    // A dark separator line added as its own widget row; hiding the row before it also hides the
    // line.
    auto *line = new CardSeparatorDarkMiddle;
    tab.addWidgetRow(line);
    SettingsCheckBox *last = tab.addCheckBox(QStringLiteral("C"), QStringLiteral("c"));
    tab.finishLayout();
    // section, row A, spacer, row B, spacer, separator line, spacer, row C,
    // spacer, stretch
    QLayout *layout = tab.contentLayout();

    tab.setRowEnabled(middle, false);
    EXPECT_FALSE(middle->parentWidget()->isEnabled());
    EXPECT_FALSE(middle->isEnabled());
    QWidget stray;
    // A widget outside the tab and a null pointer are ignored, and no row changes.
    tab.setRowEnabled(&stray, false);
    tab.setRowEnabled(nullptr, false);
    EXPECT_TRUE(first->isEnabled());

    // Counts hidden widgets among the layout's items, skipping items without a widget.
    const auto hiddenCount = [layout] {
        int hidden = 0;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget *widget = layout->itemAt(i)->widget();
            hidden += widget && widget->isHidden();
        }
        return hidden;
    };
    tab.setRowVisible(middle, false);
    EXPECT_TRUE(middle->parentWidget()->isHidden());
    EXPECT_TRUE(line->isHidden()) << "the dark line after the row goes with it";
    EXPECT_EQ(hiddenCount(), 4) << "the row, its line and the spacers around the line";
    // Hiding an already hidden row changes nothing.
    tab.setRowVisible(middle, false);
    EXPECT_EQ(hiddenCount(), 4);
    tab.setRowVisible(middle, true);
    EXPECT_EQ(hiddenCount(), 0);

    // The first row under a heading: the spacer after it goes.
    tab.setRowVisible(first, false);
    // Row A and the spacer after it, at index 2.
    EXPECT_EQ(hiddenCount(), 2);
    EXPECT_TRUE(layout->itemAt(2)->widget()->isHidden());
    tab.setRowVisible(first, true);
    EXPECT_EQ(hiddenCount(), 0);

    // The last row: what stands before it goes, the closing spacer stays.
    tab.setRowVisible(last, false);
    EXPECT_EQ(hiddenCount(), 4);
    // Index 8 is the closing spacer after row C, and it stays visible.
    EXPECT_FALSE(layout->itemAt(8)->widget()->isHidden());
    tab.setRowVisible(last, true);
    EXPECT_EQ(hiddenCount(), 0);
    EXPECT_FALSE(last->parentWidget()->isHidden());
}

TEST_F(SettingsTabs, StatusMachineWithTrackedLineEdits)
{
    SettingsTab tab;
    // The tab is shown active so that focus and typed keys reach the edits.
    showActive(tab);
    SettingsLineEdit *name = tab.addLineEdit(QStringLiteral("Name"), SettingsLineEdit::NonEmpty);
    SettingsLineEdit *address = tab.addLineEdit(QStringLiteral("Address"), SettingsLineEdit::IpAddress);
    auto *own = new QLineEdit(tab.addRow(QStringLiteral("Own"), 31));
    // The hand-made edit shares name's non-empty validator, and trackLineEdit brings it into the
    // tab's status.
    own->setValidator(name->validator());
    tab.trackLineEdit(own);
    name->setText(QStringLiteral("box"));
    address->setText(QStringLiteral("10.0.0.1"));
    own->setText(QStringLiteral("x"));
    EXPECT_EQ(tab.status(), SettingsTab::Unchanged) << "text set from code is no edit";

    QSignalSpy spy(&tab, &SettingsTab::settingsStatusChanged);
    const auto typeInto = [](QLineEdit *edit, const QString &text) {
        // selectAll makes typed text replace the whole field; Backspace on the selection empties
        // it.
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    };

    typeInto(name, QString());
    // Emptying a field that must not be empty makes the tab Invalid, with one signal.
    EXPECT_EQ(tab.status(), SettingsTab::Invalid);
    EXPECT_EQ(spy.count(), 1);
    typeInto(name, QStringLiteral("b"));
    EXPECT_EQ(tab.status(), SettingsTab::Changed) << "leaving the invalid state lands on changed";
    EXPECT_EQ(spy.count(), 2);
    typeInto(name, QStringLiteral("bo"));
    EXPECT_EQ(spy.count(), 2) << "further valid edits change nothing";

    // Two invalid edits: correcting one keeps the tab invalid.
    typeInto(address, QStringLiteral("10.0"));
    // There are now two invalid edits: "10.0" in address and the empty own field.
    typeInto(own, QString());
    EXPECT_EQ(tab.status(), SettingsTab::Invalid);
    typeInto(own, QStringLiteral("y"));
    // own is valid again but address is not, so the tab stays Invalid until both are corrected.
    EXPECT_EQ(tab.status(), SettingsTab::Invalid);
    typeInto(address, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(tab.status(), SettingsTab::Changed);

    const int before = spy.count();
    tab.setStatus(SettingsTab::Changed);
    // Setting the status the tab already has emits nothing.
    EXPECT_EQ(spy.count(), before);
}

TEST_F(SettingsTabs, LineEditStatusIcon)
{
    SettingsTab tab;
    showActive(tab);
    SettingsLineEdit *edit = tab.addLineEdit(QStringLiteral("Name"), SettingsLineEdit::NonEmpty);
    SettingsLineEdit *other = tab.addLineEdit(QStringLiteral("Other"), SettingsLineEdit::NoValidator);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("a"));
    // While the focused field holds valid text, the OK icon shows, 24 from the edit's right end,
    // at y 7.
    EXPECT_EQ(edit->statusIconState(), SettingsLineEdit::OkIcon);
    EXPECT_EQ(edit->statusIcon()->pos(), QPoint(edit->width() - 24, 7));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->statusIconState(), SettingsLineEdit::AlertIcon);
    other->setFocus();
    EXPECT_EQ(edit->statusIconState(), SettingsLineEdit::AlertIcon) << "an alert stays after leaving";
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("b"));
    other->setFocus();
    // With valid text and focus gone, there is no icon and the icon widget is hidden.
    EXPECT_EQ(edit->statusIconState(), SettingsLineEdit::NoIcon);
    EXPECT_TRUE(edit->statusIcon()->isHidden());

    // With the icon mode off, even an empty, invalid field shows no icon.
    edit->setStatusIconMode(false);
    edit->setText(QString());
    EXPECT_EQ(edit->statusIconState(), SettingsLineEdit::NoIcon);
}

} // namespace
