#pragma once

#include <QPushButton>

// The push button of cards and dialogs: a light gradient with a grey border,
// the accent colour on the default button, a fixed size (114 × 25 in the
// framework, 114 × 29 in dialogs).
class CardPushButton : public QPushButton
{
    Q_OBJECT

public:
    CardPushButton(const QString &text, QWidget *parent = nullptr, int width = 114, int height = 25);

    // Sets the size that applyStyleSheet fixes.
    void setButtonSize(int width, int height);

    // Applies the card style, the font and the fixed size.
    void applyStyleSheet();

private:
    int m_width;
    int m_height;
};
