/*
 * Tests the product card and its status pages: where the card and its body sit in the window, how
 * closing deletes the card and its pages, rendering after the device is gone, the rendered
 * colours, the hidden shift-double-click box, and both status pages. Each test builds its own
 * window; resources and fonts are registered once for the suite.
 */
#include "card/ProductCard.h"
#include "widgets/BusyButton.h"
#include "card/CardHeader.h"
#include "widgets/CardPushButton.h"
#include "widgets/ElidedLabel.h"
#include "FakeDevice.h"
#include "style/FrameworkResources.h"
#include "style/LookAndFeel.h"
#include "widgets/SecretButton.h"
#include "card/StatusPages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class ProductCards : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerFrameworkResources();
        registerApplicationFonts();
    }
};

TEST_F(ProductCards, CardCoversTheWindowAndCentresTheBody)
{
    QWidget window;
    window.resize(781, 600);
    window.show();
    FakeDevice device;
    auto *card = new ProductCard(&device, &window, accentColour);
    card->show();
    EXPECT_EQ(card->parentWidget(), &window);
    EXPECT_EQ(card->geometry(), QRect(0, 0, 781, 600));
    // The body is 620 wide and centred, with a 20-pixel margin above and below: (781 - 620) / 2 =
    // 80 and 600 - 40 = 560.
    EXPECT_EQ(card->body()->geometry(), QRect(80, 20, 620, 560));

    window.resize(1000, 800);
    EXPECT_EQ(card->size(), QSize(1000, 800));
    // After the resize, (1000 - 620) / 2 = 190 and 800 - 40 = 760.
    EXPECT_EQ(card->body()->geometry(), QRect(190, 20, 620, 760));

    // A card made for a child widget covers that widget's window.
    QWidget *inner = new QWidget(&window);
    // The card is given a child widget but is expected to attach to that child's top-level window
    // and cover all of it.
    ProductCardBase other(inner);
    EXPECT_EQ(other.parentWidget(), &window);
    EXPECT_EQ(other.size(), QSize(1000, 800));
}

TEST_F(ProductCards, ClosingTheCardDeletesItWithItsPages)
{
    QWidget window;
    window.resize(800, 700);
    window.show();
    FakeDevice device;
    // QPointers become null when their objects are deleted, so the test can see that the card and
    // both pages are gone.
    QPointer<ProductCard> card = new ProductCard(&device, &window, accentColour);
    QPointer<ConnectingStatusPage> connecting = new ConnectingStatusPage;
    QPointer<NeedingFirmwareUpdateStatusPage> needing = new NeedingFirmwareUpdateStatusPage;
    // addPage returns the new page's index, and the first page added becomes the current one.
    EXPECT_EQ(card->addPage(connecting), 0);
    EXPECT_EQ(card->addPage(needing), 1);
    EXPECT_EQ(card->pageStack()->currentWidget(), connecting.data());
    card->showPage(needing);
    EXPECT_EQ(card->pageStack()->currentWidget(), needing.data());
    card->show();

    // The family closes the card when the user cancels connecting.
    QObject::connect(connecting, &ConnectingStatusPage::connectionCancelled, card, &QWidget::close);
    connecting->cancelButton()->click();
    // Closing the card only schedules its deletion; this flush carries it out, and the pages go
    // with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
    EXPECT_TRUE(connecting.isNull());
    EXPECT_TRUE(needing.isNull());
}

TEST_F(ProductCards, CardOutlivesItsDevice)
{
    QWidget window;
    window.resize(800, 700);
    window.show();
    auto device = std::make_unique<FakeDevice>();
    device->connectionIcon = solidPixmap(Qt::green, 20, 10);
    ProductCard card(device.get(), &window, accentColour);
    card.show();
    // The device is deleted before rendering, so the card must not reach it any more: rendering
    // must still work, and the title still shows the device's name.
    device.reset();
    QImage image(card.size(), QImage::Format_ARGB32);
    card.render(&image);
    EXPECT_EQ(card.header()->titleLabel()->text(), QStringLiteral("Studio Converter"));
}

