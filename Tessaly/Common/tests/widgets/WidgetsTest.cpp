/*
 * Unit tests for the shared widgets: image buttons, the busy and secret buttons, tabs, card
 * buttons, separators, wrapping labels, message boxes and dialog parts. Each test builds a widget
 * and drives it with QTest mouse and key events or with sent events. It then compares sizes, pixel
 * colours, style sheets, layout items or signal counts to fixed values. The helpers solid,
 * renderedAt, sameImage and waitFor are shared by all tests; renderedAt paints offscreen, so most
 * checks need no visible window. The Widgets fixture registers the framework resources once per
 * suite. The file-dialog test runs outside the fixture and uses a timer to act as the user while
 * the modal dialog runs.
 */
#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardSeparator.h"
#include "widgets/FileDialogs.h"
#include "widgets/FlatImageButton.h"
#include "widgets/MessageBox.h"
#include "style/FrameworkResources.h"
#include "style/LookAndFeel.h"
#include "window/MainWindowDialogLineEdit.h"
#include "window/MainWindowDialogWidget.h"
#include "widgets/SecretButton.h"
#include "widgets/TabButton.h"
#include "widgets/TabbedWidgets.h"
#include "widgets/WrappingLabel.h"
#include "style/TightLayouts.h"
#include "style/Validators.h"
#include "style/LineBreaks.h"
#include "SelectionDrag.h"
#include "WrappedLines.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// SetUpTestSuite runs once before the suite's first test, so resource pictures such as
// ":/Busy_Frame_1" can be loaded.
class Widgets : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerFrameworkResources(); }
};

// The default is 10 x 8, and the tests sample at (1,1) or (2,2), well inside the picture.
QPixmap solid(const QColor &colour, int width = 10, int height = 8)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

// The colour the widget paints at a point, rendered onto transparency.
QColor renderedAt(QWidget &widget, int x, int y)
{
    // The image starts fully transparent, so a point the widget leaves unpainted reads alpha 0.
    // Tests use that to mean nothing was drawn.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, not DrawWindowBackground, so the widget's background does not
    // cover the transparency.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(x, y);
}

