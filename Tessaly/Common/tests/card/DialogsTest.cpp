/*
 * Tests the overlay dialog that a content widget is shown in, the menu controller that opens such
 * dialogs, the add-by-address widget and the About box. Each test runs against an 800 x 700 window
 * shown by the fixture, and dialogs and controllers take that window as their parent. Closed
 * overlays are deleted later, so tests flush deferred deletions before counting overlays or
 * checking that content was handed back. Content widgets live on the stack and are taken out of a
 * dialog before the dialog is deleted.
 */
#include "window/AboutBox.h"
#include "window/AddByIpAddressWidget.h"
#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"
#include "style/FrameworkResources.h"
#include "window/MainWindowDialogLineEdit.h"
#include "window/MainWindowMenu.h"
#include "contract/ProductTexts.h"
#include "widgets/TessalyDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

class Dialogs : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the framework's resources and fonts are in place
    // for every dialog built below.
    static void SetUpTestSuite()
    {
        registerFrameworkResources();
        registerApplicationFonts();
    }

    // The overlay geometry the tests expect, such as QRect(0, 0, 800, 700), depends on this size.
    void SetUp() override
    {
        window.resize(800, 700);
        window.show();
    }

    // Deletes overlays whose deletion was deferred.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // findChildren searches all descendants, so an overlay whose deletion is still pending is
    // counted; callers flush deletions first.
    int overlayCount() const { return window.findChildren<TessalyDialog *>().size(); }

    QWidget window;
};

// A content widget that can tell how many receivers its close signal has.
class PlainContent : public MainWindowDialogWidget
{
public:
    PlainContent() { build(QStringLiteral("Add"), QStringLiteral("Close")); }
    // Counts the connections to closePressed. The repeated-opening test expects 1 after two
    // entries share one content, so adding the same content again must not connect it twice.
    int closeReceivers() const { return receivers(SIGNAL(closePressed())); }
    int cancelledCount = 0;
    // Counted so a test can check that opening a dialog calls busyWaitCancelled on its content
    // exactly once.
    void busyWaitCancelled() override { ++cancelledCount; }

protected:
    // One label, so the content is not empty when its panel is sized.
    void buildContents(QVBoxLayout *layout) override { layout->addWidget(new QLabel(QStringLiteral("x"))); }
};

TEST_F(Dialogs, OverlayCoversTheWindowAndKeepsThePanelCentred)
{
    PlainContent content;
    // No show() call follows, because the dialog is expected to be visible as soon as it is
    // constructed.
    auto *dialog = new MainWindowDialog(QStringLiteral("Settings"), &content, &window);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->geometry(), QRect(0, 0, 800, 700));
    QFrame *panel = dialog->panel();
    EXPECT_GE(panel->width(), 390);
    EXPECT_GE(panel->height(), 120);
    // The panel is centred by integer division: a panel 390 wide in 800 sits at x = 205.
    EXPECT_EQ(panel->pos(), QPoint((800 - panel->width()) / 2, (700 - panel->height()) / 2));

    // The overlay follows the window without any event processing. With an odd width the centre
    // truncates: a 390-wide panel in 1001 sits at x = 611 / 2 = 305.
    window.resize(1001, 653);
    EXPECT_EQ(dialog->size(), QSize(1001, 653));
    EXPECT_EQ(panel->pos(), QPoint((1001 - panel->width()) / 2, (653 - panel->height()) / 2));

    const auto labels = panel->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Settings"));
    EXPECT_EQ(labels[0]->height(), 40);
    // The content is a stack object. If it were still a child when the dialog is deleted, Qt would
    // delete it as well.
    content.setParent(nullptr);
    delete dialog;
}

TEST_F(Dialogs, OneEntryOpensItsDialogWithoutAMenu)
{
    MainWindowMenuController controller(&window);
    PlainContent content;
    // With only one entry, showMenu opens that entry's dialog straight away and builds no menu.
    controller.addDialog(QStringLiteral("Add a Vorlant"), &content);
    QWidget anchor(&window);
    anchor.setGeometry(10, 650, 30, 30);
    controller.showMenu(&anchor);
    EXPECT_EQ(controller.menu(), nullptr);
    ASSERT_NE(controller.openDialog(), nullptr);
    EXPECT_EQ(controller.openDialog()->content(), &content);
    EXPECT_EQ(content.cancelledCount, 1);
    EXPECT_TRUE(content.isVisible());
}

