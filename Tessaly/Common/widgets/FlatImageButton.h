#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button drawn from pictures: normal, and optionally disabled, hover,
// pressed and checked. Its fixed size follows the normal picture (in device
// independent pixels, so a double-resolution picture gives half its pixel
// size).
class FlatImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    FlatImageButton(const QPixmap &image, QWidget *parent = nullptr);
    FlatImageButton(const QString &resourcePath, QWidget *parent = nullptr);

    void setPixmap(const QPixmap &image);
    void setPixmap(const QString &resourcePath);
    void setHoverPixmap(const QPixmap &image);
    void setHoverPixmap(const QString &resourcePath);
    void setPressedPixmap(const QPixmap &image);
    void setPressedPixmap(const QString &resourcePath);
    void setCheckedPixmap(const QPixmap &image);
    void setCheckedPixmap(const QString &resourcePath);
    void setDisabledPixmap(const QPixmap &image);

    QPixmap pixmap() const { return m_normal; }

    // The picture the button draws in its present state (null: nothing).
    QPixmap currentPixmap() const;

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followNormalSize();
    bool isHovered() const;

    QPixmap m_normal;
    QPixmap m_disabled;
    QPixmap m_hover;
    QPixmap m_pressed;
    QPixmap m_checked;
    bool m_hoverSuppressed = false;
};
