#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QPointer>

class CardPushButton;
class QLabel;

// A confirmation laid over a page: a translucent dark backdrop over the whole
// parent, and centred on it a white frame with a title bar, message texts and
// card push buttons. It follows the parent's size. Subclasses name the parts
// and fill in the texts per kind, then fit them: a message that needs more
// lines than its place holds (a larger font) grows, and what lies below it
// moves down with the frame's bottom.
class VorlantOverlayDialog : public QFrame
{
    Q_OBJECT

public:
    struct Names
    {
        const char *background;
        const char *frame;
        const char *titleBar;
        const char *titleText;
    };
    VorlantOverlayDialog(const Names &names, int frameHeight, QWidget *parent);

    QFrame *frame() const { return m_frame; }
    QLabel *titleLabel() const { return m_title; }

    // Sizes the backdrop to the parent and centres the frame on it.
    void fitToParent();

signals:
    void cancelClicked();
    void acceptClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    CardPushButton *makeButton(const QString &text, int x, int y);
    QLabel *makeMessage(int fontRole, const QColor &colour, int x, int y, int height);
    // Gives every message the height its text needs (at least its own) and
    // moves the parts below it and the frame's bottom by what it grew.
    void fitTexts();

private:
    QPointer<QWidget> m_parent;
    QFrame *m_frame;
    QLabel *m_title;
    int m_frameHeight;
    // The places the parts were made at, top to bottom.
    QList<QPair<QLabel *, QRect>> m_messages;
    QList<QPair<CardPushButton *, QPoint>> m_buttons;
};

// Confirms a preset action: kind 0 recall, 1 save, 2 recall factory settings.
class PresetConfirmDialog : public VorlantOverlayDialog
{
    Q_OBJECT

public:
    explicit PresetConfirmDialog(QWidget *parent);

    // Shows the title, message and both buttons of the kind; any other kind
    // changes nothing.
    void setKind(int preset, int kind);

    QLabel *messageLabel() const { return m_message; }
    CardPushButton *cancelButton() const { return m_cancel; }
    CardPushButton *acceptButton() const { return m_accept; }

private:
    QLabel *m_message;
    CardPushButton *m_cancel;
    CardPushButton *m_accept;
};

// Confirms a still-frame action or reports a picture file that could not be
// read or written: kind 0 capture, 1 delete, 2 "Image failed to save!",
// 3 "Image failed to load!".
class StillFrameConfirmDialog : public VorlantOverlayDialog
{
    Q_OBJECT

public:
    enum Kind { Capture = 0, Delete = 1, SaveFailed = 2, LoadFailed = 3 };

    explicit StillFrameConfirmDialog(QWidget *parent);

    void setKind(int kind);

    QLabel *messageLabel() const { return m_message; }
    QLabel *warningLabel() const { return m_warning; }
    CardPushButton *cancelButton() const { return m_cancel; }
    CardPushButton *closeButton() const { return m_close; }
    CardPushButton *acceptButton() const { return m_accept; }

private:
    QLabel *m_message;
    QLabel *m_warning;
    CardPushButton *m_cancel;
    CardPushButton *m_close;
    CardPushButton *m_accept;
};
