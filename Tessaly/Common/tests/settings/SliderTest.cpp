/*
 * Tests a slider paired with an editable text field: code-set values are clamped and shown without
 * signals, while drags, typing, wheel turns and the default button are reported as user changes.
 * The slider's integer position is the value scaled by 10^decimals, and typed text is parsed and
 * fixed up in the default locale. The Sliders fixture builds each slider the way the builder does,
 * and the Links fixture couples two of them through a SliderLink whose mode decides how the
 * follower moves. Other tests check how a SettingsTab routes wheel events and lays out the link's
 * bars between rows.
 */
#include "GuiTest.h"
#include "settings/SettingsControls.h"
#include "settings/SettingsTab.h"
#include "settings/SliderLink.h"
#include "style/FrameworkResources.h"
#include "widgets/CardScrollArea.h"
#include "widgets/FlatImageButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

// A default locale for the duration of a test.
class DefaultLocale
{
public:
    // m_saved is default-constructed before this body runs, so it captures the previous default
    // locale before setDefault replaces it.
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    // Restoring in the destructor puts the previous default back even when an assertion leaves the
    // test early.
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

class Sliders : public ::testing::Test
{
protected:
    // Framework resources are registered once, before any test of the suite or of the derived
    // Links fixture.
    static void SetUpTestSuite() { registerFrameworkResources(); }

    // A slider configured the way the builder does it.
    static std::unique_ptr<SettingsSliderWithEditableValue> make(double minimum, double maximum, int decimals,
                                                                 QWidget *parent = nullptr)
    {
        // The slider is owned by the caller through the unique_ptr, even when a parent widget is
        // given.
        auto slider = std::make_unique<SettingsSliderWithEditableValue>(parent);
        // Decimals are set before the range, following the builder's order, and the first test
        // expects the integer minimum to be minimum × 10^decimals.
        slider->setDecimals(decimals);
        slider->setMinimum(minimum);
        slider->setMaximum(maximum);
        return slider;
    }
};

struct SetCase
{
    double minimum, maximum;
    int decimals;
    double set;
    const char *text;
    // Expected integer position after clamping and rounding: 12.34 with one decimal shows "12.3"
    // and sits at 123.
    int position;
};

TEST_F(Sliders, ValuesFromCodeAreClampedShownAndNotReported)
{
    // Traces: 80 is clamped to the top 50 and sits at 500; 7.256 with two decimals rounds to 7.26
    // and 726; 41.6 with no decimals rounds to 42; with minimum and maximum both 5, the value 7
    // becomes 5.
    const SetCase cases[] = {
        {-50, 50, 1, 12.34, "12.3", 123}, {-50, 50, 1, 80, "50.0", 500},
        {-50, 50, 1, -80, "-50.0", -500}, {0, 100, 2, 7.256, "7.26", 726},
        {0, 100, 0, 41.6, "42", 42},      {5, 5, 0, 7, "5", 5}, // no range at all
    };
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.set);
        auto slider = make(c.minimum, c.maximum, c.decimals);
        // With -50 and one decimal the integer minimum is int(-50 × 10) = -500.
        EXPECT_EQ(slider->slider()->minimum(), int(c.minimum * std::pow(10, c.decimals)));
        // valueChanged has an overload with a double and one without, and qOverload picks each in
        // turn so both can be checked to stay silent.
        QSignalSpy withValue(slider.get(), qOverload<double>(&SettingsSliderWithEditableValue::valueChanged));
        QSignalSpy plain(slider.get(), qOverload<>(&SettingsSliderWithEditableValue::valueChanged));
        slider->setValue(c.set);
        EXPECT_EQ(slider->valueField()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(slider->slider()->value(), c.position);
        EXPECT_EQ(withValue.count() + plain.count(), 0) << "a value from code is not reported";
    }
}

// Moving the inner QSlider stands in for a drag, which counts as a user change.
TEST_F(Sliders, DraggingReportsOnceAndRemembersThePreviousValue)
{
    auto slider = make(0, 100, 0);
    QSignalSpy withValue(slider.get(), qOverload<double>(&SettingsSliderWithEditableValue::valueChanged));
    QSignalSpy plain(slider.get(), qOverload<>(&SettingsSliderWithEditableValue::valueChanged));
    slider->slider()->setValue(42);
    EXPECT_EQ(slider->valueField()->text(), QStringLiteral("42"));
    ASSERT_EQ(withValue.count(), 1);
    EXPECT_DOUBLE_EQ(withValue.at(0).at(0).toDouble(), 42.0);
    EXPECT_EQ(plain.count(), 1);
    // After the first change, previousValue equals the new value, 42; after the second, it holds
    // the value shown before it, still 42 while the value is 50.
    EXPECT_DOUBLE_EQ(slider->previousValue(), 42.0) << "the first change remembers the new value";
    slider->slider()->setValue(50);
    EXPECT_DOUBLE_EQ(slider->previousValue(), 42.0) << "then the value shown before";
    EXPECT_DOUBLE_EQ(slider->value(), 50.0);
}

