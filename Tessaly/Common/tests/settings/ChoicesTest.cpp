/*
 * Exercises the two value handles over choice widgets: ChoiceGroup over a QButtonGroup keyed by
 * id, and ComboChoice (also used as ChoiceCombo) over a combo box whose items carry int data.
 * Either handle may hold no widget. Each reads its value through an out parameter, which is set to
 * -1 with a false result when there is no choice. Values written from code leave the owning tab
 * Unchanged; only a user's click or index change reaches the tab, through the connection the
 * fixture makes.
 */
#include "settings/SettingsChoices.h"
#include "settings/SettingsTab.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

// A tab with a radio group wired the way the tab builder wires its grids:
// a click on a button marks the tab changed.
struct RadioTab
{
    SettingsTab tab;
    // The tab is the group's parent, so the group is deleted along with the fixture.
    QButtonGroup *group = new QButtonGroup(&tab);

    RadioTab()
    {
        // Ids 0, 3 and 7 leave gaps, so a lookup by id cannot succeed by counting buttons.
        for (int id : {0, 3, 7}) {
            auto *button = new QRadioButton(QString::number(id), &tab);
            group->addButton(button, id);
        }
        // idClicked fires only for clicks; QButtonGroup does not emit it when a button is checked
        // through setChecked, which is why values set from code leave the tab Unchanged below.
        QObject::connect(group, &QButtonGroup::idClicked, &tab, &SettingsTab::onAnyControlChanged);
    }
};

TEST(ChoiceGroupTest, WithoutGroupEverythingIsHarmless)
{
    ChoiceGroup choice;
    EXPECT_FALSE(choice.isValid());
    // Seeding 42 shows that the out value is overwritten with -1, not left alone.
    int id = 42;
    EXPECT_FALSE(choice.checkedId(id));
    EXPECT_EQ(id, -1);
    // With no group, setting and enabling must return quietly; the test only needs them not to
    // crash.
    choice.setChecked(3);
    choice.setEnabled(false);
}

TEST(ChoiceGroupTest, ValueSetFromCodeIsNoUserChange)
{
    RadioTab fixture;
    ChoiceGroup choice;
    choice = fixture.group;
    ASSERT_TRUE(choice.isValid());
    EXPECT_EQ(choice.group(), fixture.group);

    int id = 42;
    EXPECT_FALSE(choice.checkedId(id)) << "nothing is checked yet";
    EXPECT_EQ(id, -1);

    QSignalSpy statusSpy(&fixture.tab, &SettingsTab::settingsStatusChanged);
    choice.setChecked(7);
    EXPECT_TRUE(choice.checkedId(id));
    EXPECT_EQ(id, 7);
    // 99 names no button, so the checked button stays 7 rather than being cleared.
    choice.setChecked(99); // no such button: the choice stays
    EXPECT_TRUE(choice.checkedId(id));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(fixture.tab.status(), SettingsTab::Unchanged);
    // Not only is the status unchanged, no settingsStatusChanged signal was sent at all.
    EXPECT_EQ(statusSpy.count(), 0);

    // A user's click does count.
    fixture.group->button(3)->click();
    EXPECT_TRUE(choice.checkedId(id));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(fixture.tab.status(), SettingsTab::Changed);
}

TEST(ChoiceGroupTest, SetEnabledReachesEveryButton)
{
    RadioTab fixture;
    ChoiceGroup choice(fixture.group);
    choice.setEnabled(false);
    for (QAbstractButton *button : fixture.group->buttons())
        EXPECT_FALSE(button->isEnabled());
    choice.setEnabled(true);
    for (QAbstractButton *button : fixture.group->buttons())
        EXPECT_TRUE(button->isEnabled());
}

TEST(ComboChoiceTest, WithoutBoxOrOnEmptyBoxReportsFailure)
{
    ComboChoice none;
    EXPECT_FALSE(none.isValid());
    int value = 42;
    EXPECT_FALSE(none.currentValue(value));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(none.setCurrentValue(0));

    QComboBox box;
    ComboChoice empty(&box);
    EXPECT_TRUE(empty.isValid());
    value = 42;
    // An empty box has no current item; the handle reports failure instead of reading a value of
    // 0.
    EXPECT_FALSE(empty.currentValue(value)) << "an empty box has no value, not 0";
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(empty.setCurrentValue(0));
}

