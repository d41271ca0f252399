#pragma once

#include "widgets/FlatImageButton.h"

class QTimer;

// The animated busy indicator: frames ":/Busy_Frame_1" to ":/Busy_Frame_12",
// one every 100 ms while it animates and is shown. Under the pointer it shows
// the close picture; a click is an ordinary button click (cancel).
class BusyButton : public FlatImageButton
{
    Q_OBJECT

public:
    explicit BusyButton(QWidget *parent = nullptr);

    // Animates while shown; hiding pauses the animation until shown again.
    void setAnimating(bool animating);
    bool isAnimating() const { return m_animating; }

    // Whether the frames are cycling now (animating and shown).
    bool isCycling() const;
    int frameCounter() const { return m_frameCounter; }

public slots:
    // Shows the next frame; after frame 12 comes frame 1.
    void updatePixmap();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_frameTimer;
    int m_frameCounter = 0;
    bool m_animating = false;
};
