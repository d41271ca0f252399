#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

// The painted strip at the top of the main window: a dark gradient with the
// product title at the left and the logo 24 pixels from the right edge.
class WindowHeader : public QWidget
{
public:
    explicit WindowHeader(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // The title's text box: x from 29 to the text width + 32, one text line
    // high, with the baseline at y = 47.
    QRect titleRect() const { return m_titleRect; }
    QPixmap logo() const { return m_logo; }
    // Where the logo is drawn at the present size.
    QPoint logoPosition() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QRect m_titleRect;
    QPixmap m_logo;
};