TEST(ComboChoiceTest, ItemWithoutIntValueIsNoChoice)
{
    QComboBox box;
    // The first item has no data and the second has string data; neither yields an int, so both
    // read as no choice.
    box.addItem("no data");
    box.addItem("text data", QStringLiteral("abc"));
    ComboChoice choice(&box);
    int value = 42;
    EXPECT_FALSE(choice.currentValue(value));
    EXPECT_EQ(value, -1);
    box.setCurrentIndex(1);
    EXPECT_FALSE(choice.currentValue(value));
    EXPECT_EQ(value, -1);
}

TEST(ComboChoiceTest, ValueSetFromCodeEmitsNoChangeSignal)
{
    QComboBox box;
    box.addItem("first", 10);
    box.addItem("second", 20);
    // Two items share 20 and one carries 0, to test first-match lookup and that 0 counts as a real
    // value.
    box.addItem("again", 20);
    box.addItem("zero", 0);
    ComboChoice choice;
    choice = &box;
    EXPECT_EQ(choice.comboBox(), &box);

    // QOverload picks the int form of the overloaded currentIndexChanged signal for the spy.
    QSignalSpy spy(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    int value = -1;
    EXPECT_TRUE(choice.currentValue(value));
    EXPECT_EQ(value, 10);

    EXPECT_TRUE(choice.setCurrentValue(20));
    EXPECT_EQ(box.currentIndex(), 1) << "the first item with the value";
    EXPECT_TRUE(choice.currentValue(value));
    EXPECT_EQ(value, 20);

    EXPECT_TRUE(choice.setCurrentValue(0));
    EXPECT_TRUE(choice.currentValue(value));
    EXPECT_EQ(value, 0);

    EXPECT_FALSE(choice.setCurrentValue(30));
    EXPECT_EQ(box.currentIndex(), 3) << "an unknown value changes nothing";
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(box.signalsBlocked()) << "signals are blocked only for the step";

    box.setCurrentIndex(0); // as a user's choice would
    EXPECT_EQ(spy.count(), 1);
}

// The compact families' tabs know the combo handle as ChoiceCombo: the same
// handle, built from a choice list on a tab. A negative value marks an item
// that is no choice (for instance "not available"), so it reads as none.
TEST(ComboChoiceTest, ChoiceComboOnATab)
{
    SettingsTab tab;
    ComboChoiceList modes;
    modes.add(QStringLiteral("Quad HD Split"), 0);
    modes.add(QStringLiteral("Quad Link"), 1);
    // -2 marks an item such as "Unavailable" that can be selected but reads as no choice.
    modes.add(QStringLiteral("Unavailable"), -2);
    ChoiceCombo combo = modes.addToTab(&tab, QStringLiteral("SDI Output:"), 200);
    ASSERT_TRUE(combo.isValid());
    ASSERT_EQ(combo.comboBox()->count(), 3);

    QSignalSpy changed(combo.comboBox(), QOverload<int>::of(&QComboBox::currentIndexChanged));
    EXPECT_TRUE(combo.selectValue(1));
    int value = -1;
    EXPECT_TRUE(combo.currentValue(value));
    EXPECT_EQ(value, 1);

    EXPECT_TRUE(combo.selectValue(-2));
    EXPECT_EQ(combo.comboBox()->currentIndex(), 2);
    EXPECT_FALSE(combo.currentValue(value)) << "a negative value is no choice";
    // Only a negative value is promised here, not exactly -1.
    EXPECT_LT(value, 0);

    // 5 is in no item, so the index stays on the Unavailable item at 2.
    EXPECT_FALSE(combo.selectValue(5));
    EXPECT_EQ(combo.comboBox()->currentIndex(), 2);
    EXPECT_EQ(changed.count(), 0) << "selecting from code sends nothing";
    EXPECT_EQ(tab.status(), SettingsTab::Unchanged);

    ChoiceCombo none;
    EXPECT_FALSE(none.selectValue(0));
    EXPECT_FALSE(none.currentValue(value));
    EXPECT_EQ(value, -1);
}

} // namespace