struct TypingCase
{
    const char *name;
    int decimals;
    double minimum, maximum;
    // Integer slider position set before typing, so reverting cases have a known value to fall
    // back to.
    int startPosition;
    const char *typed;
    Qt::Key finish; // Qt::Key_unknown: the focus leaves the field
    const char *text;
    int position;
    bool reported;
};

TEST_F(Sliders, TypedValuesAreFixedUpAndReported)
{
    // Traces: "500" with two decimals is clamped to "100.00" at 10000; "3" below 10 becomes "10";
    // an emptied field or a lone "-" reverts to the start value without a report; retyping the
    // current 30 changes nothing and is not reported.
    const TypingCase cases[] = {
        {"return", 2, 0, 100, 0, "7.25", Qt::Key_Return, "7.25", 725, true},
        {"enter", 1, -50, 50, 0, "-12.5", Qt::Key_Enter, "-12.5", -125, true},
        {"above the top", 2, 0, 100, 0, "500", Qt::Key_unknown, "100.00", 10000, true},
        {"below the bottom", 0, 10, 100, 20, "3", Qt::Key_Return, "10", 10, true},
        {"emptied", 1, 0, 100, 335, "", Qt::Key_Enter, "33.5", 335, false},
        {"only a sign", 1, -10, 10, -40, "-", Qt::Key_Return, "-4.0", -40, false},
        {"the same number", 0, 0, 100, 30, "30", Qt::Key_Return, "30", 30, false},
    };
    for (const TypingCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The second line edit gives the focus somewhere to go for the cases that finish by
        // leaving the field.
        auto *other = new QLineEdit(&window);
        auto slider = make(c.minimum, c.maximum, c.decimals, &window);
        slider->move(0, 40);
        // The window is shown before any focus is set, and the start position is set afterwards.
        showActive(window);
        slider->slider()->setValue(c.startPosition);

        // Spies are created after the start position is set, so that setup change is not counted.
        QSignalSpy withValue(slider.get(), qOverload<double>(&SettingsSliderWithEditableValue::valueChanged));
        QSignalSpy sliderMoved(slider->slider(), &QSlider::valueChanged);
        QSignalSpy finished(slider->valueField(), &QLineEdit::editingFinished);
        QLineEdit *field = slider->valueField();
        field->setFocus();
        field->selectAll();
        // Selecting all and deleting empties the field first, so the typed text replaces it; with
        // "" the field stays empty.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        if (c.finish == Qt::Key_unknown)
            other->setFocus();
        else
            QTest::keyClick(field, c.finish);

        EXPECT_EQ(field->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(slider->slider()->value(), c.position);
        // The inner slider must be moved without emitting its own valueChanged.
        EXPECT_EQ(sliderMoved.count(), 0) << "the slider follows the field silently";
        // With a validator, QLineEdit emits editingFinished only for acceptable input, so at least
        // one emission means the fix-up produced valid text.
        EXPECT_GE(finished.count(), 1) << "the fixed-up text is acceptable";
        ASSERT_EQ(withValue.count(), c.reported ? 1 : 0);
        if (c.reported) {
            // The reported number must equal the fixed-up text parsed with the C locale, since the
            // case texts use a dot.
            EXPECT_DOUBLE_EQ(withValue.at(0).at(0).toDouble(),
                             QLocale::c().toDouble(QString::fromLatin1(c.text)));
        }
    }
}

TEST_F(Sliders, DecimalCommaLocaleReadsWhatItWrites)
{
    // German uses a comma as decimal separator and a dot as group separator, so this test checks
    // both directions of the conversion.
    const DefaultLocale german(QLocale(QLocale::German));
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto slider = make(-50, 2000, 1, &window);
    slider->move(0, 40);
    showActive(window);

    slider->setValue(1234.56);
    // 1234.56 rounds to 1234.6 with one decimal, sits at 12346, and is written without a group
    // separator, not as "1.234,6".
    EXPECT_EQ(slider->valueField()->text(), QStringLiteral("1234,6")) << "no group separator";
    EXPECT_DOUBLE_EQ(slider->value(), 1234.6);
    EXPECT_EQ(slider->slider()->value(), 12346);

    QSignalSpy withValue(slider.get(), qOverload<double>(&SettingsSliderWithEditableValue::valueChanged));
    QLineEdit *field = slider->valueField();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // "7,5" is read with the German separator as 7.5, position 75.
    QTest::keyClicks(field, QStringLiteral("7,5"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(withValue.count(), 1);
    EXPECT_DOUBLE_EQ(withValue.at(0).at(0).toDouble(), 7.5);
    EXPECT_EQ(slider->slider()->value(), 75);

    // Out of range and then emptied: fixed up in the same locale.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // 3000 is above the top 2000 and is clamped when the focus leaves, then written back as
    // "2000,0".
    QTest::keyClicks(field, QStringLiteral("3000"));
    other->setFocus();
    EXPECT_EQ(field->text(), QStringLiteral("2000,0"));
    EXPECT_DOUBLE_EQ(slider->value(), 2000.0);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // A lone comma is not a number, so on Return the field reverts to the last value in the same
    // locale.
    QTest::keyClicks(field, QStringLiteral(","));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("2000,0"));
}

TEST_F(Sliders, AddToValueStopsAtTheBounds)
{
    auto slider = make(0, 100, 0);
    slider->setValue(90);
    double overshoot = 0;
    // addToValue returns false when the sum passes a bound and writes the excess: 90 + 30 = 120
    // gives 20 over, and the value stops at 100.
    EXPECT_FALSE(slider->addToValue(30, &overshoot));
    EXPECT_DOUBLE_EQ(overshoot, 20);
    EXPECT_DOUBLE_EQ(slider->value(), 100);
    // 100 − 130 = −30, so the overshoot is −30 and the value stops at 0.
    EXPECT_FALSE(slider->addToValue(-130, &overshoot));
    EXPECT_DOUBLE_EQ(overshoot, -30);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
    overshoot = 7;
    // Inside the range it returns true and leaves the overshoot variable untouched at 7.
    EXPECT_TRUE(slider->addToValue(12, &overshoot));
    EXPECT_DOUBLE_EQ(overshoot, 7);
    EXPECT_DOUBLE_EQ(slider->value(), 12);
}

TEST_F(Sliders, UnitTextAndDefaultButton)
{
    auto slider = make(0, 100, 1);
    // An empty suffix hides the unit frame; a non-empty one shows it and sizes it to the label's
    // text advance.
    slider->setSuffix(QString());
    EXPECT_TRUE(slider->unitFrame()->isHidden());
    slider->setSuffix(QStringLiteral("dB"));
    EXPECT_FALSE(slider->unitFrame()->isHidden());
    EXPECT_EQ(slider->unitWidth(),
              slider->unitLabel()->fontMetrics().horizontalAdvance(QStringLiteral("dB")));

    EXPECT_TRUE(slider->defaultFrame()->isHidden());
    EXPECT_FALSE(slider->defaultButton()->isEnabled());
    slider->setDefaultButtonVisible(true);
    // The default is given as a slider position: 250 with one decimal is the value 25.0.
    slider->setDefaultValue(250);
    slider->setValue(80);
    QSignalSpy plain(slider.get(), qOverload<>(&SettingsSliderWithEditableValue::valueChanged));
    // A click on the default button moves the slider and reports one plain valueChanged, like any
    // user change.
    slider->defaultButton()->click();
    EXPECT_EQ(slider->slider()->value(), 250);
    EXPECT_DOUBLE_EQ(slider->value(), 25.0);
    EXPECT_EQ(plain.count(), 1) << "the default button is the user's change";
}

TEST_F(Sliders, WheelReachesOnlyAFocusedSlider)
{
    SettingsTab tab;
    // The tab height and twenty filler rows make the content taller than the view, which the
    // assertion on the scroll bar's maximum confirms.
    tab.resize(640, 150);
    SettingsSliderWithEditableValue *editable =
        tab.addEditableSlider(QString(), 0, 100, 0, QString(), false, 0);
    SettingsComboBox *combo = tab.addComboBox(QString(), 100);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    for (int i = 0; i < 20; ++i)
        tab.addRow(QStringLiteral("filler"), 31);
    tab.finishLayout();
    showActive(tab);
    QScrollBar *scroll = tab.scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);

    // A wheel turn as the system delivers it: to the widget under the
    // pointer, then to its parents until one accepts it. (Qt propagates only
    // spontaneous wheel events, which a test cannot make.)
    const auto turn = [](QWidget *widget) {
        const QPoint global = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            const QPoint at = w->mapFromGlobal(global);
            // An angle delta of (0, −120) is one wheel notch, sent at the widget's centre in each
            // receiver's own coordinates.
            QWheelEvent event(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &event);
            // The first widget that accepts the event is returned, or null when none does.
            if (event.isAccepted())
                return w;
        }
        return static_cast<QWidget *>(nullptr);
    };
    SettingsSlider *slider = editable->slider();
    slider->setValue(50);
    // An unfocused slider ignores the wheel, so the event climbs to the scroll area's viewport,
    // which scrolls the tab.
    EXPECT_EQ(turn(slider), tab.scrollArea()->viewport());
    EXPECT_EQ(slider->value(), 50) << "an unfocused slider leaves the wheel alone";
    EXPECT_GT(scroll->value(), 0) << "the tab scrolls instead";

    const int scrolled = scroll->value();
    combo->setCurrentIndex(0);
    // The combo box likewise passes the wheel on without changing its item, and the tab scrolls
    // further.
    EXPECT_EQ(turn(combo), tab.scrollArea()->viewport());
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_GT(scroll->value(), scrolled);

    slider->setFocus();
    // Once focused, the slider accepts the wheel itself and moves, and the tab counts that as a
    // change.
    EXPECT_EQ(turn(slider), slider);
    EXPECT_NE(slider->value(), 50) << "after a click into it the slider takes the wheel";
    EXPECT_EQ(tab.status(), SettingsTab::Changed);
}

