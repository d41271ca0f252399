#pragma once

// The backdrop of a product card as a user sees it over the main window:
// outside the card's white body the window (its menu bar too) shows through
// paletteGrey23 at alpha 150. A card whose own style sheet rules no longer
// select it paints white there instead and hides the window.

#include "style/LookAndFeel.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace CardBackdrop {

constexpr int alpha = 150;

// `over` at `alpha` laid on the opaque `beneath`, channel by channel.
inline QColor blended(const QColor &beneath, const QColor &over)
{
    const auto mix = [](int below, int above) {
        return int(std::lround((above * alpha + below * (255 - alpha)) / 255.0));
    };
    return QColor(mix(beneath.red(), over.red()), mix(beneath.green(), over.green()),
                  mix(beneath.blue(), over.blue()));
}

// Renders the card's window without the card and with it, and checks at
// points outside the card's body (in the menu bar at the top left, left of
// the body, below it at the right) that the card lays the backdrop's grey
// over what the window shows there.
inline void expectTranslucentBackdrop(QWidget *card)
{
    ASSERT_TRUE(card);
    QWidget *window = card->parentWidget();
    ASSERT_TRUE(window) << "the card lies over no window";
    ASSERT_EQ(card->geometry(), window->rect()) << "the card does not cover its window";
    QCoreApplication::processEvents();
    card->hide();
    const QImage beneath = window->grab().toImage();
    card->show();
    const QImage shown = window->grab().toImage();
    ASSERT_EQ(beneath.size(), shown.size());
    const int w = shown.width();
    const int h = shown.height();
    for (const QPoint &at : {QPoint(5, 5), QPoint(30, h / 2), QPoint(w - 30, h - 8)}) {
        SCOPED_TRACE(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y()).toStdString());
        const QColor expected = blended(beneath.pixelColor(at), paletteGrey23);
        const QColor seen = shown.pixelColor(at);
        EXPECT_NEAR(seen.red(), expected.red(), 2)
            << "seen " << seen.name().toStdString() << ", expected " << expected.name().toStdString();
        EXPECT_NEAR(seen.green(), expected.green(), 2);
        EXPECT_NEAR(seen.blue(), expected.blue(), 2);
    }
}

} // namespace CardBackdrop
