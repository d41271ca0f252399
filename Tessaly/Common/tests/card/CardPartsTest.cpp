/*
 * Google Test cases for the card widgets: the device header, the footer with its save, cancel and
 * menu buttons, the popup menu, the overlay scroll bar, sections and the eliding label. Each test
 * builds its widgets on the stack or under a local window and checks fixed pixel geometry,
 * visibility, signal counts or grabbed images. The fixture registers the framework resources once
 * for the whole suite before any widget is made. FakeDevice supplies the name, model and
 * connection icon that CardHeader reads at construction and again through setDevice.
 */
#include "FakeDevice.h"
#include "card/CardFooter.h"
#include "card/CardHeader.h"
#include "style/FrameworkResources.h"
#include "style/LookAndFeel.h"
#include "widgets/CardPopupMenu.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardScrollArea.h"
#include "widgets/CardSection.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FlatImageButton.h"
#include "widgets/SecretButton.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class CardParts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerFrameworkResources(); }
};

TEST_F(CardParts, HeaderPlacesTheConnectionIconAfterTheModelText)
{
    FakeDevice device;
    CardHeader header(&device, accentColour);
    EXPECT_EQ(header.size(), QSize(620, 106));
    EXPECT_EQ(header.titleLabel()->text(), device.name);
    // The text column runs from x 30 for 328 pixels, to 358; the picture starts right of it at
    // 390.
    EXPECT_EQ(header.titleLabel()->geometry(), QRect(30, 25, 328, 44));
    EXPECT_EQ(header.modelLabel()->x(), 30);
    EXPECT_EQ(header.modelLabel()->y(), 66);
    EXPECT_EQ(header.pictureLabel()->pos(), QPoint(390, 25));

    // No icon: the model line takes the whole text column.
    EXPECT_EQ(header.modelLabel()->width(), 328);
    EXPECT_TRUE(header.connectionIconLabel()->isHidden());

    // A short model text: the icon stands right after it.
    device.connectionIcon = solidPixmap(Qt::green, 40, 16);
    device.model = QStringLiteral("Mini");
    // setDevice is called again after each change to the device, so the header lays out the model
    // line and the icon anew.
    header.setDevice(&device);
    const int textWidth = header.modelLabel()->fontMetrics().horizontalAdvance(device.model);
    // Guards the case: text narrower than 328 − 50 is not cut, so the model label shrinks to the
    // text's own width.
    ASSERT_LT(textWidth, 278);
    EXPECT_EQ(header.modelLabel()->width(), textWidth);
    EXPECT_FALSE(header.connectionIconLabel()->isHidden());
    EXPECT_EQ(header.connectionIconLabel()->width(), 50);
    // The 50-pixel icon label starts right where the text ends, at 30 plus the text width, 2
    // pixels below the model label's top at 66.
    EXPECT_EQ(header.connectionIconLabel()->pos(), QPoint(textWidth + 30, 68));

    // A long one is cut so that the icon ends the 328-pixel column.
    device.model = QString(80, QLatin1Char('W'));
    header.setDevice(&device);
    // 278 is the 328 column less the 50-pixel icon label; the icon then starts at 30 + 278 = 308
    // and ends at 358, the column's right edge.
    EXPECT_EQ(header.modelLabel()->width(), 278);
    EXPECT_EQ(header.connectionIconLabel()->pos(), QPoint(308, 68));
    EXPECT_TRUE(header.modelLabel()->isElided());

    // And without the icon again the column is whole once more.
    device.connectionIcon = QPixmap();
    header.setDevice(&device);
    // Removing the icon restores the full 328 width and hides its label.
    EXPECT_EQ(header.modelLabel()->width(), 328);
    EXPECT_TRUE(header.connectionIconLabel()->isHidden());
}