TEST_F(Sliders, SliderValueLabelFollowsItsSlider)
{
    SettingsSlider slider;
    slider.setSliderRange(0, 255);
    slider.setValue(5);
    SettingsSliderValue value;
    // The label formats the slider's value through "%1" and updates when the slider moves.
    value.setSlider(&slider, QStringLiteral("%1"));
    EXPECT_EQ(value.text(), QStringLiteral("5"));
    slider.setValue(200);
    EXPECT_EQ(value.text(), QStringLiteral("200"));
}

// ------------------------------------------------------------ slider link

class Links : public Sliders
{
protected:
    // Members are destroyed in reverse order, so the link goes before the two sliders it refers
    // to.
    std::unique_ptr<SettingsSliderWithEditableValue> a;
    std::unique_ptr<SettingsSliderWithEditableValue> b;
    std::unique_ptr<SliderLink> link;

    // Start values are set from code before the link exists, so they are not reported or coupled.
    void build(double aMax, double bMax, int mode, double aValue, double bValue)
    {
        a = make(0, aMax, 0);
        b = make(0, bMax, 0);
        a->setValue(aValue);
        b->setValue(bValue);
        link = std::make_unique<SliderLink>(a.get(), b.get(), mode);
        link->setLinked(true);
    }
    // A user's move of a slider.
    static void drag(SettingsSliderWithEditableValue *slider, int position)
    {
        // With no decimals the position equals the value.
        slider->slider()->setValue(position);
    }
};