TEST_F(Dialogs, SeveralEntriesPopUpAMenuAboveTheAnchor)
{
    MainWindowMenuController controller(&window);
    PlainContent first, second;
    controller.addDialog(QStringLiteral("First"), &first);
    controller.addDialog(QStringLiteral("Second"), &second);
    window.resize(700, 550);
    QWidget anchor(&window);
    anchor.setGeometry(10, 500, 30, 30);
    anchor.show();
    controller.showMenu(&anchor);
    MainWindowMenu *menu = controller.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(controller.openDialog(), nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Second"));
    // The menu's bottom edge must sit exactly 10 pixels above the anchor's top, measured in global
    // coordinates.
    EXPECT_EQ(anchor.mapToGlobal(QPoint(0, 0)).y() - (menu->y() + menu->height()), 10);

    // Triggering the second action opens the second entry's dialog.
    menu->actions().at(1)->trigger();
    ASSERT_NE(controller.openDialog(), nullptr);
    EXPECT_EQ(controller.openDialog()->content(), &second);
    menu->hide();

    // A second menu replaces the first.
    QPointer<MainWindowMenu> old = menu;
    // A new menu is expected to delete the old one at once, with no deferred-delete flush in
    // between.
    controller.showMenu(&anchor);
    EXPECT_TRUE(old.isNull());
    controller.menu()->hide();
    controller.clearEntries();
    EXPECT_EQ(controller.entryCount(), 0);
    EXPECT_EQ(controller.menu(), nullptr);
}

TEST_F(Dialogs, RepeatedOpeningKeepsOneOverlayAndOneConnection)
{
    // The controller is on the heap so it can be deleted while a dialog is open.
    auto *controller = new MainWindowMenuController(&window);
    PlainContent content;
    controller->addDialog(QStringLiteral("Add"), &content);
    controller->addDialog(QStringLiteral("Add again"), &content);
    EXPECT_EQ(content.closeReceivers(), 1);

    // The open/close cycle runs three times, so any overlays or connections left over would build
    // up and break the counts.
    for (int i = 0; i < 3; ++i) {
        controller->showDialog(0);
        controller->showDialog(1); // replaces the open one
        flushDeletes();
        EXPECT_EQ(overlayCount(), 1);
        content.closeButton()->click(); // closes through closePressed
        flushDeletes();
        EXPECT_EQ(overlayCount(), 0);
        // After a close, the content is expected to have no parent again.
        EXPECT_EQ(content.parent(), nullptr);
    }
    // Indices 5 and -1 are out of range and must open nothing.
    controller->showDialog(5);
    controller->showDialog(-1);
    EXPECT_EQ(controller->openDialog(), nullptr);

    // The content outlives the controller even while its dialog is open.
    controller->showDialog(0);
    // Deleting the controller while its dialog is open must hand the content back and remove the
    // overlay.
    delete controller;
    flushDeletes();
    EXPECT_EQ(content.parent(), nullptr);
    EXPECT_EQ(overlayCount(), 0);
}

TEST_F(Dialogs, ControllerForgetsDeletedContent)
{
    MainWindowMenuController controller(&window);
    auto *content = new PlainContent;
    controller.addDialog(QStringLiteral("Gone"), content);
    // The entry now names deleted content. showMenu, which would open a single entry directly,
    // must open no dialog for it.
    delete content;
    controller.showMenu(&window);
    EXPECT_EQ(controller.openDialog(), nullptr);
}

TEST_F(Dialogs, AddressDialogStartsWithLoopbackAndEnablesAddForWholeAddresses)
{
    AddByIpAddressWidget widget;
    EXPECT_EQ(widget.pages()->currentIndex(), 0);
    EXPECT_EQ(widget.address(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(widget.addButton()->isEnabled());

    struct Case
    {
        const char *text;
        bool addEnabled;
    };
    const Case cases[] = {{"", false},          {"10.0.0.", false},      {"10.0.0.1", true},
                          {"10.0", false},      {"192.168.1.255", true}, {"256.1.1.1", false},
                          {"1.2.3.4.5", false}, {"10.0.0.1", true}};
    for (const Case &c : cases) {
        widget.addressEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(widget.addButton()->isEnabled(), c.addEnabled) << c.text;
    }
    widget.addressEdit()->clear();
    EXPECT_FALSE(widget.addButton()->isEnabled());
    QTest::keyClicks(widget.addressEdit(), QStringLiteral("10.0.0."));
    EXPECT_EQ(widget.address(), QStringLiteral("10.0.0."));
    EXPECT_FALSE(widget.addButton()->isEnabled());
    QTest::keyClicks(widget.addressEdit(), QStringLiteral("7"));
    EXPECT_TRUE(widget.addButton()->isEnabled());
}

TEST_F(Dialogs, AddressDialogStates)
{
    AddByIpAddressWidget widget;
    QSignalSpy add(&widget, &AddByIpAddressWidget::addDevice);
    QSignalSpy close(&widget, &MainWindowDialogWidget::closePressed);
    QSignalSpy cancelled(&widget, &AddByIpAddressWidget::searchCancelled);
    widget.addressEdit()->setText(QStringLiteral("10.1.2.3"));

    widget.addButton()->click();
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(close.count(), 0);
    // Return in the address field adds the device just as the Add button does, and neither of them
    // closes the dialog.
    QTest::keyClick(widget.addressEdit(), Qt::Key_Return);
    EXPECT_EQ(add.count(), 2);

    widget.setState(AddByIpAddressWidget::Looking);
    EXPECT_EQ(widget.pages()->currentIndex(), 1);
    EXPECT_EQ(widget.lookingLabel()->text(), QStringLiteral("Looking for a Vorlant at 10.1.2.3 ..."));
    EXPECT_TRUE(widget.busyIndicator()->isAnimating());
    EXPECT_FALSE(widget.addButton()->isEnabled());
    // While Looking, re-checking a valid address must not enable Add again.
    widget.checkAddressValid();
    EXPECT_FALSE(widget.addButton()->isEnabled());

    widget.setState(AddByIpAddressWidget::NotFound);
    EXPECT_EQ(widget.pages()->currentIndex(), 2);
    EXPECT_EQ(widget.notFoundLabel()->text(), QStringLiteral("No Vorlant found at 10.1.2.3."));
    EXPECT_FALSE(widget.addButton()->isEnabled());
    EXPECT_FALSE(widget.busyIndicator()->isAnimating());

    // An unknown state value is ignored, so the NotFound page stays.
    widget.setState(9); // unknown: nothing changes
    EXPECT_EQ(widget.pages()->currentIndex(), 2);

    widget.setState(AddByIpAddressWidget::Looking);
    // Clicking the busy indicator while Looking cancels the search and goes back to the input page
    // with Add enabled.
    widget.busyIndicator()->click();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(widget.pages()->currentIndex(), 0);
    EXPECT_TRUE(widget.addButton()->isEnabled());

    // Found means the device was added, so the widget asks for the dialog to be closed.
    widget.setState(AddByIpAddressWidget::Found);
    EXPECT_EQ(close.count(), 1);
}

TEST_F(Dialogs, ReopenedAddressDialogShowsTheInputPage)
{
    MainWindowMenuController controller(&window);
    AddByIpAddressWidget widget;
    controller.addDialog(addDeviceTitle(), &widget);
    controller.showMenu(&window);
    // The dialog is closed while the NotFound page is showing, so reopening it must reset the
    // widget to its input page.
    widget.setState(AddByIpAddressWidget::NotFound);
    widget.closeButton()->click();
    flushDeletes();
    EXPECT_EQ(controller.openDialog(), nullptr);
    controller.showMenu(&window);
    EXPECT_EQ(widget.pages()->currentIndex(), 0);
    EXPECT_TRUE(widget.addButton()->isEnabled());
    // Found closes the dialog through closePressed; after the flush, no overlay is left.
    widget.setState(AddByIpAddressWidget::Found);
    flushDeletes();
    EXPECT_EQ(controller.openDialog(), nullptr);
    EXPECT_EQ(overlayCount(), 0);
}

// Counts pixels darker than mid-grey in a band of rows.
int darkPixels(const QImage &image, int top, int bottom)
{
    int count = 0;
    // Rows run from top up to, but not including, bottom, and every column is checked. Lightness
    // is the 0-255 HSL value.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 100)
                ++count;
    return count;
}

TEST_F(Dialogs, AboutBoxPaintsVersionEvenWithoutTitle)
{
    AboutBox box;
    // The box has a fixed size and is frameless whether or not it is shown.
    EXPECT_EQ(box.size(), QSize(285, 288));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    box.setVersion(QStringLiteral("6.1"));
    box.setYear(QStringLiteral("2017"));
    EXPECT_TRUE(box.legalNotice().contains(QStringLiteral("2017")));

    QImage image(box.size(), QImage::Format_ARGB32);
    box.render(&image);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(241, 241, 241));
    // With no title set, the band at rows 125-155 must stay empty while the rows below it have
    // text in them.
    EXPECT_EQ(darkPixels(image, 125, 155), 0);
    EXPECT_GT(darkPixels(image, 165, 185), 0);
    EXPECT_GT(darkPixels(image, 220, 260), 0);
    // This pixel is expected to be mid-grey, between the light background and the dark text bands.
    EXPECT_EQ(image.pixelColor(142, 205), QColor(181, 181, 181));

    // Once a title is set, dark pixels appear in the band that was empty before.
    box.setTitle(QStringLiteral("Pellomaris Vorlant"));
    box.render(&image);
    EXPECT_GT(darkPixels(image, 125, 155), 0);

    box.show();
    // A click anywhere in the box accepts it and hides it.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

} // namespace
