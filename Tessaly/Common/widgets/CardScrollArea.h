#pragma once

#include <QScrollArea>

class QScrollBar;

// The style of the thin vertical scroll bar of the card's scroll areas: a
// grey rounded handle 7 pixels wide on a clear ground, without arrows.
QString thinScrollBarStyleSheet();

// The scroll area of a settings tab: no frame, no scroll bars of its own, and
// a thin bar drawn over the right edge of the content while the content is
// higher than the area.
class CardScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit CardScrollArea(QWidget *parent = nullptr);

    QScrollBar *overlayBar() const { return m_overlay; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void synchroniseOverlay();

    QScrollBar *m_overlay;
};