struct LinkCase
{
    const char *name;
    int mode;
    double aMax, bMax, aStart, bStart;
    bool moveA;
    int to;
    double aEnd, bEnd;
};

TEST_F(Links, ModesAndBounds)
{
    // Traces: in mode 2, a move of a by 10 moves b by 10 when ranges match and by 20 when b's
    // range is twice a's; a move from 40 to 90 would push b past 100, so a is held at 80 and b
    // stops at 100; in mode 1 both move by the same step and the leader is held back when the
    // follower hits a bound; in mode 0 both take the dragged value.
    const LinkCase cases[] = {
        {"proportional", 2, 100, 100, 40, 60, true, 50, 50, 70},
        {"proportional, B's top", 2, 100, 100, 40, 60, true, 90, 80, 100},
        {"proportional, wider B", 2, 100, 200, 50, 100, true, 60, 60, 120},
        {"proportional, from B", 2, 100, 200, 50, 100, false, 40, 20, 40},
        {"equal steps", 1, 100, 100, 90, 95, true, 100, 95, 100},
        {"equal steps down", 1, 100, 100, 30, 10, true, 20, 20, 0},
        {"equal values", 0, 100, 100, 10, 70, true, 33, 33, 33},
        {"equal values from B", 0, 100, 100, 10, 70, false, 44, 44, 44},
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.name);
        build(c.aMax, c.bMax, c.mode, c.aStart, c.bStart);
        SettingsSliderWithEditableValue *target = c.moveA ? b.get() : a.get();
        QSignalSpy told(target, qOverload<>(&SettingsSliderWithEditableValue::valueChanged));
        drag(c.moveA ? a.get() : b.get(), c.to);
        EXPECT_DOUBLE_EQ(a->value(), c.aEnd);
        EXPECT_DOUBLE_EQ(b->value(), c.bEnd);
        // The follower emits its plain valueChanged exactly once per drag.
        EXPECT_EQ(told.count(), 1) << "the follower reports its change once";
    }
}