bool sameImage(const QPixmap &a, const QPixmap &b)
{
    // Both pixmaps are brought to one format, so pictures loaded in different formats compare by
    // their pixels.
    return a.toImage().convertToFormat(QImage::Format_ARGB32) ==
           b.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Processes events until the condition holds or two seconds have passed.
template <typename Condition> bool waitFor(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms. The condition is checked once more after the loop, so a condition that
    // comes true at the very end still counts.
    while (!condition() && timer.elapsed() < 2000)
        QTest::qWait(20);
    return condition();
}

TEST_F(Widgets, FlatImageButtonSizeFollowsTheNormalPicture)
{
    // An 80 x 60 picture at pixel ratio 2 is 40 x 30 in logical pixels, and the button takes that
    // logical size.
    QPixmap doubled = solid(Qt::red, 80, 60);
    doubled.setDevicePixelRatio(2.0);
    FlatImageButton button(doubled);
    EXPECT_EQ(button.size(), QSize(40, 30));
    button.setPixmap(solid(Qt::blue, 17, 9));
    EXPECT_EQ(button.size(), QSize(17, 9));

    // A resource name that does not exist gives a null picture and a zero size, not a failure.
    FlatImageButton missing(QStringLiteral(":/No_Such_Picture"));
    EXPECT_TRUE(missing.pixmap().isNull());
    EXPECT_EQ(missing.size(), QSize(0, 0));
    EXPECT_TRUE(missing.currentPixmap().isNull());
}

TEST_F(Widgets, FlatImageButtonChoosesThePicture)
{
    // Five distinct colours let each sampled pixel tell which picture was drawn.
    const QColor normal(10, 20, 30), hover(40, 50, 60), pressed(70, 80, 90), checked(100, 110, 120),
        disabled(130, 140, 150);
    FlatImageButton button(solid(normal));
    button.setCheckable(true);
    button.setHoverPixmap(solid(hover));
    button.setPressedPixmap(solid(pressed));
    button.setCheckedPixmap(solid(checked));
    button.setDisabledPixmap(solid(disabled));

    // Each step adds a state, and the later state wins: checked over normal, hover over checked,
    // pressed over hover, disabled over everything.
    EXPECT_EQ(renderedAt(button, 2, 2), normal);
    button.setChecked(true);
    EXPECT_EQ(renderedAt(button, 2, 2), checked);
    button.setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(renderedAt(button, 2, 2), hover);
    button.setDown(true);
    EXPECT_EQ(renderedAt(button, 2, 2), pressed);
    button.setEnabled(false);
    EXPECT_EQ(renderedAt(button, 2, 2), disabled);

    // Disabled without a disabled picture: the normal one; without either:
    // nothing.
    FlatImageButton plain(solid(normal));
    plain.setHoverPixmap(solid(hover));
    plain.setEnabled(false);
    EXPECT_EQ(renderedAt(plain, 2, 2), normal);
    // A null picture gives a zero size, so a fixed size is needed to have any pixel to sample.
    FlatImageButton empty{QPixmap()};
    empty.setFixedSize(10, 8);
    empty.setEnabled(false);
    EXPECT_EQ(renderedAt(empty, 2, 2).alpha(), 0);
}

TEST_F(Widgets, FlatImageButtonSuppressesHoverAfterActivation)
{
    const QColor normal(10, 20, 30), hover(40, 50, 60);
    FlatImageButton button(solid(normal));
    button.setHoverPixmap(solid(hover));
    button.setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(renderedAt(button, 1, 1), hover);

    // Reactivating the window turns the hover picture off even though WA_UnderMouse is still set.
    // A new Enter event turns it back on.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&button, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&button, &activate);
    EXPECT_EQ(renderedAt(button, 1, 1), normal);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(renderedAt(button, 1, 1), hover);
}

TEST_F(Widgets, BusyButtonCyclesTwelveFramesWhileShown)
{
    const QPixmap frame1(QStringLiteral(":/Busy_Frame_1"));
    const QPixmap frame12(QStringLiteral(":/Busy_Frame_12"));
    // A null frame means the resources were not registered, and every later picture check would
    // mean nothing.
    ASSERT_FALSE(frame1.isNull());
    QWidget window;
    auto *busy = new BusyButton(&window);
    EXPECT_TRUE(sameImage(busy->pixmap(), frame1));
    EXPECT_EQ(busy->size(), frame1.size());
    busy->setAttribute(Qt::WA_UnderMouse, true);
    // While under the mouse, the busy button shows its close picture instead of the current frame.
    EXPECT_TRUE(sameImage(busy->currentPixmap(), QPixmap(QStringLiteral(":/Busy_Close"))));
    busy->setAttribute(Qt::WA_UnderMouse, false);

    // Animated while hidden: it starts only when shown.
    busy->setAnimating(true);
    EXPECT_FALSE(busy->isCycling());
    window.show();
    EXPECT_TRUE(busy->isCycling());
    // The timer has to advance the counter at least twice within two seconds.
    EXPECT_TRUE(waitFor([&] { return busy->frameCounter() >= 2; }));
    busy->hide();
    EXPECT_FALSE(busy->isCycling());
    busy->show();
    EXPECT_TRUE(busy->isCycling());
    // Animation is off before frames are stepped by hand, so the timer cannot move the counter
    // between the checks below.
    busy->setAnimating(false);
    EXPECT_FALSE(busy->isCycling());

    // Frames in order; after frame 12 comes frame 1.
    while (busy->frameCounter() != 11)
        busy->updatePixmap();
    busy->updatePixmap();
    EXPECT_TRUE(sameImage(busy->pixmap(), frame12));
    EXPECT_EQ(busy->frameCounter(), 0);
    busy->updatePixmap();
    EXPECT_TRUE(sameImage(busy->pixmap(), frame1));
}

TEST_F(Widgets, BusyButtonClickIsACancel)
{
    BusyButton busy;
    QSignalSpy clicked(&busy, &QAbstractButton::clicked);
    QTest::mouseClick(&busy, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(Widgets, SecretButtonNeedsShift)
{
    SecretButton secret;
    secret.resize(20, 20);
    QSignalSpy spy(&secret, &SecretButton::secretClick);
    // Only a double click with Shift emits secretClick. No modifier, or Control, leaves the count
    // unchanged.
    QTest::mouseDClick(&secret, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseDClick(&secret, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
    QTest::mouseDClick(&secret, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(Widgets, TabButtonSizeAndDrawing)
{
    const QString title = QStringLiteral("Configuration");
    // The expected size is the title's width plus 24, by 36. The text rect's top is 21 - height +
    // descent, which is 21 minus the ascent, so the baseline sits at y 21.
    const QFontMetrics metrics(scaledFont(3));
    const int w = metrics.horizontalAdvance(title);
    TabButton tab(title);
    EXPECT_EQ(tab.size(), QSize(w + 24, 36));
    EXPECT_EQ(tab.textRect(), QRect(0, 21 - metrics.height() + metrics.descent(), w + 14, metrics.height()));
    EXPECT_TRUE(tab.isCheckable());

    // Checked: an accent line at the bottom, ending 10 pixels before the edge.
    EXPECT_EQ(renderedAt(tab, 2, 35).alpha(), 0);
    tab.setChecked(true);
    EXPECT_EQ(renderedAt(tab, 2, 35), accentColour);
    // width - 5 lies within the last 10 pixels, where the accent line has already ended.
    EXPECT_EQ(renderedAt(tab, tab.width() - 5, 35).alpha(), 0);

    // The alert mark at the top right corner.
    EXPECT_EQ(renderedAt(tab, tab.width() - 9, 8).alpha(), 0);
    tab.setAlert(true);
    EXPECT_TRUE(tab.alert());
    EXPECT_NE(renderedAt(tab, tab.width() - 9, 8).alpha(), 0);
}

TEST_F(Widgets, TabbedWidgetsRowAndSwitching)
{
    TabbedWidgets tabs(accentColour);
    std::vector<QWidget *> pages;
    for (const char *title : {"Video", "Audio", "About"}) {
        pages.push_back(new QLabel(QString::fromLatin1(title)));
        // addTab returns the new tab's index, here 0, 1 and 2 in turn. The first tab added becomes
        // the checked one.
        EXPECT_EQ(tabs.addTab(pages.back(), QString::fromLatin1(title)), int(pages.size()) - 1);
    }
    EXPECT_TRUE(tabs.tabButton(0)->isChecked());
    EXPECT_FALSE(tabs.tabButton(1)->isChecked());
    EXPECT_EQ(tabs.count(), 3);

    // Row: 30, tab, 15, tab, 15, tab, 15, stretch.
    QLayout *row = tabs.layout()->itemAt(0)->layout();
    ASSERT_NE(row, nullptr);
    // The first item is the strut that keeps the row 26 pixels high.
    ASSERT_EQ(row->count(), 9);
    EXPECT_EQ(row->itemAt(0)->sizeHint(), QSize(0, 26));
    // spacerItem() returns null for a widget item, so this helper is only called at the spacer
    // positions.
    auto spacing = [&](int i) { return row->itemAt(i)->spacerItem()->sizeHint().width(); };
    EXPECT_EQ(spacing(1), 30);
    EXPECT_EQ(row->itemAt(2)->widget(), tabs.tabButton(0));
    EXPECT_EQ(spacing(3), 15);
    EXPECT_EQ(row->itemAt(4)->widget(), tabs.tabButton(1));
    EXPECT_EQ(spacing(5), 15);
    EXPECT_EQ(row->itemAt(6)->widget(), tabs.tabButton(2));
    EXPECT_EQ(spacing(7), 15);
    EXPECT_TRUE(row->itemAt(8)->spacerItem()->expandingDirections() & Qt::Horizontal);
    // Under the row, the dark separator, then the pages.
    EXPECT_NE(qobject_cast<CardSeparatorDark *>(tabs.layout()->itemAt(1)->widget()), nullptr);

    // A click switches the current index and the page stack, and unchecks the tab that was checked
    // before.
    QTest::mouseClick(tabs.tabButton(2), Qt::LeftButton);
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(tabs.pageStack()->currentWidget(), pages[2]);
    EXPECT_TRUE(tabs.tabButton(2)->isChecked());
    EXPECT_FALSE(tabs.tabButton(0)->isChecked());
}

TEST_F(Widgets, CardPushButtonStyle)
{
    CardPushButton button(QStringLiteral("Save"));
    // A button made with only a title gets 114 x 25 and the size-7 scaled font.
    EXPECT_EQ(button.size(), QSize(114, 25));
    EXPECT_EQ(button.font().family(), scaledFont(7).family());
    EXPECT_DOUBLE_EQ(button.font().pointSizeF(), scaledFont(7).pointSizeF());
    // The style sheet is compared as a whole string, so any change to its wording or spacing has
    // to be copied here.
    const QString expected = QStringLiteral(
        "QPushButton {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f1f1f1, stop:1 "
        "#d0d0d0);\tborder: 1px solid #b5b5b5; border-radius: 4px;\tcolor: #474747;}"
        "QPushButton:pressed {\tbackground-color: #d0d0d0;}"
        "QPushButton:toggled {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, "
        "stop:1 "
        "#f1f1f1);}"
        "QPushButton:disabled {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(241, "
        "241, 241, 100), stop:1 rgba(208, 208, 208, 100));\tborder: 1px solid rgba(181, 181, 181, 100); "
        "border-radius: 4px;\tcolor: rgba(71, 71, 71, 100);}"
        "QPushButton:default {\tborder: 1px solid rgba(42, 120, 200, 180);}");
    EXPECT_EQ(button.styleSheet(), expected);

    CardPushButton dialogButton(QStringLiteral("Close"), nullptr, 114, 29);
    EXPECT_EQ(dialogButton.size(), QSize(114, 29));
    // The new size is checked only after both setButtonSize and applyStyleSheet have run.
    dialogButton.setButtonSize(80, 20);
    dialogButton.applyStyleSheet();
    EXPECT_EQ(dialogButton.size(), QSize(80, 20));
}

TEST_F(Widgets, TightLayoutsHaveNoSpacing)
{
    TightVBoxLayout v;
    TightHBoxLayout h;
    // Both are cast to QBoxLayout so one loop checks both.
    for (QBoxLayout *layout : {static_cast<QBoxLayout *>(&v), static_cast<QBoxLayout *>(&h)}) {
        EXPECT_EQ(layout->spacing(), 0);
        EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    }
}

TEST_F(Widgets, SeparatorsAreOnePixelLines)
{
    // paletteGrey241 and #f1f1f1 are the same grey: 0xf1 is 241, just as 0xd0 below is 208.
    CardSeparator light(paletteGrey241);
    EXPECT_EQ(light.maximumHeight(), 1);
    EXPECT_EQ(light.styleSheet(), QStringLiteral("QWidget { background: #f1f1f1; }"));
    light.resize(20, 1);
    EXPECT_EQ(renderedAt(light, 5, 0), paletteGrey241);

    CardSeparatorDark dark(paletteGrey208);
    EXPECT_TRUE(dark.inherits("CardSeparator"));
    EXPECT_EQ(dark.styleSheet(), QStringLiteral("QWidget { background: #d0d0d0; }"));

    CardSeparatorDarkMiddle middle;
    // Inside a 652-pixel-wide middle separator, the dark line is 560 wide and centred: x = (652 -
    // 560) / 2 = 46.
    middle.resize(652, 1);
    middle.show();
    EXPECT_EQ(middle.maximumHeight(), 1);
    auto *line = middle.findChild<CardSeparatorDark *>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->size(), QSize(560, 1));
    EXPECT_EQ(line->x(), (652 - 560) / 2);
}

// At every width a wrapped text breaks only after a space or after a path's
// separator other than its first: a name ("data-bd6c.bin", "avahi-daemon",
// the folder "a-user") stays whole, and no line ends with a path's leading
// "/". The lines hold the text's own characters.
TEST_F(Widgets, WrappingLabelKeepsNamesWholeAndBreaksPathsAtTheirSeparators)
{
    const QString texts[] = {
        QStringLiteral("The firmware package \"data-bd6c.bin\" is missing from "
                       "/home/a-user/build/host/Tessaly/PlugIns/Vorlant/Resources."),
        QStringLiteral("The DNS-SD service cannot resolve the device (error -65537); check that avahi-daemon "
                       "is running (systemctl status avahi-daemon)."),
    };
    std::unique_ptr<WrappingLabel> label(makeWrappingLabel(3, paletteGrey94, nullptr));
    const QFontMetricsF metrics(label->font());
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        label->setText(text);
        // end is an exclusive index into the text. A line may end after a space, or after a "/"
        // that does not follow a space. In " /home/a-user", "/home/" may end a line, but " /" may
        // not.
        const auto mayEndLine = [&text](int end) {
            const QChar last = text.at(end - 1);
            return last == QLatin1Char(' ') ||
                   (last == QLatin1Char('/') && end >= 2 && text.at(end - 2) != ' ');
        };
        // The narrowest width that holds every piece between two such places.
        qreal widest = 0;
        // Each piece runs between two allowed ends and is trimmed before it is measured. The
        // widest piece is the narrowest width at which the label can avoid every forced break.
        for (int start = 0, end = 1; end <= text.size(); ++end) {
            if (end == text.size() || mayEndLine(end)) {
                widest = qMax(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
                start = end;
            }
        }
        // The last word of each line that ends elsewhere, with the first
        // width at which it does.
        std::map<std::string, int> wrongEnds;
        // Widths run from the widest piece plus 2 up to the whole text's width plus 2, so one-line
        // layouts are covered too.
        const int full = int(metrics.horizontalAdvance(text)) + 2;
        for (int width = int(widest) + 2; width <= full; ++width) {
            const QStringList lines = label->lines(width);
            // The lines joined must equal the text, so no space or character is dropped or added
            // at a break.
            ASSERT_EQ(lines.join(QString()), text) << width;
            int end = 0;
            for (int i = 0; i + 1 < lines.size(); ++i) {
                end += lines.at(i).size();
                if (!mayEndLine(end))
                    wrongEnds.emplace(lines.at(i).split(QLatin1Char(' ')).last().toStdString(), width);
            }
        }
        EXPECT_EQ(wrongEnds, (std::map<std::string, int>()));
    }
}

// A message box with a file's path and a device's name wraps as the
// wrapping label does, at the width the box gives its text and at every
// other: "studio-monitor-calibration-look-up-table.cube" and "Rack-4-Left"
// stay whole and no line ends with the path's leading "/". What leaves the
// program is the message itself: what a screen reader reads, and what the
// user selects and copies. Markup in a message is shown as text.
TEST_F(Widgets, MessageBoxKeepsNamesWholeAtEveryWidth)
{
    const QString path = QStringLiteral("/home/a-user/Looks/studio-monitor-calibration-look-up-table.cube");
    const QString message =
        QStringLiteral("The file ") + path +
        QStringLiteral(" could not be loaded into Rack-4-Left\n\nLUT_3D_SIZE must come before "
                       "the table (line 3).");
    MessageBox box(QMessageBox::Critical, QStringLiteral("Loading LUT failed"), message, QMessageBox::Ok);
    box.show();
    // "qt_msgbox_label" is the object name QMessageBox gives its text label.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(box.message().toStdString(), message.toStdString());
    // text() holds line-break marks; without them it must equal the message exactly.
    EXPECT_EQ(withoutLineBreakMarks(box.text()).toStdString(), message.toStdString());

    // Grabbing lays the label out and paints it, so the wrapped lines can be read back.
    label->grab();
    const QStringList shown = WrappedLines::lines(label);
    EXPECT_GT(shown.size(), 3) << "the box does not wrap its text";
    EXPECT_EQ(WrappedLines::wrongEnds(message, shown), std::vector<std::string>())
        << shown.join(QLatin1Char('|')).toStdString();

    // A screen reader must get the bare message, with no line-break marks in it.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), message.toStdString());

    // The whole text, and the path alone, as the user copies them.
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The label's text has the marks in it, and keepNamesWhole(path) is how the path appears
    // inside that text. Both selections are offsets into this marked text.
    const QString marked = label->text();
    const QString markedPath = keepNamesWhole(path);
    ASSERT_TRUE(marked.contains(markedPath));
    const std::pair<int, int> selections[] = {{0, marked.size()},
                                              {marked.indexOf(markedPath), markedPath.size()}};
    for (const auto &selection : selections) {
        clipboard->clear();
        label->setSelection(selection.first, selection.second);
        ASSERT_TRUE(label->hasSelectedText()) << "the box's text cannot be selected";
        // A copy must yield the selected text without marks. The path selection comes last, so the
        // clipboard ends up holding the bare path.
        QTest::keySequence(label, QKeySequence::Copy);
        EXPECT_EQ(clipboard->text().toStdString(),
                  withoutLineBreakMarks(marked.mid(selection.first, selection.second)).toStdString());
    }
    EXPECT_EQ(clipboard->text().toStdString(), path.toStdString());
    label->setSelection(0, 0);

    // Dragged out of the box (into a file field, a terminal), the path is
    // the path too, in every form the drag offers.
    for (const auto &selection : selections) {
        const SelectionDrag::Dragged dragged = SelectionDrag::drag(label, selection.first, selection.second);
        ASSERT_TRUE(dragged.started) << "no drag starts from the box's selected text";
        const QString plain = withoutLineBreakMarks(marked.mid(selection.first, selection.second));
        EXPECT_EQ(dragged.text.toStdString(), plain.toStdString());
        // If the HTML's size is unchanged after removing marks, it held no marks.
        EXPECT_EQ(dragged.html.size(), withoutLineBreakMarks(dragged.html).size()) << "marks in the HTML";
        EXPECT_TRUE(dragged.formats.contains(QStringLiteral("text/plain")));
    }
    // Pressed beside the selection, the mouse selects anew.
    label->setSelection(marked.indexOf(markedPath), markedPath.size());
    const QTextDocument *document = SelectionDrag::selectableDocument(label);
    ASSERT_NE(document, nullptr);
    const int beside = marked.indexOf(QStringLiteral("LUT_3D_SIZE"));
    const QPoint from = SelectionDrag::characterPoint(label, document, beside);
    const QPoint to = SelectionDrag::characterPoint(label, document, beside + 8);
    EXPECT_FALSE(SelectionDrag::pressMoveRelease(label, from, to).started);
    EXPECT_TRUE(label->selectedText().contains(QStringLiteral("UT_3D_")))
        << label->selectedText().toStdString();
    label->setSelection(0, 0);

    EXPECT_EQ(WrappedLines::wrongEndsAtEveryWidth(label), (std::map<std::string, int>()));

    // The bold tags must stay visible as text, so the box uses plain-text format.
    MessageBox markup(QMessageBox::Warning, QStringLiteral("Change not saved"),
                      QStringLiteral("<b>Rack</b> refused the change."));
    EXPECT_EQ(markup.textFormat(), Qt::PlainText);
}

TEST_F(Widgets, DialogLineEditValidatorsAndReturn)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new MainWindowDialogLineEdit(&window);
    auto *second = new MainWindowDialogLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    EXPECT_EQ(first->height(), 33);
    EXPECT_FALSE(first->hasFrame());
    EXPECT_TRUE(first->styleSheet().contains(QStringLiteral("QLineEdit:focus { border: 1px solid #2a78c8; "
                                                            "background-color: rgba(42, 120, 200, 30);")));
    EXPECT_TRUE(first->styleSheet().contains(QStringLiteral("padding-left: 6px;")));

    // Types 1 and 2 both give the shared IP address validator, and type 0 gives the shared
    // non-empty one. They are compared by pointer, so these are shared instances.
    first->setValidatorType(1);
    EXPECT_EQ(first->validator(), sharedIpAddressValidator());
    first->setValidatorType(2);
    EXPECT_EQ(first->validator(), sharedIpAddressValidator());
    first->setValidatorType(0);
    EXPECT_EQ(first->validator(), sharedNonEmptyValidator());

    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    ASSERT_TRUE(waitFor([&] { return first->hasFocus(); }));
    // An empty field is not acceptable input, so Return does nothing yet.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(first->hasFocus());
    // Once the text is acceptable, Return moves the focus on to the next field.
    QTest::keyClicks(first, QStringLiteral("Studio"));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
}

// build() in the constructor calls buildContents, which sets content; the test asserts content is
// not null.
class ProbeDialog : public MainWindowDialogWidget
{
public:
    ProbeDialog() { build(QStringLiteral("Add"), QStringLiteral("Cancel")); }
    QLabel *content = nullptr;

protected:
    void buildContents(QVBoxLayout *layout) override
    {
        content = new QLabel(QStringLiteral("IP address:"));
        layout->addWidget(content);
    }
};

TEST_F(Widgets, DialogContentButtonRow)
{
    ProbeDialog dialog;
    dialog.resize(440, 300);
    dialog.show();
    ASSERT_NE(dialog.content, nullptr);
    CardPushButton *add = dialog.addButton();
    CardPushButton *close = dialog.closeButton();
    QWidget *row = add->parentWidget();
    ASSERT_EQ(close->parentWidget(), row);
    // The row holds Close at x 0 and Add at 114 + 20 = 134. Add's right edge is 248, so the row's
    // width of 278 leaves 30 pixels after it.
    EXPECT_EQ(row->size(), QSize(278, 25));
    EXPECT_EQ(close->geometry(), QRect(0, 0, 114, 25));
    EXPECT_EQ(add->geometry(), QRect(134, 0, 114, 25));
    // Right-aligned, 12 pixels above the bottom; the content starts 24 down.
    EXPECT_EQ(row->geometry().right(), dialog.contentsRect().right());
    EXPECT_EQ(row->geometry().bottom(), dialog.contentsRect().bottom() - 12);
    EXPECT_EQ(dialog.content->y(), 24);

    // Both Close and Add emit closePressed, so two clicks give a count of 2. A click on Add once
    // it is disabled adds nothing.
    QSignalSpy closed(&dialog, &MainWindowDialogWidget::closePressed);
    QTest::mouseClick(close, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 2);
    dialog.setAddEnabled(false);
    EXPECT_FALSE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 2);
}

// A file dialog stays when the widget that asked for it goes while it is
// open (a page whose device went away): it belongs to the widget's window.
TEST(FileDialogsTest, TheDialogOutlivesTheWidgetThatAskedForIt)
{
    QWidget window;
    // A QPointer turns null once the asker is deleted, so the test can see that the widget is
    // gone.
    QPointer<QWidget> asker = new QWidget(&window);
    window.show();
    QPointer<QFileDialog> shown;
    int ticks = 0;
    QTimer user;
    // Every 10 ms tick looks for a visible file dialog. After it is found, the first tick deletes
    // the asker, and the next tick, with the asker gone, rejects the dialog and stops the timer.
    // If no dialog appears, the same steps run after 200 ticks, about 2 seconds.
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible())
                shown = dialog;
        }
        if (!shown && ticks < 200)
            return;
        if (asker) {
            asker->deleteLater(); // while the dialog runs
            return;
        }
        if (shown)
            shown->reject();
        user.stop();
    });
    user.start(10);
    // This call blocks in the modal dialog while the timer acts as the user. Rejecting the dialog
    // gives an empty answer.
    const QString answer = FileDialogs::saveFileName(asker, "Save Settings", QDir::tempPath(), "Settings (*.vrl)");
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_TRUE(asker.isNull());
    // Fewer than 200 ticks shows the dialog was found, not just given up on.
    EXPECT_LT(ticks, 200) << "no dialog was shown";
}

} // namespace
