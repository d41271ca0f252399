/*
 * Styles a push button with the card look: a grey-bordered gradient, pressed, toggled and dimmed
 * disabled colours, an accent border on the default button, a scaled font and a fixed size.
 */
#include "widgets/CardPushButton.h"

#include "style/LookAndFeel.h"

CardPushButton::CardPushButton(const QString &text, QWidget *parent, int width, int height)
    : QPushButton(text, parent), m_width(width), m_height(height)
{
    // Applied once at construction with the width and height passed in.
    applyStyleSheet();
}

// Only stores the size; it takes effect at the next applyStyleSheet call, so call that afterwards.
void CardPushButton::setButtonSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void CardPushButton::applyStyleSheet()
{
    const QString style =
        QStringLiteral("QPushButton {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                       "stop:1 %2);\tborder: 1px solid %3; border-radius: 4px;\tcolor: %4;}")
            .arg(panelColourName(), separatorColourName(), colourName(paletteGrey181), textColourName()) +
        QStringLiteral("QPushButton:pressed {\tbackground-color: %1;}").arg(separatorColourName()) +
        QStringLiteral("QPushButton:toggled {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 white, stop:1 %1);}")
            .arg(panelColourName()) +
        QStringLiteral("QPushButton:disabled {\tbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 %1, stop:1 %2);\tborder: 1px solid %3; border-radius: 4px;\tcolor: %4;}")
            .arg(rgbaColourName(paletteGrey241, 100), rgbaColourName(paletteGrey208, 100),
                 rgbaColourName(paletteGrey181, 100), rgbaColourName(paletteGrey71, 100)) +
        QStringLiteral("QPushButton:default {\tborder: 1px solid %1;}")
            .arg(rgbaColourName(accentColour, 180));
    setStyleSheet(style);
    setFont(scaledFont(7));
    // Fixed to the stored size, 114 by 25 by default, so layouts cannot stretch or shrink the
    // button.
    setFixedSize(m_width, m_height);
}