TEST_F(Links, UnlinkedSlidersMoveAloneAndLinkingTakesNewAnchors)
{
    build(100, 100, 2, 40, 60);
    QSignalSpy clicked(link.get(), &SliderLinkBase::onSliderLinkClicked);
    // Unlinking emits onSliderLinkClicked(false) once and unchecks the chain button.
    link->setLinked(false);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    EXPECT_FALSE(link->chainButton()->isChecked());
    drag(a.get(), 10);
    drag(b.get(), 20);
    EXPECT_DOUBLE_EQ(a->value(), 10);
    EXPECT_DOUBLE_EQ(b->value(), 20);

    // Relinking through the button takes the current 10 and 20 as anchors, so a drag of a from 10
    // to 15 carries b from 20 to 25.
    link->chainButton()->click();
    EXPECT_TRUE(link->isLinked());
    EXPECT_DOUBLE_EQ(link->anchorA(), 10);
    EXPECT_DOUBLE_EQ(link->anchorB(), 20);
    drag(a.get(), 15);
    EXPECT_DOUBLE_EQ(b->value(), 25);
}

TEST_F(Links, ASliderWithoutARangeIsNotCoupled)
{
    // Either slider may be the one without a range; the other one is moved.
    for (bool fixedB : {true, false}) {
        SCOPED_TRACE(fixedB);
        // A slider whose minimum equals its maximum has no range; the loop puts it on each side in
        // turn, and the other slider must move alone.
        a = fixedB ? make(0, 100, 0) : make(30, 30, 0);
        b = fixedB ? make(30, 30, 0) : make(0, 100, 0);
        a->setValue(fixedB ? 40 : 30);
        b->setValue(fixedB ? 30 : 40);
        link = std::make_unique<SliderLink>(a.get(), b.get(), 2);
        link->setLinked(true);
        SettingsSliderWithEditableValue *moved = fixedB ? a.get() : b.get();
        SettingsSliderWithEditableValue *fixed = fixedB ? b.get() : a.get();
        drag(moved, 70);
        EXPECT_DOUBLE_EQ(moved->value(), 70);
        EXPECT_DOUBLE_EQ(fixed->value(), 30);
    }
}

TEST_F(Links, BarsReachFromRowToRowAndFollowVisibility)
{
    SettingsTab tab;
    SettingsSliderWithEditableValue *first =
        tab.addEditableSlider(QStringLiteral("Width"), 0, 100, 0, QStringLiteral("%"), false, 0);
    SettingsSliderWithEditableValue *second =
        tab.addEditableSlider(QStringLiteral("Height"), 0, 100, 0, QStringLiteral("%"), false, 0);
    SliderLink *rowLink = tab.linkSliders(first, second, 2);
    tab.finishLayout();
    showActive(tab);

    // Each reference point is where the slider's unit area begins, at height 17; the link sits 32
    // px to the right of the first one.
    const QPoint pa = first->mapTo(tab.contentWidget(), QPoint(first->width() - first->unitWidth(), 17));
    const QPoint pb = second->mapTo(tab.contentWidget(), QPoint(second->width() - second->unitWidth(), 17));
    EXPECT_EQ(rowLink->pos(), QPoint(pa.x() + 32, pa.y()));
    EXPECT_EQ(pb.y() - pa.y(), 42) << "rows of 31 with a spacer of 11";
    // The expected values fit bar = (distance − 16) / 2 and height = 2 × bar + 20: 42 gives 13 and
    // 46, 40 gives 12 and 44, and 10 keeps the bar at 2 with height 24.
    EXPECT_EQ(rowLink->topBar()->height(), 13);
    EXPECT_EQ(rowLink->size(), QSize(26, 46));

    rowLink->resizeBars(40);
    EXPECT_EQ(rowLink->topBar()->height(), 12);
    EXPECT_EQ(rowLink->bottomBar()->height(), 12);
    EXPECT_EQ(rowLink->size(), QSize(26, 44));
    rowLink->resizeBars(10);
    EXPECT_EQ(rowLink->topBar()->height(), 2);
    EXPECT_EQ(rowLink->size(), QSize(26, 24));

    // Hiding either linked row hides the link; showing it again brings it back.
    tab.setRowVisible(second, false);
    EXPECT_TRUE(rowLink->isHidden());
    tab.setRowVisible(second, true);
    EXPECT_FALSE(rowLink->isHidden());
    // The link's size is checked again only after pending events are processed, restoring 26 × 46.
    QApplication::processEvents();
    EXPECT_EQ(rowLink->size(), QSize(26, 46));
}

} // namespace
