#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>

class FlatImageButton;
class QLabel;

// One choice of an image group: a checkable picture with an optional caption
// below it. Unless plain, the picture is faded and the caption dimmed while
// the choice is not taken.
class ImageGroupButton : public QFrame
{
    Q_OBJECT

public:
    ImageGroupButton(const QPixmap &picture, const QString &caption, bool plain, QWidget *parent = nullptr);
    ImageGroupButton(const QPixmap &picture, bool plain, QWidget *parent = nullptr);

    // The checkable button that joins the group.
    FlatImageButton *button() const { return m_button; }
    QLabel *captionLabel() const { return m_caption; }
    bool isPlain() const { return m_plain; }

    void setPixmaps(const QPixmap &picture);
    void updateCaptionColour(bool checked);

public slots:
    void onToggled(bool checked);

private:
    FlatImageButton *m_button;
    QLabel *m_caption = nullptr;
    bool m_plain;
    QColor m_strong;
    QColor m_faint;
    QColor m_disabled;
};