TEST_F(ProductCards, RenderedCardIsNotBlank)
{
    QWidget window;
    window.resize(780, 680);
    window.show();
    FakeDevice device;
    device.picture = solidPixmap(QColor(200, 30, 30), 180, 60);
    ProductCard card(&device, &window, accentColour);
    card.addPage(new NeedingFirmwareUpdateStatusPage);
    card.show();
    // Pending events are processed so the card is laid out before it is drawn.
    QCoreApplication::processEvents();

    QImage image(card.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only the children are drawn onto a transparent image, so the backdrop's alpha of 150 can be
    // read back directly.
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The backdrop, the white body, the accent-coloured title and the picture
    // are all there.
    const QColor backdrop = image.pixelColor(5, 5);
    EXPECT_NEAR(backdrop.red(), 23, 1);
    EXPECT_EQ(backdrop.alpha(), 150);
    EXPECT_EQ(image.pixelColor(80 + 300, 20 + 300), QColor(Qt::white));
    // The picture is looked for in the body's right half: body x 80 plus 440, and body y 20 plus
    // 55.
    EXPECT_EQ(image.pixelColor(80 + 390 + 50, 20 + 25 + 30), QColor(200, 30, 30));
    int accentPixels = 0;
    int darkPixels = 0;
    // A band 44 rows high, starting 25 below the body's top, where the accent-coloured title is
    // drawn.
    for (int y = 20 + 25; y < 20 + 25 + 44; ++y)
        for (int x = 80 + 30; x < 80 + 30 + 328; ++x)
            if (image.pixelColor(x, y) == accentColour)
                ++accentPixels;
    // Dark pixels are counted from 106 below the body's top, which is below the header, down to
    // the bottom margin.
    for (int y = 20 + 106; y < image.height() - 20; ++y)
        for (int x = 80; x < 80 + 620; ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                ++darkPixels;
    EXPECT_GT(accentPixels, 20);
    EXPECT_GT(darkPixels, 20); // the status page's text
}

TEST_F(ProductCards, DefaultEasterEggSaysThereAreNoDetails)
{
    QWidget window;
    window.resize(800, 700);
    window.show();
    FakeDevice device;
    ProductCard card(&device, &window, accentColour);
    card.show();
    QString shownText;
    // The box is modal and blocks inside the double-click. This timer fires inside the box's own
    // event loop, reads the text and accepts the box; without it the test would never return.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownText = box->text();
            box->accept();
        }
    });
    QTest::mouseDClick(card.header()->secretSpot(), Qt::LeftButton, Qt::KeyboardModifiers(Qt::ShiftModifier),
                       QPoint(3, 3));
    EXPECT_EQ(shownText, QStringLiteral("No device specific details"));
}

TEST_F(ProductCards, ConnectingPageMessageAndBothCancelPaths)
{
    ConnectingStatusPage page;
    EXPECT_EQ(page.objectName(), QStringLiteral("productCardBottom"));
    EXPECT_EQ(page.messageLabel()->text(), QStringLiteral("Connecting..."));
    page.setMessage(QStringLiteral("Connecting to 10.1.2.3"));
    EXPECT_EQ(page.messageLabel()->text(), QStringLiteral("Connecting to 10.1.2.3"));
    // An empty message brings back the default "Connecting..." text.
    page.setMessage(QString());
    EXPECT_EQ(page.messageLabel()->text(), QStringLiteral("Connecting..."));
    EXPECT_TRUE(page.busyIndicator()->isAnimating());
    EXPECT_EQ(page.cancelButton()->size(), QSize(114, 25));

    QSignalSpy spy(&page, &ConnectingStatusPage::connectionCancelled);
    // Clicking the busy indicator and clicking Cancel each emit connectionCancelled.
    page.busyIndicator()->click();
    EXPECT_EQ(spy.count(), 1);
    page.cancelButton()->click();
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(ProductCards, NeedingUpdatePageShowsItsText)
{
    NeedingFirmwareUpdateStatusPage page;
    const auto labels = page.findChildren<QLabel *>();
    // The page has exactly one label and no buttons.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("This device needs updating"));
    EXPECT_TRUE(page.findChildren<QAbstractButton *>().isEmpty());
}

} // namespace