TEST_F(CardParts, HeaderShowsMarkupInNamesAsText)
{
    FakeDevice device;
    device.name = QStringLiteral("<b>Bold</b>");
    CardHeader header(&device, accentColour);
    // Plain text format keeps "<b>Bold</b>" from being rendered as rich text in either label.
    EXPECT_EQ(header.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(header.modelLabel()->textFormat(), Qt::PlainText);
}

TEST_F(CardParts, HeaderSecretSpotNeedsShift)
{
    FakeDevice device;
    CardHeader header(&device, accentColour);
    header.show();
    QSignalSpy spy(&header, &CardHeader::showEasterEgg);
    // A double click without a modifier must not emit; the same click with Shift emits once.
    QTest::mouseDClick(header.secretSpot(), Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(5, 5));
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseDClick(header.secretSpot(), Qt::LeftButton, Qt::KeyboardModifiers(Qt::ShiftModifier),
                       QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(CardParts, FooterSaveFollowsTheStatusAndCancelStaysEnabled)
{
    CardFooter footer;
    EXPECT_EQ(footer.height(), 66);
    // The cancel button's right edge at 460 leaves 18 pixels before Save at 478.
    EXPECT_EQ(footer.cancelButton()->geometry().right() + 1, 460);
    EXPECT_EQ(footer.saveButton()->pos(), QPoint(478, 20));
    EXPECT_EQ(footer.menuButton()->x(), 36);
    EXPECT_TRUE(footer.saveButton()->isEnabled());

    struct Step
    {
        int status;
        bool saveEnabled;
    };
    // Statuses move back and forth so each change is checked both ways: 2 and 5 disable Save, 1,
    // −1 and 0 enable it, and 2 after −1 disables it again.
    const Step steps[] = {{2, false}, {5, false}, {1, true}, {-1, true}, {2, false}, {0, true}};
    for (const Step &step : steps) {
        footer.setSettingsStatus(step.status);
        EXPECT_EQ(footer.saveButton()->isEnabled(), step.saveEnabled) << "status " << step.status;
        // Cancel stays enabled whatever the status.
        EXPECT_TRUE(footer.cancelButton()->isEnabled());
    }
}

TEST_F(CardParts, FooterButtonsEmitTheirSignals)
{
    CardFooter footer;
    QSignalSpy cancel(&footer, &CardFooter::cancelPressed);
    QSignalSpy save(&footer, &CardFooter::savePressed);
    // Each button emits only its own signal.
    footer.cancelButton()->click();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(save.count(), 0);
    footer.saveButton()->click();
    EXPECT_EQ(save.count(), 1);
}

TEST_F(CardParts, FooterMenuEntriesCarryTheirTags)
{
    CardFooter footer;
    QSignalSpy popupSpy(footer.popupMenu(), &CardPopupMenu::menuOptionPressed);
    QSignalSpy footerSpy(&footer, &CardFooter::menuOptionPressed);
    footer.addMenuOption(QStringLiteral("Load Settings..."), 100);
    footer.addMenuSeparator();
    footer.addMenuOption(QStringLiteral("Save Settings..."), 7);
    const QList<QAction *> actions = footer.popupMenu()->actions();
    // The separator takes a slot in the action list, so the tagged entries are at 0 and 2.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[1]->isSeparator());
    actions[0]->trigger();
    actions[2]->trigger();
    ASSERT_EQ(footerSpy.count(), 2);
    // The popup emits the tag itself, and the footer passes the same value on.
    EXPECT_EQ(popupSpy.at(0).at(0).toInt(), 100);
    EXPECT_EQ(footerSpy.at(0).at(0).toInt(), 100);
    EXPECT_EQ(footerSpy.at(1).at(0).toInt(), 7);

    // After clearing, the old entries are gone and new ones map afresh.
    QPointer<QAction> old = actions[0];
    footer.clearMenu();
    // clearMenu deletes the old actions, which the QPointer shows by turning null.
    EXPECT_TRUE(old.isNull());
    footer.addMenuOption(QStringLiteral("Factory Reset"), 3);
    ASSERT_EQ(footer.popupMenu()->actions().size(), 1);
    // A fresh entry after clearing emits its own tag, 3.
    footer.popupMenu()->actions().at(0)->trigger();
    ASSERT_EQ(footerSpy.count(), 3);
    EXPECT_EQ(footerSpy.at(2).at(0).toInt(), 3);
}

// The receiver of an entry may run a modal dialog in which the menu goes with
// its page. Whatever memory the menu held is reused at once (filled with
// other bytes) before the receiver returns: the menu reads nothing of it
// afterwards.
TEST_F(CardParts, AnEntrysReceiverMayDeleteTheMenu)
{
    auto *menu = new CardPopupMenu;
    for (int tag = 0; tag < 8; ++tag)
        menu->addOption(QStringLiteral("Entry %1").arg(tag), tag);
    // QPointer lets the receiver delete the menu and the test then see that it is gone.
    QPointer<CardPopupMenu> watched = menu;
    QList<int> pressed;
    // The blocks stay owned by the vector until the test ends, so the reused memory stays taken
    // while the menu's code is still on the stack.
    std::vector<std::unique_ptr<unsigned char[]>> reuse;
    QObject::connect(menu, &CardPopupMenu::menuOptionPressed, [&](int tag) {
        pressed.append(tag);
        // The menu is deleted from inside its own signal, while the action's trigger has not yet
        // returned.
        delete watched.data();
        // Sizes of the small objects that went, many of each, so that the
        // allocator hands the freed blocks out again.
        for (size_t size = 16; size <= 512; size += 8)
            for (int i = 0; i < 24; ++i) {
                reuse.emplace_back(new unsigned char[size]);
                std::memset(reuse.back().get(), 0xA5, size);
            }
    });
    // Entry 5 is triggered through its QAction; a QPointer to it shows the action went with the
    // menu.
    QPointer<QAction> action = menu->actions().at(5);
    action->trigger();
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(action.isNull());
    // The receiver ran exactly once, with tag 5.
    EXPECT_EQ(pressed, QList<int>{5});
}

TEST_F(CardParts, FooterMenuOpensAboveTheMenuButton)
{
    QWidget window;
    window.resize(620, 500);
    auto *footer = new CardFooter(&window);
    // The footer fills the bottom 66 pixels of the 500-pixel window, so the menu has to open
    // upward.
    footer->setGeometry(0, 434, 620, 66);
    footer->addMenuOption(QStringLiteral("One"), 1);
    footer->addMenuOption(QStringLiteral("Two"), 2);
    window.show();
    // Calls the footer's slot directly to open the popup.
    footer->onSettingsPressed();
    CardPopupMenu *popup = footer->popupMenu();
    ASSERT_TRUE(popup->isVisible());
    const QPoint buttonTop = footer->menuButton()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(popup->x(), buttonTop.x());
    // The popup's left edge lines up with the button, and its bottom lies 5 pixels above the
    // button's top, in global coordinates.
    EXPECT_EQ(buttonTop.y() - (popup->y() + popup->height()), 5);

    // It opens over the white card body: a grey border sets it off, and its
    // rounded corners are cut from the window's shape.
    const QImage picture = popup->grab().toImage();
    const int middle = popup->height() / 2;
    // Pixels at the middle of the left and right edges and the middle of the top edge must be
    // darker than lightness 200, the grey border.
    for (const QPoint &edge :
         {QPoint(0, middle), QPoint(popup->width() - 1, middle), QPoint(popup->width() / 2, 0)})
        EXPECT_LT(QColor(picture.pixel(edge)).lightness(), 200) << edge.x() << "," << edge.y();
    // Four pixels in from the right edge is already the white body inside the border.
    EXPECT_EQ(QColor(picture.pixel(popup->width() - 4, middle)), QColor(Qt::white));
    // The mask leaves out the top left corner pixel but covers the centre.
    EXPECT_FALSE(popup->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(popup->mask().contains(QPoint(popup->width() / 2, middle)));
    popup->hide();
}

TEST_F(CardParts, MenuButtonHidesAloneAndKeepsTheRestInPlace)
{
    CardFooter footer;
    const QPoint save = footer.saveButton()->pos();
    footer.setMenuButtonVisible(false);
    EXPECT_TRUE(footer.menuButton()->isHidden());
    EXPECT_EQ(footer.saveButton()->pos(), save);
    footer.setMenuButtonVisible(true);
    EXPECT_FALSE(footer.menuButton()->isHidden());
}

TEST_F(CardParts, ScrollAreaShowsTheOverlayBarOnlyWhenTheContentIsHigher)
{
    CardScrollArea area;
    area.resize(300, 200);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *filler = new QWidget;
    filler->setFixedHeight(50);
    layout->addWidget(filler);
    area.setWidget(content);
    area.show();
    // processEvents lets the posted layout and resize events reach the area before its bars are
    // checked.
    QCoreApplication::processEvents();
    QScrollBar *overlay = area.overlayBar();
    // The overlay is 7 wide and 11 in from the right edge (4 from it), along the full height; 50
    // pixels of content fit in 200, so it is hidden.
    EXPECT_EQ(overlay->geometry(), QRect(300 - 11, 0, 7, 200));
    EXPECT_FALSE(overlay->isVisible());

    // 700 pixels of content exceed the 200-pixel view, which gives the built-in bar a range and
    // shows the overlay.
    filler->setFixedHeight(700);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
    // The overlay copies the built-in bar's range and page step.
    EXPECT_EQ(overlay->maximum(), area.verticalScrollBar()->maximum());
    EXPECT_EQ(overlay->pageStep(), area.verticalScrollBar()->pageStep());

    // Both bars show the same position.
    overlay->setValue(120);
    EXPECT_EQ(area.verticalScrollBar()->value(), 120);
    area.verticalScrollBar()->setValue(30);
    EXPECT_EQ(overlay->value(), 30);

    // Resizing keeps the overlay along the right edge.
    area.resize(400, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->geometry(), QRect(400 - 11, 0, 7, 900));
    // At 900 pixels high the 700-pixel content fits again, so the overlay hides.
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(CardParts, SectionKeepsItsHeightAndItsRows)
{
    CardSection untitled{QString()};
    // The height is 47 with or without a title; an untitled section makes no label at all.
    EXPECT_EQ(untitled.height(), 47);
    EXPECT_TRUE(untitled.findChildren<QLabel *>().isEmpty());

    CardSection titled(QStringLiteral("Video"));
    EXPECT_EQ(titled.height(), 47);
    const auto labels = titled.findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Video"));
    EXPECT_EQ(labels[0]->pos(), QPoint(30, 11));

    QWidget a, b;
    titled.appendWidget(&a);
    titled.appendWidget(&b);
    ASSERT_EQ(titled.widgets().size(), 2);
    // widgets() returns rows in the order they were appended.
    EXPECT_EQ(titled.widgets()[0], &a);
    EXPECT_EQ(titled.widgets()[1], &b);
}

// What a plain label of the same font, colour, size and alignment shows for
// the text.
QImage plainLabelPicture(const QString &text, const QFont &font, QSize size, Qt::Alignment alignment)
{
    QLabel label(text);
    label.setTextFormat(Qt::PlainText);
    QPalette palette = label.palette();
    // The label is painted red in every palette group to match the ElidedLabel made with Qt::red,
    // so the two grabs can compare pixel for pixel.
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red));
    label.setPalette(palette);
    label.setFont(font);
    label.setAlignment(alignment);
    label.resize(size);
    return label.grab().toImage();
}

TEST_F(CardParts, ElidedLabelCutsOnlyTextThatDoesNotFit)
{
    const QFont font = scaledFont(1);
    ElidedLabel label(QStringLiteral("Short"), font, Qt::red);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setFixedSize(200, 30);
    EXPECT_FALSE(label.isElided());
    // The colour given to ElidedLabel also holds for the disabled state.
    EXPECT_EQ(label.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::red));
    // A text that fits is painted as a plain label paints it.
    EXPECT_EQ(label.grab().toImage(), plainLabelPicture(label.text(), font, label.size(), label.alignment()));

    // A wider one is cut at the right to the label's width and ends in an
    // ellipsis, drawn from the label's top left corner.
    const QString text = QStringLiteral("Studio Vorlant in the machine room, second rack from the left");
    label.setText(text);
    EXPECT_TRUE(label.isElided());
    // The expected text is elided with the same font at the label's 200-pixel width.
    const QString elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, 200);
    // These asserts make sure the sample text really is cut, so the image check below is about
    // elision.
    ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
    ASSERT_LT(elided.size(), text.size());
    // A cut text shows as a plain label shows the elided string, aligned left and top.
    EXPECT_EQ(label.grab().toImage(),
              plainLabelPicture(elided, font, label.size(), Qt::AlignLeft | Qt::AlignTop));
}

} // namespace
